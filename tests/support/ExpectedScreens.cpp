#include "ExpectedScreens.h"

#include "TestScreen.h"

std::string scoreFileText(const std::vector<Record>& records) {
    std::string text;
    for (const Record& r : records) text += std::to_string(r.score) + "\n" + r.name + "\n";
    return text;
}

ExpectedScreens::ExpectedScreens() {
    openTestScreen();
}

ExpectedScreens::~ExpectedScreens() {
    closeTestScreen();
}

SDL_Surface* ExpectedScreens::menu(const std::vector<Record>& rows) {
    SDL_Surface* picture = loader_.loadKeyed("Images/menu.png");
    for (size_t j = 0; j < rows.size() && j < 10; ++j) {
        char number[kNumberTextSize];
        int y = 65 + 14 * static_cast<int>(j);
        graphics_.drawText(picture, rows[j].name.c_str(), 180, y);
        graphics_.drawText(picture, formatter_.format(rows[j].score, number, 10), 230, y);
    }
    return picture;
}

SDL_Surface* ExpectedScreens::nameEntry(const std::string& slots, int cursor) {
    SDL_Surface* picture = loader_.load("Images/menu2.jpg");
    for (int i = 0; i < 3; ++i) {
        char text[2] = {slots[i], '\0'};
        graphics_.drawText(picture, text, 60 + 20 * i, 130);
    }
    graphics_.drawText(picture, "[", 50 + 20 * cursor, 130);
    graphics_.drawText(picture, "]", 70 + 20 * cursor, 130);
    return picture;
}
