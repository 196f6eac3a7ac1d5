# 64-bit ARM Linux (Debian arm64), as on most of today's handhelds (Anbernic's RG35XX,
# RG353 and RG40XX families, TrimUI, Powkiddy): the tests run on an emulated Cortex-A53,
# their usual processor. See arm-linux-common.cmake.
set(STEPFALL_ARM_TRIPLET aarch64-linux-gnu)
set(STEPFALL_ARM_PROCESSOR aarch64)
set(STEPFALL_ARM_QEMU qemu-aarch64-static)
set(STEPFALL_ARM_QEMU_CPU cortex-a53)
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-common.cmake)
