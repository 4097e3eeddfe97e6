#!/usr/bin/env bash
# Configures and builds Novu in build/ (Release). Extra arguments go to CMake's configure step.
# NOVU_BUILD_DIR, NOVU_BUILD_TYPE and NOVU_BUILD_TARGETS (space-separated) override the folder,
# the build type and the targets (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${NOVU_BUILD_DIR:-build}"
build_type="${NOVU_BUILD_TYPE:-Release}"
read -r -a targets <<< "${NOVU_BUILD_TARGETS:-}"

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Paths below the checkout are hashed relative to it, so another clone (CI's, say) hits too.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
    # Lets ccache serve sources compiled with the precompiled framework headers.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${launcher[@]}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)" ${targets[@]+--target "${targets[@]}"}
