#!/usr/bin/env bash
# Records a scripted session of the real desktop build in a window under Xvfb, replays the recording headless
# on a fresh data dir, and checks that the replay prints the very same state lines at the same frames.
# usage: replay_under_xvfb.sh MERGEARMY_BINARY WORK_DIR
set -euo pipefail
bin="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cat > "$work/session.script" <<'SCRIPT'
wait 4.5
press meleeButtonGold
state
drag 11 13
pref set note str "recorded"
clock +3600
press startFightButton
wait 4
state
SCRIPT

SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$bin" --data-dir "$work/window-data" --script "$work/session.script" --record "$work/recorded.script" \
    >"$work/window.out" 2>"$work/window.err" || {
    echo "the window session exited with $?"; cat "$work/window.err"; exit 1; }

"$bin" --headless --data-dir "$work/replay-data" --script "$work/recorded.script" \
    >"$work/replay.out" 2>"$work/replay.err" || {
    echo "the replay exited with $?"; cat "$work/replay.err"; exit 1; }

grep -q '^move ' "$work/recorded.script" || { echo "the drag was not recorded frame by frame"; exit 1; }
[ "$(grep -c . "$work/window.out")" -eq 2 ] || { echo "the window session printed no two states"; exit 1; }
grep -q '"fightStarted":true' "$work/window.out" || { echo "the window session never fought"; exit 1; }
if ! cmp -s "$work/window.out" "$work/replay.out"; then
    echo "the replay's states differ from the window session's:"
    diff <(tr ',' '\n' <"$work/window.out") <(tr ',' '\n' <"$work/replay.out") | head -40
    exit 1
fi
echo "the replay of $(wc -l <"$work/recorded.script") recorded lines ends in the window session's state"
