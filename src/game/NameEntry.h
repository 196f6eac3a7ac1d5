#pragma once

// The name the name-entry screen starts with. A score is entered under it from the moment
// the screen opens, and for good when the program is stopped before a name is confirmed.
constexpr char kStartingName[] = "AAA";
