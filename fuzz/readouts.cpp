// The readout formatters and the range and bearing on any doubles: every
// text ends within its buffer; range and bearing stay in their intervals for
// positions on a sphere, whatever the longitudes.
#include <math.h>

#include "fuzz/fuzz_world.h"
#include "geometry/geometry.h"
#include "text/text.h"

namespace {

bool OnSphere(double lon, double lat) { return fabs(lon) <= 1e300 && fabs(lat) <= Pi / 2; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input input(data, size);
    const double a = input.Double(), b = input.Double(), c = input.Double(), d = input.Double();
    const uint8_t unit_choice = input.Byte();
    std::string unit = unit_choice == 0 ? "m" : unit_choice == 1 ? "m/s" : input.Rest();

    const char* lon_lat = FormatLonLat(a, b);
    FUZZ_CHECK(lon_lat == LonLatText && fuzz::Terminated(LonLatText, sizeof LonLatText));
    if (fabs(a) <= 180 && fabs(b) <= 90) {
        // Room to spare: the whole pair, ending with its latitude letter.
        const size_t length = strlen(LonLatText);
        FUZZ_CHECK(length <= 18 && (LonLatText[length - 1] == 'N' || LonLatText[length - 1] == 'S'));
    }

    const char* bearing = FormatBearing(c);
    FUZZ_CHECK(bearing == BearingText && fuzz::Terminated(BearingText, sizeof BearingText));
    if (c >= -TwoPi && c <= 2 * TwoPi) {
        const double degrees = atof(BearingText);
        FUZZ_CHECK(degrees >= 0 && degrees <= 360);
    }

    const char* magnitude = FormatMagnitude(d, unit.c_str());
    FUZZ_CHECK(magnitude == MagnitudeText && fuzz::Terminated(MagnitudeText, sizeof MagnitudeText));

    double range = -1, course = -1;
    SurfaceRangeBearing(a, b, c, d, range, course);
    if (OnSphere(a, b) && OnSphere(c, d)) {
        FUZZ_CHECK(range >= 0 && range <= Pi);
        FUZZ_CHECK(course >= 0 && course < TwoPi);
        if (a == c && b == d) FUZZ_CHECK(range == 0);
    }

    // About the vertical axis: height kept, horizontal length kept.
    double vector[3] = {a, b, c};
    const double axis[3] = {0, 1, 0};
    RotateAboutAxis(vector, axis, d);
    if (fabs(a) < 1e100 && fabs(c) < 1e100 && isfinite(b) && fabs(d) < 1e6) {
        FUZZ_CHECK(fabs(vector[1] - b) <= 1e-15 * fabs(b));
        const double before = hypot(a, c), after = hypot(vector[0], vector[2]);
        FUZZ_CHECK(fabs(after - before) <= 1e-12 * before + 1e-300);
    }
    return 0;
}
