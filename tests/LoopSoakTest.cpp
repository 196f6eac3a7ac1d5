// The shell's loop driven for thousands of passes by random presses of keys and buttons,
// with the real pictures and every pause instant: many games over all fifteen levels,
// starts and quits on the title menu, names typed, falls, captures and completed levels.
// After every pass the rules of the game state hold, and every picture the title menu and
// the name-entry screen loaded has been freed. The menu's quit choice ends the pass as in
// the program, but the loop goes on. STEPFALL_SOAK_PASSES and STEPFALL_SOAK_SEED make
// the run longer or different (make soak).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FakeDelay.h"
#include "GameInvariants.h"
#include "InputScript.h"
#include "ShellWithPictures.h"
#include "TestScreen.h"
#include "gfx/PicturePaths.h"
#include "shell/TopLevelLoop.h"

namespace {

// The pictures of the two screens that load their own, alive between load and free.
struct ScreenPictures {
    const char* decodedPath = nullptr;
    SDL_Surface* decoded = nullptr;
    std::map<SDL_Surface*, std::string> alive;
    std::map<std::string, int> loads;
    int freed = 0;
} pictures;

bool isScreenPicture(const char* path) {
    return std::strcmp(path, kMenuPicturePath) == 0 ||
           std::strcmp(path, kNameEntryPicturePath) == 0;
}

std::mt19937 chance;

int percent() {
    return static_cast<int>(chance() % 100);
}

// Pushes one press drawn from the list.
void pushOneOf(const std::vector<const char*>& presses) {
    pushPresses({presses[chance() % presses.size()]});
}

// What the player presses while the title menu waits: mostly a start, sometimes a quit,
// now and then something the menu ignores first.
void pressOnTheMenu() {
    const int roll = percent();
    if (roll < 25) {
        pushOneOf({"up", "down", "left", "right", "a", "b14", "b0", "b6", "^space", "b8@1"});
    }
    if (roll < 80) {
        pushOneOf({"space", "b8"});
    } else if (roll < 98) {
        pushOneOf({"esc", "b9"});
    } else {
        pushPresses({"quit"});
    }
}

// What the player presses during the pauses of the loop and of the screens.
void pressDuringPause(Uint32 ms) {
    if (ms == static_cast<Uint32>(kLoopPauseMs)) {
        const int roll = percent();
        if (roll < 55) {
            pushOneOf({"up", "right", "up", "right", "down", "left", "b0", "b6", "b2", "b4"});
        } else if (roll < 62) {
            pushOneOf({"space", "b8", "b1", "b3", "b5", "b7", "b14", "a", "^up", "^b6"});
        } else if (roll == 99) {
            pushOneOf({"esc", "b9", "quit"});
        }
    } else if (percent() < 60) {
        // The name entry's pauses, and those after a fall, a capture or a level.
        pushOneOf({"up", "up", "down", "left", "right", "b0", "b4", "b2", "b6", "space", "b14",
                   "space", "a", "b9"});
        if (percent() == 0) {
            pushPresses({"quit"});
        }
    }
}

int fromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : fallback;
}

}  // namespace

extern "C" {
SDL_Surface* __real_IMG_Load(const char* path);
SDL_Surface* __real_SDL_DisplayFormat(SDL_Surface* surface);
void __real_SDL_FreeSurface(SDL_Surface* surface);
int __real_SDL_WaitEvent(SDL_Event* event);

SDL_Surface* __wrap_IMG_Load(const char* path) {
    SDL_Surface* decoded = __real_IMG_Load(path);
    pictures.decoded = isScreenPicture(path) ? decoded : nullptr;
    pictures.decodedPath = path;
    return decoded;
}

// A screen's picture is the copy in the screen's format made from its decoded file.
SDL_Surface* __wrap_SDL_DisplayFormat(SDL_Surface* surface) {
    SDL_Surface* converted = __real_SDL_DisplayFormat(surface);
    if (surface != nullptr && surface == pictures.decoded && converted != nullptr) {
        pictures.alive[converted] = pictures.decodedPath;
        ++pictures.loads[pictures.decodedPath];
    }
    pictures.decoded = nullptr;
    return converted;
}

void __wrap_SDL_FreeSurface(SDL_Surface* surface) {
    if (pictures.alive.erase(surface) > 0) {
        ++pictures.freed;
    }
    if (surface == pictures.decoded) {
        pictures.decoded = nullptr;
    }
    __real_SDL_FreeSurface(surface);
}

// The menu's wait never blocks: the player's choice arrives while it waits.
int __wrap_SDL_WaitEvent(SDL_Event* event) {
    if (pendingEventCount() == 0) {
        pressOnTheMenu();
    }
    return __real_SDL_WaitEvent(event);
}
}

