#!/usr/bin/env bash
# Builds the Windows x64 VST3 and the Windows hosted tests (scripts/build-windows.sh) and runs the
# tests under Wine, without a display: parameters, state, shifted partials, recovery from NaN
# input, the application-data folders, the update check over WinINet (its stop and deadline cases
# that Wine's WinINet can end) and a render compared with the Linux build's reference
# (written by the Linux hosted tests into build/test-artefacts; skipped with a message when absent).
# The editor is not exercised here. Extra arguments go to the test executable.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${NOVU_WINDOWS_BUILD_DIR:-build-windows}"
started=$SECONDS

NOVU_WINDOWS_TARGETS="Novu_VST3 NovuWindowsTests" bash scripts/build-windows.sh

# The deliverable must load on a bare Windows: its DLL may import the system's DLLs only, none of
# MinGW's runtime or of the image libraries.
dll="$build_dir/targets/Novu_artefacts/Release/VST3/Novu.vst3/Contents/x86_64-win/Novu.vst3"
imports="$(x86_64-w64-mingw32-objdump -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p')"
echo "Novu.vst3 imports:" $imports
if grep -Eiq '^lib|mingw|pthread|^zlib' <<< "$imports"; then
    echo "Novu.vst3 needs a DLL that Windows does not have" >&2
    exit 1
fi

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX="$PWD/$build_dir/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installers: nothing here needs them
# No display: the tests host the plug-in without its editor. The data-root redirection is off so
# that the files land where Windows puts them (inside the prefix above).
unset DISPLAY WAYLAND_DISPLAY NOVU_DATA_ROOT

# Making the prefix boots a small Windows. Now and then, on a loaded machine or beside another
# prefix being made, that boot fails ("could not load kernel32.dll") and leaves a prefix without
# its system files, which every later run would then find; such a prefix is made again from scratch.
prefix_is_whole() {
    [[ -f "$WINEPREFIX/system.reg" && -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ]]
}
for attempt in 1 2 3; do
    prefix_is_whole && break
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot.exe --init || echo "Making the Wine prefix failed (attempt $attempt)" >&2
    "$wineserver" --wait || true
done
if ! prefix_is_whole; then
    echo "The Wine prefix could not be made in $WINEPREFIX" >&2
    exit 1
fi

# The two long robustness runs stay with the Linux tests; their recovery test runs here too.
status=0
"$wine" "$build_dir/tests/windows/NovuWindowsTests.exe" \
    --gtest_filter='-TortureAudio.HostileSignalsUnderEverySettingStayFiniteAndBounded:TortureAudio.ExtremeSettingsHeldForAMinute' \
    "$@" || status=$?
"$wineserver" --wait || true

echo "Windows stage: $((SECONDS - started)) s"
exit "$status"
