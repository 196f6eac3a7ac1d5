// The pauses of play as the shell gives them to the game: waited in short steps, and cut
// short by a request to end the program, which stays queued for the loop to act on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeDelay.h"
#include "TestScreen.h"
#include "shell/StoppablePause.h"

namespace {

using StoppablePause = ScreenTest;

TEST_F(StoppablePause, WaitsInStepsUntilTheTimeIsUpOrAStopIsAsked) {
    const struct {
        const char* what;
        Uint32 ms;
        size_t stopDuringStep;  // 0: no stop comes
        bool stopQueuedBefore;
        std::vector<Uint32> steps;
    } cases[] = {
        {"a fall's pause", 3000, 0, false, std::vector<Uint32>(30, 100)},
        {"a pause that is no whole number of steps", 250, 0, false, {100, 100, 50}},
        {"stopped during the third step", 3000, 3, false, {100, 100, 100}},
        {"stopped before the pause", 3000, 0, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecordedDelays();
        drainEvents();
        if (c.stopQueuedBefore) pushQuit();
        setDelayHook([&c](Uint32) {
            if (recordedDelays().size() == c.stopDuringStep) pushQuit();
        });
        waitUnlessStopped(c.ms, nullptr);
        setDelayHook(nullptr);
        EXPECT_EQ(recordedDelays(), c.steps);
        const bool stopAsked = c.stopQueuedBefore || c.stopDuringStep != 0;
        EXPECT_EQ(pendingEventCount(), stopAsked ? 1 : 0) << "the stop request is kept";
    }
    drainEvents();
}

}  // namespace
