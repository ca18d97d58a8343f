// The input box's two handlers: a typed target and a typed memory position.
#include <math.h>
#include <string.h>

#include "display/display.h"
#include "module/module.h"
#include "storage/storage.h"
#include "text/text.h"

const char* const TargetEntryTitle = "Enter Target (format example: 33.438W 41.125N or 130.841E 12.462S)";
const char* const MemoryEntryTitle = "Enter Target (format: 'Name Lon Lat' or 'Name current')";

namespace {

const double DegreesPerRadian = 57.29577951308232;
const int SearchLimit = 1024;

// The working copy: room for the longest text read, always terminated.
enum { WorkSize = 255, WorkCopied = 240 };
enum { NameSize = 30, NameCopied = 29 };

// A chosen hemisphere letter: where it stands and the sign it gives.
struct Hemisphere {
    char* letter;
    bool negative;
};

// Copies at most WorkCopied bytes of the typed text into a zero-filled
// working copy and gives its length; the host's text is never written.
size_t CopyEntry(char (&work)[WorkSize], const char* text)
{
    memset(work, 0, sizeof work);
    if (text != nullptr) strncpy(work, text, WorkCopied);
    return strlen(work);
}

// The number text that ends at a chosen (already cut) letter: it reaches
// back to the start of the copy or to a terminator, and in a memory entry
// also to a blank. Trimmed in place; null when shorter than 2 characters.
char* NumberText(char* work, char* letter, bool stop_at_blank)
{
    if (letter == work) return nullptr;
    char* start = letter - 1;
    while (start != work && start[-1] != '\0' && !(stop_at_blank && start[-1] == ' ')) --start;
    char* number = TrimText(start, 0);
    if (number == nullptr || strlen(number) < 2) return nullptr;
    return number;
}

// The letter, not a typed sign, gives the sign.
double SignedValue(const char* number, bool negative)
{
    // atof's reading, with a number beyond a double's range defined as
    // infinity, which the range test then refuses.
    const double magnitude = fabs(ReadNumber(number, nullptr));
    return negative ? -magnitude : magnitude;
}

// Fails for values that are not numbers or are infinite, too.
bool InRange(double lon, double lat)
{
    return fabs(lon) <= 180 && fabs(lat) <= 90;
}

// The later of two candidate letters found by FindLastNoCase; either may be
// absent. The second letter of each pair gives the negative sign.
Hemisphere LaterLetter(char* work, const char* positive, const char* negative)
{
    char* plus = FindLastNoCase(work, positive);
    char* minus = FindLastNoCase(work, negative);
    if (minus != nullptr && (plus == nullptr || minus > plus)) return {minus, true};
    return {plus, false};
}

// An instance made without a vessel takes no entry: its vessel pointer
// would match the target table's free entries.
MFDTarvik* LiveInstance(void* user_data)
{
    MFDTarvik* instance = static_cast<MFDTarvik*>(user_data);
    if (instance == nullptr || instance->Vessel == nullptr) return nullptr;
    return instance;
}

// The host's box stays open when the display that opened it closes or
// changes mode, and Enter then still calls the handler with that instance's
// address. Such an entry is let go: nothing is read or stored, and true
// closes the box.
bool BoxOutlivedItsInstance(void* user_data)
{
    return user_data != nullptr && !IsLiveInstance(user_data);
}

}  // namespace

