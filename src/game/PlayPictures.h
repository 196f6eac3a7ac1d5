#pragma once

#include "game/Game.h"

// Draws ahead, on the screen as it stands, what play copies in every pass: each size a
// platform of any level can take and the status line's texts. Done once, by the first
// level set-up that finds the screen; later set-ups, in play, find it done.
void preparePlayPictures(Game& game);
