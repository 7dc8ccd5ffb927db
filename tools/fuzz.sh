#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang into build-fuzz/, then runs each one: first over its
# regression inputs (fuzz/regressions/NAME/, inputs that once broke something), then fuzzing for
# FUZZ_SECONDS seconds (default 30) from its seed corpus (fuzz/corpus/NAME/; what the run finds on top
# stays in build-fuzz/corpus/NAME/ for the next run). Stops at the first finding, whose input is kept in
# build-fuzz/findings/. FUZZERS="script content" runs only those.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERGEARMY_FUZZ=ON \
  -DMERGEARMY_TESTS=OFF -DMERGEARMY_BENCH=OFF -DMERGEARMY_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)"

names="${FUZZERS:-$(for f in fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done)}"
mkdir -p build-fuzz/findings build-fuzz/logs
for name in $names; do
  bin="build-fuzz/fuzz/${name}_fuzz"
  log="build-fuzz/logs/$name.log"
  regressions=(fuzz/regressions/"$name"/*)
  if [ -e "${regressions[0]}" ]; then
    if ! "$bin" -rss_limit_mb=2560 "${regressions[@]}" >"$log" 2>&1; then
      tail -40 "$log"
      echo "fuzz: $name fails on one of its regression inputs (log: $log)"
      exit 1
    fi
  fi
  mkdir -p "build-fuzz/corpus/$name"
  if ! "$bin" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2560 \
      -artifact_prefix="build-fuzz/findings/$name-" "build-fuzz/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz: $name found a problem; its input is in build-fuzz/findings/ (log: $log)"
    exit 1
  fi
  echo "fuzz: $name: ${#regressions[@]} regression inputs pass; $(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1), no finding"
done
