#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FakeDelay.h"
#include "InputScript.h"
#include "ScoreFixtures.h"
#include "ScreenComparison.h"
#include "TempDir.h"
#include "TestScreen.h"
#include "gfx/Graphics.h"
#include "gfx/ImageLoader.h"
#include "shell/ScoreKeeping.h"
#include "shell/ShellState.h"
#include "shell/TitleMenu.h"

namespace {

constexpr int kStart = 1;
constexpr int kQuit = 0;
// The score list: names at x 180, scores at x 230, one row every 14 pixels from y 65.
constexpr int kNameX = 180;
constexpr int kScoreX = 230;
constexpr int kRowY[] = {65, 79, 93, 107, 121, 135, 149, 163, 177, 191};
constexpr int kListBottomY = 199;
const Rgb kBlack{0, 0, 0};

// What the menu should show over a screen filled with one colour: the menu picture
// with the given rows written on it.
OwnedSurface expectedMenu(SDL_Surface* screen, Rgb fill, const Rows& rows) {
    OwnedSurface frame = makeSurfaceLike(screen);
    fillSurface(frame.get(), fill.r, fill.g, fill.b);
    OwnedSurface picture(ImageLoader().loadKeyed("Images/menu.png"));
    Graphics graphics;
    for (size_t j = 0; j < rows.size() && j < 10; ++j) {
        char score[16];
        std::snprintf(score, sizeof score, "%d", rows[j].first);
        graphics.drawText(picture.get(), rows[j].second.c_str(), kNameX, kRowY[j]);
        graphics.drawText(picture.get(), score, kScoreX, kRowY[j]);
    }
    graphics.blit(picture.get(), frame.get(), 0, 0, 0, 0, picture->w, picture->h);
    return frame;
}

class TitleMenuTest : public ScreenTest {
protected:
    void runMenu() { runTitleMenu(game, table, screen, quitRequested); }
    // Every visit to the menu reads the stored table afresh: these put the test's table
    // there, in the working folder, from a fixture (none for a missing one) or as built.
    void storeFixture(const std::string& fixture, const std::string& folder = ".") {
        const std::filesystem::path stored = std::filesystem::path(folder) / kScoreFilePath;
        std::filesystem::remove(stored);
        const std::filesystem::path source = "tests/fixtures/" + fixture;
        if (std::filesystem::exists(source)) {
            std::filesystem::copy_file(source, stored);
        }
        table = loadedFixture(fixture);
    }
    void storeTable() {
        std::remove(kScoreFilePath);
        ASSERT_TRUE(table.save(kScoreFilePath));
    }

    Game game;
    HighScoreTable table;
    bool quitRequested = false;
};

TEST_F(TitleMenuTest, SpaceEnterAndStartStartEscSelectAndClosingTheWindowQuit) {
    const Presses waitOn = {"up", "down", "left", "right",  "b0",  "b2",   "b4", "b6",
                            "b1", "b14",  "a",    "^space", "^b8", "^esc", "^b9"};
    const struct {
        const char* what;
        Presses presses;
        int choice;
        int leftForTheGame;
    } cases[] = {
        {"space", {"space"}, kStart, 0},
        {"Enter", {"enter"}, kStart, 0},
        {"the keypad's Enter", {"keypad-enter"}, kStart, 0},
        {"Start, on any joystick", {"b8@1"}, kStart, 0},
        {"ESC", {"esc"}, kQuit, 0},
        {"Select", {"b9"}, kQuit, 0},
        {"window closed", {"quit"}, kQuit, 0},
        {"Enter with Alt held is full screen's, not a start", {"alt-enter", "esc"}, kQuit, 0},
        {"directions and other input, then ESC", waitOn + Presses{"esc"}, kQuit, 0},
        {"directions and other input, then space", waitOn + Presses{"space"}, kStart, 0},
        {"only the first choice counts", {"space", "right", "esc"}, kStart, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pushPresses(c.presses);
        EXPECT_EQ(game.waitForMenuChoice(), c.choice);
        EXPECT_EQ(pendingEventCount(), c.leftForTheGame);
        drainEvents();
    }
}

TEST_F(TitleMenuTest, InputQueuedBeforeTheMenuIsNeverTheChoice) {
    // A quit request is not a press: it stays queued and is what the menu then sees.
    pushPresses({"space", "b8", "quit", "right"});
    runMenu();
    EXPECT_TRUE(quitRequested);
    EXPECT_FALSE(game.playing);
}

// A finished game is settled at the start of the pass. Here the player closes the window
// at once, which takes the name as it stands when one is asked for.
TEST_F(TitleMenuTest, OnlyAScoreThatBeatsTheTenthAsksForAName) {
    const struct {
        const char* what;
        const char* fixture;
        int score;
        bool entered;
    } cases[] = {
        {"equal to the tenth", "eleven-records.dat", 20, false},
        {"above the tenth", "eleven-records.dat", 21, true},
        {"first run, no score yet", "no-such-file.dat", 0, false},
        {"first run, a positive score", "no-such-file.dat", 1, true},
        {"a few entries, a negative score", "negative-scores.dat", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecordedDelays();
        storeFixture(c.fixture);
        const size_t entriesBefore = table.entries.size();
        game.score = c.score;
        quitRequested = false;
        pushPresses({"quit"});
        runMenu();
        EXPECT_EQ(recordedDelays().empty(), !c.entered) << "the name entry pauses each pass";
        // The table is then the stored one: the best ten, the new score among them.
        const size_t storedCount = std::min<size_t>(entriesBefore + 1, kMaxHighScores);
        EXPECT_EQ(table.entries.size(), c.entered ? storedCount : entriesBefore);
        const Rows rows = rowsOf(table);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), Row(c.score, "AAA")), c.entered ? 1 : 0);
        EXPECT_EQ(game.score, c.entered ? 0 : c.score);
        EXPECT_TRUE(quitRequested);
        EXPECT_FALSE(game.playing);
        EXPECT_EQ(pendingEventCount(), 0);
    }
}

