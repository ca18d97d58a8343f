// Coordinate text: case-blind search and trimming, number reading, the two
// typed-entry grammars of the input box, the display's readout formatters,
// and the encodings. Functions over values only.
#ifndef TARVIK_TEXT_TEXT_H
#define TARVIK_TEXT_TEXT_H

#include <stddef.h>

// ---- Formatting into fixed buffers -------------------------------------------

// printf's formatting of the conversions the module writes: %i of an int
// and %s with a width and (for %i) the 0 flag; %f and %g of a double with
// the 0 flag, a width, a precision and an l that means nothing. Any other
// directive is written as it stands and takes no argument. Doubles are
// written from their exact value, rounded to nearest with ties to even, so a
// text is the same on every platform (the GNU C library's). Writes at most
// size - 1 bytes and a terminator (nothing when size is 0); returns the
// length of the whole text.
int FormatText(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// ---- Search and trim ---------------------------------------------------------

// First occurrence of pattern in text, trying at most limit starting
// positions; null when none. Letters match either case.
char* FindFirstNoCase(char* text, const char* pattern, int limit);
// Last occurrence of pattern in text; null when none.
char* FindLastNoCase(char* text, const char* pattern);
// The number at the start of text, after blanks, as strtod reads it in the
// C locale: an optional sign, then a decimal number with an optional
// exponent, "inf", "infinity" or "nan" (in either case); no hexadecimal
// numbers. A number beyond a double's range is an infinity. Sets end just
// past the number, or to text with 0 when there is none.
double ReadNumber(const char* text, const char** end);
// The length of text, counting at most limit bytes.
size_t BoundedLength(const char* text, size_t limit);
// Mode 0: trailing white space, then leading blanks; 1: trailing only;
// 2: leading only. Null for a null or empty text.
char* TrimText(char* text, int mode);

// ---- Encodings ----------------------------------------------------------------

// The module's texts are Windows-1252 (the degree sign is 0xB0). For a host
// that draws UTF-8: length bytes of text as UTF-8 into out, whole characters
// only, at most size - 1 bytes and a terminator; returns the bytes written.
int Windows1252ToUtf8(const char* text, int length, char* out, int size);
// A typed UTF-8 text back to Windows-1252, '?' for a character it has not
// and for each byte that is not well-formed UTF-8; same bounds and result.
int Utf8ToWindows1252(const char* text, char* out, int size);

// ---- Typed entries -------------------------------------------------------

// Titles of the two input boxes, and the longest text each accepts.
extern const char* const TargetEntryTitle;
extern const char* const MemoryEntryTitle;
enum { TargetEntryLength = 30, MemoryEntryLength = 50 };

// A memory position's name keeps at most this many characters, typed or read
// from the settings file.
enum { MemoryNameLength = 16 };

// Why a typed entry was refused; EntryRead when it was not.
enum EntryRefusal {
    EntryRead,
    EntryTooShortOrLong,      // fewer than 2 characters, or more than the box's length
    EntryWithoutHemispheres,  // no N or S, or no E or W
    EntryWithoutNumber,       // a hemisphere letter without a number text of 2 characters
    EntryOutOfRange,          // beyond 180 degrees of longitude or 90 of latitude
    EntryWithoutName,         // a memory position's name of fewer than 2 characters
    EntryNameBreaksSettings,  // a line break or ';' in the name
};

// A typed target, in degrees.
struct TargetEntry {
    EntryRefusal refusal;
    double lon, lat;
};
// "33.438W 41.125N": two numbers, each followed by its hemisphere letter.
TargetEntry ReadTargetEntry(const char* text);

// A typed memory position: a name and two numbers, or a name and "current".
enum { MemoryEntryNameSize = 30 };
struct MemoryEntry {
    EntryRefusal refusal;
    // "current" was typed: lon and lat are not read, and the refusal speaks
    // of the name only. The caller takes the craft's position, and tests it
    // with IsEnterablePosition.
    bool at_current_position;
    char name[MemoryEntryNameSize];  // trimmed, at most MemoryNameLength characters
    double lon, lat;                 // degrees
};
MemoryEntry ReadMemoryEntry(const char* text);

// Within 180 degrees of longitude and 90 of latitude either way; a value
// that is not a number or is infinite is not.
bool IsEnterablePosition(double lon, double lat);

// ---- Readouts ----------------------------------------------------------------

enum { LonLatTextSize = 52, BearingTextSize = 52, MagnitudeTextSize = 100 };
extern char LonLatText[LonLatTextSize];
extern char BearingText[BearingTextSize];
extern char MagnitudeText[MagnitudeTextSize];

// "33.438°W 41.125°N" (degree sign 0xB0), into LonLatText.
const char* FormatLonLat(double lon, double lat);
// Radians as degrees 0..360 with one decimal, into BearingText.
const char* FormatBearing(double angle);
// Signed value with a scale letter and the unit, into MagnitudeText.
const char* FormatMagnitude(double value, const char* unit);

#endif
