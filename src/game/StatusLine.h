#pragma once

// The status line's labels, as written before the level, the lives and the score.
constexpr const char* kStatusLabels[] = {"Level : ", "Lives : ", "Score : "};
// Every character its numbers can be written with, a lost score's sign included.
constexpr const char* kStatusNumberCharacters = "-0123456789";
