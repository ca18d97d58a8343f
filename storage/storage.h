// Stored positions: the four memory positions with the settings file that
// keeps them between runs. (The scenario item of a display's target is
// written and read by MFDTarvik::SaveState and LoadState, in scenario.cpp.)
#ifndef TARVIK_STORAGE_STORAGE_H
#define TARVIK_STORAGE_STORAGE_H

#include "host/host_api.h"

struct MemoryPosition {
    char name[24];  // at most 16 characters; bytes 16 to 23 always zero
    double lon;     // degrees, east positive
    double lat;     // degrees, north positive
};

enum { MemoryPositionCount = 4, MemoryNameLength = 16 };
extern MemoryPosition MemoryPositions[MemoryPositionCount];
// Non-zero: never show the low-resolution warning page.
extern int DontWarnLowRes;

// Settings file, below the host's configuration folder.
extern const char* const SettingsFileName;

// Reads the settings file; 1 when it was opened, 0 when it cannot be.
int LoadSettings();
// Writes the whole settings file anew.
void SaveSettings();

#endif
