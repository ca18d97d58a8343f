// Range and bearing on a sphere, rotation about an axis.
#include "geometry/geometry.h"

void SurfaceRangeBearing(double, double, double, double, double& range, double& bearing)
{
    range = 0;
    bearing = 0;
}
void RotateAboutAxis(double[3], const double[3], double) {}
