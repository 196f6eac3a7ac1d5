#pragma once

// Room for the decimal text of any int: a minus sign, ten digits and the ending zero.
constexpr int kNumberTextSize = 12;

// Writes integers as digits for the screens that show numbers. Holds nothing.
class NumberFormatter {
public:
    // Writes value in the given base (2 to 10) into buffer, most significant digit first,
    // with a leading "-" for a negative value, and ends it with a zero byte. The buffer
    // needs kNumberTextSize bytes for any int in base 10. Returns buffer.
    char* format(int value, char* buffer, int base);
};
