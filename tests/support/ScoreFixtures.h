#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/HighScoreTable.h"

// A table entry as score and name, easy to compare and to print in a failure.
using Row = std::pair<int, std::string>;
using Rows = std::vector<Row>;

// The entries of the table in table order.
Rows rowsOf(const HighScoreTable& table);

// A table loaded from one of the score files in tests/fixtures/.
HighScoreTable loadedFixture(const std::string& fixture);
