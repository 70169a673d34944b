#!/usr/bin/env bash
# Installs what building, running and testing bacsim needs on Debian 12, when missing.
# Given package names, installs those instead, when missing (tools/web/setup.sh uses it).
set -euo pipefail
packages=("$@")
((${#packages[@]})) || packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libx11-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libpango1.0-dev librsvg2-dev fonts-dejavu-core
  libsdl2-image-dev imagemagick libmagickcore-6.q16-dev
  xvfb xdotool x11-utils openbox clang libclang-rt-14-dev
  desktop-file-utils appstream libglib2.0-bin poppler-utils gettext
  libhwy-dev g++-aarch64-linux-gnu qemu-user file
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
