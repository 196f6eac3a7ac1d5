#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FakeDelay.h"
#include "InputScript.h"
#include "ScreenComparison.h"
#include "TempDir.h"
#include "TestScreen.h"
#include "game/Game.h"
#include "gfx/Graphics.h"
#include "gfx/ImageLoader.h"

namespace {

constexpr Uint32 kPassPauseMs = 80;
constexpr int kTextY = 130;
constexpr int kCellPixels = 8;
// Where each slot's character and the brackets around it go, by slot.
constexpr int kSlotX[] = {60, 80, 100};
constexpr int kOpeningBracketX[] = {50, 70, 90};
constexpr int kClosingBracketX[] = {70, 90, 110};

class NameEntryTest : public ScreenTest {
protected:
    // Types the first batch before the screen comes up and the others one per pause.
    void typeName(const std::vector<Presses>& batches) {
        pushPresses(batches.front());
        pushBatchesDuringPauses({batches.begin() + 1, batches.end()});
        game.enterName(screen);
    }
    std::string storedName() const { return std::string(game.name, 3); }

    Game game;
};

OwnedSurface nameEntryPicture() {
    return OwnedSurface(ImageLoader().load("Images/menu2.jpg"));
}

// What the screen should show: the picture, the three slots and the brackets.
OwnedSurface expectedFrame(SDL_Surface* screen, const int (&codes)[3], int cursor) {
    OwnedSurface frame = makeSurfaceLike(screen);
    OwnedSurface picture = nameEntryPicture();
    Graphics graphics;
    graphics.blit(picture.get(), frame.get(), 0, 0, 0, 0, picture->w, picture->h);
    for (int slot = 0; slot < 3; ++slot) {
        const char text[] = {static_cast<char>(codes[slot]), '\0'};
        graphics.drawText(frame.get(), text, kSlotX[slot], kTextY);
    }
    graphics.drawText(frame.get(), "[", kOpeningBracketX[cursor], kTextY);
    graphics.drawText(frame.get(), "]", kClosingBracketX[cursor], kTextY);
    return frame;
}

TEST_F(NameEntryTest, KeysAndButtonsTypeTheName) {
    const struct {
        const char* what;
        std::vector<Presses> batches;
        std::string name;
        size_t passes;
        bool quitPassedOn;
    } cases[] = {
        {"space confirms at once", {{"space"}}, "AAA", 1, false},
        {"X confirms, on any joystick", {{"b14@1"}}, "AAA", 1, false},
        {"up and down arrows change the letter", {{"up", "up", "down", "space"}}, "BAA", 1, false},
        {"d-pad up and down", {{"b0", "b0", "b0", "b4", "b14"}}, "CAA", 1, false},
        {"right arrow moves on", {{"right", "up", "right", "up", "up", "space"}}, "ABC", 1, false},
        {"d-pad right and left", {{"b6", "b0", "b6", "b4", "b2", "b0", "b14"}}, "AC@", 1, false},
        {"no slot right of the third",
         {{"right", "right", "right", "up", "space"}},
         "AAB",
         1,
         false},
        {"no slot left of the first", {{"left", "up", "space"}}, "BAA", 1, false},
        {"the code stops at 128",
         {repeated("up", 70) + Presses{"space"}},
         "\x80"
         "AA",
         1,
         false},
        {"the code stops at 0", {repeated("down", 70) + Presses{"space"}}, {"\0AA", 3}, 1, false},
        {"other input does nothing",
         {{"a", "esc", "^up", "^space", "^b0", "^b14", "b1", "b3", "b5", "b7", "b8", "b9", "b15"},
          {"up", "space"}},
         "BAA",
         2,
         false},
        {"presses over several passes", {{"up"}, {"right"}, {"up", "space"}}, "BBA", 3, false},
        {"presses after the confirmation are not stored",
         {{"space", "up", "right", "up"}},
         "AAA",
         1,
         false},
        {"a later confirmation stores again", {{"space", "up", "b14", "up"}}, "BAA", 1, false},
        {"closing the window takes the name as it stands",
         {{"up", "quit", "right", "up"}},
         "BAA",
         1,
         true},
        {"two requests to end are passed on as one", {{"quit", "quit"}}, "AAA", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecordedDelays();
        game.name[3] = 'x';
        typeName(c.batches);
        EXPECT_EQ(storedName(), c.name);
        EXPECT_EQ(game.name[3], '\0');
        EXPECT_EQ(recordedDelays(), std::vector<Uint32>(c.passes, kPassPauseMs));
        SDL_Event left{};
        EXPECT_EQ(SDL_PollEvent(&left), c.quitPassedOn ? 1 : 0);
        EXPECT_EQ(left.type, c.quitPassedOn ? SDL_QUIT : 0);
        EXPECT_EQ(pendingEventCount(), 0);
    }
}

// The last frame shows the slots as they stand after the whole batch, confirmed or not.
TEST_F(NameEntryTest, DrawsTheSlotsAndTheBracketsAroundTheCursor) {
    const struct {
        const char* what;
        std::vector<Presses> batches;
        int codes[3];
        int cursor;
    } cases[] = {
        {"as it comes up", {{"space"}}, {'A', 'A', 'A'}, 0},
        {"changed after the confirmation", {{"space", "up", "right", "up"}}, {'B', 'B', 'A'}, 1},
        {"highest and empty codes",
         {repeated("up", 63) + Presses{"right", "right"}, repeated("down", 65) + Presses{"space"}},
         {128, 'A', 0},
         2},
    };
    OwnedSurface picture = nameEntryPicture();
    ASSERT_NE(picture, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        typeName(c.batches);
        OwnedSurface expected = expectedFrame(screen, c.codes, c.cursor);
        EXPECT_EQ(countDifferentPixels(screen, expected.get()), 0);
        // The brackets really are there to be seen.
        EXPECT_GT(countDifferentPixels(screen, picture.get(), kOpeningBracketX[c.cursor], kTextY,
                                       kCellPixels, kCellPixels),
                  0);
    }
}

// Without its picture the screen shows the name on a blank light picture.
TEST_F(NameEntryTest, MissingPictureLeavesABlankScreenToTypeOn) {
    TempDir gameFolderWithoutPictures;
    const std::string repository = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(gameFolderWithoutPictures.path().c_str()), 0);
    typeName({{"up", "space"}});
    ASSERT_EQ(chdir(repository.c_str()), 0);

    EXPECT_EQ(storedName(), "BAA");
    OwnedSurface blank(makeBlankScreenPicture());
    EXPECT_EQ(pixelAt(screen, 0, 0), pixelAt(blank.get(), 0, 0));
    EXPECT_GT(countPixels(screen, kSlotX[0], kTextY, kCellPixels, kCellPixels, Rgb{0, 0, 0}), 0);
}

}  // namespace
