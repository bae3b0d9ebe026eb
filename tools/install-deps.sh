#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Gloamhold need.
# The one list of packages: the README commands and .ci/run all call this script.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6svg6 qt6-qpa-plugins
  gstreamer1.0-plugins-good
  libgl-dev libxkbcommon-dev
  libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ebgaramond fonts-ebgaramond-extra fonts-dejavu-core
  xvfb imagemagick x11-utils
)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
