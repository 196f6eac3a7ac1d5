#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FakeDelay.h"
#include "ScoreFixtures.h"
#include "ShellWithPictures.h"
#include "TestScreen.h"
#include "shell/ShellKeys.h"
#include "shell/TopLevelLoop.h"

namespace {

// A game in progress in the middle of a 5 x 4 board, so that every direction can move.
Game gameInTheMiddle() {
    Game game;
    game.columns = 5;
    game.rows = 4;
    game.playerColumn = 2;
    game.playerRow = 1;
    game.playing = true;
    return game;
}

struct InputCase {
    const char* what;
    void (*push)();
    int columnStep;
    int rowStep;
    bool stillPlaying;
    bool runEnds;
};

const InputCase kInputTable[] = {
    {"ESC", [] { pushKeyDown(SDLK_ESCAPE); }, 0, 0, false, false},
    {"up arrow", [] { pushKeyDown(SDLK_UP); }, 0, -1, true, false},
    {"down arrow", [] { pushKeyDown(SDLK_DOWN); }, 0, 1, true, false},
    {"left arrow", [] { pushKeyDown(SDLK_LEFT); }, -1, 0, true, false},
    {"right arrow", [] { pushKeyDown(SDLK_RIGHT); }, 1, 0, true, false},
    {"d-pad up", [] { pushButtonDown(0); }, 0, -1, true, false},
    {"d-pad down", [] { pushButtonDown(4); }, 0, 1, true, false},
    {"d-pad left", [] { pushButtonDown(2); }, -1, 0, true, false},
    {"d-pad right on another joystick", [] { pushButtonDown(6, 1); }, 1, 0, true, false},
    {"Select", [] { pushButtonDown(9); }, 0, 0, false, false},
    {"space", [] { pushKeyDown(SDLK_SPACE); }, 0, 0, true, false},
    {"another key", [] { pushKeyDown(SDLK_a); }, 0, 0, true, false},
    {"Start", [] { pushButtonDown(8); }, 0, 0, true, false},
    {"diagonal 1", [] { pushButtonDown(1); }, 0, 0, true, false},
    {"diagonal 3", [] { pushButtonDown(3); }, 0, 0, true, false},
    {"diagonal 5", [] { pushButtonDown(5); }, 0, 0, true, false},
    {"diagonal 7", [] { pushButtonDown(7); }, 0, 0, true, false},
    {"X", [] { pushButtonDown(14); }, 0, 0, true, false},
    {"key released", [] { pushKeyUp(SDLK_UP); }, 0, 0, true, false},
    {"button released", [] { pushButtonUp(6); }, 0, 0, true, false},
    {"window closed", [] { pushQuit(); }, 0, 0, false, true},
    {"M", [] { pushKeyDown(SDLK_m); }, 0, 0, true, false},
    {"volume up", [] { pushButtonDown(16); }, 0, 0, true, false},
    {"volume down", [] { pushButtonDown(17); }, 0, 0, true, false},
};

class LoopInputTest : public ScreenTest {};

TEST_F(LoopInputTest, EachEventDoesWhatTheControlsSay) {
    for (const InputCase& c : kInputTable) {
        SCOPED_TRACE(c.what);
        Game game = gameInTheMiddle();
        HighScoreTable table;
        SoundPlayer sound;
        ShellKeys keys(sound);
        bool quitRequested = false;
        c.push();
        handlePendingInput(game, table, keys, quitRequested);
        EXPECT_EQ(game.playerColumn, 2 + c.columnStep);
        EXPECT_EQ(game.playerRow, 1 + c.rowStep);
        EXPECT_EQ(game.playing, c.stillPlaying);
        EXPECT_EQ(quitRequested, c.runEnds);
        EXPECT_EQ(pendingEventCount(), 0);
    }
}

// A request to end the program ends the game as ESC does and the run after this pass:
// later events of the batch still move the ended game's player, and nothing is left on
// the queue for a title menu to act on.
TEST_F(LoopInputTest, QuitRequestEndsTheGameAndTheRunAfterThisPass) {
    Game game = gameInTheMiddle();
    HighScoreTable table;
    SoundPlayer sound;
    ShellKeys keys(sound);
    bool quitRequested = false;
    pushQuit();
    pushKeyDown(SDLK_RIGHT);
    pushQuit();
    handlePendingInput(game, table, keys, quitRequested);
    EXPECT_FALSE(game.playing);
    EXPECT_EQ(game.playerColumn, 3);
    EXPECT_TRUE(quitRequested);
    EXPECT_EQ(pendingEventCount(), 0);
}

TEST_F(LoopInputTest, EventsBehindEscInTheSameBatchStillMoveThePlayer) {
    Game game = gameInTheMiddle();
    HighScoreTable table;
    SoundPlayer sound;
    ShellKeys keys(sound);
    bool quitRequested = false;
    pushKeyDown(SDLK_ESCAPE);
    pushKeyDown(SDLK_RIGHT);
    pushButtonDown(6);
    handlePendingInput(game, table, keys, quitRequested);
    EXPECT_FALSE(game.playing);
    EXPECT_EQ(game.playerColumn, 4);
}

TEST(FrameCounter, RunsUpToTenThousandThenStartsAgain) {
    EXPECT_EQ(nextFrameCounter(0), 1);
    EXPECT_EQ(nextFrameCounter(9999), 10000);
    EXPECT_EQ(nextFrameCounter(10000), 0);
}

// A shell with small coloured stand-ins for the pictures, a game already set up.
class LoopPassTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        shell = std::make_unique<ShellState>();
        shell->screen = screen;
        Assets& a = shell->assets;
        for (SDL_Surface** slot :
             {&a.playerImage, &a.portalImage, &a.pointsImage, &a.penaltyImage, &a.extraLifeImage,
              &a.enemyRemovalImage, &a.enemyImage1, &a.enemyImage2, &a.enemyImage3}) {
            *slot = makePicture(10, 10, 255, 0, 0);
        }
        a.backgroundImage = makePicture(320, 240, 0, 0, 255);
        shell->game.playing = true;
        shell->game.setUpLevel(1);
    }
    void TearDown() override {
        Assets& a = shell->assets;
        for (SDL_Surface* s : {a.playerImage, a.portalImage, a.pointsImage, a.penaltyImage,
                               a.extraLifeImage, a.enemyRemovalImage, a.enemyImage1, a.enemyImage2,
                               a.enemyImage3, a.backgroundImage}) {
            SDL_FreeSurface(s);
        }
        ScreenTest::TearDown();
    }
    SDL_Surface* makePicture(int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, screen->format->Rmask,
                                              screen->format->Gmask, screen->format->Bmask, 0);
        fillSurface(s, r, g, b);
        return s;
    }
    std::unique_ptr<ShellState> shell;
};

