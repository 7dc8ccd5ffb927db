#!/usr/bin/env bash
# Quick start: install what is missing, build, and open the game window. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
exec ./build/mergearmy "$@"