// Ten negative scores: the very first pass asks for a name, and a score of 0 enters.
TEST_F(TitleMenuTest, TypedNameEntersTheTableShowsAndTheGameStarts) {
    for (int i = 0; i < 10; ++i) {
        table.add(-100 - i, "NEG");
    }
    storeTable();
    game.level = -1;
    pushBatchesDuringPauses({{"up", "right", "down", "space"}, {"space"}});
    runMenu();

    EXPECT_EQ(rowsOf(table).front(), Row(0, "B@A"));
    EXPECT_EQ(table.entries.size(), 10u) << "the stored ten, the lowest pushed out";
    EXPECT_EQ(game.score, 0);
    EXPECT_TRUE(game.playing);
    EXPECT_EQ(game.level, 1) << "level 1 is set up";
    EXPECT_GT(game.columns, 0) << "its board is laid";
    EXPECT_FALSE(quitRequested);
    // The list is opaque, so it reads the same whatever the name entry left beneath.
    OwnedSurface expected = expectedMenu(screen, kBlack, rowsOf(table));
    EXPECT_EQ(countDifferentPixels(screen, expected.get(), kNameX, kRowY[0], kScreenWidth - kNameX,
                                   kListBottomY - kRowY[0]),
              0);
}

TEST_F(TitleMenuTest, ClosingTheWindowDuringTheNameEntryEntersTheScoreAndQuits) {
    storeFixture("eleven-records.dat");
    game.score = 500;
    pushBatchesDuringPauses({{"up", "quit", "up"}});
    runMenu();
    EXPECT_EQ(rowsOf(table).front(), Row(500, "BAA"));
    EXPECT_EQ(game.score, 0);
    EXPECT_TRUE(quitRequested);
    EXPECT_FALSE(game.playing);
}

