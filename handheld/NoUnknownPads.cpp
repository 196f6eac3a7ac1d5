// The handheld's program runs on classic SDL 1.2, with no SDL 2 beneath it to ask about
// pads and no loader of shared objects (NoSharedObjects.c): its pads arrive as joystick 0's
// button events, and a pad it has no word for cannot arise. This takes the place of the
// desktop's src/shell/UnknownPads.cpp.
#include "shell/UnknownPads.h"

void nameUnknownPads(std::vector<std::string>& /*alreadyNamed*/) {}
