# Cross build for 64-bit ARM Linux (phones running Mobian, arm64 boards) with Debian's cross
# compiler against the :arm64 multiarch libraries (scripts/setup --arm64):
#   cmake -S . -B build/arm64 --toolchain cmake/toolchain-aarch64-linux-gnu.cmake
# The libraries live in the host's own tree (/usr/lib/aarch64-linux-gnu, /usr/include), so there
# is no separate sysroot; only the architecture directory tells them apart.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Build tools run here; libraries and headers must be the arm64 ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake
    /usr/include/x86_64-linux-gnu)

# pkg-config must read the arm64 .pc files only.
find_program(FW_CROSS_PKG_CONFIG aarch64-linux-gnu-pkg-config)
if(FW_CROSS_PKG_CONFIG)
  set(PKG_CONFIG_EXECUTABLE ${FW_CROSS_PKG_CONFIG} CACHE FILEPATH "pkg-config for arm64")
else()
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
endif()

# Anything CMake or CTest would execute runs under user-mode emulation. With libc6:arm64
# installed (a dependency of the :arm64 libraries) its loader sits at /lib/ld-linux-aarch64.so.1
# and finds the multiarch libraries itself, so qemu needs no -L prefix.
find_program(FW_QEMU_AARCH64 qemu-aarch64-static)
if(FW_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FW_QEMU_AARCH64})
endif()
