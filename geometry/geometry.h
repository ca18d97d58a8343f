// Navigation geometry on a sphere: central angle and initial bearing between
// two surface points, and rotation of a vector about an axis.
#ifndef TARVIK_GEOMETRY_GEOMETRY_H
#define TARVIK_GEOMETRY_GEOMETRY_H

const double Pi = 3.141592653589793;
const double TwoPi = 6.283185307179586;
const double RadiansPerDegree = 0.017453292519943295;
const double DegreesPerRadian = 57.29577951308232;
// Up, in the host's horizon frame (x east, y up, z north).
const double VerticalAxis[3] = {0, 1, 0};

// From point 1 (where one stands) to point 2 (where one goes), radians:
// range is the central angle, bearing 0 north, pi/2 east, in 0..2pi.
void SurfaceRangeBearing(double lon1, double lat1, double lon2, double lat2, double& range, double& bearing);

// Turns vector (x, y, z) by angle radians about the unit axis, right-hand rule.
void RotateAboutAxis(double vector[3], const double axis[3], double angle);

#endif
