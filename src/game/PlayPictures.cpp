#include "game/PlayPictures.h"

#include <iterator>

#include "game/PlatformSinking.h"
#include "game/StatusLine.h"

PicturesWanted playPicturesWanted() {
    return PicturesWanted{kPlatformLook,
                          platformSizesOfAllLevels(),
                          {std::begin(kStatusLabels), std::end(kStatusLabels)},
                          kStatusNumberCharacters};
}
