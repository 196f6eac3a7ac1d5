// A pass of play takes nothing from the heap, on any level and whatever happens in it:
// every call of malloc and its kin in the whole process, SDL's own inside its shared
// libraries included, is counted while the passes run. The counting allocator stands in
// for the C library's; the sanitizer build keeps its own allocator and skips these tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "FakeDelay.h"
#include "TestScreen.h"
#include "shell/Assets.h"
#include "shell/ShellState.h"
#include "shell/TopLevelLoop.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void countAllocation() {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

// Counts the allocations made while it lives.
class AllocationCount {
public:
    AllocationCount() {
        allocations = 0;
        counting = true;
    }
    ~AllocationCount() { counting = false; }
    long sinceStart() const { return allocations; }
};
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

void* malloc(size_t size) {
    countAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    countAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
    countAllocation();
    return __libc_realloc(block, size);
}
void* memalign(size_t alignment, size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** block, size_t alignment, size_t size) {
    *block = memalign(alignment, size);
    return *block != nullptr ? 0 : ENOMEM;
}
void free(void* block) { __libc_free(block); }
}
#define SKIP_IN_SANITIZER_BUILD() (void)0
#else
#define SKIP_IN_SANITIZER_BUILD() GTEST_SKIP() << "the sanitizer keeps its own allocator"
#endif

namespace {

constexpr unsigned kSeed = 5;
constexpr int kPassesPerLevel = 300;
constexpr int kWarmUpPasses = 3;
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 15;
constexpr int32_t kPlentyOfLives = 50;

class PlayPassAllocation : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        shell = std::make_unique<ShellState>();
        shell->screen = screen;
        ASSERT_TRUE(loadAssets(shell->imageLoader, shell->assets));
    }
    void TearDown() override {
        releaseAssets(shell->assets);
        ScreenTest::TearDown();
    }
    std::unique_ptr<ShellState> shell;
};

TEST_F(PlayPassAllocation, CounterSeesTheAllocationsOfSdlAndOfTheGameCode) {
    SKIP_IN_SANITIZER_BUILD();
    {
        AllocationCount count;
        SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 16, 0, 0, 0, 0);
        SDL_FreeSurface(surface);
        EXPECT_GT(count.sinceStart(), 0) << "an allocation inside SDL";
    }
    {
        AllocationCount count;
        auto held = std::make_unique<std::vector<int>>(100);
        EXPECT_GT(count.sinceStart(), 0) << "an allocation of the program's own";
    }
}

// Every level from a fixed seed, the player hopping at random through falls, captures and
// completed levels; a game that ends is laid out again before the next pass.
TEST_F(PlayPassAllocation, PlayPassesOnEveryLevelTakeNothingFromTheHeap) {
    SKIP_IN_SANITIZER_BUILD();
    const SDLKey moves[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_RIGHT, SDLK_UP};
    std::mt19937 choose(kSeed);
    std::srand(kSeed);
    // The record of pauses grows in the passes; room is made before counting starts.
    recordedDelays().reserve(4 * kPassesPerLevel);
    Game& game = shell->game;
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        long allocated = 0;
        int passesPlayed = 0;
        for (int pass = 0; pass < kWarmUpPasses + kPassesPerLevel; ++pass) {
            if (!game.playing) {
                game.playing = true;
                game.setUpLevel(level);
                game.lives = kPlentyOfLives;
            }
            if (choose() % 2 == 0) {
                pushKeyDown(moves[choose() % (sizeof moves / sizeof moves[0])]);
            }
            clearRecordedDelays();
            if (pass < kWarmUpPasses) {
                runLoopPass(*shell);  // the first flips set up SDL's screen texture
                continue;
            }
            AllocationCount count;
            runLoopPass(*shell);
            allocated += count.sinceStart();
            ++passesPlayed;
        }
        EXPECT_EQ(allocated, 0) << "allocations in " << passesPlayed << " passes";
        game.playing = false;
    }
}

}  // namespace
