#!/usr/bin/env bash
# Configures and builds (Release with debug info, warnings as errors). Extra arguments go to cmake's configure
# step, after these settings, so they can override them; TARGETS="a b" builds only those targets.
# tools/run.sh and tools/test.sh both build through here with the same settings, so whichever runs second
# reuses what the first compiled (run.sh builds only the game, test.sh then adds the tests and benchmarks).
# The compiler is the usual CC/CXX: `CC=clang CXX=clang++ bash tools/build.sh` builds with clang into
# build-clang/; GCC builds into build/. BUILD_DIR=DIR picks another folder (tools/build-dir.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-dir.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERGEARMY_WERROR=ON "$@" >/dev/null
targets=()
for t in ${TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
