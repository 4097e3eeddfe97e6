#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Novu, installs Novu.vst3 into ~/.vst3 and starts
# the Standalone application.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh -DNOVU_BUILD_TESTS=OFF -DNOVU_BUILD_BENCH=OFF

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Novu.vst3"
cp -r build/targets/Novu_artefacts/Release/VST3/Novu.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Novu.vst3"

exec build/targets/Novu_artefacts/Release/Standalone/Novu
