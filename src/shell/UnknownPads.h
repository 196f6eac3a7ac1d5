#pragma once

#include <string>
#include <vector>

// Names on standard error, once each in a run, every pad that SDL 2 sees but has no
// game-controller mapping for: sdl12-compat leaves such a pad out of the pads it shows in
// the standard layout, and without a word the player would press it and wonder. The line
// gives the pad's name and SDL's GUID for it, which a mapping in SDL_GAMECONTROLLERCONFIG
// begins with. alreadyNamed holds the pads named before.
void nameUnknownPads(std::vector<std::string>& alreadyNamed);
