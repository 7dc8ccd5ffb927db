# The folder tools/build.sh builds into, for the scripts that run what it built (sourced): build/ for GCC,
# build-clang/ when CXX names clang, BUILD_DIR when set.
build_dir=build
case "${CXX:-}" in *clang*) build_dir=build-clang ;; esac
build_dir="${BUILD_DIR:-$build_dir}"
