#include "game/PlayPictures.h"

#include <iterator>

#include "game/PlatformSinking.h"
#include "game/StatusLine.h"

void preparePlayPictures(Game& game) {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr || game.pictures.preparedFor(screen)) {
        return;
    }
    const PicturesWanted wanted{kPlatformLook,
                                platformSizesOfAllLevels(),
                                {std::begin(kStatusLabels), std::end(kStatusLabels)},
                                kStatusNumberCharacters};
    game.pictures.prepare(screen, wanted);
}
