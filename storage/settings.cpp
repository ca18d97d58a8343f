// The four memory positions and the settings file that keeps them.
#include <math.h>
#include <string.h>

#include "storage/storage.h"
#include "text/text.h"

const char* const SettingsFileName = "MFD\\TarvikMFD.cfg";

namespace {

const char* const NameKeys[MemoryPositionCount] = {"MEM1", "MEM2", "MEM3", "MEM4"};
const char* const PositionKeys[MemoryPositionCount] = {"POS1", "POS2", "POS3", "POS4"};

// The host's item reader copies a value whole, with no bound: up to 509
// bytes and a terminator (its lines are read into 512 bytes). Every buffer
// handed to it holds that much.
enum { ItemValueSize = 512 };

// A position is saved only inside these limits, a hair wider than an entry
// accepts (180 and 90); a value that is not a number is outside.
const double SavedLonLimit = 180.001;
const double SavedLatLimit = 90.01;

}  // namespace

int LoadSettings(MemoryPosition (&positions)[MemoryPositionCount], int& dont_warn_low_res)
{
    FILEHANDLE file = oapiOpenFile(SettingsFileName, FILE_IN_ZEROONFAIL, CONFIG);
    if (file == nullptr) return 0;

    bool dont_warn = false;
    oapiReadItem_bool(file, HostText("DontWarnLowRes"), dont_warn);
    dont_warn_low_res = dont_warn ? 1 : 0;

    char name[ItemValueSize];
    char position[ItemValueSize];
    memset(name, 0, sizeof name);
    memset(position, 0, sizeof position);
    for (int slot = 0; slot < MemoryPositionCount; ++slot) {
        MemoryPosition& memory = positions[slot];
        if (oapiReadItem_string(file, HostText(NameKeys[slot]), name)) {
            // The first 16 characters, padded with zeros: bytes 16 to 23
            // stay zero.
            memset(memory.name, 0, sizeof memory.name);
            memcpy(memory.name, name, BoundedLength(name, MemoryNameLength));
        } else {
            memory.name[0] = '\0';
        }
        if (oapiReadItem_string(file, HostText(PositionKeys[slot]), position)) {
            const char* bar = strchr(position, '|');
            if (bar != nullptr) {
                // atof's reading, with a number too large for a double
                // defined as infinity. The first stops at the bar.
                memory.lon = ReadNumber(position, nullptr);
                memory.lat = ReadNumber(bar + 1, nullptr);
            }
        } else {
            memory.lon = 0;
            memory.lat = 0;
        }
    }
    oapiCloseFile(file, FILE_IN_ZEROONFAIL);
    return 1;
}

void SaveSettings(const MemoryPosition (&positions)[MemoryPositionCount], int dont_warn_low_res)
{
    FILEHANDLE file = oapiOpenFile(SettingsFileName, FILE_OUT, CONFIG);
    if (file == nullptr) return;

    oapiWriteItem_bool(file, HostText("DontWarnLowRes"), dont_warn_low_res == 1);
    char position[ItemValueSize];
    for (int slot = 0; slot < MemoryPositionCount; ++slot) {
        const MemoryPosition& memory = positions[slot];
        if (!(fabs(memory.lon) < SavedLonLimit && fabs(memory.lat) < SavedLatLimit)) continue;
        oapiWriteItem_string(file, HostText(NameKeys[slot]), HostText(memory.name));
        FormatText(position, sizeof position, "%.07lf|%.07lf", memory.lon, memory.lat);
        oapiWriteItem_string(file, HostText(PositionKeys[slot]), position);
    }
    oapiCloseFile(file, FILE_OUT);
}
