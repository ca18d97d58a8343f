// A display's target in the scenario: the LONLAT item.
#include "display/display.h"
#include "module/module.h"

void MFDTarvik::SaveState(FILEHANDLE) {}
void MFDTarvik::LoadState(FILEHANDLE) {}
