// Saves the high scores over and over, so that a test can kill it at any moment of a
// save: reads two tables from two score files, says "saving" on standard output, then
// writes the first and the second in turn to the score file until it is stopped.
//
//   SaveLoop SCORE-FILE FIRST-TABLE SECOND-TABLE
#include <cstdio>

#include "shell/HighScoreTable.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SCORE-FILE FIRST-TABLE SECOND-TABLE\n", argv[0]);
        return 2;
    }
    const char* scoreFile = argv[1];
    HighScoreTable tables[2];
    tables[0].load(argv[2]);
    tables[1].load(argv[3]);
    std::puts("saving");
    std::fflush(stdout);
    for (int turn = 0;; turn = 1 - turn) {
        tables[turn].save(scoreFile);
    }
}
