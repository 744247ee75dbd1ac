#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the editor need, skipping those present.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config make
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libxml2-dev
  clang libclang-rt-14-dev
  xvfb openbox xdotool imagemagick librsvg2-bin
  desktop-file-utils appstream dpkg-dev file fakeroot man-db groff-base python3
  libimage-exiftool-perl libz-mingw-w64 win32-loader
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
