// Text helpers: the trace escapes, number formats and script word splitting.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/sim.h"

namespace sim {

// Quote wraps this result in double quotes, and SplitWords undoes the same escapes, so a printed
// text pasted into a script as a quoted word gives back its bytes. The length alone ends the loop,
// so a zero byte is written as \x00 rather than cutting the text short.
std::string Escape(const char* bytes, size_t length)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, because a byte from 0x80 up held in a signed char would be negative, fail the
        // range tests wrongly and index hex[] below its start.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c >= 0x20 && c <= 0x7E) {
            text += static_cast<char>(c);
        } else {
            text += "\\x";
            text += hex[c >> 4];
            text += hex[c & 15];
        }
    }
    return text;
}

// The text ends at its first zero byte. The word for a null pointer has no quotes, which keeps it
// apart from a real text "null".
std::string Quote(const char* text)
{
    if (text == nullptr) return "null";
    return "\"" + Escape(text, std::char_traits<char>::length(text)) + "\"";
}

// Takes the string's own size, so zero bytes inside it are kept, unlike in the pointer overload.
std::string Quote(const std::string& text)
{
    return "\"" + Escape(text.data(), text.size()) + "\"";
}

#ifdef __EMSCRIPTEN__
namespace {

// The web page's C++ library has no to_chars for doubles: the fewest digits
// that read back as the same value, laid out as to_chars lays them out
// (fixed or scientific, whichever is shorter; fixed on a tie).
std::string ShortestDouble(double value)
{
    char text[48];
    int precision = 1;
    // Tries 1 to 16 significant digits and stops at the first that reads back equal. 17 digits are
    // enough for any finite double, so that precision needs no test; 0.1 stops at once with 1e-01.
    for (; precision < 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    // Needed when the loop ran out: text then still holds the 16-digit attempt. After a break it
    // only writes the same text again.
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    const bool negative = text[0] == '-';
    const std::string scientific_text = text + (negative ? 1 : 0);
    const size_t e = scientific_text.find('e');
    const int exponent = std::atoi(scientific_text.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (scientific_text[i] != '.') digits += scientific_text[i];
    const int count = static_cast<int>(digits.size());
    std::string fixed;
    // The exponent places the point after the first digit. 1500 has digits 15 and exponent 3, so
    // two zeros are appended; 0.05 has digit 5 and exponent -2, so one zero goes between the point
    // and the digit.
    if (exponent >= count - 1)
        fixed = digits + std::string(static_cast<size_t>(exponent - (count - 1)), '0');
    else if (exponent >= 0)
        fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
    else
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    const int magnitude = std::abs(exponent);
    const std::string scientific = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + "e" +
                                   (exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
    // Strictly shorter, so that a tie stays fixed: 10000 and 1e+04 both take five characters and
    // give 10000, while 100000 gives 1e+05.
    return (negative ? "-" : "") + (scientific.size() < fixed.size() ? scientific : fixed);
}

}  // namespace
#endif

std::string FormatDouble(double value)
{
    // NaN and the infinities must be taken out first: ShortestDouble relies on finding an 'e' in
    // the printed text, and NaN never compares equal to itself. The sign of a NaN is dropped.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
#ifdef __EMSCRIPTEN__
    return ShortestDouble(value);
#else
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(buffer, result.ptr);
#endif
}

std::string FormatColour(DWORD colour)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(colour));
    return buffer;
}

std::string ResourceName(const oapi::Font* font)
{
    if (font == nullptr) return "0";
    return font->id == 0 ? "host" : "F" + std::to_string(font->id);
}

std::string ResourceName(const oapi::Pen* pen)
{
    if (pen == nullptr) return "0";
    return pen->id == 0 ? "host" : "P" + std::to_string(pen->id);
}

std::string ResourceName(const oapi::Brush* brush)
{
    // No host case here, since only the host's font and pen carry the number 0.
    return brush == nullptr ? "0" : "B" + std::to_string(brush->id);
}

namespace {

// Returns -1 for anything else; SplitWords checks both digits for that before combining them.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// CR counts as a blank so that a CRLF line ending does not stick to the last word.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

// On failure, words keeps those completed before the error; on success, error is left untouched. A
// blank line succeeds with no words.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && IsBlank(line[i])) ++i;
        if (i >= n) return true;
        std::string word;
        // A quote opens a quoted word only as its first character. Elsewhere quotes and
        // backslashes are ordinary text, so a"b c gives a"b and c. An empty pair of quotes yields
        // an empty word.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c != '\\') {
                    word += c;
                    ++i;
                    continue;
                }
                if (i + 1 >= n) {
                    error = "a backslash ends the line";
                    return false;
                }
                const char e = line[i + 1];
                if (e == '"' || e == '\\') {
                    word += e;
                    i += 2;
                } else if (e == 'x' && i + 3 < n && HexDigit(line[i + 2]) >= 0 && HexDigit(line[i + 3]) >= 0) {
                    // Exactly two digits are used: \x41 is 4 * 16 + 1 = 65, the letter A, and a
                    // further digit is plain text.
                    word += static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
                    i += 4;
                } else {
                    error = "bad escape \\" + std::string(1, e) + " in a quoted word";
                    return false;
                }
            }
            if (!closed) {
                error = "a quoted word has no closing quote";
                return false;
            }
            // After the closing quote only a blank or the end of the line may follow, so "a"b is
            // refused instead of becoming one word or two.
            if (i < n && !IsBlank(line[i])) {
                error = "a quoted word runs into other text";
                return false;
            }
        } else {
            while (i < n && !IsBlank(line[i])) word += line[i++];
        }
        words.push_back(word);
    }
}

