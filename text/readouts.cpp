// Readout texts: positions, bearings, distances and speeds.
#include "text/text.h"

char LonLatText[LonLatTextSize];
char BearingText[BearingTextSize];
char MagnitudeText[MagnitudeTextSize];

const char* FormatLonLat(double, double) { return LonLatText; }
const char* FormatBearing(double) { return BearingText; }
const char* FormatMagnitude(double, const char*) { return MagnitudeText; }
