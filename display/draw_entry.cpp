// The draw entry: module-wide drawing state, the title, the page choice and
// the two text pages (low-resolution warning, welcome).
#include "display/display.h"

DrawSurface* CurrentSurface = nullptr;
char LineBuffer[LineBufferSize];

void PutText(int, int, const char*) {}

bool MFDTarvik::DrawDisplay(DrawSurface*) { return true; }
void MFDTarvik::DrawWarningPage() {}
void MFDTarvik::DrawWelcomePage() {}
