// The real program in a real window, played with a pad that is no device: one of SDL 2's
// virtual pads, shaped as a game controller, given to the program by a preloaded library
// (tests/preload/VirtualPad.cpp) and pressed as the test writes. A whole run on the pad
// alone; a pad attached after the start, found when the title menu shows, beside one SDL
// has no layout for; and a pad left alone when the launcher says so.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GameWindowTest.h"
#include "TestScreen.h"
#include "game/BoardCells.h"
#include "game/Game.h"
#include "gfx/ImageLoader.h"

namespace {

constexpr int kTapTimeoutMs = 10000;
constexpr int kScreenTimeoutMs = 20000;
constexpr int kHopTimeoutMs = 4000;
constexpr const char* kTapped = "virtual pad: tapped ";

struct Cell {
    int column = -1;
    int row = -1;
    bool operator==(const Cell& other) const { return column == other.column && row == other.row; }
};

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

Uint16 rawPixel(SDL_Surface* surface, int x, int y) {
    return static_cast<const Uint16*>(surface->pixels)[y * surface->pitch / 2 + x];
}

bool alike(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) <= 10 && std::abs(a.g - b.g) <= 6 && std::abs(a.b - b.b) <= 10;
}

class PadWindowTest : public GameWindowTest {
protected:
    // The game with the pad's preload, its script empty for now; with a pad from the
    // start, or none yet.
    void startWithPad(bool attached,
                      std::vector<std::pair<std::string, std::string>> variables = {}) {
        std::ofstream(script) << (attached ? "attach\n" : "");
        variables.push_back({"STEPFALL_TEST_PAD_SCRIPT", script});
        startGame({virtualPadLibrary()}, variables);
        // SDL reads a pad only for the window that has the keyboard's focus.
        ASSERT_TRUE(driver.focus(window));
    }

    void write(const std::string& lines) { std::ofstream(script, std::ios::app) << lines; }

    // Taps the pad's controls one after another (preload names: a, back, up, stick-left...),
    // and waits until the game has read each held and let go.
    bool tap(const std::vector<std::string>& controls) {
        for (const std::string& control : controls) {
            write("tap " + control + "\n");
        }
        taps += static_cast<int>(controls.size());
        for (int waited = 0; waited < kTapTimeoutMs; waited += 50) {
            if (occurrences(game->standardError(), kTapped) >= taps) {
                return true;
            }
            sleepMs(50);
        }
        return false;
    }

    // Where the window shows the player on level 1's board, or no cell.
    Cell playerCell(const std::string& shotName) {
        SDL_Surface* shot = driver.screenshot(window, folder.file(shotName));
        Cell best;
        double bestShare = 0.9;
        Game level;
        level.setUpLevel(1);
        for (int row = 0; row < level.rows && shot != nullptr; ++row) {
            for (int column = 0; column < level.columns; ++column) {
                const double share =
                    spriteShare(shot, level.originX + column * level.spacingX + kPlayerOffset.x,
                                level.originY + row * level.spacingY + kPlayerOffset.y);
                if (share > bestShare) {
                    bestShare = share;
                    best = Cell{column, row};
                }
            }
        }
        SDL_FreeSurface(shot);
        return best;
    }

    // The share of the player's sprite's own pixels that the screenshot shows at x, y.
    double spriteShare(SDL_Surface* shot, int left, int top) {
        int own = 0;
        int shown = 0;
        SDL_LockSurface(player);
        for (int y = 0; y < player->h; ++y) {
            for (int x = 0; x < player->w; ++x) {
                const int sx = left + x;
                const int sy = top + y;
                if (rawPixel(player, x, y) == player->format->colorkey || sx < 0 || sy < 0 ||
                    sx >= shot->w || sy >= shot->h) {
                    continue;
                }
                ++own;
                shown += alike(pixelAt(player, x, y), pixelAt(shot, sx, sy)) ? 1 : 0;
            }
        }
        SDL_UnlockSurface(player);
        return own == 0 ? 0.0 : static_cast<double>(shown) / own;
    }

    Cell waitForPlayer(const std::string& shotName, int timeoutMs, Cell at = Cell{}) {
        Cell seen;
        for (int waited = 0; waited <= timeoutMs; waited += 100) {
            seen = playerCell(shotName);
            if (seen.column >= 0 && (at.column < 0 || seen == at)) {
                return seen;
            }
            sleepMs(100);
        }
        return seen;
    }

    // Hops the player with one tap and reads its new place from the screen.
    bool hop(const std::string& control, int columnStep, int rowStep, const std::string& shot) {
        const Cell from = waitForPlayer(shot, kScreenTimeoutMs);
        if (from.column < 0 || !tap({control})) {
            return false;
        }
        const Cell to{from.column + columnStep, from.row + rowStep};
        return waitForPlayer(shot, kHopTimeoutMs, to) == to;
    }

    bool leaveGameFor(SDL_Surface* expected, const std::string& shotName) {
        if (!tap({"back"})) {
            SDL_FreeSurface(expected);
            return false;
        }
        return waitForScreen(expected, shotName, kHopTimeoutMs);
    }

    void SetUp() override {
        GameWindowTest::SetUp();
        player = ImageLoader().loadKeyed("Images/char.png");
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        SDL_FreeSurface(player);
        GameWindowTest::TearDown();
    }

    const std::string script = folder.file("pad-script.txt");
    int taps = 0;
    SDL_Surface* player = nullptr;
};

