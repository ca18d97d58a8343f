// The two typed-entry grammars of the input box: a target, and a named
// memory position. Each reads a working copy of the typed text and gives what
// it read, or why not; the host's text is never written.
#include <math.h>
#include <string.h>

#include "text/text.h"

const char* const TargetEntryTitle = "Enter Target (format example: 33.438W 41.125N or 130.841E 12.462S)";
const char* const MemoryEntryTitle = "Enter Target (format: 'Name Lon Lat' or 'Name current')";

namespace {

const int SearchLimit = 1024;

// The working copy: room for the longest text read, always terminated.
enum { WorkSize = 255, WorkCopied = 240 };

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

// The later of two candidate letters found by FindLastNoCase; either may be
// absent. The second letter of each pair gives the negative sign.
Hemisphere LaterLetter(char* work, const char* positive, const char* negative)
{
    char* plus = FindLastNoCase(work, positive);
    char* minus = FindLastNoCase(work, negative);
    if (minus != nullptr && (plus == nullptr || minus > plus)) return {minus, true};
    return {plus, false};
}

}  // namespace

bool IsEnterablePosition(double lon, double lat)
{
    return fabs(lon) <= 180 && fabs(lat) <= 90;
}

TargetEntry ReadTargetEntry(const char* text)
{
    TargetEntry entry = {EntryTooShortOrLong, 0, 0};
    char work[WorkSize];
    const size_t length = CopyEntry(work, text);
    if (length < 2 || length > TargetEntryLength) return entry;

    // W wins over E and S over N, wherever they stand.
    entry.refusal = EntryWithoutHemispheres;
    Hemisphere lon_side = {FindFirstNoCase(work, "W", SearchLimit), true};
    if (lon_side.letter == nullptr) lon_side = {FindFirstNoCase(work, "E", SearchLimit), false};
    Hemisphere lat_side = {FindFirstNoCase(work, "S", SearchLimit), true};
    if (lat_side.letter == nullptr) lat_side = {FindFirstNoCase(work, "N", SearchLimit), false};
    if (lon_side.letter == nullptr || lat_side.letter == nullptr) return entry;

    *lon_side.letter = '\0';
    *lat_side.letter = '\0';

    entry.refusal = EntryWithoutNumber;
    const char* lon_text = NumberText(work, lon_side.letter, false);
    if (lon_text == nullptr) return entry;
    entry.lon = SignedValue(lon_text, lon_side.negative);
    const char* lat_text = NumberText(work, lat_side.letter, false);
    if (lat_text == nullptr) return entry;
    entry.lat = SignedValue(lat_text, lat_side.negative);
    entry.refusal = IsEnterablePosition(entry.lon, entry.lat) ? EntryRead : EntryOutOfRange;
    return entry;
}

MemoryEntry ReadMemoryEntry(const char* text)
{
    MemoryEntry entry = {};
    entry.refusal = EntryTooShortOrLong;
    char work[WorkSize];
    const size_t length = CopyEntry(work, text);
    if (length < 2 || length > MemoryEntryLength) return entry;

    char* keyword = FindFirstNoCase(work, "current", SearchLimit);
    if (keyword != nullptr) {
        *keyword = '\0';  // what stands before the keyword is the name
        entry.at_current_position = true;
    } else {
        // The last letters count, so letters inside the name do not.
        entry.refusal = EntryWithoutHemispheres;
        const Hemisphere lat_side = LaterLetter(work, "N", "S");
        const Hemisphere lon_side = LaterLetter(work, "E", "W");
        if (lon_side.letter == nullptr || lat_side.letter == nullptr) return entry;
        *lon_side.letter = '\0';
        *lat_side.letter = '\0';

        // Each number is the word before its letter; the blank before that
        // word is cut, which ends the name there.
        entry.refusal = EntryWithoutNumber;
        char* lon_text = NumberText(work, lon_side.letter, true);
        if (lon_text == nullptr) return entry;
        entry.lon = SignedValue(lon_text, lon_side.negative);
        if (lon_text != work) lon_text[-1] = '\0';
        char* lat_text = NumberText(work, lat_side.letter, true);
        if (lat_text == nullptr) return entry;
        entry.lat = SignedValue(lat_text, lat_side.negative);
        if (lat_text != work) lat_text[-1] = '\0';
    }

    char* const name = entry.name;
    for (int i = 0; i < MemoryEntryNameSize - 1 && work[i] != '\0'; ++i) name[i] = work[i];
    TrimText(name, 0);
    name[MemoryNameLength] = '\0';
    entry.refusal = EntryWithoutName;
    if (strlen(name) < 2) return entry;
    // The settings file keeps one item a line: a line break inside a name
    // would cut it there and turn the rest into items of its own, and the
    // host's reader drops a `;` and all after it as a comment.
    entry.refusal = EntryNameBreaksSettings;
    if (strpbrk(name, "\r\n;") != nullptr) return entry;
    // The craft's position is asked for by the caller, and tested then.
    if (entry.at_current_position) {
        entry.refusal = EntryRead;
        return entry;
    }
    entry.refusal = IsEnterablePosition(entry.lon, entry.lat) ? EntryRead : EntryOutOfRange;
    return entry;
}
