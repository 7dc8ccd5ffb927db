#!/usr/bin/env bash
# Quick start: install what the game needs and is missing, build the game alone, and open its window.
# Arguments go to the game. The tests' packages and builds come with tools/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
TARGETS=mergearmy bash tools/build.sh
source tools/build-dir.sh
exec "./$build_dir/mergearmy" "$@"
