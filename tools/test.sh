#!/usr/bin/env bash
# Quick start: install what is missing, build, and run the whole test suite (unit tests, scenario scripts,
# the desktop test under Xvfb), then the same suite again under address and undefined-behaviour sanitizers,
# then each libFuzzer harness for FUZZ_SECONDS (default 30) through tools/fuzz.sh. Every build treats
# warnings as errors. SKIP_SANITIZERS=1 skips the sanitizer pass, FUZZ=0 the fuzzers; WEB=1 adds the web
# build's tests (tools/web-test.sh). CC=clang CXX=clang++ builds the suite with clang (into build-clang/
# and build-asan-clang/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build_dir=build
case "${CXX:-}" in *clang*) build_dir=build-clang ;; esac
build_dir="${BUILD_DIR:-$build_dir}"
BUILD_DIR="$build_dir" bash tools/build.sh -DMERGEARMY_WERROR=ON
(cd "$build_dir" && ctest --output-on-failure -j "$(nproc)")
if [ "${SKIP_SANITIZERS:-0}" != "1" ]; then
  asan_dir="${build_dir/build/build-asan}"
  cmake -S . -B "$asan_dir" -DCMAKE_BUILD_TYPE=Debug -DMERGEARMY_SANITIZE=ON -DMERGEARMY_WERROR=ON >/dev/null
  cmake --build "$asan_dir" -j "$(nproc)"
  (cd "$asan_dir" && ctest --output-on-failure -j "$(nproc)" -LE nosan)
fi
if [ "${FUZZ:-1}" != "0" ]; then
  bash tools/fuzz.sh
fi
if [ "${WEB:-0}" = "1" ]; then
  bash tools/web-test.sh
fi
