# 32-bit ARM Linux (Debian armhf) with Debian's cross compiler and the armhf libraries installed
# beside the native ones (multiarch); scripts/cross-test installs both. Programs built here run
# under qemu-user, which CTest and the tests that start programs put in front of them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# Libraries and packages of the target only; tools (pkg-config, ccache) of the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH /)
# pkg-config reads the target's .pc files, then a folder the caller may add (BOWSHOP_CROSS_PKG_CONFIG_PATH:
# UnitTest++'s development package is not multiarch and is provided there).
set(ENV{PKG_CONFIG_LIBDIR} "$ENV{BOWSHOP_CROSS_PKG_CONFIG_PATH}:/usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig")

find_program(BOWSHOP_QEMU_ARM qemu-arm)
if(BOWSHOP_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BOWSHOP_QEMU_ARM})
endif()
