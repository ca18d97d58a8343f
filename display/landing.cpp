// The landing display: gauges, readouts, plan view, on-target indication.
#include "display/display.h"

void MFDTarvik::DrawLandingDisplay(int, int) {}
