// Range and bearing on a sphere, rotation about an axis.
#include <math.h>

#include "geometry/geometry.h"

namespace {

const double HalfPi = 1.5707963267948966;
const double ThreeHalfPi = 4.71238898038469;
// Below this, two latitudes or longitudes count as equal.
const double SameAngle = 1e-14;

}  // namespace

void SurfaceRangeBearing(double lon1, double lat1, double lon2, double lat2, double& range, double& bearing)
{
    const double dlat = lat2 - lat1;
    const double dlon = lon2 - lon1;

    if (fabs(dlat) < SameAngle) {
        // Same parallel. The haversine form is exact 0 for identical points
        // and keeps its precision at small separations, where the cosine
        // form below loses it and can round past 1.
        const double half_lat = sin(dlat * 0.5);
        const double half_lon = sin(dlon * 0.5);
        double h = half_lat * half_lat + cos(lat1) * cos(lat2) * half_lon * half_lon;
        if (h > 1) h = 1;
        range = 2 * asin(sqrt(h));
        bearing = lon2 > lon1 ? HalfPi : ThreeHalfPi;
        return;
    }
    if (fabs(dlon) < SameAngle) {
        range = fabs(dlat);
        bearing = lat2 > lat1 ? 0.0 : Pi;
        return;
    }

    // Points within rounding distance can give a cosine just beyond 1.
    double cosine = cos(lat2) * cos(lat1) * cos(dlon) + sin(lat2) * sin(lat1);
    if (cosine > 1) cosine = 1;
    if (cosine < -1) cosine = -1;
    range = acos(cosine);
    bearing = atan2(sin(dlon) * cos(lat2), sin(lat2) * cos(lat1) - cos(lat2) * sin(lat1) * cos(dlon));
    if (bearing < 0) bearing += TwoPi;
    // Just west of north the sum can round up to a whole turn: that is north.
    if (bearing >= TwoPi) bearing = 0;
}

void RotateAboutAxis(double vector[3], const double axis[3], double angle)
{
    const double kx = axis[0], ky = axis[1], kz = axis[2];
    const double c = cos(angle), s = sin(angle), m = 1 - c;
    const double x = vector[0], y = vector[1], z = vector[2];
    vector[0] = (c + kx * kx * m) * x + (kx * ky * m - kz * s) * y + (kx * kz * m + ky * s) * z;
    vector[1] = (kx * ky * m + kz * s) * x + (c + ky * ky * m) * y + (ky * kz * m - kx * s) * z;
    vector[2] = (kx * kz * m - ky * s) * x + (ky * kz * m + kx * s) * y + (c + kz * kz * m) * z;
}
