# Thin front for CMake. `make play` and `make test` install what is missing first.

BUILD_DIR := build
ASAN_BUILD_DIR := build-asan
BENCH_BUILD_DIR := build-bench
JOBS := $(shell nproc)
# make soak: how many loop passes, and from which seed (a new one each time by default).
SOAK_PASSES ?= 200000
SOAK_SEED ?= $(shell date +%s)

.PHONY: all deps build build-asan build-bench play test bench soak memcheck clean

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

# The cost of a pass: Google Benchmark on the dummy screen in one run, callgrind's
# instruction counts split by code, and the peak memory of a scripted run of the program.
# docs/performance.md holds the figures.
bench: build build-bench
	./$(BENCH_BUILD_DIR)/bench/loop-pass-bench --benchmark_repetitions=5 \
	  --benchmark_report_aggregates_only=true $(BENCH_ARGS)
	scripts/count-pass-instructions $(BENCH_BUILD_DIR)
	scripts/measure-peak-memory $(BUILD_DIR)

build-bench:
	@scripts/install-deps libbenchmark-dev time
	cmake -S . -B $(BENCH_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSTEPFALL_BENCH=ON -DSTEPFALL_TESTS=OFF
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)

# The loop's soak test for longer than make test runs it, in the sanitizer build.
soak: build-asan
	STEPFALL_SOAK_PASSES=$(SOAK_PASSES) STEPFALL_SOAK_SEED=$(SOAK_SEED) \
	  ./$(ASAN_BUILD_DIR)/tests/LoopSoakTest

# The real program under valgrind's memcheck until the title menu, then stopped.
memcheck: build
	./$(BUILD_DIR)/tests/ProgramFootprintTest --gtest_filter='*Memcheck*'

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(BENCH_BUILD_DIR)
