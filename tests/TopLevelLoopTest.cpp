#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeDelay.h"
#include "ScoreFixtures.h"
#include "ShellWithPictures.h"
#include "TestScreen.h"
#include "shell/TopLevelLoop.h"

namespace {
// The queue can be made to refuse what the game puts on it, as a full queue does.
bool queueIsFull = false;
}  // namespace

extern "C" {
int __real_SDL_PushEvent(SDL_Event* event);

int __wrap_SDL_PushEvent(SDL_Event* event) {
    return queueIsFull ? -1 : __real_SDL_PushEvent(event);
}
}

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
    bool quitPassedOn;  // left on the queue for the title menu of the next pass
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
};

class LoopInputTest : public ScreenTest {};

TEST_F(LoopInputTest, EachEventDoesWhatTheControlsSay) {
    for (const InputCase& c : kInputTable) {
        SCOPED_TRACE(c.what);
        Game game = gameInTheMiddle();
        bool quitRequested = false;
        c.push();
        handlePendingInput(game, quitRequested);
        EXPECT_EQ(game.playerColumn, 2 + c.columnStep);
        EXPECT_EQ(game.playerRow, 1 + c.rowStep);
        EXPECT_EQ(game.playing, c.stillPlaying);
        EXPECT_FALSE(quitRequested);
        SDL_Event left{};
        EXPECT_EQ(SDL_PollEvent(&left), c.quitPassedOn ? 1 : 0);
        EXPECT_EQ(left.type, c.quitPassedOn ? SDL_QUIT : 0);
        EXPECT_EQ(pendingEventCount(), 0);
    }
}

// A request to end the program ends the game as ESC does: later events of the batch
// still move the ended game's player, and two requests reach the menu as one. When the
// menu of this pass has already chosen to quit, nothing is passed on.
TEST_F(LoopInputTest, QuitRequestEndsTheGameAndReachesTheNextMenuOnce) {
    for (const bool menuChoseQuit : {false, true}) {
        SCOPED_TRACE(menuChoseQuit ? "after the menu's quit" : "during play");
        Game game = gameInTheMiddle();
        bool quitRequested = menuChoseQuit;
        pushQuit();
        pushKeyDown(SDLK_RIGHT);
        pushQuit();
        handlePendingInput(game, quitRequested);
        EXPECT_FALSE(game.playing);
        EXPECT_EQ(game.playerColumn, 3);
        EXPECT_EQ(quitRequested, menuChoseQuit);
        EXPECT_EQ(pendingEventCount(), menuChoseQuit ? 0 : 1);
        drainEvents();
    }
}

// With no room on the queue for the request, the run ends after this pass, as the menu's
// quit would end it, rather than the request being lost.
TEST_F(LoopInputTest, QuitRequestWithNoRoomOnTheQueueEndsTheRunAfterThisPass) {
    Game game = gameInTheMiddle();
    bool quitRequested = false;
    pushQuit();
    queueIsFull = true;
    handlePendingInput(game, quitRequested);
    queueIsFull = false;
    EXPECT_FALSE(game.playing);
    EXPECT_TRUE(quitRequested);
}

TEST_F(LoopInputTest, EventsBehindEscInTheSameBatchStillMoveThePlayer) {
    Game game = gameInTheMiddle();
    bool quitRequested = false;
    pushKeyDown(SDLK_ESCAPE);
    pushKeyDown(SDLK_RIGHT);
    pushButtonDown(6);
    handlePendingInput(game, quitRequested);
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
// the game as ESC would; the title menu of the next pass settles it, the name taken as it
// stands when the score enters the table, and quits.
class QuitDuringPlayTest : public ShellWithPicturesTest {};

TEST_F(QuitDuringPlayTest, GameIsSettledByTheMenuBeforeTheRunEnds) {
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
        shell->table = HighScoreTable{};
        for (const Row& row : c.before) {
            shell->table.add(row.first, row.second.c_str());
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

        pushQuit();
        runLoopPass(*shell);
        EXPECT_FALSE(game.playing);
        EXPECT_FALSE(shell->quitRequested);

        clearRecordedDelays();
        runLoopPass(*shell);
        EXPECT_TRUE(shell->quitRequested);
        EXPECT_EQ(rowsOf(shell->table), c.after);
        const bool entered = c.after != c.before;
        EXPECT_EQ(game.score, entered ? 0 : c.score);
        // The name entry came up for one pass, then the loop's pause.
        const std::vector<Uint32> namePass = {80, kLoopPauseMs};
        const std::vector<Uint32> menuOnly = {kLoopPauseMs};
        EXPECT_EQ(recordedDelays(), entered ? namePass : menuOnly);
        EXPECT_EQ(pendingEventCount(), 0);
    }
}

}  // namespace
