// Text helpers: the trace escapes, number formats and script word splitting.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/sim.h"

namespace sim {

std::string Escape(const char* bytes, size_t length)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) {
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

std::string Quote(const char* text)
{
    if (text == nullptr) return "null";
    return "\"" + Escape(text, std::char_traits<char>::length(text)) + "\"";
}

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
    for (; precision < 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
        if (std::strtod(text, nullptr) == value) break;
    }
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
    if (exponent >= count - 1)
        fixed = digits + std::string(static_cast<size_t>(exponent - (count - 1)), '0');
    else if (exponent >= 0)
        fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
    else
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    const int magnitude = std::abs(exponent);
    const std::string scientific = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + "e" +
                                   (exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
    return (negative ? "-" : "") + (scientific.size() < fixed.size() ? scientific : fixed);
}

}  // namespace
#endif

std::string FormatDouble(double value)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
#ifdef __EMSCRIPTEN__
    return ShortestDouble(value);
#else
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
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
    return brush == nullptr ? "0" : "B" + std::to_string(brush->id);
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && IsBlank(line[i])) ++i;
        if (i >= n) return true;
        std::string word;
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

bool ParseInteger(const std::string& word, long long& value)
{
    if (word.empty()) return false;
    const char* begin = word.c_str();
    char* end = nullptr;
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
    return end != begin && *end == '\0';
}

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
    std::string text = line.substr(0, line.find('\0'));
    return TrimBlanks(text.substr(0, text.find(';')));
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

}  // namespace sim
