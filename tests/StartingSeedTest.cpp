// The seed a run of the desktop or handheld program starts from: STEPFALL_SEED's number
// when it holds one, the clock's otherwise, and one line on standard error when the
// variable holds something that is not a seed.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "CapturedStderr.h"
#include "shell/StartingSeed.h"

namespace {

// Stands for the clock's seed: no seed in the table below is this one.
constexpr unsigned kClockSeed = 1234567u;

TEST(StartingSeedTest, TheVariablesNumberOrTheClockWithOneLineForWhatIsNoSeed) {
    struct Case {
        const char* value;  // nullptr: the variable is not set
        unsigned seed;
        bool named;  // the value is named on standard error
    };
    const Case cases[] = {
        {nullptr, kClockSeed, false},
        {"20", 20u, false},
        {"0", 0u, false},
        {"007", 7u, false},
        {"4294967295", UINT_MAX, false},
        {"4294967296", kClockSeed, true},
        {"99999999999999999999", kClockSeed, true},
        {"-1", kClockSeed, true},
        {"+5", kClockSeed, true},
        {"12abc", kClockSeed, true},
        {"abc", kClockSeed, true},
        {" 7", kClockSeed, true},
        {"7 ", kClockSeed, true},
        {"", kClockSeed, true},
    };
    static_assert(UINT_MAX == 4294967295u, "the table is written for a 32-bit unsigned");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : std::string("\"") + c.value + "\"");
        if (c.value == nullptr) {
            unsetenv(kSeedVariable);
        } else {
            setenv(kSeedVariable, c.value, 1);
        }
        CapturedStderr captured;
        EXPECT_EQ(startingSeed(kClockSeed), c.seed);
        const std::string said = captured.text();
        if (c.named) {
            EXPECT_EQ(said, std::string("STEPFALL_SEED=\"") + c.value +
                                "\" is not a seed (a whole number from 0 to 4294967295): "
                                "seeded from the clock\n");
        } else {
            EXPECT_EQ(said, "");
        }
    }
    unsetenv(kSeedVariable);
}

}  // namespace
