#!/usr/bin/env bash
# Builds the web version (tools/web-build.sh) and runs its tests: the scenario scripts and the unit tests
# that need no threads, forks, local servers or window, on the node build; then the page in headless
# Chromium with a phone's screen and touch (tests/web/smoke.js, driven by playwright-core from npm, kept in
# the web cache), and the page as tools/web/serve.py serves it, online and offline (tests/web/site.js).
# tools/test.sh runs this when WEB=1. Arguments go to the build's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/web-env.sh
bash tools/web-build.sh "$@"
cmake --build build-web -j "${JOBS:-$(nproc)}"  # the tests, in the page's configuration
(cd build-web && ctest --output-on-failure -j "${JOBS:-$(nproc)}")

node_dir="$MERGEARMY_WEB_CACHE/node-$(sha256sum tests/web/package.json | cut -c1-12)"
if [ ! -d "$node_dir/node_modules/playwright-core" ]; then
  mkdir -p "$node_dir"
  cp tests/web/package.json "$node_dir/"
  (cd "$node_dir" && npm install --no-audit --no-fund --loglevel=error)
fi
NODE_PATH="$node_dir/node_modules" node tests/web/smoke.js build-web build-web/smoke.png
NODE_PATH="$node_dir/node_modules" node tests/web/site.js build-web
