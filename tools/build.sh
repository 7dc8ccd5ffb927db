#!/usr/bin/env bash
# Configures and builds (optimised, line tables for backtraces and profiles, warnings as errors), each library's
# sources compiled in batches of 16 (a unity build): the game alone takes about a third of the CPU time it takes
# file by file, which is what gets a fresh machine to its first window in about a minute. Extra arguments go to
# cmake's configure step, after these settings, so they can override them (-DCMAKE_UNITY_BUILD=OFF compiles
# file by file, the quicker loop when one file is edited again and again); TARGETS="a b" builds only those.
# tools/run.sh and tools/test.sh both build through here with the same settings, so whichever runs second
# reuses what the first compiled (run.sh builds only the game, test.sh then adds the tests and benchmarks).
# The compiler is the usual CC/CXX: `CC=clang CXX=clang++ bash tools/build.sh` builds with clang into
# build-clang/; GCC builds into build/. BUILD_DIR=DIR picks another folder (tools/build-dir.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-dir.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERGEARMY_WERROR=ON \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  "$@" >/dev/null
targets=()
for t in ${TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
