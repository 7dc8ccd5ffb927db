#!/usr/bin/env bash
# Configures and builds the clang build with the address and undefined-behaviour sanitizers into
# build-asan-clang/: the game and its tests (tools/test.sh runs them there) and the libFuzzer harnesses
# (tools/fuzz.sh runs them), every library with libFuzzer's coverage instrumentation. Optimised a little
# (-O1, as the sanitizers advise, which halves the time of the tests) with assertions on. Extra arguments go
# to cmake's configure step; TARGETS="a b" builds only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-asan-clang -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DMERGEARMY_FUZZ=ON "$@" >/dev/null
targets=()
for t in ${TARGETS:-}; do targets+=(--target "$t"); done
cmake --build build-asan-clang -j "$(nproc)" "${targets[@]}"
