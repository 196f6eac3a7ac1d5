# Thin front for CMake. `make play` and `make test` install what is missing first.
#
# Every folder the builds and tests use is named here, once: CMake is given them as -D
# options, and the tests take them from CMake or, for the web page's, from the environment.

# The build folders, inside the repository.
BUILD_DIR := build
ASAN_BUILD_DIR := build-asan
FUZZ_BUILD_DIR := build-fuzz
BENCH_BUILD_DIR := build-bench
ARMHF_BUILD_DIR := build-armhf
ARMEL_BUILD_DIR := build-armel
AARCH64_BUILD_DIR := build-aarch64
HANDHELD_BUILD_DIR = build-handheld-$(1)
# make handheld: the port's aarch64 program for a firmware's own SDL 2.
FIRMWARE_SDL_BUILD_DIR := build-handheld-aarch64-sdl2
DIST_DIR := dist
# make handheld: the PortMaster port, assembled from both handheld programs.
PORTMASTER_ZIP := $(DIST_DIR)/stepfall-portmaster.zip
PORTMASTER_BUILD_DIR := build-portmaster
# make test-handheld-system: the emulated handheld's boots, cards and screendumps.
HANDHELD_SYSTEM_DIR := build-handheld-system
# make web: the page itself, and CMake's own files beside it.
WEB_DIR := build-web
WEB_CMAKE_DIR := build-web-cmake
# make screenshots: the README's pictures of the game, committed.
SCREENSHOTS_DIR := docs/images

# The user's cache: the handheld's target roots, the host's classic SDL 1.2 and the compile
# cache, shared by every clone of the repository.
STEPFALL_CACHE := $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/stepfall
ARMHF_ROOT := $(STEPFALL_CACHE)/armhf-root
ARMEL_ROOT := $(STEPFALL_CACHE)/armel-root
ARMHF_SDL12_ROOT := $(STEPFALL_CACHE)/armhf-sdl12-root
# 64-bit ARM: one root with classic SDL 1.2 for both the unit tests and the static program.
AARCH64_ROOT := $(STEPFALL_CACHE)/arm64-root
# 64-bit ARM with sdl12-compat in place of classic SDL 1.2: the port's program for a
# firmware's own SDL 2 is built against it, and carries its libSDL-1.2.so.0.
AARCH64_COMPAT_ROOT := $(STEPFALL_CACHE)/arm64-compat-root
CLASSIC_SDL_ROOT := $(STEPFALL_CACHE)/amd64-sdl12-root
# The emulated handheld's kernel and busybox, and what its sound driver is built from.
HANDHELD_SYSTEM_ROOT := $(STEPFALL_CACHE)/armhf-system-root
# The emulated handheld's sound driver, built for that kernel.
HANDHELD_SOUND_DRIVER_DIR := $(STEPFALL_CACHE)/armhf-system-sound-driver
# The emulated aarch64 handheld's kernel, busybox, bash and C library, and the libraries
# its firmware gives gptokeyb.
ARM64_SYSTEM_ROOT := $(STEPFALL_CACHE)/arm64-system-root
# The emulated aarch64 handheld's firmware that gives ports its own SDL 2: Debian's arm64
# packages unpacked (the tree) and made into an ext4 image that every boot opens.
FIRMWARE_ROOT := $(STEPFALL_CACHE)/arm64-firmware-root
FIRMWARE_IMAGE := $(STEPFALL_CACHE)/arm64-firmware-root.ext4
# PortMaster's runtime files (control.txt, device_info.txt, funcs.txt, PortMasterDialog.txt,
# gamecontrollerdb.txt, libgl_default.txt) and its gptokeyb built for aarch64: where this
# folder holds them (put there by hand; they are PortMaster's, not this repository's), the
# aarch64 handheld's card carries them beside the port; where it holds none, the card
# carries the project's stand-ins for them (tests/board/portmaster-standins/) instead.
PORTMASTER_DIR := $(STEPFALL_CACHE)/portmaster-aarch64
# Every build compiles through Debian's ccache: a build compiles only what no build of any
# clone has compiled before.
COMPILE_CACHE := $(STEPFALL_CACHE)/ccache

