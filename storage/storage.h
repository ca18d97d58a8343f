// Stored positions: a memory position's record, the settings file that keeps
// the four of them between runs, and a display's target item in the
// scenario. Functions over the host's file calls and plain values: what the
// module keeps of them is the caller's.
#ifndef TARVIK_STORAGE_STORAGE_H
#define TARVIK_STORAGE_STORAGE_H

#include "host/host_api.h"
#include "text/text.h"

struct MemoryPosition {
    char name[24];  // at most MemoryNameLength characters; the rest always zero
    double lon;     // degrees, east positive
    double lat;     // degrees, north positive
};

enum { MemoryPositionCount = 4 };

// Settings file, below the host's configuration folder.
extern const char* const SettingsFileName;

// Reads the settings file into the positions and the switch; 1 when it was
// opened, 0 when it cannot be (then nothing changes).
int LoadSettings(MemoryPosition (&positions)[MemoryPositionCount], int& dont_warn_low_res);
// Writes the whole settings file anew: the switch, and each position that
// lies within the limits below.
void SaveSettings(const MemoryPosition (&positions)[MemoryPositionCount], int dont_warn_low_res);

// Writes the target (degrees) as the scenario's LONLAT item.
void WriteTargetItem(FILEHANDLE scenario, double lon, double lat);
// Reads the display's saved lines up to the end of its block: true at each
// LONLAT item, with lon and lat changed to what it holds (a number that cannot
// be read, or is not finite, leaves its value as it was, and the latitude is
// read only after the longitude); false when no line is left.
bool ReadTargetItem(FILEHANDLE scenario, double& lon, double& lat);

#endif
