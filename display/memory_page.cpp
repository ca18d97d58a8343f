// The memory page: the four stored positions and how to enter them.
#include <math.h>
#include <string.h>

#include "display/display.h"
#include "text/text.h"

namespace {

// Rows in sevenths of the display's height, level with the page's buttons:
// "Back to Tarvik", then slots 1 to 4.
const double BackRowFactor = 1.93;
const double SlotRowFactors[MemoryPositionCount] = {2.93, 3.93, 4.93, 5.93};

// A slot is shown only inside these limits, a hair wider than an entry
// accepts (180 and 90; the settings file's limits are others). A value that
// is not a number fails the comparisons, so such a slot counts as empty.
const double ShownLonLimit = 180.01;
const double ShownLatLimit = 90.01;

bool IsValidPosition(const MemoryPosition& memory)
{
    return fabs(memory.lon) < ShownLonLimit && fabs(memory.lat) < ShownLatLimit;
}

}  // namespace

void MFDTarvik::DrawMemoryPage(int line_height, int text_left)
{
    HostSurface* const surface = CurrentSurface;
    if (surface == nullptr) return;
    const unsigned seventh = DisplayHeight / 7;
    const int centre_x = static_cast<int>(DisplayWidth / 2);

    PutText(text_left, 1 * line_height, "Permanent storage for 4 positions");
    PutText(text_left, 2 * line_height, "Format is 'Name(16 chars) Lon Lat'");
    PutText(text_left, 3 * line_height, "Ex: 'Brighton/Moon 33.438W 41.118N'");
    PutText(text_left, 4 * line_height, "Write 'Name current' for current pos");
    PutText(text_left, ToPixel(seventh * BackRowFactor), "Back to Tarvik");

    surface->SetTextColor(Grey);
    surface->SetTextAlign(HostSurface::CENTER, HostSurface::TOP);
    char line[256];
    for (int slot = 0; slot < MemoryPositionCount; ++slot) {
        MemoryPosition& memory = MemoryPositions[slot];
        const int y = ToPixel(seventh * SlotRowFactors[slot]);
        if (!IsValidPosition(memory)) {
            PutText(centre_x, y, "empty");
            continue;
        }
        memset(line, 0, sizeof line);
        // The name field holds at most 16 characters; this keeps it so.
        memory.name[MemoryNameLength] = 0;
        const char* name = memory.name[0] != 0 ? memory.name : "Unnamed";
        FormatText(line, sizeof line, "%s %s", name, FormatLonLat(memory.lon, memory.lat));
        PutText(centre_x, y, line);
    }
}
