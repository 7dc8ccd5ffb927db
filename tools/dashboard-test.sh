#!/usr/bin/env bash
# The live-ops dashboard in headless Chromium (tests/web/dashboard.js) against BUILD_DIR's `mergearmy serve`;
# its screenshots go to SHOTS_DIR (default BUILD_DIR). Needs Debian's chromium and playwright-core in the web
# cache (tools/web-test.sh puts it there; with WEB=1 this script does, as CI runs it). Without them it says so
# and exits 77, which ctest counts as skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="$(realpath "${1:-build}")"
shots_dir="${2:-$build_dir}"
source tools/web-env.sh
node_dir="$MERGEARMY_WEB_CACHE/node-$(sha256sum tests/web/package.json | cut -c1-12)"
skip() {
  echo "dashboard: skipped: $1"
  exit 77
}
command -v node >/dev/null || skip "no node"
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || skip "no chromium"
if [ ! -d "$node_dir/node_modules/playwright-core" ]; then
  [ "${WEB:-0}" = "1" ] || skip "no playwright-core in $node_dir (tools/web-test.sh, or WEB=1, installs it)"
  mkdir -p "$node_dir"
  cp tests/web/package.json "$node_dir/"
  (cd "$node_dir" && npm install --no-audit --no-fund --loglevel=error)
fi
NODE_PATH="$node_dir/node_modules" node tests/web/dashboard.js "$build_dir" "$shots_dir"
