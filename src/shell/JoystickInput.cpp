#include "shell/JoystickInput.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/Controls.h"
#include "shell/PadKeys.h"
#include "shell/SdlCompat.h"
#include "shell/UnknownPads.h"

namespace {

// Pads read at once; more are left to wait for a free place.
constexpr int kMostPads = 4;
// The standard layout's buttons read, and the bits PadHeld keeps them in.
constexpr int kPadButtonsRead = kPadDpadRight + 1;

// Under gptokeyb the pad still reaches SDL as a raw joystick numbered the device's own
// way: a face button would hop the player and Start would do nothing. Its keys are the
// only input then.
int dropJoystickEvents(const SDL_Event* event) {
    switch (event->type) {
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: return 0;
        default: return 1;
    }
}

// The stick pushed furthest, of all the pads, counts.
Sint16 furthest(Sint16 a, Sint16 b) {
    return std::abs(int{b}) > std::abs(int{a}) ? b : a;
}

void pushKey(const KeyChange& change) {
    SDL_Event event{};
    event.type = change.down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = change.down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = change.key;
    event.key.keysym.mod = KMOD_NONE;
    SDL_PushEvent(&event);
}

// The pads in SDL's standard layout, looked at just before each read of the queue: their
// presses go on it as the keys they stand for. SDL 1.2 lists the pads only when its
// joystick part starts, so each new look for pads starts that part again. The pads are
// never closed one by one: stopping the joystick part, or SDL, closes them all.
class StandardPads : public InputFeeder {
public:
    StandardPads() { open(); }

    bool feedQueue() override {
        if (count_ == 0) {
            return false;
        }
        const KeyChanges changes = keys_.look(held(), SDL_GetTicks());
        for (int index = 0; index < changes.count; ++index) {
            pushKey(changes.list[index]);
        }
        return changes.count > 0;
    }

    bool feeding() const override { return count_ > 0; }

    void lookAgain() override {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        open();
    }

private:
    void open() {
        count_ = 0;
        for (int index = 0; index < SDL_NumJoysticks() && count_ < kMostPads; ++index) {
            SDL_Joystick* pad = SDL_JoystickOpen(index);
            if (pad != nullptr) {
                pads_[count_++] = pad;
            }
        }
        nameUnknownPads(named_);
        keys_.start(held());
    }

    PadHeld held() {
        PadHeld held;
        SDL_JoystickUpdate();
        for (int index = 0; index < count_; ++index) {
            SDL_Joystick* pad = pads_[index];
            const int buttons = std::min(SDL_JoystickNumButtons(pad), kPadButtonsRead);
            for (int button = 0; button < buttons; ++button) {
                if (SDL_JoystickGetButton(pad, button) != 0) {
                    held.buttons |= Uint32{1} << button;
                }
            }
            held.stickX = furthest(held.stickX, SDL_JoystickGetAxis(pad, kPadLeftStickXAxis));
            held.stickY = furthest(held.stickY, SDL_JoystickGetAxis(pad, kPadLeftStickYAxis));
        }
        return held;
    }

    SDL_Joystick* pads_[kMostPads] = {};
    int count_ = 0;
    PadKeys keys_;
    std::vector<std::string> named_;
};

}  // namespace

bool joystickIgnored() {
    const char* value = std::getenv(kIgnoreJoystickVariable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

PadLayout padLayout() {
    if (joystickIgnored()) {
        return PadLayout::Ignored;
    }
    return padsInStandardLayout() ? PadLayout::Standard : PadLayout::Gp2xButtons;
}

std::unique_ptr<InputFeeder> setUpJoystick() {
    switch (padLayout()) {
        case PadLayout::Ignored: SDL_SetEventFilter(dropJoystickEvents); return nullptr;
        case PadLayout::Gp2xButtons:
            SDL_SetEventFilter(nullptr);
            // On the handheld its controls are this joystick; elsewhere the keyboard serves.
            SDL_JoystickOpen(0);
            return nullptr;
        case PadLayout::Standard:
            SDL_SetEventFilter(nullptr);
            return std::make_unique<StandardPads>();
    }
    return nullptr;
}
