// ReadNumber takes the number C's strtod takes in the C locale, apart from
// hexadecimal numbers, and stops where it stops: one reading on every
// platform, whatever else that platform's C library would take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "text/text.h"

namespace {

struct NumberCase {
    const char* label;
    std::string text;
    double value;  // NaN: a NaN is wanted
    size_t read;   // bytes taken, 0 for none
};

TEST(ReadNumber, TakesWhatStrtodTakes)
{
    const double inf = HUGE_VAL;
    const NumberCase cases[] = {
        {"decimal", "41.125N", 41.125, 6},
        {"sign and blanks", " \t-33.4375W", -33.4375, 10},
        {"plus sign", "+5", 5, 2},
        {"point first", ".5", 0.5, 2},
        {"point last", "5.", 5, 2},
        {"exponent", "1.5e3x", 1500, 5},
        {"exponent with sign", "2E-2", 0.02, 4},
        {"an e without digits is not an exponent", "1e", 1, 1},
        {"an e and a sign without digits", "1e+W", 1, 1},
        {"beyond a double's range", "1e400", inf, 5},
        {"below it", "-1e-400", -0.0, 7},
        {"inf", "infW", inf, 3},
        {"infinity in any case", "-InFiNiTy", -inf, 9},
        {"nan", "nanW", NAN, 3},
        {"nan with its characters", "NAN(abc_1)x", NAN, 10},
        {"nan with a bracket left open", "nan(abc", NAN, 3},
        {"no hexadecimal numbers", "0x10", 0, 1},
        {"no d exponent", "1d5", 1, 1},
        {"no number", "W", 0, 0},
        {"a sign alone", "-", 0, 0},
        {"a point alone", ".", 0, 0},
        {"empty", "", 0, 0},
        {"a long number", std::string(1500, '1') + "e-1490x", 1.1111111111111111e9, 1506},
    };
    for (const NumberCase& c : cases) {
        const char* end = nullptr;
        const double value = ReadNumber(c.text.c_str(), &end);
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value)) << c.label << ": " << value;
        } else {
            EXPECT_EQ(value, c.value) << c.label;
            EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.label;
        }
        EXPECT_EQ(static_cast<size_t>(end - c.text.c_str()), c.read) << c.label;
        // Where the C library reads no further, the two agree to the bit.
        if (c.text.find_first_of("xXdD") == std::string::npos && !std::isnan(c.value)) {
            char* theirs = nullptr;
            EXPECT_EQ(value, strtod(c.text.c_str(), &theirs)) << c.label;
            EXPECT_EQ(theirs, end) << c.label;
        }
    }
}

}  // namespace
