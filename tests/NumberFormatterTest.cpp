#include "gfx/NumberFormatter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

struct Case {
    int value;
    const char* text;
};

TEST(NumberFormatter, WritesDecimalTextForEveryKindOfValue) {
    const Case cases[] = {
        {0, "0"},           {7, "7"},
        {10, "10"},         {1234567, "1234567"},
        {INT_MAX, "2147483647"},
        {-1, "-1"},         {-350, "-350"},
        {INT_MIN, "-2147483648"},
    };
    NumberFormatter formatter;
    for (const Case& c : cases) {
        char buffer[kNumberTextSize];
        std::memset(buffer, '#', sizeof buffer);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatter.format(c.value, buffer, 10), buffer);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(NumberFormatter, TouchesNothingPastTheZeroByte) {
    NumberFormatter formatter;
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    formatter.format(42, buffer, 10);
    EXPECT_EQ(buffer[2], '\0');
    EXPECT_EQ(buffer[3], '#');
}

TEST(NumberFormatter, WritesOtherBasesUpToTen) {
    NumberFormatter formatter;
    char buffer[40];
    EXPECT_STREQ(formatter.format(5, buffer, 2), "101");
    EXPECT_STREQ(formatter.format(INT_MAX, buffer, 2), "1111111111111111111111111111111");
    EXPECT_STREQ(formatter.format(64, buffer, 8), "100");
}

}  // namespace
