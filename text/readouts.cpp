// Readout texts: positions, bearings, distances and speeds.
#include <math.h>

#include "text/text.h"

char LonLatText[LonLatTextSize];
char BearingText[BearingTextSize];
char MagnitudeText[MagnitudeTextSize];

namespace {

const double DegreesPerRadian = 57.29577951308232;
const double MetresPerAU = 1.49598e11;

}  // namespace

// The letter carries the sign, so zero reads as west and south. FormatText
// bounds every text: a huge or non-finite value gives a cut text.
const char* FormatLonLat(double lon, double lat)
{
    const char* lon_letter = lon > 0 ? "E" : "W";
    const char* lat_letter = lat > 0 ? "N" : "S";
    FormatText(LonLatText, sizeof LonLatText, "%.3f\xB0%s %.3f\xB0%s", fabs(lon), lon_letter, fabs(lat), lat_letter);
    return LonLatText;
}

// One correction step each way: angles within -2pi..4pi land in 0..360.
const char* FormatBearing(double angle)
{
    double degrees = angle * DegreesPerRadian;
    if (degrees == 0) degrees = 0;  // a negative zero would print as "-0.0"
    if (degrees < 0) degrees += 360;
    if (degrees > 360) degrees -= 360;
    FormatText(BearingText, sizeof BearingText, "%.1f\xB0", degrees);
    return BearingText;
}

// The row is picked on the unrounded value; a value that is not a number
// fails every test and falls through to the AU row.
const char* FormatMagnitude(double value, const char* unit)
{
    const char* sign = "";
    if (value == 0) value = 0;  // a negative zero would print its minus sign
    if (value < 0) {
        sign = "-";
        value = -value;
    }
    if (unit == nullptr) unit = "";
    char* out = MagnitudeText;
    const size_t size = sizeof MagnitudeText;
    if (value < 100)
        FormatText(out, size, "%s%.2f%s", sign, value, unit);
    else if (value < 1000)
        FormatText(out, size, "%s%.1f%s", sign, value, unit);
    else if (value < 1e6)
        FormatText(out, size, "%s%.2fk%s", sign, value / 1000, unit);
    else if (value < 1e7)
        FormatText(out, size, "%s%.1fk%s", sign, value / 1000, unit);
    else if (value < 1e8)
        FormatText(out, size, "%s%.0fk%s", sign, value / 1000, unit);
    else if (value < 1e10)
        FormatText(out, size, "%s%.0fM%s", sign, value / 1e6, unit);
    else
        FormatText(out, size, "%s%.3fAU", sign, value / MetresPerAU);
    return MagnitudeText;
}