// A score is on disk from the moment the name entry opens, under the name the entry
// starts with, and under the typed name before the menu shows: switching off at any
// moment keeps it. A score that does not qualify writes nothing.
TEST_F(TitleMenuTest, EnteredScoreIsSavedWhenTheEntryOpensAndAgainWithTheTypedName) {
    // Nine scores above and one below: the tenth saved row tells what entered.
    const struct {
        const char* what;
        int score;
        Row tenthWhileTyping;
        Row tenthAfterwards;
    } cases[] = {
        {"a score that beats the tenth", 25, {25, "AAA"}, {25, "BAA"}},
        {"a score that does not", 20, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        table = HighScoreTable{};
        for (int i = 0; i < 9; ++i) {
            table.add(100 - i, "OLD");
        }
        table.add(20, "TEN");
        storeTable();
        game.score = c.score;
        quitRequested = false;
        Rows onDiskWhileTyping;
        // The first pause of the name entry: look at the file, then type and confirm.
        // The pause after the confirmed frame: quit from the menu that follows.
        setDelayHook([&](Uint32) {
            if (recordedDelays().size() == 1) {
                HighScoreTable saved;
                saved.load(kScoreFilePath);
                onDiskWhileTyping = rowsOf(saved);
                pushPresses({"up", "space"});
            } else if (recordedDelays().size() == 2) {
                pushPresses({"esc"});
            }
        });
        clearRecordedDelays();
        if (c.tenthWhileTyping.second.empty()) {
            pushPresses({"quit"});
        }
        runMenu();
        setDelayHook(nullptr);
        EXPECT_TRUE(quitRequested);
        HighScoreTable saved;
        saved.load(kScoreFilePath);
        const Rows afterwards = rowsOf(saved);
        if (c.tenthWhileTyping.second.empty()) {
            EXPECT_EQ(afterwards, rowsOf(table)) << "nothing is written";
            EXPECT_EQ(afterwards.back(), Row(20, "TEN"));
            continue;
        }
        ASSERT_EQ(onDiskWhileTyping.size(), 10u);
        EXPECT_EQ(onDiskWhileTyping.back(), c.tenthWhileTyping);
        ASSERT_EQ(afterwards.size(), 10u);
        EXPECT_EQ(afterwards.back(), c.tenthAfterwards);
    }
}

// Every pass writes the list on a fresh copy of the menu picture: the rows of an earlier
// pass never show through, and only the entries there are get a row.
TEST_F(TitleMenuTest, DrawsTheBestTenAtTheirPlacesOnAFreshPictureEachPass) {
    const Rgb fill{20, 140, 60};
    const char* fixtures[] = {"eleven-records.dat", "odd-number-of-lines.dat",
                              "negative-scores.dat", "no-such-file.dat"};
    OwnedSurface plainMenu = expectedMenu(screen, fill, {});
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        storeFixture(fixture);
        fillSurface(screen, fill.r, fill.g, fill.b);
        pushPresses({"quit"});
        runMenu();
        OwnedSurface expected = expectedMenu(screen, fill, rowsOf(table));
        EXPECT_EQ(countDifferentPixels(screen, expected.get()), 0);
        // The rows that exist are really written.
        for (int j = 0; j < table.shownCount(); ++j) {
            EXPECT_GT(countDifferentPixels(screen, plainMenu.get(), kScoreX, kRowY[j], 8, 8), 0);
        }
    }
}

// Each visit reads the stored table afresh: a score that another window sharing the table
// stored while this one played shows, though this run's own game did not enter.
TEST_F(TitleMenuTest, ShowsScoresThatOtherRunsStoredSinceItsLastLook) {
    const Rgb fill{20, 140, 60};
    storeFixture("eleven-records.dat");
    HighScoreTable otherRun;
    ASSERT_TRUE(enterScore(otherRun, 105, "OTH").stored);
    game.score = 20;  // equal to the tenth: this run's game does not enter
    fillSurface(screen, fill.r, fill.g, fill.b);
    pushPresses({"quit"});
    runMenu();
    const Rows shown = {{110, "N11"}, {105, "OTH"}, {100, "N10"}, {90, "N09"}, {80, "N08"},
                        {70, "N07"},  {60, "N06"},  {50, "N05"},  {40, "N04"}, {30, "N03"}};
    EXPECT_EQ(rowsOf(table), shown);
    OwnedSurface expected = expectedMenu(screen, fill, shown);
    EXPECT_EQ(countDifferentPixels(screen, expected.get()), 0);
}

TEST_F(TitleMenuTest, MissingPictureShowsTheListOnABlankScreen) {
    TempDir gameFolderWithoutPictures;
    storeFixture("eleven-records.dat", gameFolderWithoutPictures.path());
    const std::string repository = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(gameFolderWithoutPictures.path().c_str()), 0);
    pushPresses({"quit"});
    runMenu();
    ASSERT_EQ(chdir(repository.c_str()), 0);

    EXPECT_TRUE(quitRequested);
    OwnedSurface blank(makeBlankScreenPicture());
    EXPECT_EQ(pixelAt(screen, 0, 0), pixelAt(blank.get(), 0, 0));
    EXPECT_GT(countPixels(screen, kScoreX, kRowY[9], 8, 8, kBlack), 0);
}

}  // namespace
