# 32-bit ARM Linux, ARMv5TE with soft float (Debian armel), as on older handhelds
# with an ARM9; the tests run on an emulated ARM926. See arm-linux-common.cmake.
set(STEPFALL_ARM_TRIPLET arm-linux-gnueabi)
set(STEPFALL_ARM_QEMU_CPU arm926)
# The code itself must run on an ARM9 whatever the compiler's default.
set(CMAKE_C_FLAGS_INIT "-march=armv5te -mfloat-abi=soft")
set(CMAKE_CXX_FLAGS_INIT "-march=armv5te -mfloat-abi=soft")
include(${CMAKE_CURRENT_LIST_DIR}/arm-linux-common.cmake)
