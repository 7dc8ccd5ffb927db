#!/usr/bin/env bash
# Configures and builds (Release with debug info). Extra arguments go to cmake's configure step.
# The compiler is the usual CC/CXX: `CC=clang CXX=clang++ bash tools/build.sh` builds with clang into
# build-clang/; GCC builds into build/. BUILD_DIR=DIR picks another folder.
set -euo pipefail
cd "$(dirname "$0")/.."
default_dir=build
case "${CXX:-}" in *clang*) default_dir=build-clang ;; esac
dir="${BUILD_DIR:-$default_dir}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