TEST_F(LoopPassTest, PassWaitsFiftyMsAdvancesTheCounterAndLaysTheBackground) {
    fillSurface(screen, 0, 0, 0);
    shell->frameCounter = 5;
    runLoopPass(*shell);
    EXPECT_EQ(recordedDelays(), std::vector<Uint32>{kLoopPauseMs});
    EXPECT_EQ(shell->frameCounter, 6);
    // The background is laid for the next pass, over everything the frame drew.
    EXPECT_EQ(countPixels(screen, 0, 0, 320, 240, Rgb{0, 0, 255}), 320 * 240);
}

TEST_F(LoopPassTest, CounterHoldsTenThousandForOnePassThenZero) {
    shell->frameCounter = 9999;
    runLoopPass(*shell);
    EXPECT_EQ(shell->frameCounter, 10000);
    runLoopPass(*shell);
    EXPECT_EQ(shell->frameCounter, 0);
}

// A request to end the program during play (the window closed, the process stopped) ends
// the game as ESC would and settles it in the same pass: a score that beats the tenth
// enters the table under the name the entry starts with and is saved at once, with no
// name entry or title menu on the way out; a score that does not qualify writes nothing.
class QuitDuringPlayTest : public ShellWithPicturesTest {};

TEST_F(QuitDuringPlayTest, GameIsSettledAndSavedInThePassThatEndsTheRun) {
    const Rows tenScores = {{1000, "ONE"}, {900, "TWO"}, {800, "TRE"}, {700, "FOR"}, {600, "FIV"},
                            {500, "SIX"},  {400, "SEV"}, {300, "EIT"}, {200, "NIN"}, {100, "TEN"}};
    const struct {
        const char* what;
        Rows before;
        int score;
        Rows after;
    } cases[] = {
        {"an empty table and 5,000 points on level 1", {}, 5000, {{5000, "AAA"}}},
        {"a score that beats the tenth",
         tenScores,
         150,
         {{1000, "ONE"},
          {900, "TWO"},
          {800, "TRE"},
          {700, "FOR"},
          {600, "FIV"},
          {500, "SIX"},
          {400, "SEV"},
          {300, "EIT"},
          {200, "NIN"},
          {150, "AAA"},
          {100, "TEN"}}},
        {"a score equal to the tenth", tenScores, 100, tenScores},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table as stored: the save reads it afresh, whatever the run held.
        std::remove(kScoreFilePath);
        shell->table = HighScoreTable{};
        for (const Row& row : c.before) {
            shell->table.add(row.first, row.second.c_str());
        }
        if (!c.before.empty()) {
            ASSERT_TRUE(shell->table.save(kScoreFilePath));
        }
        shell->quitRequested = false;
        Game& game = shell->game;
        game.playing = true;
        game.setUpLevel(1);
        // No bonus within the player's reach: the score stays as the case sets it.
        for (Bonus& bonus : game.bonuses) {
            bonus.active = false;
        }
        game.score = c.score;

        clearRecordedDelays();
        pushQuit();
        runLoopPass(*shell);
        EXPECT_FALSE(game.playing);
        EXPECT_TRUE(shell->quitRequested);
        EXPECT_EQ(rowsOf(shell->table), c.after);
        const bool entered = c.after != c.before;
        EXPECT_EQ(game.score, entered ? 0 : c.score);
        // The best ten are on disk.
        HighScoreTable saved;
        saved.load(kScoreFilePath);
        Rows savedRows = c.after;
        savedRows.resize(std::min<size_t>(savedRows.size(), kMaxHighScores));
        EXPECT_EQ(rowsOf(saved), savedRows);
        // One pass of play and its pause: no name entry, no menu.
        EXPECT_EQ(recordedDelays(), std::vector<Uint32>{kLoopPauseMs});
        EXPECT_EQ(pendingEventCount(), 0);
    }
}

}  // namespace
