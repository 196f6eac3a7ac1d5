#pragma once

// sdl12-compat, SDL 1.2 made of SDL 2 (the desktop, the PortMaster port), and classic
// SDL 1.2 (the handheld's static program) behave differently in a few ways the shell
// answers: sound rates, pads and full screen.

// True on sdl12-compat, whose versions start at 1.2.50.
bool runsOnSdlCompat();

// Before SDL starts, on sdl12-compat: asks for every pad SDL 2 knows in SDL's standard
// layout (SDL12COMPAT_USE_GAME_CONTROLLERS=1) and for sharp pixels wherever the picture is
// enlarged (SDL12COMPAT_SCALE_METHOD=nearest), unless the player's environment has chosen.
void chooseSdlCompatDefaults();

// True when sdl12-compat shows pads in the standard layout, as it reads its variable.
bool padsInStandardLayout();

constexpr const char* kGameControllersVariable = "SDL12COMPAT_USE_GAME_CONTROLLERS";
constexpr const char* kScaleMethodVariable = "SDL12COMPAT_SCALE_METHOD";
