# Shared part of the toolchain files for the handheld (arm-linux-gnueabihf.cmake,
# arm-linux-gnueabi.cmake, aarch64-linux-gnu.cmake). Each sets STEPFALL_ARM_TRIPLET and
# STEPFALL_ARM_QEMU_CPU, the 64-bit one also STEPFALL_ARM_PROCESSOR and STEPFALL_ARM_QEMU
# (32-bit ARM and qemu-arm-static unless set), then includes this file.
#
# The target root is Debian's ARM packages unpacked by scripts/make-arm-root, given as
# -DSTEPFALL_ARM_ROOT (the Makefile names each root and passes it).

set(CMAKE_SYSTEM_NAME Linux)
if(NOT STEPFALL_ARM_PROCESSOR)
  set(STEPFALL_ARM_PROCESSOR arm)
  set(STEPFALL_ARM_QEMU qemu-arm-static)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${STEPFALL_ARM_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${STEPFALL_ARM_TRIPLET})

set(CMAKE_C_COMPILER ${STEPFALL_ARM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${STEPFALL_ARM_TRIPLET}-g++)

set(STEPFALL_ARM_ROOT "${STEPFALL_ARM_ROOT}" CACHE PATH "Unpacked Debian packages of the target")
if(NOT EXISTS "${STEPFALL_ARM_ROOT}/.stepfall-root")
  message(FATAL_ERROR "No target root at '${STEPFALL_ARM_ROOT}': `make arm` assembles the "
                      "roots and passes them with -DSTEPFALL_ARM_ROOT")
endif()
# try_compile projects read this file again; hand them the same root.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES STEPFALL_ARM_ROOT)

set(CMAKE_SYSROOT "${STEPFALL_ARM_ROOT}")
set(CMAKE_FIND_ROOT_PATH "${STEPFALL_ARM_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the target's .pc files only, and prefixes their paths with the
# root; the host's SDL (and its sdl-config) never enters the build.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${STEPFALL_ARM_ROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
  "${STEPFALL_ARM_ROOT}/usr/lib/${STEPFALL_ARM_TRIPLET}/pkgconfig:${STEPFALL_ARM_ROOT}/usr/lib/pkgconfig:${STEPFALL_ARM_ROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Test programs run under qemu's user-mode emulation, with the root as their /.
find_program(STEPFALL_QEMU_ARM ${STEPFALL_ARM_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
  "${STEPFALL_QEMU_ARM};-cpu;${STEPFALL_ARM_QEMU_CPU};-L;${STEPFALL_ARM_ROOT}")
