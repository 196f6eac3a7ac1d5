#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "gfx/Graphics.h"
#include "gfx/ImageLoader.h"
#include "gfx/NumberFormatter.h"

// One entry of the score table as a test writes it and expects it.
struct Record {
    int score;
    std::string name;
};

// The table's file text for these records, in order.
std::string scoreFileText(const std::vector<Record>& records);

// The pictures the real program should be showing, drawn here the way the game draws them,
// for the real-window tests to compare with its window. Each is a new surface the caller
// frees.
class ExpectedScreens {
public:
    ExpectedScreens();
    ~ExpectedScreens();
    ExpectedScreens(const ExpectedScreens&) = delete;
    ExpectedScreens& operator=(const ExpectedScreens&) = delete;

    // The title menu with the first ten of these rows.
    SDL_Surface* menu(const std::vector<Record>& rows);
    // The name entry with three slots and the cursor on one of them.
    SDL_Surface* nameEntry(const std::string& slots, int cursor);

private:
    ImageLoader loader_;
    Graphics graphics_;
    NumberFormatter formatter_;
};
