# Thin front for CMake. `make play` and `make test` install what is missing first.

BUILD_DIR := build
ASAN_BUILD_DIR := build-asan
JOBS := $(shell nproc)

.PHONY: all deps build build-asan play test clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DSTEPFALL_SANITIZE=ON
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)

# The 320 x 240 screen is shown three times larger, with sharp pixels, unless the
# player's environment says otherwise.
play: build
	SDL12COMPAT_WINDOW_SCALING=$${SDL12COMPAT_WINDOW_SCALING:-3} \
	SDL12COMPAT_SCALE_METHOD=$${SDL12COMPAT_SCALE_METHOD:-nearest} \
	./$(BUILD_DIR)/stepfall

# Every test, in the plain build and in the sanitizer build.
test: build build-asan
	cd $(ASAN_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR)
