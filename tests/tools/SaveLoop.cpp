// Saves the high scores over and over, so that a test can kill it at any moment of a
// save: reads two tables from two score files, says "saving" on standard output, then
// writes the first and the second in turn to the score file until it is stopped. Given a
// number of saves, it says "saved" once it has made that many and waits to be stopped,
// so that a kill can be known to come between two saves.
//
//   SaveLoop SCORE-FILE FIRST-TABLE SECOND-TABLE [SAVES]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "shell/HighScoreTable.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s SCORE-FILE FIRST-TABLE SECOND-TABLE [SAVES]\n", argv[0]);
        return 2;
    }
    const long saves = argc == 5 ? std::atol(argv[4]) : -1;
    const char* scoreFile = argv[1];
    HighScoreTable tables[2];
    tables[0].load(argv[2]);
    tables[1].load(argv[3]);
    std::puts("saving");
    std::fflush(stdout);
    for (long saved = 0, turn = 0; saved != saves; ++saved, turn = 1 - turn) {
        tables[turn].save(scoreFile);
    }
    std::puts("saved");
    std::fflush(stdout);
    for (;;) {
        pause();
    }
}
