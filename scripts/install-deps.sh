#!/usr/bin/env bash
# Installs everything Novu's build and tests need on a fresh Debian 12 machine. Safe to rerun.
set -euo pipefail

packages=(juce-modules-source cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev
          libxcomposite-dev libxtst-dev xvfb xauth xsettingsd imagemagick x11-apps x11-utils fonts-jetbrains-mono ccache
          clang libclang-rt-14-dev clang-format
          # What a Linux musician's machine has (Ardour and the usual PulseAudio and JACK set-ups
          # install them), so that every test run meets the audio devices and ALSA plug-ins our
          # users have: the Standalone's tests start it among them.
          libasound2-plugins jackd2)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
    sudo_if_needed apt-get update
    sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
