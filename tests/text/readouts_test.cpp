// Readout formatting: positions, bearings, distances and speeds.
#include <math.h>
#include <string.h>

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "text/text.h"

namespace {

// Feeds tables of values to the three readout formatters and compares the texts they leave in
// their global buffers. The parameterised tests check both the returned pointer and the buffer,
// since callers get the buffer itself and not a copy. A text therefore has to be read or copied
// before the same formatter runs again, while the other two leave it alone. The later tests use
// huge, non-finite and overlong input to check that texts are cut within the declared buffer
// sizes.
const double Pi = 3.141592653589793;
const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The degree sign as the single byte 0xB0.
#define DEG "\xB0"

struct LonLatCase {
    double lon, lat;
    const char* text;
};

class LonLat : public ::testing::TestWithParam<LonLatCase> {};

TEST_P(LonLat, HemisphereLettersCarryTheSign)
{
    const LonLatCase& c = GetParam();
    // Both sides are character pointers, so this compares addresses: the result has to be the
    // global buffer. The text itself is compared on the next line.
    EXPECT_EQ(FormatLonLat(c.lon, c.lat), LonLatText);
    EXPECT_STREQ(LonLatText, c.text) << c.lon << ", " << c.lat;
}

// The letter follows the sign before rounding: 0.0004 prints as 0.000 but still gets E and N,
// while -0.0004 gets S. Zero of either sign takes W and S. Values outside the globe are neither
// wrapped nor refused, as 9999 shows.
INSTANTIATE_TEST_SUITE_P(Values, LonLat,
                         ::testing::Values(LonLatCase{-33.438, 41.125, "33.438" DEG "W 41.125" DEG "N"},
                                           LonLatCase{130.841, -12.462, "130.841" DEG "E 12.462" DEG "S"},
                                           LonLatCase{0, 0, "0.000" DEG "W 0.000" DEG "S"},
                                           LonLatCase{-0.0, -0.0, "0.000" DEG "W 0.000" DEG "S"},
                                           LonLatCase{12.3456, -0.0004, "12.346" DEG "E 0.000" DEG "S"},
                                           LonLatCase{0.0004, 0.0004, "0.000" DEG "E 0.000" DEG "N"},
                                           LonLatCase{180, 90, "180.000" DEG "E 90.000" DEG "N"},
                                           LonLatCase{-180, -90, "180.000" DEG "W 90.000" DEG "S"},
                                           LonLatCase{9999, 9999, "9999.000" DEG "E 9999.000" DEG "N"}));

struct BearingCase {
    double angle;
    const char* text;
};

class Bearing : public ::testing::TestWithParam<BearingCase> {};

TEST_P(Bearing, DegreesWithOneCorrectionStep)
{
    const BearingCase& c = GetParam();
    EXPECT_EQ(FormatBearing(c.angle), BearingText);
    EXPECT_STREQ(BearingText, c.text) << c.angle;
}

INSTANTIATE_TEST_SUITE_P(Values, Bearing,
                         ::testing::Values(BearingCase{1.0, "57.3" DEG}, BearingCase{-1.0, "302.7" DEG},
                                           BearingCase{0.0, "0.0" DEG}, BearingCase{Pi, "180.0" DEG},
                                           BearingCase{-Pi, "180.0" DEG}, BearingCase{2 * Pi, "360.0" DEG},
                                           BearingCase{-0.000001, "360.0" DEG}, BearingCase{7.0, "41.1" DEG},
                                           BearingCase{-7.0, "-41.1" DEG}, BearingCase{13.0, "384.8" DEG},
                                           BearingCase{Pi / 2, "90.0" DEG},
                                           // A negative zero (atan2 of -0.0 east) reads as zero.
                                           BearingCase{-0.0, "0.0" DEG}));

struct MagnitudeCase {
    double value;
    const char* unit;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the failing case; without
// it the struct would be shown as raw bytes.
void PrintTo(const MagnitudeCase& c, std::ostream* os)
{
    *os << c.value << " " << c.unit;
}

class Magnitude : public ::testing::TestWithParam<MagnitudeCase> {};

TEST_P(Magnitude, ScaleRowChosenBeforeRounding)
{
    const MagnitudeCase& c = GetParam();
    EXPECT_EQ(FormatMagnitude(c.value, c.unit), MagnitudeText);
    EXPECT_STREQ(MagnitudeText, c.text);
}

// The unrounded size picks the row, so 99.999 keeps two decimals and prints 100.00m, while 100
// prints 100.0m. Negative values use the row of their absolute value. The AU row replaces the
// unit, even for a speed: -1.5e11 m/s gives -1.003AU.
INSTANTIATE_TEST_SUITE_P(
    Values, Magnitude,
    ::testing::Values(
        MagnitudeCase{7.5, "m", "7.50m"}, MagnitudeCase{-3.25, "m/s", "-3.25m/s"},
        MagnitudeCase{250, "m", "250.0m"}, MagnitudeCase{1234.5, "m", "1.23km"},
        MagnitudeCase{2.5e6, "m", "2500.0km"}, MagnitudeCase{1.23e7, "m", "12300km"},
        MagnitudeCase{1.23e8, "m", "123Mm"}, MagnitudeCase{1.5e11, "m", "1.003AU"},
        MagnitudeCase{0, "m", "0.00m"}, MagnitudeCase{-0.0, "m/s", "0.00m/s"},
        // Each threshold belongs to the next row.
        MagnitudeCase{100, "m", "100.0m"}, MagnitudeCase{1000, "m", "1.00km"},
        MagnitudeCase{1e6, "m", "1000.0km"}, MagnitudeCase{1e7, "m", "10000km"},
        MagnitudeCase{1e8, "m", "100Mm"}, MagnitudeCase{1e10, "m", "0.067AU"},
        MagnitudeCase{99.999, "m", "100.00m"}, MagnitudeCase{999.96, "m", "1000.0m"},
        MagnitudeCase{999999, "m", "1000.00km"},
        MagnitudeCase{-1.5e11, "m/s", "-1.003AU"}, MagnitudeCase{1.49598e13, "m", "100.000AU"}, MagnitudeCase{-250, "m/s", "-250.0m/s"},
        MagnitudeCase{1.5e6, "m/s", "1500.0km/s"}, MagnitudeCase{5e8, "m/s", "500Mm/s"}));

TEST(MagnitudeNotANumber, TakesTheLastRowWithoutSign)
{
    // Ordered comparisons with NaN are false, so it counts neither as below a threshold nor as
    // negative. How the NaN itself is spelled is left open here.
    const std::string text = FormatMagnitude(NaN, "m");
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "AU");
    EXPECT_NE(text[0], '-');
    EXPECT_EQ(text.find('m'), std::string::npos) << "the unit is not written in the AU row";
}

TEST(Readouts, EachFormatterHasItsOwnBuffer)
{
    const char* distance = FormatMagnitude(1234.5, "m");
    const char* bearing = FormatBearing(1.0);
    const char* position = FormatLonLat(-33.438, 41.125);
    EXPECT_STREQ(distance, "1.23km");
    EXPECT_STREQ(bearing, "57.3" DEG);
    EXPECT_STREQ(position, "33.438" DEG "W 41.125" DEG "N");
    // The next call of the same formatter overwrites its own buffer only.
    FormatMagnitude(7.5, "m");
    // The pointer from the first call now shows the new text, because it points at the shared
    // buffer.
    EXPECT_STREQ(distance, "7.50m");
    EXPECT_STREQ(bearing, "57.3" DEG);
}

// Values of any size give a text cut at the buffer's end, never past it
// (a sanitizer build also catches any write beyond a buffer).
class Extreme : public ::testing::TestWithParam<double> {};

TEST_P(Extreme, TextsStayInsideTheirBuffers)
{
    const double v = GetParam();
    const size_t lonlat = strlen(FormatLonLat(v, -v));
    // A length below the size means that the terminator lies inside the buffer too.
    EXPECT_LT(lonlat, static_cast<size_t>(LonLatTextSize));
    const size_t bearing = strlen(FormatBearing(v));
    EXPECT_LT(bearing, static_cast<size_t>(BearingTextSize));
    // A long unit cannot push the text past its buffer either.
    const std::string unit(300, 'u');
    const size_t magnitude = strlen(FormatMagnitude(v, unit.c_str()));
    EXPECT_LT(magnitude, static_cast<size_t>(MagnitudeTextSize));
    // Such numbers need more room than the buffers have: the texts are cut.
    if (fabs(v) > 1e60 && isfinite(v)) {
        EXPECT_EQ(lonlat, static_cast<size_t>(LonLatTextSize - 1));
    }
    // The bearing is converted to degrees first, so the largest doubles overflow to infinity and
    // give a short text. Only values still finite after the factor, such as 1e300, must fill the
    // buffer.
    if (fabs(v) > 1e60 && isfinite(v * 57.3)) {
        EXPECT_EQ(bearing, static_cast<size_t>(BearingTextSize - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, Extreme,
                         ::testing::Values(1e300, -1e300, 1.7976931348623157e308, -1.7976931348623157e308, Inf,
                                           -Inf, NaN, 1e-300, 5e9));

TEST(MagnitudeLongUnit, IsCutAtTheBuffersEnd)
{
    const std::string unit(300, 'u');
    const std::string text = FormatMagnitude(7.5, unit.c_str());
    // The whole text would be 4 + 300 characters; the front is kept and the unit loses its tail.
    EXPECT_EQ(text.size(), static_cast<size_t>(MagnitudeTextSize - 1));
    EXPECT_EQ(text.substr(0, 5), "7.50u");
}

}  // namespace
