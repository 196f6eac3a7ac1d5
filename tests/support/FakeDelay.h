#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

// In the tests SDL_Delay is wrapped: it returns at once and remembers how long the
// game asked to wait, so that pauses are observable but instant.
std::vector<Uint32>& recordedDelays();
void clearRecordedDelays();

// Runs after every recorded delay, with its length; a test can use it to feed input
// that "arrives during" a pause. Pass nullptr to remove it.
void setDelayHook(std::function<void(Uint32)> hook);