namespace {

constexpr int kDefaultPasses = 20000;
constexpr int kDefaultSeed = 1;
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 15;
// About one pass in this many, a game in progress jumps to a random level.
constexpr int kPassesPerLevelJump = 400;

struct SoakRecord {
    int passes = 0;
    int playPasses = 0;
    int gamesStarted = 0;
    int quitChoices = 0;
    int longPauses = 0;
    std::set<int> levelsPlayed;
};

class LoopSoak : public ShellWithPicturesTest {
protected:
    void SetUp() override {
        ShellWithPicturesTest::SetUp();
        pictures = ScreenPictures{};
    }
};

TEST_F(LoopSoak, RandomPressesOverManyGamesKeepTheGameWholeAndFreeEveryScreenPicture) {
    const int passes = fromEnvironment("STEPFALL_SOAK_PASSES", kDefaultPasses);
    const int seed = fromEnvironment("STEPFALL_SOAK_SEED", kDefaultSeed);
    std::printf("soak: %d passes, seed %d\n", passes, seed);
    std::srand(static_cast<unsigned>(seed));
    chance.seed(static_cast<unsigned>(seed));
    setDelayHook([](Uint32 ms) { pressDuringPause(ms); });
    SoakRecord record;
    Game& game = shell->game;
    for (; record.passes < passes; ++record.passes) {
        if (game.playing && chance() % kPassesPerLevelJump == 0) {
            game.setUpLevel(kFirstLevel + static_cast<int>(chance() % kLastLevel));
        }
        const bool wasPlaying = game.playing;
        record.playPasses += wasPlaying ? 1 : 0;
        clearRecordedDelays();
        runLoopPass(*shell);
        for (Uint32 ms : recordedDelays()) {
            record.longPauses += ms > static_cast<Uint32>(kLoopPauseMs) ? 1 : 0;
        }
        record.gamesStarted += !wasPlaying && game.playing ? 1 : 0;
        if (game.playing) {
            record.levelsPlayed.insert(game.level);
            const std::string broken = brokenInvariant(game);
            ASSERT_EQ(broken, "") << "after pass " << record.passes << " on level " << game.level;
        }
        ASSERT_TRUE(pictures.alive.empty())
            << pictures.alive.begin()->second << " still held after pass " << record.passes;
        // The program would end here and save; the soak goes on with the next pass.
        if (shell->quitRequested) {
            ++record.quitChoices;
            shell->quitRequested = false;
        }
    }
    setDelayHook(nullptr);
    drainEvents();
    std::printf(
        "soak: %d play passes, %d games, %d quits, %d long pauses, %d menu and %d "
        "name-entry pictures loaded, %d freed, %zu table entries\n",
        record.playPasses, record.gamesStarted, record.quitChoices, record.longPauses,
        pictures.loads[kMenuPicturePath], pictures.loads[kNameEntryPicturePath], pictures.freed,
        shell->table.entries.size());
    // Everything the soak is meant to reach was reached.
    EXPECT_EQ(record.levelsPlayed.size(), static_cast<size_t>(kLastLevel));
    EXPECT_GE(record.gamesStarted, passes / 1000);
    EXPECT_GT(record.playPasses, passes / 2);
    EXPECT_GT(record.quitChoices, 0);
    EXPECT_GT(record.longPauses, 0);
    EXPECT_GT(pictures.loads[kMenuPicturePath], 0);
    EXPECT_GT(pictures.loads[kNameEntryPicturePath], 0);
    EXPECT_EQ(pictures.freed,
              pictures.loads[kMenuPicturePath] + pictures.loads[kNameEntryPicturePath]);
}

}  // namespace
