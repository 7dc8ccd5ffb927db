#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ in the sanitizer build (tools/sanitized-build.sh, into
# build-asan-clang/; arguments go to its configure step), then runs each one: first over its regression inputs
# (fuzz/regressions/NAME/, inputs that once broke something), then fuzzing for FUZZ_SECONDS seconds (default
# 30) from its seed corpus (fuzz/corpus/NAME/; what a run finds on top stays in build-asan-clang/fuzz/corpus/NAME/
# and seeds the next run). A finding's input is kept in build-asan-clang/fuzz/findings/ and the script exits
# 1. FUZZERS="script content" runs only those; FUZZ_JOBS harnesses run at a time (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
jobs="${FUZZ_JOBS:-$(nproc)}"
names="${FUZZERS:-$(for f in fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done)}"

targets=()
for name in $names; do targets+=("${name}_fuzz"); done
TARGETS="${targets[*]}" bash tools/sanitized-build.sh "$@"
out=build-asan-clang/fuzz
mkdir -p "$out/findings" "$out/logs"

run_one() {
  local name="$1" bin="$out/$1_fuzz" log="$out/logs/$1.log"
  local regressions=(fuzz/regressions/"$name"/*)
  if [ -e "${regressions[0]}" ] && ! "$bin" -rss_limit_mb=2560 "${regressions[@]}" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz: $name fails on one of its regression inputs (log: $log)"
    return 1
  fi
  mkdir -p "$out/corpus/$name"
  if ! "$bin" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2560 \
      -artifact_prefix="$out/findings/$name-" "$out/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz: $name found a problem; its input is in $out/findings/ (log: $log)"
    return 1
  fi
  echo "fuzz: $name: ${#regressions[@]} regression inputs pass;" \
    "$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1), no finding"
}

# Scratch files on a memory file system where there is one: the harnesses write and sync a file per input.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
pids=()
for name in $names; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_one "$name" &
  pids+=("$!")
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
