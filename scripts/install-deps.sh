#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing,
# after saying which. Run by another user than root, it installs them with sudo.
# Usage: scripts/install-deps.sh [build|test]
set -euo pipefail

build_packages=(
  build-essential cmake pkg-config
  freeglut3-dev libglew-dev libgl-dev libglu1-mesa-dev
  libopenal-dev libx11-dev libsdl2-dev libpng-dev zlib1g-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xfonts-base xdotool imagemagick libxtst-dev x11-utils
  sox clang libclang-rt-14-dev mesa-utils libgl1-mesa-dri
  openbox desktop-file-utils file dpkg-dev groff-base
)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = "test" ]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}), or install sudo." >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "Installing these Debian packages${as_root:+ with sudo}: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
