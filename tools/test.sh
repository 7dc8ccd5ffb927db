#!/usr/bin/env bash
# Quick start: install what is missing, build, and run the whole test suite (unit tests, scenario scripts,
# the desktop test under Xvfb), then the same suite again under address and undefined-behaviour sanitizers.
# Both builds treat warnings as errors.
# WEB=1 adds the web build's tests (tools/web-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh -DMERGEARMY_WERROR=ON
(cd build && ctest --output-on-failure -j "$(nproc)")
if [ "${SKIP_SANITIZERS:-0}" != "1" ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMERGEARMY_SANITIZE=ON -DMERGEARMY_WERROR=ON >/dev/null
  cmake --build build-asan -j "$(nproc)"
  (cd build-asan && ctest --output-on-failure -j "$(nproc)" -LE nosan)
fi
if [ "${WEB:-0}" = "1" ]; then
  bash tools/web-test.sh
fi
