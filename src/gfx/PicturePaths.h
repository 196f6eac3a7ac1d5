#pragma once

// The pictures that a screen loads for itself each time it shows, rather than once at
// start-up: the shell checks at start-up that they decode, and the screens load them.
constexpr const char* kMenuPicturePath = "Images/menu.png";
constexpr const char* kNameEntryPicturePath = "Images/menu2.jpg";
