#!/usr/bin/env bash
# Takes the headless screenshots of every key screen of the game at five phone and tablet shapes, so anyone
# can look the game over in a minute:
#
#   bash tools/gallery.sh [OUT_DIR] [WxH ...]
#
# OUT_DIR defaults to gallery/ (one folder per screen size, one PNG per screen, numbered in playing order);
# the sizes default to 1080x1920 1080x2400 1440x3200 1200x1920 1536x2048. Builds first when the game is not
# built. Every screen is its own seeded headless run on a fresh data dir, so the pictures repeat exactly.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-gallery}
shift || true
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(1080x1920 1080x2400 1440x3200 1200x1920 1536x2048)
BIN=build/mergearmy
[ -x "$BIN" ] || bash tools/build.sh
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# An army as the saved-army text holds it: "ID:CELL ..." (ids below 1000 are melee).
army() {
    local items="" id cell
    for unit in "$@"; do
        id=${unit%%:*}
        cell=${unit##*:}
        local melee=true
        [ "$id" -ge 1000 ] && melee=false
        items+="${items:+,}{\"charId\":$id,\"coord\":\"$cell\",\"isMelee\":$melee,\"scaleFact\":0}"
    done
    echo "pref set myarmy str {\"Items\":[$items]}"
}

# The script pointer position of a cell of the player's grid before the fight: pixels from the top-left.
# The camera sees 16 world units of height, or 9 of width on a screen narrower than that.
cell() {
    awk -v w="$1" -v h="$2" -v code="$3" 'BEGIN {
        visible = 16; if (9 * h / w > visible) visible = 9 * h / w
        ppu = h / visible
        r = substr(code, 1, 1); c = substr(code, 2, 1)
        x = (c - 2) * 1.62; y = -3 + (1 - r) * 1.55
        printf "%d %d", w / 2 + x * ppu, h / 2 - y * ppu }'
}

# The sell spot's centre (over the bottom bar, which the canvas scales to fit): pixels from the top-left.
spot() {
    awk -v w="$1" -v h="$2" 'BEGIN {
        s = w / 1080; if (h / 1920 < s) s = h / 1920
        printf "%d %d", w / 2, h - (170 + 38) * s }'
}

# Each screen: a name and the script lines that lead to it; the shot is taken at the end.
screens() {
    local w=$1 h=$2
    local mixed
    mixed=$(army 0:11 1:12 0:13)
    emit 01-loading "frames 40"
    emit 02-preparation "wait 4.5"
    emit 03-drag-refused "$mixed" "wait 4.5" "down $(cell "$w" "$h" 11)" "move $(cell "$w" "$h" 12)" "frames 6"
    emit 04-merge "$mixed" "wait 4.5" "drag 11 13"
    emit 05-card "$mixed" "wait 4.5" "drag 11 13" "wait 0.8"
    emit 06-levels-1-5-10-18 "$(army 0:01 4:02 9:03 17:04 1000:21 1004:22 1009:23 1017:24)" "wait 4.5"
    local busy
    busy=$(army 6:00 7:01 8:02 7:03 6:04 1006:10 1007:11 1008:12 1007:13 1006:14 5:20 1005:22 5:24)
    emit 07-busy-fight "$busy" "pref set savedLevel int 70" "pref set meleeMaxUp int 8" \
        "pref set fireMaxUp int 1008" "wait 4.5" "press startFightButton" "wait 2.2"
    emit 08-victory "$(army 1003:11 1003:13)" "wait 4.5" "press startFightButton" "wait 13"
    emit 09-defeat "$(army 0:12)" "pref set savedLevel int 9" "wait 4.5" "press startFightButton" "wait 15"
    # A rocket on the one free cell of the front row, flying at the enemy and exploding on it.
    local rocket=("$(army 0:00 0:01 0:03 0:04 1:10 3:11 1:12 1003:13 1:14 0:20 0:21 0:22 0:23 0:24)"
                  "pref set savedLevel int 11" "pref set currentRockets int 1" "wait 6" "press rocketButton"
                  "press startFightButton")
    emit 10-rocket-flight "${rocket[@]}" "wait 0.7"
    emit 11-rocket-blast "${rocket[@]}" "wait 0.9"
    emit 12-level-80 "$(army 9:11 10:12 1010:13 1011:21)" "pref set savedLevel int 80" "wait 4.5"
    for t in 0 1 2 3 4 5 6 7 8 9; do
        emit "$(printf '%02d' $((13 + t)))-stage-$((t + 1))" "pref set savedLevel int $((1 + 5 * t))" "wait 4.5"
    done
    emit 23-settings "wait 4.5" "press settingsButton" "wait 0.8"
    emit 24-consent "ads consent-state 1" "wait 4.5"
    emit 25-ads-not-ready "ads fill 0" "pref set gold int 0" "wait 4.5" "press meleeButtonAd" "wait 0.8"
    emit 26-rewarded-ad "pref set gold int 0" "wait 4.5" "press meleeButtonAd" "wait 1"
    # A level-2 fighter held over the sell spot, which shows what its sale pays.
    emit 27-sell-spot "$(army 1:11 1000:13)" "pref set savedLevel int 3" "pref set gold int 1000" \
        "pref set meleeCreate int 5" "wait 4.5" "press meleeButtonGold" "down $(cell "$w" "$h" 11)" \
        "move $(spot "$w" "$h")" "frames 6"
}

run() {  # SIZE: writes $OUT/SIZE/*.png
    local size=$1 w=${1%x*} h=${1#*x} dir="$OUT/$1" failed=0
    mkdir -p "$dir"
    emit() {
        local name=$1
        shift
        local script="$WORK/$size-$name.script" data="$WORK/$size-$name.data"
        printf '%s\n' "$@" "shot $dir/$name.png" > "$script"
        if ! "$BIN" --headless --seed 1 --screen "$size" --data-dir "$data" --script "$script" \
            > /dev/null 2> "$WORK/$size-$name.err"; then
            echo "gallery: $size $name failed: $(grep -m1 'mergearmy:' "$WORK/$size-$name.err" || true)" >&2
            failed=1
        fi
    }
    screens "$w" "$h"
    return $failed
}

pids=()
for size in "${SIZES[@]}"; do
    run "$size" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
echo "gallery: $(find "$OUT" -name '*.png' | wc -l) screenshots in $OUT/"
exit $status
