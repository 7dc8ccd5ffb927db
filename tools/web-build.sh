#!/usr/bin/env bash
# Builds the web version into build-web/: index.html with index.js, index.wasm and index.data (the page) and
# the files a host serves beside it (icons, manifest.webmanifest, sw.js, deployment.json, compressed copies),
# and bin/mergearmy, the same program for node, which the web tests use. Builds the libraries first when
# their cache is missing (tools/web-deps.sh). Extra arguments go to cmake's configure step.
# The configuration is the one tools/web-test.sh builds with, so either reuses what the other compiled; the
# tests themselves are built by tools/web-test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/web-env.sh
prefix="$(bash tools/web-deps.sh | tail -1)"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DMERGEARMY_WERROR=ON -DMERGEARMY_WEB_PREFIX="$prefix" "$@" >/dev/null
cmake --build build-web -j "${JOBS:-$(nproc)}" --target ${MERGEARMY_WEB_TARGETS:-mergearmy_page web_page_files mergearmy}
