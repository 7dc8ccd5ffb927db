#!/usr/bin/env bash
# Runs one small sweep of the balance lab twice: as a single run, and as three shards through GNU parallel
# joined by lab merge; the joined CSV and sweep must equal the single run's, and both reports must carry
# their plots.
# usage: lab_shards.sh MERGEARMY_BINARY WORK_DIR
set -euo pipefail
bin="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
sweep=(--levels 2-4 --seeds 2 --set levelvariant=1,2 --max-retries 6 --jobs 2)

"$bin" lab "${sweep[@]}" --out "$work/single" 2>"$work/single.err" || { cat "$work/single.err"; exit 1; }
parallel --will-cite --halt now,fail=1 "$bin" lab "${sweep[@]}" --shard {}/3 --out "$work/shard{}" ::: 1 2 3 \
    2>"$work/shards.err" || { cat "$work/shards.err"; exit 1; }
"$bin" lab merge --out "$work/merged" "$work/shard3" "$work/shard1" "$work/shard2" 2>"$work/merge.err" || {
    cat "$work/merge.err"; exit 1; }

[ -f "$work/shard1/report.html" ] && { echo "a shard wrote a report of its slice alone"; exit 1; }
[ "$(tail -n +2 "$work/single/lab.csv" | grep -c .)" -gt 0 ] || { echo "the sweep recorded no fight"; exit 1; }
cmp "$work/single/lab.csv" "$work/merged/lab.csv" || { echo "the joined CSV differs from the single run's"; exit 1; }
cmp "$work/single/sweep.json" "$work/merged/sweep.json" || { echo "the joined sweep differs"; exit 1; }
cmp "$work/single/levels.csv" "$work/merged/levels.csv" || { echo "the joined levels.csv differs"; exit 1; }
for report in single merged; do
    svgs=$(grep -o '<svg' "$work/$report/report.html" | wc -l)
    # The five of the fights and the nine of what a designer asks per level.
    [ "$svgs" -eq 14 ] || { echo "$report/report.html carries $svgs plots, not 14"; exit 1; }
done

# A shard missing from the join is refused, and nothing is written.
if "$bin" lab merge --out "$work/partial" "$work/shard1" "$work/shard3" 2>"$work/partial.err"; then
    echo "a join without shard 2 was accepted"; exit 1
fi
grep -q "shard 2 of 3 is missing" "$work/partial.err" || { cat "$work/partial.err"; exit 1; }
[ ! -e "$work/partial" ] || { echo "a refused join wrote its folder"; exit 1; }
echo "three shards joined into the single run's $(tail -n +2 "$work/single/lab.csv" | wc -l) fights"
