# Thin front for CMake. `make play` and `make test` install what is missing first.

BUILD_DIR := build
ASAN_BUILD_DIR := build-asan
FUZZ_BUILD_DIR := build-fuzz
JOBS := $(shell nproc)
# How long `make fuzz` feeds the score-file reader, in seconds.
FUZZ_SECONDS := 60

# How many times `make kill-loop` kills a save (make test kills 250 times).
KILLS := 5000

.PHONY: all deps build build-asan play test fuzz kill-loop clean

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

# Feeds the score-file reader with generated files for FUZZ_SECONDS. New inputs that
# reach new code collect in $(FUZZ_BUILD_DIR)/corpus; the committed seeds and the test
# fixtures are read but never changed. A crash or a broken promise is saved as
# $(FUZZ_BUILD_DIR)/crash-* (or leak-*, timeout-*) and fails the target.
fuzz:
	@scripts/install-deps clang libclang-rt-dev
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DSTEPFALL_FUZZ=ON
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target ScoreFileFuzzer
	mkdir -p $(FUZZ_BUILD_DIR)/corpus $(FUZZ_BUILD_DIR)/seeds
	cp fuzz/corpus/score-file/* tests/fixtures/*.dat $(FUZZ_BUILD_DIR)/seeds/
	$(FUZZ_BUILD_DIR)/fuzz/ScoreFileFuzzer -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
		-artifact_prefix=$(FUZZ_BUILD_DIR)/ $(FUZZ_BUILD_DIR)/corpus $(FUZZ_BUILD_DIR)/seeds

# The kill test of make test, run longer: the saving program killed KILLS times at
# random moments, and data.dat must hold a whole table after every kill.
kill-loop: build
	STEPFALL_SAVE_KILLS=$(KILLS) ./$(BUILD_DIR)/tests/SaveKillTest

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(FUZZ_BUILD_DIR)