// The base is chosen here rather than by strtoll, whose automatic mode would read 010 as octal 8;
// here it is 10. A minus may precede 0x, so -0x10 is -16. A non-empty word changes value even when
// the result is false.
bool ParseInteger(const std::string& word, long long& value)
{
    if (word.empty()) return false;
    const char* begin = word.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const bool negative_hex = word.size() > 3 && word[0] == '-' && word[1] == '0' && (word[2] == 'x' || word[2] == 'X');
    value = std::strtoll(begin, &end, hex || negative_hex ? 16 : 10);
    return errno == 0 && end != begin && *end == '\0';
}

bool ParseNumber(const std::string& word, double& value)
{
    if (word.empty()) return false;
    const char* begin = word.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    // Parsing must reach the end of the word: 1.5x stops at the x and fails, though value already
    // holds 1.5.
    return end != begin && *end == '\0';
}

// A final line feed adds no empty line, but an empty line between two line feeds is kept:
// "a\r\nb\n" gives a and b. A last line without a line feed keeps its CR.
std::vector<std::string> SplitLines(const std::string& content)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = content.size();
        std::string line = content.substr(start, end - start);
        if (!last && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string HostLine(const std::string& line)
{
    // When nothing is found, find returns npos and substr keeps the whole text. Trimming comes
    // last because removing the comment can expose blanks: "A = 1 ; note" becomes "A = 1".
    std::string text = line.substr(0, line.find('\0'));
    return TrimBlanks(text.substr(0, text.find(';')));
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, hence the casts for bytes from
        // 0x80 up.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

namespace {

// Windows-1252's bytes 0x80 to 0x9F, by the character each stands for (0 for
// the five bytes that code page leaves undefined).
const uint32_t Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
const uint32_t ReplacementCharacter = 0xFFFD;

// Writes at most three bytes, so code must be below 0x10000; the table and the replacement
// character keep to that. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string Windows1252ToUtf8(const char* bytes, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        // Bytes 0x20 to 0x7E and 0xA0 to 0xFF have the same number in Unicode and pass unchanged;
        // the branches below replace the others.
        uint32_t code = byte;
        if (byte < 0x20 || byte == 0x7F)
            code = ReplacementCharacter;
        else if (byte >= 0x80 && byte < 0xA0)
            code = Windows1252High[byte - 0x80] ? Windows1252High[byte - 0x80] : ReplacementCharacter;
        AppendUtf8(out, code);
    }
    return out;
}

std::string Utf8ToWindows1252(const std::string& utf8)
{
    std::string bytes;
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        uint32_t code = 0;
        size_t length = 0;
        if (lead < 0x80) {
            code = lead, length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F, length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F, length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07, length = 4;
        } else {
            ++i;  // a stray continuation byte or no lead at all
            continue;
        }
        bool whole = i + length <= utf8.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                whole = false;
                // Only the bytes before the mismatch are skipped, so the byte that broke the
                // sequence is read again as a possible lead: C3 41 drops C3 and keeps the A.
                length = k;
            } else {
                code = code << 6 | (next & 0x3F);
            }
        }
        if (!whole) {
            i += std::max<size_t>(1, std::min(length, utf8.size() - i));
            continue;
        }
        i += length;
        if (code >= 0x20 && code < 0x7F) {
            bytes += static_cast<char>(code);
        } else if (code >= 0xA0 && code <= 0xFF) {
            bytes += static_cast<char>(code);
        } else {
            // Searches the table backwards from character to byte: 0x20AC is entry 0 and gives
            // 0x80. Without the test for 0, a zero character would match each undefined entry and
            // add five bytes. A character with no entry adds nothing.
            for (int k = 0; k < 32; ++k)
                if (Windows1252High[k] != 0 && Windows1252High[k] == code) bytes += static_cast<char>(0x80 + k);
        }
    }
    return bytes;
}

}  // namespace sim
