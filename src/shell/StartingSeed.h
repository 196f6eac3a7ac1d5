#pragma once

#include <optional>

// The environment variable that gives a run a known seed, so that every run plays the
// same boards: a tester's or a test's, never the player's launcher's.
constexpr const char* kSeedVariable = "STEPFALL_SEED";

// The seed written in text: decimal digits only, from 0 to the largest unsigned. Nothing
// for anything else (empty, a sign, a blank, a letter, a number too large).
std::optional<unsigned> readSeed(const char* text);

// The seed a run starts from: the one given in text, or clockSeed when there is none.
// Text that is there but holds no seed is named, with the name it was given under, in one
// line on standard error: a seed mistyped is not silently a different course of play.
unsigned seedOrClock(const char* text, const char* name, unsigned clockSeed);

// The desktop's and the handheld's seed: STEPFALL_SEED's, else clockSeed.
unsigned startingSeed(unsigned clockSeed);
