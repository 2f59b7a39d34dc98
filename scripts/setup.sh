#!/usr/bin/env bash
# Installs with apt-get whatever the build, the tests and the tool need and
# is not there yet. Safe to run again: it asks dpkg first and installs only
# what is missing, so a machine that has everything pays for one dpkg call.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev libxcb1-dev
  libusb-1.0-0-dev libudev-dev
  umockdev libumockdev-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  unifont fonts-dejavu-core
  xvfb xauth
  openbox x11-apps x11-utils imagemagick
  clang libfuzzer-14-dev valgrind
  clang-format-14 clang-tidy-14
  lintian man-db file python3 appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
