// The cost of one pass of the top-level loop on the dummy screen: a play pass on a
// level-11 board against the bare pass (the background and the two flips that any pass
// has), and the drawing of the title menu and of the name-entry screen. All in one run,
// so that the figures compare.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "PlayBoard.h"
#include "shell/HighScoreTable.h"
#include "shell/TitleMenu.h"
#include "shell/TopLevelLoop.h"

namespace {

PlayBoard* board = nullptr;

// A frame counter that is a multiple of 13 sinks the platforms; a multiple of 8 also lets
// the level-11 enemies step. 104 is both; 1 is neither.
constexpr int kSinkingAndEnemyStepFrame = 104;
constexpr int kOrdinaryFrame = 1;

constexpr int kNameEntryPauseMs = 80;

void barePass(benchmark::State& state) {
    for (auto _ : state) {
        runBarePass(board->shell());
    }
}

// One pass of the loop during play. The board is put back before each pass, outside the
// timing, so that every pass plays the same frame and none ends in a pause.
void playPass(benchmark::State& state, int frameCounter) {
    for (auto _ : state) {
        state.PauseTiming();
        board->restore(frameCounter);
        state.ResumeTiming();
        runLoopPass(board->shell());
        if (!board->stayedInPlay()) {
            state.SkipWithError("the pass left play or paused");
            break;
        }
    }
}

HighScoreTable tenScores() {
    HighScoreTable table;
    const char* const names[] = {"ANN", "BOB", "CAT", "DAN", "EVE",
                                 "FAY", "GUS", "HAL", "IVY", "JOE"};
    int score = 98765;
    for (const char* name : names) {
        table.add(score, name);
        score -= 7531;
    }
    return table;
}

// The drawing of one title-menu pass: the menu picture loaded, the ten rows written on
// it, the blit and the flip. The wait for a choice is not part of it.
void titleMenuDrawing(benchmark::State& state) {
    const HighScoreTable table = tenScores();
    for (auto _ : state) {
        showTitleMenu(table, board->shell().screen);
    }
}

void pushKeyDown(SDLKey key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// The whole name-entry screen confirmed in its first pass (the picture loaded, one pass
// of blit, input, text and flip, the picture freed), and the same screen held for ten
// passes, which gives the cost of a pass of its own.
void nameEntry(benchmark::State& state) {
    const int passes = static_cast<int>(state.range(0));
    Game& game = board->shell().game;
    int pausesLeft = 0;
    // The confirmation arrives during the pause of the pass before the last.
    setPauseHook([&pausesLeft](Uint32 ms) {
        if (ms == kNameEntryPauseMs && --pausesLeft == 0) {
            pushKeyDown(SDLK_SPACE);
        }
    });
    for (auto _ : state) {
        state.PauseTiming();
        pausesLeft = passes - 1;
        if (passes == 1) {
            pushKeyDown(SDLK_SPACE);
        }
        state.ResumeTiming();
        game.enterName(board->shell().screen);
    }
    setPauseHook(nullptr);
}

// The console table, and after it the figures that compare the runs: the play pass
// against the bare pass, and the cost of one more name-entry pass. Real time counts the
// moments other programs held the processor too; processor time does not.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median)) {
                times_[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printComparison() const {
        const Times bare = times("barePass");
        std::printf(
            "\nPer pass (the median when repeated)       real time           processor time\n");
        for (const char* play : {"playPass/ordinary", "playPass/sinkingTickAndEnemyStep"}) {
            const Times t = times(play);
            std::printf("  %-34s %7.1f us = %4.2f x bare  %7.1f us = %4.2f x bare\n", play, t.real,
                        t.real / bare.real, t.cpu, t.cpu / bare.cpu);
        }
        std::printf("  %-34s %7.1f us             %7.1f us\n", "barePass", bare.real, bare.cpu);
        const Times one = times("nameEntry/1");
        const Times ten = times("nameEntry/10");
        std::printf("  %-34s %7.1f us             %7.1f us\n", "one more name-entry pass",
                    (ten.real - one.real) / 9.0, (ten.cpu - one.cpu) / 9.0);
    }

private:
    struct Times {
        double real = 0.0;
        double cpu = 0.0;
    };
    Times times(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? Times{} : found->second;
    }
    std::map<std::string, Times> times_;
};

}  // namespace

// Benchmarks run in registration order.
BENCHMARK(barePass)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(playPass, ordinary, kOrdinaryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(playPass, sinkingTickAndEnemyStep, kSinkingAndEnemyStepFrame)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(titleMenuDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK(nameEntry)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    PlayBoard playBoard;
    if (!playBoard.open()) {
        return 1;
    }
    board = &playBoard;
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printComparison();
    benchmark::Shutdown();
    return 0;
}
