#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3 of Novu with MinGW-w64 into build-windows/ (Release):
# build-windows/targets/Novu_artefacts/Release/VST3/Novu.vst3.
# Installs the cross toolchain and Wine when missing, and builds libpng and libjpeg-turbo static for
# the target from Debian's own source packages into build-windows/deps (kept between runs).
# NOVU_WINDOWS_BUILD_DIR overrides the folder, NOVU_WINDOWS_TARGETS (space-separated) the targets
# (default: Novu_VST3); extra arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

build_dir="${NOVU_WINDOWS_BUILD_DIR:-build-windows}"
read -r -a targets <<< "${NOVU_WINDOWS_TARGETS:-Novu_VST3}"
toolchain="$root/cmake/MinGW-w64-x86_64.cmake"
jobs="$(nproc)"

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          mingw-w64-x86-64-dev libz-mingw-w64-dev juce-tools wine64 wine dpkg-dev cmake ninja-build)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if (( ${#missing[@]} > 0 )); then
    sudo_cmd=()
    [[ "$(id -u)" != 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

source "$root/scripts/ccache-launcher.sh"

# --- libpng and libjpeg-turbo for the target ------------------------------------------------------
deps_dir="$root/$build_dir/deps"
prefix="$deps_dir/prefix"
deps_stamp="$prefix/.built-libpng1.6-libjpeg-turbo"

build_target_libraries()
{
    local sources="$deps_dir/sources"
    local apt_dir="$deps_dir/apt"
    rm -rf "$sources" "$prefix" "$deps_dir/build"
    mkdir -p "$sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"

    # A private apt configuration with only a source entry: the system's sources stay untouched.
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
        > "$apt_dir/sources.list"
    local apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
                       -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
                       -o "Dir::State::Status=/var/lib/dpkg/status" -o "APT::Sandbox::User=$(id -un)")
    apt-get "${apt_options[@]}" -q update
    (cd "$sources" && apt-get "${apt_options[@]}" -q source libpng1.6 libjpeg-turbo)

    local jpeg_source png_source
    jpeg_source="$(find "$sources" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)"
    png_source="$(find "$sources" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)"

    local common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
                  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "${launcher[@]}")

    cmake -S "$jpeg_source" -B "$deps_dir/build/jpeg" "${common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    cmake --build "$deps_dir/build/jpeg" --parallel "$jobs" --target jpeg-static
    mkdir -p "$prefix/lib" "$prefix/include"
    cp "$deps_dir/build/jpeg/libjpeg.a" "$prefix/lib/"
    # The framework compiles its JPEG reader with JPEG_INTERNALS, which needs the internal header too.
    cp "$jpeg_source"/{jpeglib.h,jmorecfg.h,jerror.h,jpegint.h} "$deps_dir/build/jpeg/jconfig.h" "$prefix/include/"

    cmake -S "$png_source" -B "$deps_dir/build/png" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
        -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a
    cmake --build "$deps_dir/build/png" --parallel "$jobs" --target png_static
    cp "$deps_dir/build/png/libpng16.a" "$prefix/lib/libpng.a"
    cp "$png_source"/{png.h,pngconf.h} "$deps_dir/build/png/pnglibconf.h" "$prefix/include/"

    touch "$deps_stamp"
}

[[ -f "$deps_stamp" ]] || build_target_libraries

# --- Novu ----------------------------------------------------------------------------------------
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DNOVU_WINDOWS_DEPS_PREFIX="$prefix" -DNOVU_BUILD_BENCH=OFF "${launcher[@]}" "$@"
cmake --build "$build_dir" --parallel "$jobs" --target "${targets[@]}"
