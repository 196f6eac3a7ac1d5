// A pass of play takes nothing from the heap, on any level and whatever happens in it:
// every call of malloc and its kin on the thread that runs the passes, SDL's own inside
// its shared libraries included, is counted while the passes run. SDL's audio thread
// mixes the sound effects on its own, beside the passes, and grows its queue once when a
// busy machine makes it late; it is not counted. The counting allocator stands in for the
// C library's; the sanitizer build keeps its own allocator and skips these tests.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "FakeDelay.h"
#include "ShellWithPictures.h"
#include "TestScreen.h"
#include "shell/HighScoreTable.h"
#include "shell/TitleMenu.h"
#include "shell/TopLevelLoop.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
pthread_t countedThread;

// Counts the allocations made on its own thread while it lives.
class AllocationCount {
public:
    AllocationCount() {
        allocations = 0;
        countedThread = pthread_self();
        counting.store(true, std::memory_order_release);
    }
    ~AllocationCount() { counting.store(false, std::memory_order_release); }
    long sinceStart() const { return allocations; }
};
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
namespace {
void countAllocation() {
    if (counting.load(std::memory_order_acquire) && pthread_equal(pthread_self(), countedThread)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}
}  // namespace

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
void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** block, size_t alignment, size_t size) {
    *block = memalign(alignment, size);
    return *block != nullptr ? 0 : ENOMEM;
}
void free(void* block) {
    __libc_free(block);
}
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

class PlayPassAllocation : public ShellWithPicturesTest {};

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

// What comes between two games: a name typed for the score, and the title menu with ten
// scores on it. Both write text too.
void settleGameBetweenPasses(Game& game, SDL_Surface* screen, const HighScoreTable& table) {
    pushKeyDown(SDLK_SPACE);
    game.enterName(screen);
    showTitleMenu(table, screen);
}

HighScoreTable tenScores() {
    HighScoreTable table;
    for (int entry = 0; entry < kMaxHighScores; ++entry) {
        table.add(1234567 * (entry + 1) - 890, "Q-9");
    }
    return table;
}

// Every level from a fixed seed, each after a name entry and a title menu, the player
// hopping at random through falls, captures and completed levels; a game that ends is
// laid out again before the next pass. The sound effects play as in the program, on SDL's
// dummy audio driver (whose thread is counted too); with the pauses instant, every channel
// is soon busy, and a new effect takes the place of an old one.
TEST_F(PlayPassAllocation, PlayPassesOnEveryLevelTakeNothingFromTheHeap) {
    SKIP_IN_SANITIZER_BUILD();
    const SDLKey moves[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_RIGHT, SDLK_UP};
    std::mt19937 choose(kSeed);
    std::srand(kSeed);
    const HighScoreTable table = tenScores();
    // The record of pauses grows in the passes; room is made before counting starts.
    recordedDelays().reserve(4 * kPassesPerLevel);
    Game& game = shell->game;
    ASSERT_TRUE(shell->sound.start());
    game.listener = &shell->sound;
    game.playing = true;
    game.setUpLevel(kFirstLevel);
    for (int pass = 0; pass < kWarmUpPasses; ++pass) {
        runLoopPass(*shell);  // the first flips set up SDL's screen texture
    }
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        settleGameBetweenPasses(game, shell->screen, table);
        long allocated = 0;
        for (int pass = 0; pass < kPassesPerLevel; ++pass) {
            if (pass == 0 || !game.playing) {
                game.playing = true;
                game.setUpLevel(level);
                game.lives = kPlentyOfLives;
            }
            if (choose() % 2 == 0) {
                pushKeyDown(moves[choose() % (sizeof moves / sizeof moves[0])]);
            }
            clearRecordedDelays();
            AllocationCount count;
            runLoopPass(*shell);
            allocated += count.sinceStart();
        }
        EXPECT_EQ(allocated, 0) << "allocations in " << kPassesPerLevel << " passes";
    }
}

}  // namespace