JOBS := $(shell nproc)
# New build folders are made for Ninja, which starts far fewer processes than make on a
# build whose objects all come from the cache; a folder made before keeps its generator.
FOR_NINJA := CMAKE_GENERATOR=Ninja
CONFIGURE := $(FOR_NINJA) cmake -S . -DSTEPFALL_COMPILE_CACHE=$(COMPILE_CACHE)
# How long `make fuzz` feeds the score-file reader, in seconds.
FUZZ_SECONDS := 60

# How many times `make kill-loop` kills a save (make test kills 250 times).
KILLS := 5000

# make soak: how many loop passes, and from which seed (a new one each time by default).
SOAK_PASSES ?= 200000
SOAK_SEED ?= $(shell date +%s)

.PHONY: all deps build build-asan build-bench play test package fuzz kill-loop bench soak \
	memcheck screenshots clean arm-deps arm build-armhf build-armel build-aarch64 test-arm \
	handheld handheld-armel handheld-armhf handheld-aarch64 handheld-aarch64-sdl2 portmaster \
	port-screenshot classic-sdl-root web-deps web play-web test-web bench-web \
	run-test run-test-web run-test-arm handheld-system-deps test-handheld-system \
	web-test-deps all-deps \
	run-test-handheld-system armhf-root armel-root armhf-sdl12-root arm64-root arm64-compat-root \
	board-roots roots

all: build

deps:
	@scripts/install-deps

# Every package any target needs, in one apt run (.ci/run starts with it, so that the runs
# it starts side by side never ask apt at the same time).
all-deps:
	@scripts/install-deps $(ARM_DEPS) $(WEB_DEPS) $(WEB_TEST_DEPS) $(HANDHELD_SYSTEM_DEPS)

# The desktop's two builds are configured once, and again whenever the Makefile changes
# (a change to the CMake files has the build configure itself again), so that make test
# leaves their files alone while other runs read them.

# The plain build makes the desktop package and tests the handheld's zips (make test-arm
# makes them).
build: deps $(BUILD_DIR)/configured
	cmake --build $(BUILD_DIR) -j $(JOBS)

$(BUILD_DIR)/configured: Makefile | deps
	$(CONFIGURE) -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTEPFALL_DESKTOP_PACKAGE=ON \
		-DSTEPFALL_HANDHELD_ARMEL_ZIP=$(CURDIR)/$(DIST_DIR)/stepfall-armel.zip \
		-DSTEPFALL_HANDHELD_ARMEL_BUILD_DIR=$(CURDIR)/$(call HANDHELD_BUILD_DIR,armel) \
		-DSTEPFALL_HANDHELD_ARMEL_ROOT=$(ARMEL_ROOT) \
		-DSTEPFALL_HANDHELD_ARMHF_ZIP=$(CURDIR)/$(DIST_DIR)/stepfall-armhf.zip \
		-DSTEPFALL_HANDHELD_ARMHF_BUILD_DIR=$(CURDIR)/$(call HANDHELD_BUILD_DIR,armhf) \
		-DSTEPFALL_HANDHELD_ARMHF_ROOT=$(ARMHF_SDL12_ROOT) \
		-DSTEPFALL_HANDHELD_AARCH64_ZIP=$(CURDIR)/$(DIST_DIR)/stepfall-aarch64.zip \
		-DSTEPFALL_HANDHELD_AARCH64_BUILD_DIR=$(CURDIR)/$(call HANDHELD_BUILD_DIR,aarch64) \
		-DSTEPFALL_HANDHELD_AARCH64_ROOT=$(AARCH64_ROOT) \
		-DSTEPFALL_PORTMASTER_ZIP=$(CURDIR)/$(PORTMASTER_ZIP) \
		-DSTEPFALL_HANDHELD_AARCH64_COMPAT_ROOT=$(AARCH64_COMPAT_ROOT) \
		&& touch $@

build-asan: deps $(ASAN_BUILD_DIR)/configured
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)

