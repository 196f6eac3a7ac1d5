#include "game/StatusLine.h"

#include "game/Game.h"
#include "gfx/NumberFormatter.h"

namespace {

// Where each label and its number stand: level and lives on the first line, score
// below. Each number starts in the last, blank cell of its label or just after it.
struct StatusField {
    const char* label;
    int labelX;
    int numberX;
    int y;
};
constexpr StatusField kLevelField{kStatusLabels[0], 20, 80, 10};
constexpr StatusField kLivesField{kStatusLabels[1], 125, 195, 10};
constexpr StatusField kScoreField{kStatusLabels[2], 20, 80, 20};
constexpr int kDecimal = 10;

// Copied from the pictures drawn ahead when they hold it, else written here.
void drawStatusText(Game& game, SDL_Surface* screen, const char* text, int x, int y) {
    if (game.pictures == nullptr || !game.pictures->drawText(screen, text, x, y)) {
        game.graphics.drawText(screen, text, x, y);
    }
}

}  // namespace

// Shows level, lives and score over the background in black; clears nothing.
SDL_Surface* Game::drawStatus(SDL_Surface* screen) {
    NumberFormatter formatter;
    // Room for any int with its sign: a score taken below zero by penalties shows its "-".
    char number[kNumberTextSize];
    const struct {
        const StatusField& field;
        int32_t value;
    } shown[] = {{kLevelField, level}, {kLivesField, lives}, {kScoreField, score}};
    for (const auto& item : shown) {
        formatter.format(item.value, number, kDecimal);
        drawStatusText(*this, screen, item.field.label, item.field.labelX, item.field.y);
        drawStatusText(*this, screen, number, item.field.numberX, item.field.y);
    }
    return screen;
}
