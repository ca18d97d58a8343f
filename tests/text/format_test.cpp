// FormatText writes what the GNU C library's snprintf writes for every
// directive the module uses, on every platform: compared here with this
// system's snprintf over the values that are hard to get right (ties, the
// 17th digit and beyond, huge and tiny values, signs of zero, non-finite
// values) and over many random doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "text/text.h"

namespace {

std::string Ours(const char* format, double value)
{
    char text[2048];
    const int length = FormatText(text, sizeof text, format, value);
    EXPECT_EQ(length, static_cast<int>(strlen(text))) << format << " of " << value;
    return text;
}

std::string Ours(const char* format, int value)
{
    char text[64];
    FormatText(text, sizeof text, format, value);
    return text;
}

std::string Theirs(const char* format, double value)
{
    char text[2048];
    snprintf(text, sizeof text, format, value);
    return text;
}

const char* const Formats[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%0.6f", "%.07lf",  "%.17g",
                               "%.1g", "%g",   "%f",   "%10.2f", "%08.3f", "%012.3g", "%3.0f|"};

TEST(FormatText, DoublesAsTheCLibraryWritesThem)
{
    const double cases[] = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1e-5, 0.05, 0.15, 0.25, 0.35, 9.995,
                            99.995, 999.95, 41.1184069, -33.4375, 180.001, 90.01, 1e6, 1e7, 9999999.5, 1e15 + 0.5,
                            123456789012345678.0, 1.7976931348623157e308, 2.2250738585072014e-308, 4.9e-324,
                            1e22, 1e23, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 1.49598e11, 5e-324, 1e300, -1e-300,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::nan(""), -std::nan("")};
    for (double value : cases) {
        for (const char* format : Formats) {
            EXPECT_EQ(Ours(format, value), Theirs(format, value)) << format << " of " << value;
        }
    }
}

TEST(FormatText, RandomDoublesAsTheCLibraryWritesThem)
{
    std::mt19937_64 random(20261222);
    const char* const formats[] = {"%.1f", "%.2f", "%.3f", "%0.6f", "%.07lf", "%.17g", "%.0f", "%.5g"};
    for (int i = 0; i < 20000; ++i) {
        // Bit patterns over the whole range, and values of a display's size.
        uint64_t bits = random();
        double value = 0;
        memcpy(&value, &bits, sizeof value);
        if (i % 2 == 0) value = std::ldexp(static_cast<double>(random() % 2000000) - 1000000, -static_cast<int>(random() % 30));
        if (!std::isfinite(value)) continue;
        const char* format = formats[i % (sizeof formats / sizeof formats[0])];
        ASSERT_EQ(Ours(format, value), Theirs(format, value)) << format << " of bits " << std::hex << bits;
    }
}

TEST(FormatText, TextsIntegersAndTheBound)
{
    char text[64];
    FormatText(text, sizeof text, "Version: %04i%02i%02i by %s", 2026, 12, 2, "Quendel");
    EXPECT_STREQ(text, "Version: 20261202 by Quendel");
    const struct {
        const char* format;
        int value;
    } integers[] = {{"%i", -42}, {"%5i", 7},  {"%05i", -7}, {"%02i", 123}, {"%i", 0}, {"%04i", 0},
                    {"%i", -2147483647 - 1}, {"%011i", -2147483647 - 1}, {"%i", 2147483647}};
    for (const auto& c : integers) {
        char theirs[64];
        snprintf(theirs, sizeof theirs, c.format, c.value);
        EXPECT_EQ(Ours(c.format, c.value), theirs) << c.format << " of " << c.value;
    }
    FormatText(text, sizeof text, "%s|%8s|%s", "abc", "abc", "");
    EXPECT_STREQ(text, "abc|     abc|");

    // A directive it does not write is copied and takes no argument, so the
    // ones after it still get theirs.
    EXPECT_EQ(Ours("%d|%%|%li|%.2s|%+.1f|%i", 5), "%d|%%|%li|%.2s|%+.1f|5");

    // Cut to the buffer, always terminated; the result is the whole length.
    char small[8];
    memset(small, 'X', sizeof small);
    EXPECT_EQ(FormatText(small, sizeof small, "%s-%.2f", "abcdef", 3.14159), 11);
    EXPECT_STREQ(small, "abcdef-");
    EXPECT_EQ(FormatText(small, 1, "%i", 12345), 5);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(FormatText(nullptr, 0, "%.3f", 1e300), 305);
}

}  // namespace
