#!/usr/bin/env bash
# Builds the web version into build-web/: index.html with index.js, index.wasm and index.data (the page), and
# bin/mergearmy, the same program for node, which the web tests use. Builds the libraries first when their
# cache is missing (tools/web-deps.sh). Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/web-env.sh
prefix="$(bash tools/web-deps.sh | tail -1)"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DMERGEARMY_WEB_PREFIX="$prefix" "$@" >/dev/null
cmake --build build-web -j "${JOBS:-$(nproc)}"
