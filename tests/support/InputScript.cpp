#include "InputScript.h"

#include <SDL.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

#include "FakeDelay.h"
#include "TestScreen.h"

namespace {

constexpr size_t kPausesWithoutInputBeforeGivingUp = 1000;

SDLKey keyNamed(const std::string& word) {
    static const std::map<std::string, SDLKey> keys = {
        {"up", SDLK_UP},       {"down", SDLK_DOWN},    {"left", SDLK_LEFT},
        {"right", SDLK_RIGHT}, {"space", SDLK_SPACE},  {"esc", SDLK_ESCAPE},
        {"a", SDLK_a},         {"enter", SDLK_RETURN}, {"keypad-enter", SDLK_KP_ENTER},
        {"m", SDLK_m},
    };
    auto found = keys.find(word);
    if (found == keys.end()) {
        throw std::invalid_argument("no key called " + word);
    }
    return found->second;
}

void pushPress(const std::string& press) {
    const bool released = press[0] == '^';
    const std::string word = released ? press.substr(1) : press;
    if (word == "quit") {
        pushQuit();
    } else if (word == "alt-enter") {
        pushKeyDown(SDLK_RETURN, KMOD_LALT);
    } else if (word[0] == 'b') {
        const size_t at = word.find('@');
        const Uint8 button = static_cast<Uint8>(std::atoi(word.substr(1, at).c_str()));
        const Uint8 joystick =
            at == std::string::npos ? 0 : static_cast<Uint8>(std::atoi(word.c_str() + at + 1));
        released ? pushButtonUp(button) : pushButtonDown(button, joystick);
    } else {
        released ? pushKeyUp(keyNamed(word)) : pushKeyDown(keyNamed(word));
    }
}

}  // namespace

void pushPresses(const Presses& presses) {
    for (const std::string& press : presses) {
        pushPress(press);
    }
}

Presses repeated(const std::string& press, int count) {
    return Presses(count, press);
}

Presses operator+(Presses first, const Presses& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void pushBatchesDuringPauses(std::vector<Presses> batches) {
    auto remaining = std::make_shared<std::vector<Presses>>(std::move(batches));
    auto pauses = std::make_shared<size_t>(0);
    setDelayHook([remaining, pauses](Uint32) {
        const size_t pause = (*pauses)++;
        if (pause < remaining->size()) {
            pushPresses((*remaining)[pause]);
        } else if (pause > remaining->size() + kPausesWithoutInputBeforeGivingUp) {
            // A screen that should have ended waits for ever: fail instead of hanging.
            throw std::runtime_error("the screen goes on with no input left to come");
        }
    });
}
