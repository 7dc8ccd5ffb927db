#!/usr/bin/env bash
# Serves the web build (build-web/, made by tools/web-build.sh) as a host would: each file with its type and
# compressed (tools/web/serve.py). By default on this machine only; --lan serves every network this machine
# is on, for a phone on the same Wi-Fi, and prints the addresses to open there.
#   PORT=8080 bash tools/web-serve.sh [--lan | --host ADDRESS] [--quiet]
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 tools/web/serve.py --dir build-web --port "${PORT:-8080}" "$@"
