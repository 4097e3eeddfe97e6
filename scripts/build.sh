#!/usr/bin/env bash
# Configures and builds Novu in build/ (Release). Extra arguments go to CMake's configure step.
# NOVU_BUILD_DIR, NOVU_BUILD_TYPE and NOVU_BUILD_TARGETS (space-separated) override the folder,
# the build type and the targets (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${NOVU_BUILD_DIR:-build}"
build_type="${NOVU_BUILD_TYPE:-Release}"
read -r -a targets <<< "${NOVU_BUILD_TARGETS:-}"

source scripts/ccache-launcher.sh

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${launcher[@]}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)" ${targets[@]+--target "${targets[@]}"}
