#!/usr/bin/env bash
# The terminal shows what a player needs; the state's log keeps every console line. A headless level with a
# fight and a banner's revenue runs twice, plainly and with --verbose: standard output (the states, with
# their logs) must be byte for byte the same, the game's debug lines must be on standard error only with
# --verbose, and the warnings of the run on it either way.
# usage: quiet_terminal.sh MERGEARMY_BINARY WORK_DIR
set -euo pipefail
bin="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
# A saved army that names a cell twice gives a warning; 35 s of a shown banner give a revenue line.
cat > "$work/level.script" <<'SCRIPT'
pref set myarmy str {"Items":[{"charId":0,"coord":"11","isMelee":true,"scaleFact":0},{"charId":0,"coord":"11","isMelee":true,"scaleFact":0}]}
wait 35
state
press startFightButton
wait 30
state
SCRIPT
for mode in plain verbose; do
    flags=()
    [ "$mode" = verbose ] && flags=(--verbose)
    "$bin" --headless --data-dir "$work/data-$mode" --script "$work/level.script" "${flags[@]}" \
        >"$work/$mode.out" 2>"$work/$mode.err" || { echo "$mode run exited with $?"; cat "$work/$mode.err"; exit 1; }
done

cmp "$work/plain.out" "$work/verbose.out" || { echo "the states differ between a plain and a verbose run"; exit 1; }

fail=0
# Debug lines of the game, each from a different part: loading, army, ads, remote settings, tutorial.
for line in '0.33333334' 'Army Saved!' '***REVENUE FIRED: BANNER' '***BANNER SHOWN' '***Remote settings ready to fetch' \
    'INITED' 'attribution: started in the production environment'; do
    if ! grep -qF -- "\"$line\"" "$work/plain.out"; then echo "the state's log lacks: $line"; fail=1; fi
    if grep -qxF -- "$line" "$work/plain.err"; then echo "shown without --verbose: $line"; fail=1; fi
    if ! grep -qxF -- "$line" "$work/verbose.err"; then echo "not shown with --verbose: $line"; fail=1; fi
done
# JSON dumps of the army are debug lines too.
if grep -q '^{"charId"' "$work/plain.err"; then echo "an army dump is shown without --verbose"; fail=1; fi
grep -q '^{"charId"' "$work/verbose.err" || { echo "no army dump with --verbose"; fail=1; }
# A warning is shown either way.
warning="*** saved army: 1 of 2 entries name no free cell"
for mode in plain verbose; do
    grep -qF -- "$warning" "$work/$mode.err" || { echo "the warning is not shown in the $mode run"; fail=1; }
done
[ "$fail" = 0 ] || { echo "--- plain stderr"; cat "$work/plain.err"; exit 1; }

# Without a display the game's own line is the only one: libwayland is not made to say that XDG_RUNTIME_DIR
# is missing.
code=0
env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
    "$bin" --data-dir "$work/no-display" >/dev/null 2>"$work/no-display.err" || code=$?
if [ "$code" != 1 ] || [ "$(wc -l <"$work/no-display.err")" != 1 ] ||
    ! grep -q '^mergearmy: window: no display available' "$work/no-display.err"; then
    echo "without a display: exit $code, expected 1 and one line:"; cat "$work/no-display.err"; exit 1
fi

# A window without a sound card: ALSA's own messages stay out of the terminal (the game's line says it).
if command -v xvfb-run >/dev/null; then
    printf 'wait 1\nquit\n' >"$work/window.script"
    SDL_AUDIODRIVER=alsa xvfb-run -a "$bin" --data-dir "$work/window" --script "$work/window.script" \
        >/dev/null 2>"$work/window.err" || { echo "the window run exited with $?"; cat "$work/window.err"; exit 1; }
    if grep -q '^ALSA lib' "$work/window.err"; then echo "ALSA's messages reached the terminal:"; cat "$work/window.err"; exit 1; fi
fi
echo "ok: $(wc -l <"$work/plain.err") lines plain, $(wc -l <"$work/verbose.err") verbose"
