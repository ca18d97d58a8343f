// The memory page: the four stored positions and how to enter them.
#include "display/display.h"

void MFDTarvik::DrawMemoryPage(int, int) {}
