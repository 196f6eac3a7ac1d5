// Recorded games played headless through the real loop pass: a seed, a starting level and
// the keys pressed before each pass. Each is summarised pass by pass and compared with its
// expected summary, so that a change to the rules shows in the diff of these files.
// STEPFALL_UPDATE_REPLAYS=1 rewrites the expected summaries instead, on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FakeDelay.h"
#include "GameFixtures.h"
#include "ReplayFile.h"
#include "TestScreen.h"
#include "shell/ShellState.h"
#include "shell/TopLevelLoop.h"

namespace {

std::string readWhole(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The pauses of a pass besides the loop's own.
std::string pausesOfThePass() {
    std::string pauses;
    for (Uint32 ms : recordedDelays()) {
        if (ms != kLoopPauseMs) {
            pauses += " pause " + std::to_string(ms);
        }
    }
    return pauses;
}

class ReplayRun : public ScreenTest {
protected:
    // Plays the replay through runLoopPass until its passes or its game run out.
    std::string play(const Replay& replay) {
        SpritePictures pictures(screen);
        ShellState shell;
        shell.screen = screen;
        shell.assets = Assets{pictures.player,       pictures.portal,  pictures.background,
                              pictures.points,       pictures.penalty, pictures.extraLife,
                              pictures.enemyRemoval, pictures.enemy1,  pictures.enemy2,
                              pictures.enemy3,       nullptr,          nullptr};
        std::srand(replay.seed);
        shell.game.playing = true;
        shell.game.setUpLevel(replay.level);
        shell.game.lives = replay.lives;
        std::ostringstream summary;
        summary << replay.note << "\n";
        for (size_t pass = 0; pass < replay.passes.size() && shell.game.playing; ++pass) {
            const int frameCounter = shell.frameCounter;
            pushReplayKeys(replay.passes[pass]);
            clearRecordedDelays();
            runLoopPass(shell);
            summary << "pass " << pass << " frame " << frameCounter << " keys "
                    << replay.passes[pass] << " " << describeGame(shell.game) << pausesOfThePass()
                    << "\n";
        }
        return summary.str();
    }

    void checkReplay(const std::string& name) {
        const Replay replay = readReplay(replayPath(name + ".replay"));
        ASSERT_FALSE(replay.passes.empty()) << name;
        const std::string summary = play(replay);
        const std::string expectedPath = replayPath(name + ".expected");
        const char* update = std::getenv("STEPFALL_UPDATE_REPLAYS");
        if (update != nullptr && std::string(update) == "1") {
            std::ofstream(expectedPath) << summary;
        }
        EXPECT_EQ(summary, readWhole(expectedPath)) << name;
    }
};

TEST_F(ReplayRun, AFallOnASunkenPlatform) {
    checkReplay("fall");
}
TEST_F(ReplayRun, ACaptureByTheFirstEnemy) {
    checkReplay("capture");
}
TEST_F(ReplayRun, AnEnemyRemovalPickUp) {
    checkReplay("enemy-removal");
}
TEST_F(ReplayRun, LevelFifteenCompleted) {
    checkReplay("level-fifteen-completed");
}
TEST_F(ReplayRun, TheEmulatedHandheldsWayAcrossLevelOne) {
    checkReplay("boards-way");
}

}  // namespace
