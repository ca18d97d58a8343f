// Windows-1252 to UTF-8 and back, for the host that draws and types UTF-8.
#include <iconv.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "text/text.h"

namespace {

std::string ToUtf8(const std::string& bytes, int size = 4096)
{
    std::string out(static_cast<size_t>(size > 0 ? size : 1), '\x7F');
    int written = Windows1252ToUtf8(bytes.data(), static_cast<int>(bytes.size()), &out[0], size);
    return out.substr(0, static_cast<size_t>(written));
}

std::string ToWindows1252(const std::string& utf8, int size = 4096)
{
    std::string out(static_cast<size_t>(size > 0 ? size : 1), '\x7F');
    int written = Utf8ToWindows1252(utf8.c_str(), &out[0], size);
    return out.substr(0, static_cast<size_t>(written));
}

// The C library's conversion of one byte, empty when it has none.
std::string LibraryUtf8(unsigned char byte)
{
    iconv_t conversion = iconv_open("UTF-8", "CP1252");
    if (conversion == reinterpret_cast<iconv_t>(-1)) return "";
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* in_at = in;
    char* out_at = out;
    size_t in_left = 1, out_left = sizeof out;
    size_t result = iconv(conversion, &in_at, &in_left, &out_at, &out_left);
    iconv_close(conversion);
    if (result == static_cast<size_t>(-1)) return "";
    return std::string(out, static_cast<size_t>(out_at - out));
}

std::string Hex(const std::string& bytes)
{
    std::string text;
    char piece[4];
    for (unsigned char byte : bytes) {
        snprintf(piece, sizeof piece, "%02X ", byte);
        text += piece;
    }
    return text;
}

}  // namespace

// Every byte as the C library converts it; the five bytes it leaves out
// stand for the C1 controls of the same value. Each comes back unchanged.
TEST(Encoding, EveryByteAndBack)
{
    const unsigned char unassigned[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (int value = 1; value < 256; ++value) {
        const unsigned char byte = static_cast<unsigned char>(value);
        const std::string one(1, static_cast<char>(byte));
        std::string expected = LibraryUtf8(byte);
        for (unsigned char control : unassigned) {
            if (byte == control) expected = std::string{static_cast<char>(0xC2), static_cast<char>(byte)};
        }
        ASSERT_FALSE(expected.empty()) << "no reference for byte " << value;
        EXPECT_EQ(Hex(ToUtf8(one)), Hex(expected)) << "byte " << value;
        EXPECT_EQ(Hex(ToWindows1252(ToUtf8(one))), Hex(one)) << "byte " << value;
    }
}

TEST(Encoding, DisplayLines)
{
    EXPECT_EQ(ToUtf8("Target: 33.438\xB0W 41.118\xB0N"), "Target: 33.438\u00B0W 41.118\u00B0N");
    EXPECT_EQ(ToUtf8("Tarvik\x92s"), "Tarvik\u2019s");
    EXPECT_EQ(ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3)) << "a length, not a terminator, ends it";
}

// A short buffer takes whole characters only, always terminated.
TEST(Encoding, BoundsKeepWholeCharacters)
{
    const struct {
        const char* text;
        int size;
        const char* expected;
    } cases[] = {
        {"A\xB0", 4, "A\u00B0"},
        {"A\xB0", 3, "A"},
        {"A\x80", 4, "A"},  // the euro sign takes three bytes
        {"AB", 1, ""},
        {"AB", 0, ""},
    };
    for (const auto& c : cases) {
        char out[8];
        memset(out, 'x', sizeof out);
        int written = Windows1252ToUtf8(c.text, static_cast<int>(strlen(c.text)), out, c.size);
        EXPECT_EQ(written, static_cast<int>(strlen(c.expected))) << c.text << " in " << c.size;
        if (c.size > 0) {
            EXPECT_STREQ(out, c.expected) << c.text << " in " << c.size;
        } else {
            EXPECT_EQ(out[0], 'x') << "nothing written into no room";
        }
    }
    char out[3];
    EXPECT_EQ(Utf8ToWindows1252("abcdef", out, sizeof out), 2);
    EXPECT_STREQ(out, "ab");
}

// Typed text the module cannot show becomes '?', a character at a time; a
// byte that is not well-formed UTF-8 is one '?' of its own.
TEST(Encoding, TypedTextBack)
{
    const struct {
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"12.5\u00B0E 7.25\u00B0N", "12.5\xB0" "E 7.25\xB0N"},
        {"Caf\u00E9 \u20AC", "Caf\xE9 \x80"},
        {"\u4E2D1", "?1"},           // not in Windows-1252
        {"\U0001F600x", "?x"},       // four bytes, one character
        {"\xC3", "?"},               // cut short
        {"\xC0\xAF", "??"},          // an overlong form
        {"\xED\xA0\x80", "???"},     // a surrogate
        {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(ToWindows1252(c.utf8)), Hex(c.expected)) << "typed " << Hex(c.utf8);
    }
}
