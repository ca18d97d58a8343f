// A display's target in the scenario: the LONLAT item.
#include <ctype.h>
#include <math.h>

#include "storage/storage.h"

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

void WriteTargetItem(FILEHANDLE scenario, double lon, double lat)
{
    char value[ScenarioValueSize];
    int length = FormatText(value, sizeof value, "%0.6f %0.6f", lon, lat);
    if (length < 0 || length >= static_cast<int>(sizeof value)) {
        // A target far outside any body (set by another add-on or a scenario)
        // does not fit in fixed notation; written this way it still reads back.
        FormatText(value, sizeof value, "%.17g %.17g", lon, lat);
    }
    oapiWriteScenario_string(scenario, HostText(TargetKey), value);
}

bool ReadTargetItem(FILEHANDLE scenario, double& lon, double& lat)
{
    char* line = nullptr;
    // The host's reader goes on past the display's block, through the next
    // displays' blocks, until the first vessel's END: the block's own lines
    // end at END_MFD, or a display would take another's LONLAT line.
    while (oapiReadScenario_nextline(scenario, line)) {
        if (line != nullptr && StartsWithNoCase(line, BlockEnd, BlockEndLength) && line[BlockEndLength] == '\0') break;
        if (line == nullptr || !StartsWithNoCase(line, TargetKey, TargetKeyLength)) continue;
        // Two numbers as "%lf %lf" reads them: one that cannot be read leaves
        // its value as it was, and the second is read only after the first.
        // A number that is not finite (nan, inf, or one too large for a
        // double) is no place on any body and counts as unreadable.
        const char* text = line + TargetKeyLength;
        const char* end = nullptr;
        const double read_lon = ReadNumber(text, &end);
        if (end != text && isfinite(read_lon)) {
            lon = read_lon;
            text = end;
            const double read_lat = ReadNumber(text, &end);
            if (end != text && isfinite(read_lat)) lat = read_lat;
        }
        return true;
    }
    return false;
}
