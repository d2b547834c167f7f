#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Brasswood need; only the
# missing ones, through sudo when not root.
set -euo pipefail

build=(build-essential cmake ninja-build pkg-config clang mold
       libsdl2-dev libxrandr-dev libepoxy-dev libassimp-dev libopenal-dev libmpg123-dev libimgui-dev libstb-dev
       libpng-dev
       fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
       dpkg-dev file)  # the Debian package's Depends come from dpkg-shlibdeps, which needs both
# Headless display, input and sound for the tests.
headless=(xvfb xserver-xorg-core xserver-xorg-video-dummy xauth libgl1-mesa-dri libegl-mesa0 libegl1 mesa-utils xdotool imagemagick
          x11-utils x11-xserver-utils openbox lame sox libsox-fmt-mp3 mpg123 time python3-numpy python3-pil
          desktop-file-utils appstream
          lintian man-db groff-base  # the package test: Debian's checker, the manual page
          strace  # the slow-disk benchmark delays the game's flushes with it
          qemu-system-x86 linux-image-amd64 busybox-static)  # a board's console in a virtual machine

wanted=("${build[@]}")
[[ "${1:-}" == "--tests" ]] && wanted+=("${headless[@]}")

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
