# Cross-compiling for 64-bit ARM (arm64: Raspberry Pi 4 and 5 class boards running Debian 12 or
# Raspberry Pi OS) on a Debian 12 amd64 machine, with Debian's cross compiler and the libraries'
# :arm64 packages installed beside the machine's own (scripts/cross-arm64.sh installs them):
#
#   cmake -G Ninja -B build-arm64 --toolchain cmake/toolchain-arm64.cmake
#
# The test programs run through qemu-user, so ctest and GoogleTest's discovery work as on the
# machine itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(BW_TARGET_TRIPLET aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${BW_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BW_TARGET_TRIPLET}-g++)
# Debian's multiarch folders: the :arm64 packages' libraries, CMake files and pkg-config files
# are in /usr/lib/aarch64-linux-gnu, the C library's start files under /usr/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE ${BW_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${BW_TARGET_TRIPLET} /)
# mold links for arm64 too, but the cross compiler looks for no ld.mold of its own
# (-fuse-ld=mold fails, and CMakeLists.txt falls back to the cross ld): Debian's mold puts an
# `ld` in /usr/libexec/mold, which -B makes the compiler take. Without mold, the cross ld links.
if(EXISTS /usr/libexec/mold/ld)
    foreach(kind EXE SHARED MODULE)
        set(CMAKE_${kind}_LINKER_FLAGS_INIT -B/usr/libexec/mold)
    endforeach()
endif()

# Programs that run during the build (python3, gzip, clang for the fuzzers) are the machine's
# own; libraries, headers and packages' CMake files are the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the arm64 libraries' .pc files and the architecture-independent ones only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${BW_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Test programs (and GoogleTest's listing of their tests) run under user-mode QEMU with the
# machine's own folders as the arm64 root (-L /): the dynamic loader, the C library and every
# other library come from the :arm64 packages' multiarch folders. Not -L /usr/aarch64-linux-gnu:
# the cross compiler's copy of the C library there is another build than libc6:arm64, and its
# loader with libc6:arm64's libc.so.6 (which it finds in /lib/aarch64-linux-gnu) hangs in the
# child of every fork.
find_program(BW_QEMU_AARCH64 qemu-aarch64)
if(BW_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${BW_QEMU_AARCH64} -L /)
endif()

# The Debian package's architecture (cmake/packaging.cmake).
set(BW_DEBIAN_ARCHITECTURE arm64)
