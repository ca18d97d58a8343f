// Part of sim/sim.h: the text helpers that the trace, the call log, the
// scripts and the scenario and item readers share.
#ifndef TARVIK_SIM_TEXT_H
#define TARVIK_SIM_TEXT_H

#ifndef TARVIK_SIM_SIM_H
#error "include sim/sim.h, which includes this part in its place"
#endif

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

// A text's bytes as the trace writes them: 0x20 to 0x7E as they are except
// '"' and '\' (written \" and \\), every other byte \xHH (upper-case hex).
std::string Escape(const char* bytes, size_t length);
// "text" with the escapes above, or null for a null pointer.
std::string Quote(const char* text);
std::string Quote(const std::string& text);
// Shortest text that reads back as the same double.
std::string FormatDouble(double value);
// 0x and eight upper-case hex digits.
std::string FormatColour(DWORD colour);
// F1, P2, B3, or 0 for none.
std::string ResourceName(const oapi::Font* font);
std::string ResourceName(const oapi::Pen* pen);
std::string ResourceName(const oapi::Brush* brush);

// The module's 8-bit texts are Windows-1252. As UTF-8, for the raster's
// fonts: a control byte, and a byte the code page leaves undefined, as
// U+FFFD. Back from typed UTF-8, for the window's input box: a character the
// code page has no byte for, a control character and a byte that begins no
// whole character are dropped.
std::string Windows1252ToUtf8(const char* bytes, size_t length);
std::string Utf8ToWindows1252(const std::string& utf8);

// Splits a script line into words: blanks separate words; a double-quoted
// word may hold blanks and the escapes \" \\ \xHH. False, with a reason, on
// an unterminated quote or a bad escape.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);
// Decimal or 0x hex integer; false when the whole word is not one.
bool ParseInteger(const std::string& word, long long& value);
// A decimal number; false when the whole word is not one.
bool ParseNumber(const std::string& word, double& value);

// How the host reads its text files: a file's lines (a CR before a line
// feed goes with it, as in a text-mode stream); blanks and tabs off both
// ends, no other byte; a line as the host's item and scenario readers take
// it: a C string (up to a zero byte) without its `;` comment and outer
// blanks; and words compared without regard to case.
std::vector<std::string> SplitLines(const std::string& content);
std::string TrimBlanks(const std::string& text);
std::string HostLine(const std::string& line);
bool EqualNoCase(const std::string& a, const std::string& b);

}  // namespace sim

#endif
