// Coordinate text: case-blind search and trimming, the two typed-entry
// handlers of the input box, and the display's readout formatters.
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

// Input-box handlers; user_data is the MFDTarvik that opened the box.
// True when the entry was accepted and stored; a refusal changes nothing.
bool OnTargetEntry(void* ignored, char* text, void* user_data);
bool OnMemoryEntry(void* ignored, char* text, void* user_data);

// Titles of the two input boxes.
extern const char* const TargetEntryTitle;
extern const char* const MemoryEntryTitle;
enum { TargetEntryLength = 30, MemoryEntryLength = 50 };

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
