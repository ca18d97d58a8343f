// Coordinate text: case-blind search and trimming, the two typed-entry
// handlers of the input box, and the display's readout formatters.
#ifndef TARVIK_TEXT_TEXT_H
#define TARVIK_TEXT_TEXT_H

// ---- Search and trim ---------------------------------------------------------

// First occurrence of pattern in text, trying at most limit starting
// positions; null when none. Letters match either case.
char* FindFirstNoCase(char* text, const char* pattern, int limit);
// Last occurrence of pattern in text; null when none.
char* FindLastNoCase(char* text, const char* pattern);
// Mode 0: trailing white space, then leading blanks; 1: trailing only;
// 2: leading only. Null for a null or empty text.
char* TrimText(char* text, int mode);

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
