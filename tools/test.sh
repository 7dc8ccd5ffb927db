#!/usr/bin/env bash
# Quick start: install what is missing, build, and run the whole test suite (unit tests, scenario scripts,
# the desktop test under Xvfb), then the same suite again under address and undefined-behaviour sanitizers
# (clang's, tools/sanitized-build.sh), then each libFuzzer harness of that build for FUZZ_SECONDS (default
# 30) through tools/fuzz.sh. Every build treats warnings as errors. SKIP_SANITIZERS=1 skips the sanitizer
# pass, FUZZ=0 the fuzzers; WEB=1 adds the web build's tests (tools/web-test.sh). CC=clang CXX=clang++ builds
# the first suite with clang (into build-clang/). CI=1 builds the sanitizer pass and the web, too, in batches
# of their sources (a unity build) with line tables for debug info only, as the first build always is.
# The time of each step is printed at the end. The first build is tools/build.sh's, as tools/run.sh makes it:
# after run.sh only the tests and benchmarks are left to compile.
set -euo pipefail
cd "$(dirname "$0")/.."

steps=()
step() {
  local name="$1" began=$SECONDS
  shift
  "$@"
  steps+=("$(printf '%-24s %4d s' "$name" $((SECONDS - began)))")
}
report() { [ ${#steps[@]} -eq 0 ] || printf 'test: %s\n' "${steps[@]}"; }
trap report EXIT

# The first build takes tools/build.sh's own settings, as tools/run.sh does, so that after run.sh it only adds
# the tests and benchmarks. CI, building once from scratch, builds the sanitizer pass and the web in batches too.
sanitizer_args=(-DMERGEARMY_WERROR=ON)
web_args=()
case "${CI:-0}" in 0 | false) ;; *)
  unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
  sanitizer_args+=("${unity[@]}" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only")
  web_args+=("${unity[@]}")
  ;;
esac

step "install-deps" bash tools/install-deps.sh --tests
step "build" bash tools/build.sh
source tools/build-dir.sh
# A build without its tests (their packages missing) fails here rather than passing with nothing run.
step "tests" ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$(nproc)"
if [ "${SKIP_SANITIZERS:-0}" != "1" ]; then
  step "sanitizer build" bash tools/sanitized-build.sh "${sanitizer_args[@]}"
  step "sanitizer tests" ctest --test-dir build-asan-clang --output-on-failure -j "$(nproc)" -LE nosan
fi
if [ "${FUZZ:-1}" != "0" ]; then
  step "fuzzers" bash tools/fuzz.sh "${sanitizer_args[@]}"
fi
if [ "${WEB:-0}" = "1" ]; then
  step "web" bash tools/web-test.sh "${web_args[@]}"
fi
