#include "shell/PadKeys.h"

#include <cstdlib>

#include "game/Controls.h"

namespace {

// Every key a pad stands for; the arrow keys, first, are the ones that repeat.
constexpr SDLKey kPadKeys[kPadKeyCount] = {SDLK_UP,    SDLK_DOWN,  SDLK_LEFT,
                                           SDLK_RIGHT, SDLK_SPACE, SDLK_ESCAPE};
constexpr int kRepeatingKeys = 4;

constexpr int keyIndex(SDLKey key) {
    for (int index = 0; index < kPadKeyCount; ++index) {
        if (kPadKeys[index] == key) {
            return index;
        }
    }
    return -1;
}

constexpr bool everyPadKeyKnown() {
    for (const PadKey& control : kStandardPadKeys) {
        if (keyIndex(control.key) < 0) {
            return false;
        }
    }
    return keyIndex(kPadStickLeft) >= 0 && keyIndex(kPadStickRight) >= 0 &&
           keyIndex(kPadStickUp) >= 0 && keyIndex(kPadStickDown) >= 0;
}
static_assert(everyPadKeyKnown(), "a pad's control stands for a key the pad's keys lack");

// The stick gives one direction, the one it leans furthest towards, so that a stick held a
// little off straight does not hop twice.
int stickKey(const PadHeld& held) {
    const int x = held.stickX;
    const int y = held.stickY;
    if (std::abs(x) < kPadStickThreshold && std::abs(y) < kPadStickThreshold) {
        return -1;
    }
    if (std::abs(x) >= std::abs(y)) {
        return keyIndex(x < 0 ? kPadStickLeft : kPadStickRight);
    }
    return keyIndex(y < 0 ? kPadStickUp : kPadStickDown);
}

void keysHeld(const PadHeld& held, bool (&keys)[kPadKeyCount]) {
    for (bool& key : keys) {
        key = false;
    }
    for (const PadKey& control : kStandardPadKeys) {
        if ((held.buttons & (Uint32{1} << control.button)) != 0) {
            keys[keyIndex(control.key)] = true;
        }
    }
    const int stick = stickKey(held);
    if (stick >= 0) {
        keys[stick] = true;
    }
}

void add(KeyChanges& changes, int key, bool down) {
    changes.list[changes.count++] = KeyChange{kPadKeys[key], down};
}

// Whether the repeat due at dueMs has come by nowMs, on SDL's wrapping clock.
bool due(Uint32 dueMs, Uint32 nowMs) {
    return static_cast<Sint32>(nowMs - dueMs) >= 0;
}

}  // namespace

void PadKeys::start(const PadHeld& held) {
    keysHeld(held, held_);
    for (bool& repeating : repeating_) {
        repeating = false;
    }
}

KeyChanges PadKeys::look(const PadHeld& held, Uint32 nowMs) {
    bool now[kPadKeyCount];
    keysHeld(held, now);
    KeyChanges changes;
    for (int key = 0; key < kPadKeyCount; ++key) {
        if (now[key] != held_[key]) {
            add(changes, key, now[key]);
            repeating_[key] = now[key] && key < kRepeatingKeys;
            nextRepeatMs_[key] = nowMs + kKeyRepeatDelayMs;
        } else if (now[key] && repeating_[key]) {
            int repeated = 0;
            while (due(nextRepeatMs_[key], nowMs) && repeated < kMostRepeatsPerLook) {
                add(changes, key, true);
                nextRepeatMs_[key] += kKeyRepeatIntervalMs;
                ++repeated;
            }
            if (due(nextRepeatMs_[key], nowMs)) {
                nextRepeatMs_[key] = nowMs + kKeyRepeatIntervalMs;
            }
        }
        held_[key] = now[key];
    }
    return changes;
}
