#pragma once

#include "gfx/PreparedPictures.h"

// What play copies in every pass, to be drawn ahead on the screen where it is made: each
// size a platform of any level can take, in the platforms' look, and the status line's
// texts and the characters of its numbers.
PicturesWanted playPicturesWanted();
