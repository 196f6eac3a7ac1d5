#include "shell/TitleMenu.h"

#include "game/Controls.h"
#include "game/NameEntry.h"
#include "game/PendingInput.h"
#include "gfx/Graphics.h"
#include "gfx/ImageLoader.h"
#include "gfx/NumberFormatter.h"
#include "gfx/PicturePaths.h"
#include "gfx/ScreenPicture.h"
#include "shell/ScoreKeeping.h"

namespace {

// The score list on the menu picture: one row per entry, best first.
constexpr int kFirstRowY = 65;
constexpr int kRowSpacingY = 14;
constexpr int kNameColumnX = 180;
constexpr int kScoreColumnX = 230;
constexpr int kDecimalBase = 10;

constexpr int kChoiceQuit = 0;
constexpr int kChoiceStart = 1;
constexpr int kNoChoice = -1;
constexpr int kFirstLevel = 1;

// A finished game whose score beats the tenth asks for a name and enters the table.
// A score that does not qualify stays with the game until the next one starts. The
// score is saved under the name the entry starts with as soon as the entry opens, and
// again under the confirmed name before the menu shows, so that switching the handheld
// off at any moment keeps it. Each visit reads the stored table afresh, so the menu
// shows what other runs sharing it have entered since.
void settleFinishedGame(Game& game, HighScoreTable& table, SDL_Surface* screen) {
    const EnteredScore entered = enterScore(table, game.score, kStartingName);
    if (!entered.entered) {
        return;
    }
    game.enterName(screen);
    confirmEnteredName(table, entered, game.name);
    game.score = 0;
}

// Writes the names and scores over the menu picture; a table of fewer than ten entries
// leaves the rows below its last entry empty.
void drawScoreList(Graphics& graphics, SDL_Surface* target, const HighScoreTable& table) {
    NumberFormatter formatter;
    char scoreText[kNumberTextSize];
    for (int row = 0; row < table.shownCount(); ++row) {
        const HighScore& entry = table.entries[row];
        const int y = kFirstRowY + kRowSpacingY * row;
        graphics.drawText(target, entry.name, kNameColumnX, y);
        graphics.drawText(target, formatter.format(entry.score, scoreText, kDecimalBase),
                          kScoreColumnX, y);
    }
}

int choiceForKey(const SDL_keysym& key) {
    switch (key.sym) {
        // Enter is the Start button of today's handhelds that send keys (OpenDingux's
        // and Miyoo's layouts, gptokeyb's own default). With Alt it is the full-screen key.
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return (key.mod & KMOD_ALT) != 0 ? kNoChoice : kChoiceStart;
        case SDLK_SPACE: return kChoiceStart;
        case SDLK_ESCAPE: return kChoiceQuit;
        default: return kNoChoice;
    }
}

int choiceForButton(Uint8 button) {
    switch (button) {
        case kButtonStart: return kChoiceStart;
        case kButtonSelect: return kChoiceQuit;
        default: return kNoChoice;
    }
}

int choiceFor(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: return choiceForKey(event.key.keysym);
        case SDL_JOYBUTTONDOWN: return choiceForButton(event.jbutton.button);
        // Closing the window or stopping the program quits, and the scores are saved.
        case SDL_QUIT: return kChoiceQuit;
        default: return kNoChoice;
    }
}

}  // namespace

// A fresh copy of the picture every time, so no old text stays. The list is written over
// it on the screen, the one surface all text goes to: SDL readies the font's characters
// for one surface at a time, and each return to the screen after text on the picture
// would take memory from the heap in the next pass of play.
void showTitleMenu(const HighScoreTable& table, SDL_Surface* screen) {
    ImageLoader loader;
    Graphics graphics;
    SDL_Surface* picture = loadScreenPicture(loader, kMenuPicturePath, true);
    blitWholePicture(graphics, picture, screen);
    if (picture != nullptr) {
        drawScoreList(graphics, screen, table);
    }
    SDL_FreeSurface(picture);
    SDL_Flip(screen);
}

void runTitleMenu(Game& game, HighScoreTable& table, SDL_Surface* screen, bool& quitRequested) {
    // A pad plugged in since the last visit plays from here on.
    if (game.inputFeeder != nullptr) {
        game.inputFeeder->lookAgain();
    }
    // Presses made before the menu came up, such as the one that ended the game, are
    // never taken as the choice.
    discardPendingInput(game.listener, game.inputFeeder);
    settleFinishedGame(game, table, screen);
    showTitleMenu(table, screen);
    if (game.waitForMenuChoice() == kChoiceStart) {
        game.playing = true;
        game.setUpLevel(kFirstLevel);
    } else {
        quitRequested = true;
    }
}

int Game::waitForMenuChoice() {
    SDL_Event event;
    // Sleeps until input comes rather than polling flat out, to spare the handheld's
    // battery while the menu is up.
    while (waitForInput(event, inputFeeder)) {
        const int choice = choiceFor(event);
        // The first frame of the new game shows the start, and nothing left from the last.
        if (choice == kChoiceStart) {
            eventsForNextFrame.clear();
            eventsForNextFrame.add(GameEvent::GameStarted);
        }
        if (choice != kNoChoice) {
            return choice;
        }
        if (listener != nullptr) {
            listener->inputPassedOver(event);
        }
    }
    // Input can no longer be had: quit, so that the scores are saved.
    return kChoiceQuit;
}