bool OnTargetEntry(void*, char* text, void* user_data)
{
    if (BoxOutlivedItsInstance(user_data)) return true;
    char work[WorkSize];
    const size_t length = CopyEntry(work, text);
    if (length < 2 || length > TargetEntryLength) return false;

    // W wins over E and S over N, wherever they stand.
    Hemisphere lon_side = {FindFirstNoCase(work, "W", SearchLimit), true};
    if (lon_side.letter == nullptr) lon_side = {FindFirstNoCase(work, "E", SearchLimit), false};
    Hemisphere lat_side = {FindFirstNoCase(work, "S", SearchLimit), true};
    if (lat_side.letter == nullptr) lat_side = {FindFirstNoCase(work, "N", SearchLimit), false};
    if (lon_side.letter == nullptr || lat_side.letter == nullptr) return false;

    MFDTarvik* instance = LiveInstance(user_data);
    if (instance == nullptr) return false;

    *lon_side.letter = '\0';
    *lat_side.letter = '\0';

    const char* lon_text = NumberText(work, lon_side.letter, false);
    if (lon_text == nullptr) return false;
    const double lon = SignedValue(lon_text, lon_side.negative);
    const char* lat_text = NumberText(work, lat_side.letter, false);
    if (lat_text == nullptr) return false;
    const double lat = SignedValue(lat_text, lat_side.negative);
    if (!InRange(lon, lat)) return false;

    instance->TargetLon = lon;
    instance->TargetLat = lat;
    SetVesselTarget(instance->Vessel, instance->TargetLon, instance->TargetLat);
    // No redraw asked: the host redraws the display anyway.
    return true;
}

bool OnMemoryEntry(void*, char* text, void* user_data)
{
    if (BoxOutlivedItsInstance(user_data)) return true;
    char work[WorkSize];
    const size_t length = CopyEntry(work, text);
    if (length < 2 || length > MemoryEntryLength) return false;
    MFDTarvik* instance = LiveInstance(user_data);
    if (instance == nullptr) return false;

    double lon = 0, lat = 0;
    char* keyword = FindFirstNoCase(work, "current", SearchLimit);
    if (keyword != nullptr) {
        *keyword = '\0';  // what stands before the keyword is the name
        double lon_rad = 0, lat_rad = 0, radius = 0;
        if (instance->Vessel->GetEquPos(lon_rad, lat_rad, radius) == nullptr) return false;
        lon = lon_rad * DegreesPerRadian;
        lat = lat_rad * DegreesPerRadian;
    } else {
        // The last letters count, so letters inside the name do not.
        const Hemisphere lat_side = LaterLetter(work, "N", "S");
        const Hemisphere lon_side = LaterLetter(work, "E", "W");
        if (lon_side.letter == nullptr || lat_side.letter == nullptr) return false;
        *lon_side.letter = '\0';
        *lat_side.letter = '\0';

        // Each number is the word before its letter; the blank before that
        // word is cut, which ends the name there.
        char* lon_text = NumberText(work, lon_side.letter, true);
        if (lon_text == nullptr) return false;
        lon = SignedValue(lon_text, lon_side.negative);
        if (lon_text != work) lon_text[-1] = '\0';
        char* lat_text = NumberText(work, lat_side.letter, true);
        if (lat_text == nullptr) return false;
        lat = SignedValue(lat_text, lat_side.negative);
        if (lat_text != work) lat_text[-1] = '\0';
    }

    char name[NameSize];
    memset(name, 0, sizeof name);
    for (int i = 0; i < NameCopied && work[i] != '\0'; ++i) name[i] = work[i];
    TrimText(name, 0);
    name[MemoryNameLength] = '\0';
    if (strlen(name) < 2) return false;
    // The settings file keeps one item a line: a line break inside a name
    // would cut it there and turn the rest into items of its own, and the
    // host's reader drops a `;` and all after it as a comment.
    if (strpbrk(name, "\r\n;") != nullptr) return false;
    if (!InRange(lon, lat)) return false;

    // Keys 1 to 4 (codes 2 to 5) name memory slots 1 to 4.
    if (PendingMemorySlot >= 2 && PendingMemorySlot <= 5) {
        MemoryPosition& slot = MemoryPositions[PendingMemorySlot - 2];
        // Zero-padded to the name's 16 characters and terminator: the rest
        // of the field stays zero.
        strncpy(slot.name, name, MemoryNameLength + 1);
        slot.lon = lon;
        slot.lat = lat;
    }
    SaveSettings();
    instance->InvalidateDisplay();
    return true;
}
