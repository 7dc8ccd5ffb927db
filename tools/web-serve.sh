#!/usr/bin/env bash
# Serves the web build (build-web/, made by tools/web-build.sh) on this machine only and prints the address.
#   PORT=8080 bash tools/web-serve.sh
set -euo pipefail
cd "$(dirname "$0")/.."
port="${PORT:-8080}"
if [ ! -f build-web/index.html ]; then
  echo "web-serve: build-web/index.html is missing; run tools/web-build.sh first" >&2
  exit 1
fi
echo "web-serve: open http://127.0.0.1:$port/ (Ctrl-C stops)"
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