$(ASAN_BUILD_DIR)/configured: Makefile | deps
	$(CONFIGURE) -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DSTEPFALL_SANITIZE=ON \
		&& touch $@

# The 320 x 240 screen is shown three times larger, with sharp pixels, unless the
# player's environment says otherwise.
play: build
	SDL12COMPAT_WINDOW_SCALING=$${SDL12COMPAT_WINDOW_SCALING:-3} \
	SDL12COMPAT_SCALE_METHOD=$${SDL12COMPAT_SCALE_METHOD:-nearest} \
	./$(BUILD_DIR)/stepfall

# The desktop's Debian package, build/stepfall_<version>_<arch>.deb. make test builds it
# too, and lints, unpacks and plays it.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Every test by its CTest label (tests/CMakeLists.txt): the unit tests in both builds, the
# real-window tests in the sanitizer build, which sees more, and the desktop package's in
# the plain build, which makes it. The handheld's zips are tested by make test-arm, which
# builds them. First of all, the README and docs/ are checked: their links lead to files,
# the pictures they show exist, and the make targets they name are in this Makefile.
# run-test, run-test-web and run-test-arm run the tests of make test, test-web and test-arm
# on the builds as they are (.ci/run builds everything first, then runs the three at once).
test: build build-asan
	@$(MAKE) --no-print-directory run-test

# The two builds' tests run side by side: many of them wait on real time (the real
# program's windows and pauses, a killed program's save).
run-test:
	/usr/bin/python3 -m unittest discover -s tests/docs -t tests/docs
	/usr/bin/python3 tests/docs/check_docs.py
	scripts/side-by-side \
		"cd $(ASAN_BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -L '^(unit|window)$$'" \
		"cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -L '^(unit|package)$$'"

# The README's pictures, the title menu and a moment of play, taken from the desktop
# program as it plays a scripted run (tools/take-screenshots): run it again whenever the
# game's look changes, and commit what it writes.
screenshots: build
	tools/take-screenshots $(BUILD_DIR)/stepfall $(BUILD_DIR)/tests/libscreenshot_tour.so \
		$(SCREENSHOTS_DIR)

