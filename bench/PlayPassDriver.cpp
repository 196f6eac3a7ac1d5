// Plays passes of the loop on the level-11 board for callgrind, which counts the
// instructions of runLoopPass alone:
//   play-pass-driver [PASSES [FRAME]]
// Every pass starts from the same board. With FRAME every pass has that frame count;
// without, the count runs on from 0 as in the game, so 104 passes hold each rhythm of
// the level (sinking every 13th pass, enemy steps every 8th) a whole number of times.
//   play-pass-driver bare [PASSES]
// runs bare passes instead (runBarePass): the background and the two flips of every pass.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PlayBoard.h"
#include "shell/TopLevelLoop.h"

namespace {
constexpr int kPassesOfBothRhythms = 104;
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0) {
        const int passes = argc > 2 ? std::atoi(argv[2]) : kPassesOfBothRhythms;
        PlayBoard board;
        if (passes < 1 || !board.open()) {
            return 1;
        }
        for (int pass = 0; pass < passes; ++pass) {
            runBarePass(board.shell());
        }
        std::printf("%d bare passes\n", passes);
        return 0;
    }
    const int passes = argc > 1 ? std::atoi(argv[1]) : kPassesOfBothRhythms;
    const int fixedFrame = argc > 2 ? std::atoi(argv[2]) : -1;
    PlayBoard board;
    if (passes < 1 || !board.open()) {
        return 1;
    }
    for (int pass = 0; pass < passes; ++pass) {
        board.restore(fixedFrame >= 0 ? fixedFrame : pass);
        runLoopPass(board.shell());
        if (!board.stayedInPlay()) {
            std::fprintf(stderr, "pass %d left play or paused\n", pass);
            return 1;
        }
    }
    std::printf("%d passes played\n", passes);
    return 0;
}
