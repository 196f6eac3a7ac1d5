#include "game/NameEntry.h"

#include <SDL.h>

#include "game/Controls.h"
#include "game/Game.h"
#include "game/PendingInput.h"
#include "gfx/ImageLoader.h"
#include "gfx/PicturePaths.h"
#include "gfx/ScreenPicture.h"

namespace {

constexpr int kNameSlots = 3;
constexpr int kFirstSlot = 0;
constexpr int kLastSlot = kNameSlots - 1;
// Every code of the font's first half and one more can be chosen, control codes too.
constexpr int kLowestCode = 0;
constexpr int kHighestCode = 128;
constexpr int kNameEntryPauseMs = 80;

// Where the name is drawn: the slots 20 pixels apart, the brackets between them.
constexpr int kSlotsY = 130;
constexpr int kFirstSlotX = 60;
constexpr int kSlotSpacingX = 20;
constexpr int kBracketOffsetX = 10;

enum class NameEntryAction {
    None,
    NextCharacter,
    PreviousCharacter,
    SlotLeft,
    SlotRight,
    Confirm,
    Quit
};

// The name being typed: one character code per slot and the slot being edited.
struct NameBeingTyped {
    int slots[kNameSlots] = {kStartingName[0], kStartingName[1], kStartingName[2]};
    int cursor = kFirstSlot;
    bool confirmed = false;
    bool quitRequested = false;
    // What the next frame shows: a letter changed, the name confirmed.
    EventsToShow shown;
};

NameEntryAction actionForKey(SDLKey key) {
    switch (key) {
        case SDLK_UP: return NameEntryAction::NextCharacter;
        case SDLK_DOWN: return NameEntryAction::PreviousCharacter;
        case SDLK_LEFT: return NameEntryAction::SlotLeft;
        case SDLK_RIGHT: return NameEntryAction::SlotRight;
        case SDLK_SPACE: return NameEntryAction::Confirm;
        default: return NameEntryAction::None;
    }
}

NameEntryAction actionForButton(Uint8 button) {
    switch (button) {
        case kButtonUp: return NameEntryAction::NextCharacter;
        case kButtonDown: return NameEntryAction::PreviousCharacter;
        case kButtonLeft: return NameEntryAction::SlotLeft;
        case kButtonRight: return NameEntryAction::SlotRight;
        case kButtonX: return NameEntryAction::Confirm;
        default: return NameEntryAction::None;
    }
}

NameEntryAction actionFor(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: return actionForKey(event.key.keysym.sym);
        case SDL_JOYBUTTONDOWN: return actionForButton(event.jbutton.button);
        case SDL_QUIT: return NameEntryAction::Quit;
        default: return NameEntryAction::None;
    }
}

// Moves value by step unless that would take it out of low..high. True when it moved.
bool stepWithin(int& value, int step, int low, int high) {
    if (value + step >= low && value + step <= high) {
        value += step;
        return true;
    }
    return false;
}

void stepLetter(NameBeingTyped& typed, int step) {
    if (stepWithin(typed.slots[typed.cursor], step, kLowestCode, kHighestCode)) {
        typed.shown.add(GameEvent::NameLetterChanged);
    }
}

void storeName(const NameBeingTyped& typed, char* name) {
    for (int slot = 0; slot < kNameSlots; ++slot) {
        name[slot] = static_cast<char>(typed.slots[slot]);
    }
    name[kNameSlots] = '\0';
}

// One press. A confirmation stores the name but does not end the batch: later presses
// still change the slots on screen, while the stored name keeps what was confirmed.
void apply(NameEntryAction action, NameBeingTyped& typed, char* name) {
    switch (action) {
        case NameEntryAction::NextCharacter: stepLetter(typed, 1); break;
        case NameEntryAction::PreviousCharacter: stepLetter(typed, -1); break;
        case NameEntryAction::SlotLeft: stepWithin(typed.cursor, -1, kFirstSlot, kLastSlot); break;
        case NameEntryAction::SlotRight: stepWithin(typed.cursor, 1, kFirstSlot, kLastSlot); break;
        // Closing the window or stopping the program takes the name as it stands, so that
        // the score still enters the table before the run ends.
        case NameEntryAction::Quit: typed.quitRequested = true; [[fallthrough]];
        case NameEntryAction::Confirm:
            storeName(typed, name);
            if (!typed.quitRequested) {
                typed.shown.add(GameEvent::NameConfirmed);
            }
            typed.confirmed = true;
            break;
        case NameEntryAction::None: break;
    }
}

void handlePendingPresses(NameBeingTyped& typed, char* name, GameListener* listener,
                          InputFeeder* feeder) {
    SDL_Event event;
    while (pollInput(event, feeder)) {
        const NameEntryAction action = actionFor(event);
        if (action == NameEntryAction::None && listener != nullptr) {
            listener->inputPassedOver(event);
        }
        apply(action, typed, name);
    }
}

// The three characters, and the brackets around the one being edited.
void drawName(Graphics& graphics, SDL_Surface* screen, const NameBeingTyped& typed) {
    for (int slot = 0; slot < kNameSlots; ++slot) {
        const char text[] = {static_cast<char>(typed.slots[slot]), '\0'};
        graphics.drawText(screen, text, kFirstSlotX + kSlotSpacingX * slot, kSlotsY);
    }
    const int cursorX = kFirstSlotX + kSlotSpacingX * typed.cursor;
    graphics.drawText(screen, "[", cursorX - kBracketOffsetX, kSlotsY);
    graphics.drawText(screen, "]", cursorX + kBracketOffsetX, kSlotsY);
}

}  // namespace

void Game::enterName(SDL_Surface* screen) {
    ImageLoader loader;
    SDL_Surface* background = loadScreenPicture(loader, kNameEntryPicturePath, false);
    NameBeingTyped typed;
    SDL_EnableKeyRepeat(kKeyRepeatDelayMs, kKeyRepeatIntervalMs);
    // The frame showing the confirmed name stays up for one pause before the screen goes.
    do {
        blitWholePicture(graphics, background, screen);
        handlePendingPresses(typed, name, listener, inputFeeder);
        drawName(graphics, screen, typed);
        SDL_Flip(screen);
        typed.shown.tell(listener);
        SDL_Delay(kNameEntryPauseMs);
    } while (!typed.confirmed);
    SDL_FreeSurface(background);
    // The run ends after the name is entered: the title menu sees the request and quits.
    if (typed.quitRequested) {
        passOnQuitRequest();
    }
}