# Feeds the score-file reader with generated files for FUZZ_SECONDS. New inputs that
# reach new code collect in $(FUZZ_BUILD_DIR)/corpus; the committed seeds and the test
# fixtures are read but never changed. A crash or a broken promise is saved as
# $(FUZZ_BUILD_DIR)/crash-* (or leak-*, timeout-*) and fails the target.
fuzz:
	@scripts/install-deps clang libclang-rt-dev
	$(CONFIGURE) -B $(FUZZ_BUILD_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTEPFALL_FUZZ=ON
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target ScoreFileFuzzer
	mkdir -p $(FUZZ_BUILD_DIR)/corpus $(FUZZ_BUILD_DIR)/seeds
	cp fuzz/corpus/score-file/* tests/fixtures/*.dat $(FUZZ_BUILD_DIR)/seeds/
	$(FUZZ_BUILD_DIR)/fuzz/ScoreFileFuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
		-artifact_prefix=$(FUZZ_BUILD_DIR)/ $(FUZZ_BUILD_DIR)/corpus $(FUZZ_BUILD_DIR)/seeds

# The kill test of make test, run longer: the saving program killed KILLS times at
# random moments, and data.dat must hold a whole table after every kill.
kill-loop: build
	STEPFALL_SAVE_KILLS=$(KILLS) ./$(BUILD_DIR)/tests/SaveKillTest

# The cost of a pass: Google Benchmark on the dummy screen in one run, callgrind's
# instruction counts split by code on the host's sdl12-compat and on the handheld's
# classic SDL 1.2, what mixing the sound costs a second on the handheld's classic SDL 1.2
# (callgrind), what the handheld's enlarged screen adds to a pass (callgrind), the peak
# memory of a scripted run of the program, and the time of one save of the score table (on
# the disk of build/). Each SDL's table
# is also written to $(BENCH_BUILD_DIR)/pass-instructions-*.txt.
# docs/performance.md holds the figures.
bench: build build-bench classic-sdl-root
	./$(BENCH_BUILD_DIR)/bench/loop-pass-bench --benchmark_repetitions=5 \
	  --benchmark_report_aggregates_only=true $(BENCH_ARGS)
	scripts/count-pass-instructions $(BENCH_BUILD_DIR) \
	  >$(BENCH_BUILD_DIR)/pass-instructions-sdl12-compat.txt; status=$$?; \
	  cat $(BENCH_BUILD_DIR)/pass-instructions-sdl12-compat.txt; exit $$status
	scripts/count-pass-instructions --classic-sdl $(CLASSIC_SDL_ROOT) $(BENCH_BUILD_DIR) \
	  >$(BENCH_BUILD_DIR)/pass-instructions-classic-sdl.txt; status=$$?; \
	  cat $(BENCH_BUILD_DIR)/pass-instructions-classic-sdl.txt; exit $$status
	scripts/count-mix-instructions --classic-sdl $(CLASSIC_SDL_ROOT) $(BENCH_BUILD_DIR)
	scripts/count-flip-instructions $(BENCH_BUILD_DIR)
	scripts/measure-peak-memory $(BUILD_DIR)
	cd $(BUILD_DIR) && $(CURDIR)/$(BENCH_BUILD_DIR)/bench/save-bench

build-bench:
	@scripts/install-deps libbenchmark-dev time
	$(CONFIGURE) -B $(BENCH_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSTEPFALL_BENCH=ON \
		-DSTEPFALL_TESTS=OFF
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)

# The loop's soak test for longer than make test runs it, in the sanitizer build.
soak: build-asan
	STEPFALL_SOAK_PASSES=$(SOAK_PASSES) STEPFALL_SOAK_SEED=$(SOAK_SEED) \
	  ./$(ASAN_BUILD_DIR)/tests/LoopSoakTest

# The real program under valgrind's memcheck until the title menu, then stopped.
memcheck: build
	./$(BUILD_DIR)/tests/ProgramFootprintTest --gtest_filter='*Memcheck*'

# The handheld: ARM Linux, built with Debian's cross compilers against target roots of
# Debian's ARM packages that scripts/make-arm-root assembles once in the user's cache, and
# tested under qemu's user-mode emulation. armhf (32-bit ARMv7, hard float) has SDL 1.2 as
# sdl12-compat over SDL 2, like a current handheld; armel is built for an ARM9 (ARMv5TE)
# and has Debian's classic SDL 1.2, whose SDL 2 needs ARMv6; aarch64 (64-bit ARMv8, the
# user space of most of today's handhelds) has classic SDL 1.2 too, in the one root that
# its static program needs as well.
# SDL_mixer plays the game's sounds; the handheld's static link takes its mixer alone.
ARM_PACKAGES := libsdl-image1.2-dev libsdl-gfx1.2-dev libsdl-mixer1.2-dev libgtest-dev \
	libc6-dev libstdc++6
# libudev, as a handheld with SDL 2 has it: without it, SDL 2 looks for it again at every
# event poll.
ARMHF_PACKAGES := libsdl1.2-compat-dev libudev1 $(ARM_PACKAGES)
# Debian's classic SDL 1.2: the armel root, and the handheld's static armhf build.
ARM_SDL12_PACKAGES := libsdl1.2-dev $(ARM_PACKAGES)
ARMEL_PACKAGES := $(ARM_SDL12_PACKAGES)
# Under emulation, the unit tests: the real-window tests need a real X server and stay on
# the host, and the package and the zips are tested there too.
ARM_CTEST := ctest --output-on-failure -j $(JOBS) -L '^unit$$'

# The handheld's classic SDL 1.2 built for the development machine (x86-64), for make
# bench to count a pass on it: Debian's libsdl1.2debian unpacked into a root of its own in
# the same cache, the way the ARM roots are made. Nothing is installed on the host.
classic-sdl-root:
	scripts/make-arm-root amd64 $(CLASSIC_SDL_ROOT) libsdl1.2debian

ARM_DEPS := g++-arm-linux-gnueabihf g++-arm-linux-gnueabi g++-aarch64-linux-gnu \
	qemu-user-static zip unzip file procps
arm-deps:
	@scripts/install-deps $(ARM_DEPS)

# Each target root is made by a target of its own, which the builds that need it name.
armhf-root: arm-deps
	scripts/make-arm-root armhf $(ARMHF_ROOT) $(ARMHF_PACKAGES)

armel-root: arm-deps
	scripts/make-arm-root armel $(ARMEL_ROOT) $(ARMEL_PACKAGES)

armhf-sdl12-root: arm-deps
	scripts/make-arm-root armhf $(ARMHF_SDL12_ROOT) $(ARM_SDL12_PACKAGES)

arm64-root: arm-deps
	scripts/make-arm-root arm64 $(AARCH64_ROOT) $(ARM_SDL12_PACKAGES)

arm64-compat-root: arm-deps
	scripts/make-arm-root arm64 $(AARCH64_COMPAT_ROOT) $(ARM64_COMPAT_PACKAGES)

build-armhf: armhf-root
	$(CONFIGURE) -B $(ARMHF_BUILD_DIR) --toolchain cmake/arm-linux-gnueabihf.cmake \
		-DSTEPFALL_ARM_ROOT=$(ARMHF_ROOT) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(ARMHF_BUILD_DIR) -j $(JOBS)

build-armel: armel-root
	$(CONFIGURE) -B $(ARMEL_BUILD_DIR) --toolchain cmake/arm-linux-gnueabi.cmake \
		-DSTEPFALL_ARM_ROOT=$(ARMEL_ROOT) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(ARMEL_BUILD_DIR) -j $(JOBS)

build-aarch64: arm64-root
	$(CONFIGURE) -B $(AARCH64_BUILD_DIR) --toolchain cmake/aarch64-linux-gnu.cmake \
		-DSTEPFALL_ARM_ROOT=$(AARCH64_ROOT) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(AARCH64_BUILD_DIR) -j $(JOBS)

arm: build-armhf build-armel build-aarch64

# The handheld's own program, one per target: linked statically on Debian's classic
# SDL 1.2 (sdl12-compat would load SDL 2 at run time), so that the device needs no
# library at all, and zipped with its pictures, launcher and licences by handheld/make-zip
# into dist/stepfall-ARCH.zip. Arguments: target, its root and its toolchain file's triplet.
define build-handheld
	$(CONFIGURE) -B $(call HANDHELD_BUILD_DIR,$(1)) --toolchain cmake/$(3).cmake \
		-DSTEPFALL_ARM_ROOT=$(2) -DSTEPFALL_HANDHELD_STATIC=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(call HANDHELD_BUILD_DIR,$(1)) -j $(JOBS)
	handheld/make-zip $(1) $(call HANDHELD_BUILD_DIR,$(1)) $(2) $(DIST_DIR)/stepfall-$(1).zip
endef

handheld-armel: armel-root
	$(call build-handheld,armel,$(ARMEL_ROOT),arm-linux-gnueabi)

handheld-armhf: armhf-sdl12-root
	$(call build-handheld,armhf,$(ARMHF_SDL12_ROOT),arm-linux-gnueabihf)

handheld-aarch64: arm64-root
	$(call build-handheld,aarch64,$(AARCH64_ROOT),aarch64-linux-gnu)

# The port's second aarch64 program, for firmwares that give ports their own SDL 2: built on
# sdl12-compat, whose libSDL-1.2.so.0 and the C library are its only shared libraries
# (handheld/firmware-sdl/). Its root has no classic SDL and no test framework.
ARM64_COMPAT_PACKAGES := libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-gfx1.2-dev \
	libsdl-mixer1.2-dev libc6-dev libstdc++6

handheld-aarch64-sdl2: arm64-compat-root
	$(CONFIGURE) -B $(FIRMWARE_SDL_BUILD_DIR) --toolchain cmake/aarch64-linux-gnu.cmake \
		-DSTEPFALL_ARM_ROOT=$(AARCH64_COMPAT_ROOT) -DSTEPFALL_HANDHELD_FIRMWARE_SDL=ON \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FIRMWARE_SDL_BUILD_DIR) -j $(JOBS)

# The PortMaster port for today's handhelds: the aarch64 and armhf static programs and the
# aarch64 program for a firmware's own SDL 2 with its sdl12-compat, the launcher that
# chooses between them, the pad's key map, port.json, a README, a screenshot and the
# licences from handheld/portmaster/, zipped by handheld/portmaster/make-port into
# $(PORTMASTER_ZIP).
portmaster: handheld-aarch64 handheld-armhf handheld-aarch64-sdl2
	handheld/portmaster/make-port $(call HANDHELD_BUILD_DIR,aarch64) $(AARCH64_ROOT) \
		$(call HANDHELD_BUILD_DIR,armhf) $(ARMHF_SDL12_ROOT) $(FIRMWARE_SDL_BUILD_DIR) \
		$(AARCH64_COMPAT_ROOT) $(PORTMASTER_BUILD_DIR) $(PORTMASTER_ZIP)

handheld: handheld-armel handheld-armhf handheld-aarch64 handheld-aarch64-sdl2 portmaster

# The port's screenshot: level one in play after the first hop, as the emulated aarch64
# handheld's 640 x 480 screen showed it in the last make test-handheld-system (its
# screendump of the port played through its launcher), into handheld/portmaster/.
PORT_SCREENSHOT_DUMP := $(HANDHELD_SYSTEM_DIR)/port-640x480/play-after-hop.png
port-screenshot:
	@test -f $(PORT_SCREENSHOT_DUMP) || \
		{ echo "No $(PORT_SCREENSHOT_DUMP): run make test-handheld-system first"; exit 1; }
	cp $(PORT_SCREENSHOT_DUMP) handheld/portmaster/screenshot.png

# Every target's unit tests under emulation: armhf on a Cortex-A7, armel on an ARM926,
# aarch64 on a Cortex-A53; then the handheld's zips and the PortMaster port, unpacked and
# started under emulation by tests of the host build. Every part runs even when an earlier one has failures, so that one run shows all.
test-arm: arm handheld build
	@$(MAKE) --no-print-directory run-test-arm

# The three targets' unit tests under emulation and the zips' tests, two at a time (more
# would crowd out the timed tests of the runs beside them in CI); armhf's, on sdl12-compat
# over SDL 2, take the longest and start first.
run-test-arm:
	scripts/side-by-side --jobs 2 \
		$(foreach build,$(ARMHF_BUILD_DIR) $(ARMEL_BUILD_DIR) $(AARCH64_BUILD_DIR),"cd $(build) && $(ARM_CTEST)") \
		"cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -L '^handheld$$'"

# The handheld's zips on an emulated handheld with a real Linux kernel: qemu's vexpress-a9
# board (Cortex-A9) running Debian's armhf kernel with busybox as its whole system, each
# zip's folder on a vfat card, played through the board's framebuffer and keyboard, on a
# 320 x 240 x 16 screen and on 640 x 480 at 16 and 32 bits, with a power cut, and heard
# through the board's PL041 sound chip, which qemu writes to a WAV file (tests/board/).
# The kernel and busybox are Debian's packages unpacked into a root of their own in the
# cache, with what they would need to be installed (nothing of them is installed on the
# host); the screens are compared with the desktop program's, the sound with the effects.
# The kernel's package has no driver for the sound chip: it is built once from the
# kernel's source package against its headers, both in the same root, and kept in the
# cache (scripts/build-board-sound-driver). Then the PortMaster port on an emulated
# aarch64 handheld: qemu's virt board (Cortex-A53) with Debian's arm64 kernel and a virtio
# GPU at 640 x 480 and 1280 x 720, started through its launcher with PortMaster's runtime
# (its own from PORTMASTER_DIR, else the project's stand-ins) and played with a virtual pad,
# and its armhf program on the same 64-bit kernel (tests/board/test_portmaster_board.py);
# and on the same board with a firmware that gives ports its own SDL 2 (sway or KMSDRM,
# Mesa's software GL, ALSA on an Intel HDA card), where the launcher runs the port's SDL 2
# program (tests/board/test_firmware_board.py). The firmware is Debian's arm64 packages
# made into an ext4 image in the cache once (scripts/make-firmware-root).
HANDHELD_SYSTEM_PACKAGES := linux-image-armmp busybox-static linux-headers-armmp linux-source
HANDHELD_SYSTEM_TEST_ENV := STEPFALL_SYSTEM_ROOT=$(HANDHELD_SYSTEM_ROOT) \
	STEPFALL_SOUND_DRIVER_DIR=$(HANDHELD_SOUND_DRIVER_DIR) \
	STEPFALL_HANDHELD_SYSTEM_DIR=$(CURDIR)/$(HANDHELD_SYSTEM_DIR) \
	STEPFALL_DIST_DIR=$(CURDIR)/$(DIST_DIR) \
	STEPFALL_NATIVE_PROGRAM=$(CURDIR)/$(BUILD_DIR)/stepfall \
	STEPFALL_SCREEN_CAPTURE_LIBRARY=$(CURDIR)/$(BUILD_DIR)/tests/libscreen_capture.so \
	STEPFALL_ARM64_SYSTEM_ROOT=$(ARM64_SYSTEM_ROOT) \
	STEPFALL_FIRMWARE_IMAGE=$(FIRMWARE_IMAGE) \
	STEPFALL_PORTMASTER_DIR=$(PORTMASTER_DIR)
# What the aarch64 handheld's system holds: Debian's arm64 kernel, busybox, bash, procps and
# the C and C++ libraries and SDL 2 that a firmware gives PortMaster's gptokeyb.
ARM64_SYSTEM_PACKAGES := linux-image-arm64 busybox-static bash-static procps libc6 libstdc++6 \
	libsdl2-2.0-0

# The firmware that gives ports its own SDL 2: sway on seatd's seat, Mesa's EGL, GLES and GL
# (software rendering, through the virtio GPU's display), SDL 2, udev for the devices, ALSA
# for the sound card, busybox for the rest, and bash and procps as PortMaster's files need
# them; sdl12-compat is not among them, the port carries it.
FIRMWARE_PACKAGES := sway swaybg seatd libsdl2-2.0-0 libegl-mesa0 libgles2 libgl1-mesa-dri \
	libglvnd0 libgl1 libglx0 udev alsa-utils busybox-static xkb-data bash procps

# qemu-system-arm holds qemu-system-aarch64 too; the aarch64 C compiler builds the
# aarch64 handheld's virtual pad and the gptokeyb stand-in.
HANDHELD_SYSTEM_DEPS := qemu-system-arm dosfstools mtools kmod device-tree-compiler python3-pil \
	python3-numpy gcc-arm-linux-gnueabihf qemu-user-static make xz-utils gcc-aarch64-linux-gnu \
	e2fsprogs
handheld-system-deps:
	@scripts/install-deps $(HANDHELD_SYSTEM_DEPS)

test-handheld-system: handheld build handheld-system-deps
	@$(MAKE) --no-print-directory run-test-handheld-system

# The boards' kernels, systems, sound driver and firmware image.
board-roots: handheld-system-deps
	scripts/make-arm-root armhf $(HANDHELD_SYSTEM_ROOT) $(HANDHELD_SYSTEM_PACKAGES)
	scripts/build-board-sound-driver $(HANDHELD_SYSTEM_ROOT) $(HANDHELD_SOUND_DRIVER_DIR)
	scripts/make-arm-root arm64 $(ARM64_SYSTEM_ROOT) $(ARM64_SYSTEM_PACKAGES)
	scripts/make-firmware-root $(FIRMWARE_ROOT) $(FIRMWARE_IMAGE) $(FIRMWARE_PACKAGES)

# Every root the ARM builds and the boards use, in the order the builds need them: .ci/run
# makes them beside the host's builds, so that on a new machine their downloads and
# unpacking overlap the compiling (a build that needs a root being made waits for it).
roots: armhf-root armel-root arm64-root armhf-sdl12-root arm64-compat-root board-roots

run-test-handheld-system: board-roots
	$(HANDHELD_SYSTEM_TEST_ENV) /usr/bin/python3 -m unittest discover -s tests/board \
		-t tests/board -v

# The browser: the same program built with Debian's emscripten into a static page in
# $(WEB_DIR) (index.html, stepfall.js, .wasm, .data); CMake's own files stay in
# $(WEB_CMAKE_DIR). Debian's emscripten finds node's acorn only through NODE_PATH.
WEB_ENV := NODE_PATH=/usr/share/nodejs
# make play-web serves on this port of 127.0.0.1, or on a free one when it is taken.
WEB_PORT ?= 8000

WEB_DEPS := emscripten
web-deps:
	@scripts/install-deps $(WEB_DEPS)

web: web-deps
	$(WEB_ENV) $(FOR_NINJA) emcmake cmake -S . -B $(WEB_CMAKE_DIR) -DCMAKE_BUILD_TYPE=Release \
		-DSTEPFALL_COMPILE_CACHE=$(COMPILE_CACHE) -DSTEPFALL_WEB_PAGE_DIR=$(CURDIR)/$(WEB_DIR)
	$(WEB_ENV) cmake --build $(WEB_CMAKE_DIR) -j $(JOBS)

play-web: web
	@echo "Serving Stepfall on this machine only; open the address below (Ctrl+C stops it)."
	@web/serve.py $(WEB_DIR) $(WEB_PORT)

# The web page's tests find the page, the native program and its screen capture here.
WEB_TEST_ENV := STEPFALL_WEB_PAGE_DIR=$(CURDIR)/$(WEB_DIR) \
	STEPFALL_NATIVE_PROGRAM=$(CURDIR)/$(BUILD_DIR)/stepfall \
	STEPFALL_SCREEN_CAPTURE_LIBRARY=$(CURDIR)/$(BUILD_DIR)/tests/libscreen_capture.so \
	STEPFALL_WEB_SHOTS_DIR=$(CURDIR)/$(WEB_CMAKE_DIR)/test-shots
WEB_TEST_DEPS := chromium chromium-driver python3-selenium python3-pil

# The page in headless Chromium (Debian's chromium and chromedriver through selenium),
# against the native program's rendering of the same screens (tests/web/test_*.py).
test-web: build web
	@$(MAKE) --no-print-directory run-test-web

# The page's test modules run three at a time: each mostly waits for its browser, which
# plays at the game's beat; the longest start first.
WEB_TEST_FIRST := test_page test_shared_table test_sound
WEB_TEST_MODULES := $(WEB_TEST_FIRST) \
	$(filter-out $(WEB_TEST_FIRST),$(basename $(notdir $(wildcard tests/web/test_*.py))))
run-test-web: web-test-deps
	cd tests/web && $(WEB_TEST_ENV) $(CURDIR)/scripts/side-by-side --jobs 3 \
		$(foreach module,$(WEB_TEST_MODULES),"/usr/bin/python3 -m unittest -v $(module)")

web-test-deps:
	@scripts/install-deps $(WEB_TEST_DEPS)

# The page's passes a second on the level-11 board, at least 19.5, in headless Chromium
# (tests/web/bench_page.py). make test-web leaves it out: a busy machine's browser can
# fall under the mark.
bench-web: build web web-test-deps
	$(WEB_TEST_ENV) /usr/bin/python3 -m unittest discover -s tests/web -t tests/web -v \
		-p 'bench_*.py'

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(FUZZ_BUILD_DIR) $(BENCH_BUILD_DIR) $(ARMHF_BUILD_DIR) \
		$(ARMEL_BUILD_DIR) $(AARCH64_BUILD_DIR) $(call HANDHELD_BUILD_DIR,armel) \
		$(call HANDHELD_BUILD_DIR,armhf) $(call HANDHELD_BUILD_DIR,aarch64) \
		$(FIRMWARE_SDL_BUILD_DIR) $(PORTMASTER_BUILD_DIR) $(DIST_DIR) $(WEB_DIR) $(WEB_CMAKE_DIR) \
		$(HANDHELD_SYSTEM_DIR)
