// A display's target in the scenario: the LONLAT item.
#include <ctype.h>
#include <math.h>

#include "display/display.h"
#include "module/module.h"
#include "text/text.h"

namespace {

const char* const TargetKey = "LONLAT";
enum { TargetKeyLength = 6, ScenarioValueSize = 256 };
const char* const BlockEnd = "END_MFD";
enum { BlockEndLength = 7 };

// True when the first count characters of text equal key, letters in either
// case. A shorter text never matches: its terminator differs from the key.
bool StartsWithNoCase(const char* text, const char* key, int count)
{
    for (int i = 0; i < count; ++i) {
        const int a = tolower(static_cast<unsigned char>(text[i]));
        const int b = tolower(static_cast<unsigned char>(key[i]));
        if (a != b) return false;
        if (a == 0) return false;
    }
    return true;
}

}  // namespace

void MFDTarvik::SaveState(FILEHANDLE scenario)
{
    char value[ScenarioValueSize];
    int length = FormatText(value, sizeof value, "%0.6f %0.6f", TargetLon, TargetLat);
    if (length < 0 || length >= static_cast<int>(sizeof value)) {
        // A target far outside any body (set by another add-on or a scenario)
        // does not fit in fixed notation; written this way it still reads back.
        FormatText(value, sizeof value, "%.17g %.17g", TargetLon, TargetLat);
    }
    oapiWriteScenario_string(scenario, HostText(TargetKey), value);
}

void MFDTarvik::LoadState(FILEHANDLE scenario)
{
    if (Vessel == nullptr) return;  // inert instance
    char* line = nullptr;
    // The host's reader goes on past the display's block, through the next
    // displays' blocks, until the first vessel's END: the block's own lines
    // end at END_MFD, or a display would take another's LONLAT line.
    while (oapiReadScenario_nextline(scenario, line)) {
        if (line != nullptr && StartsWithNoCase(line, BlockEnd, BlockEndLength) && line[BlockEndLength] == '\0') break;
        if (line == nullptr || !StartsWithNoCase(line, TargetKey, TargetKeyLength)) continue;
        // Two numbers as "%lf %lf" reads them: one that cannot be read leaves
        // its field as it was, and the second is read only after the first.
        // A number that is not finite (nan, inf, or one too large for a
        // double) is no place on any body and counts as unreadable. The last
        // matching line decides.
        const char* text = line + TargetKeyLength;
        const char* end = nullptr;
        const double lon = ReadNumber(text, &end);
        if (end != text && isfinite(lon)) {
            TargetLon = lon;
            text = end;
            const double lat = ReadNumber(text, &end);
            if (end != text && isfinite(lat)) TargetLat = lat;
        }
        PutVesselTarget(Vessel, TargetLon, TargetLat);
    }
}
