#!/usr/bin/env bash
# Builds Brasswood for 64-bit ARM (arm64: cabinets on Raspberry Pi 4 or 5 class boards) on a
# Debian 12 amd64 machine, with Debian's cross compiler and the libraries' :arm64 packages:
# installs what is missing (through sudo when not root), configures build-arm64/ with
# cmake/toolchain-arm64.cmake, builds the game and the logic tests, runs those tests under
# qemu-user, builds the arm64 Debian package and checks it with lintian as the package test does.
#
#   bash scripts/cross-arm64.sh
#
# It ends with build-arm64/brasswood_<version>_arm64.deb. The tests that need a display or a
# sound device are not built here: they run on the machine's own build (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-arm64
started=$SECONDS

# --- What the cross build needs --------------------------------------------------------------
# The machine's own build tools (cmake, ninja, pkg-config, mold, dpkg-dev, file, the fonts).
scripts/install-deps.sh
host=(crossbuild-essential-arm64 qemu-user lintian)
target=(libsdl2-dev libxrandr-dev libx11-dev libepoxy-dev libassimp-dev libopenal-dev
        libmpg123-dev libimgui-dev libstb-dev libpng-dev libgtest-dev libgmock-dev)
missing=()
for package in "${host[@]}" "${target[@]/%/:arm64}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
        echo "Adding the arm64 architecture to dpkg"
        "${sudo[@]}" dpkg --add-architecture arm64
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi
installed=$SECONDS

# --- Build ----------------------------------------------------------------------------------
# As the test command builds: line tables only, no benchmarks.
cmake -G Ninja -S . -B "$build" --toolchain cmake/toolchain-arm64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DBW_BENCH=OFF >/dev/null
nice cmake --build "$build" -j 2 --target brasswood logic_tests

# --- The logic tests under qemu ---------------------------------------------------------------
ctest --test-dir "$build" -L logic -j 2 --timeout 600 --output-on-failure

# --- The package ------------------------------------------------------------------------------
rm -f "$build"/brasswood_*_arm64.deb
(cd "$build" && cpack -G DEB >cpack.log) || { cat "$build/cpack.log"; exit 1; }
deb="$(ls "$build"/brasswood_*_arm64.deb)"
echo "Package: $deb"
dpkg-deb -f "$deb" Package Version Architecture Depends
# As the package test runs it (tests/package/package_test.sh): no error and no warning.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1 | tee "$build/lintian.log"
if grep -qE '^[EW]: ' "$build/lintian.log"; then
    echo "lintian found an error or a warning" >&2
    exit 1
fi
echo "lintian: no error and no warning"

# The program itself starts under qemu and says its version.
qemu-aarch64 -L / "$build/game/brasswood" --version
file "$build/game/brasswood"
echo "Done in $((SECONDS - started)) s ($((installed - started)) s of it installing)."
