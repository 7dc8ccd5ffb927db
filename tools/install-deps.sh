#!/usr/bin/env bash
# Installs the Debian packages that are missing; does nothing when all are present. Without arguments what the
# game needs to build and run (tools/run.sh); --tests adds what its tests, benchmarks, the clang build and the
# fuzzers need (tools/test.sh); --web adds those and what the web build and its tests need (tools/web-deps.sh,
# tools/web-build.sh).
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libcpp-httplib-dev
  libfontconfig-dev fontconfig fonts-dejavu-core
  libpq-dev
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  xvfb xauth
  gnuplot-nox parallel python3
  clang libclang-rt-14-dev
  postgresql
)
# Emscripten compiles for the browser; dpkg-dev unpacks Debian's source packages of the libraries; tcl runs
# SQLite's generator of its single-file source; fonttools cuts the fonts down to the characters the game
# shows; brotli compresses the page's files for the server; chromium runs the page in the browser tests. The
# web tests build GoogleTest from libgtest-dev's sources.
WEB_PACKAGES=(emscripten dpkg-dev tcl python3-fonttools brotli chromium)
for arg in "$@"; do
  case "$arg" in
    --tests) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
    --web) PACKAGES+=("${TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}") ;;
    *)
      echo "install-deps: unknown argument '$arg' (use --tests or --web)" >&2
      exit 2
      ;;
  esac
done
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
# One package named twice (--tests --web) is installed once.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# Another install may hold apt's lock: wait for it (up to 10 minutes) rather than fail.
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q "${missing[@]}"
