# 32-bit ARM Linux, ARMv7 with hard float (Debian armhf), as on current handhelds;
# the tests run on an emulated Cortex-A7. See arm-linux-common.cmake.
set(STEPFALL_ARM_TRIPLET arm-linux-gnueabihf)
set(STEPFALL_ARM_QEMU_CPU cortex-a7)
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-common.cmake)