// A first run asks for a name before any game (every stored score is below zero), then a
// game is played and left, its score named, and the run quit: the pad alone, throughout.
TEST_F(PadWindowTest, APadInTheStandardLayoutPlaysAWholeRun) {
    std::vector<Record> table;
    for (int i = 1; i <= 10; ++i) {
        table.push_back({-10 * i, std::string(3, static_cast<char>('A' + i - 1))});
    }
    writeWholeFile(folder.scoreFile(), scoreFileText(table));
    startWithPad(true, {kWholeWaySeed});

    ASSERT_TRUE(waitForScreen(expected.nameEntry("AAA", 0), "pad-1-name.png", kScreenTimeoutMs));
    // The d-pad and the stick change letters and move between them; A takes the name.
    ASSERT_TRUE(tap({"up", "right", "stick-up", "stick-right", "down", "stick-left", "a"}));
    table.insert(table.begin(), Record{0, "BB@"});
    ASSERT_TRUE(waitForScreen(expected.menu(table), "pad-2-menu.png", kScreenTimeoutMs));

    // A starts a game; the d-pad hops right, and so does the stick.
    ASSERT_TRUE(tap({"a"}));
    EXPECT_TRUE(hop("right", 1, 0, "pad-3-hop-right.png"));
    EXPECT_TRUE(hop("stick-right", 1, 0, "pad-4-hop-right.png"));

    // Back leaves the game, whose score asks for a name; A takes it as it stands.
    ASSERT_TRUE(leaveGameFor(expected.nameEntry("AAA", 0), "pad-5-second-name.png"));
    ASSERT_TRUE(tap({"a"}));
    bool menuShown = false;
    std::vector<Record> expectedTable;
    for (int score = 0; score <= 500 && !menuShown; score += 100) {
        expectedTable = table;
        expectedTable.insert(expectedTable.begin() + (score > 0 ? 0 : 1), Record{score, "AAA"});
        menuShown = waitForScreen(expected.menu(expectedTable), "pad-6-menu.png", 600);
    }
    ASSERT_TRUE(menuShown);

    // Back on the title menu quits.
    ASSERT_TRUE(tap({"back"}));
    ASSERT_TRUE(game->waitFor(10000));
    EXPECT_EQ(game->exitStatus(), 0);
    expectedTable.resize(10);
    EXPECT_EQ(readWholeFile(folder.scoreFile()), scoreFileText(expectedTable));
}

const std::vector<Record> kTableOfTen = {{1000, "TOP"}, {900, "NIN"}, {800, "EIG"}, {700, "SEV"},
                                         {600, "SIX"},  {500, "FIV"}, {400, "FOU"}, {300, "CCC"},
                                         {200, "BBB"},  {100, "ONE"}};

// SDL 1.2 counts the pads once; the game counts them again each time the title menu shows.
// A joystick SDL has no layout for is named once on standard error, and the keyboard plays on.
TEST_F(PadWindowTest, APadAttachedAfterTheStartIsFoundWhenTheTitleMenuShows) {
    writeWholeFile(folder.scoreFile(), scoreFileText(kTableOfTen));
    startWithPad(false, {kWholeWaySeed});
    ASSERT_TRUE(waitForScreen(expected.menu(kTableOfTen), "later-1-menu.png", kScreenTimeoutMs));
    write("attach-unknown\nattach\n");

    // The keyboard plays a game and leaves it; the menu then shows again.
    press("space");
    ASSERT_GE(waitForPlayer("later-2-play.png", kScreenTimeoutMs).column, 0);
    press("Escape");
    ASSERT_TRUE(waitForScreen(expected.menu(kTableOfTen), "later-2-menu.png", kHopTimeoutMs));
    EXPECT_NE(game->standardError().find("virtual pad: attached a pad\n"), std::string::npos);

    // The pad starts a game, whose first frame is up once the player stands on the board.
    ASSERT_TRUE(tap({"a"}));
    EXPECT_GE(waitForPlayer("later-3-play.png", kScreenTimeoutMs).column, 0);
    ASSERT_TRUE(leaveGameFor(expected.menu(kTableOfTen), "later-4-menu.png"));
    ASSERT_TRUE(tap({"back"}));
    ASSERT_TRUE(game->waitFor(10000));
    EXPECT_EQ(game->exitStatus(), 0);
    const std::string said = game->standardError();
    EXPECT_EQ(occurrences(said, "The pad \"Virtual stick\" is not known to SDL and is left out"), 1)
        << said;
}

// The launcher that turns the pad into keys itself says so: the game then reads no pad at
// all, and the keyboard's keys are its input.
TEST_F(PadWindowTest, APadIsLeftAloneWhenTheLauncherSaysSo) {
    writeWholeFile(folder.scoreFile(), scoreFileText(kTableOfTen));
    startWithPad(true, {{"STEPFALL_IGNORE_JOYSTICK", "1"}});
    ASSERT_TRUE(waitForScreen(expected.menu(kTableOfTen), "ignored-1-menu.png", kScreenTimeoutMs));
    write("tap a\n");
    sleepMs(2000);
    EXPECT_EQ(occurrences(game->standardError(), kTapped), 0) << "the game read the pad";
    ASSERT_TRUE(waitForScreen(expected.menu(kTableOfTen), "ignored-2-menu.png", 1000));
    press("Escape");
    ASSERT_TRUE(game->waitFor(10000));
    EXPECT_EQ(game->exitStatus(), 0);
}

}  // namespace
