// Case-blind search and in-place trimming.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "text/text.h"

namespace {

// Runs the case-blind searches and the in-place trim over tables of texts, plus null and empty
// input. Search results are pointers into the searched text, so they are turned into offsets
// before they are compared. Both kinds of test work on a local copy of the case's text, which
// shows whether a search changed it or a trim wrote beyond it.
const int NotFound = -1;

// The position of a search result in its text, or NotFound.
int PositionIn(const char* text, const char* found)
{
    // A non-null result has to point into this same text, or the subtraction has no meaning.
    return found == nullptr ? NotFound : static_cast<int>(found - text);
}

struct FindCase {
    const char* text;
    const char* pattern;
    // Counts the starting positions tried by the forward search; the backward search has no such
    // bound. With limit 2, "bcd" is found in "abcd" at 1 although the match ends beyond the limit,
    // but "c" in "abc" starts at 2 and is missed.
    int limit;
    int first;  // expected FindFirstNoCase position
    int last;   // expected FindLastNoCase position
};

void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << "text \"" << c.text << "\" pattern \"" << c.pattern << "\" limit " << c.limit;
}

class Find : public ::testing::TestWithParam<FindCase> {};

TEST_P(Find, FirstAndLastOccurrence)
{
    const FindCase& c = GetParam();
    char buffer[64];
    // Texts of 64 characters or more would be cut here and fail the comparison below.
    snprintf(buffer, sizeof buffer, "%s", c.text);
    EXPECT_EQ(PositionIn(buffer, FindFirstNoCase(buffer, c.pattern, c.limit)), c.first);
    EXPECT_EQ(PositionIn(buffer, FindLastNoCase(buffer, c.pattern)), c.last);
    EXPECT_STREQ(buffer, c.text) << "searching changed the text";
}

// An empty pattern finds nothing, not position 0. The pairs 0xD0 and 0xF0, and [ and {, differ by
// 0x20 just as A and a do, so folding by that bit alone would fail here.
INSTANTIATE_TEST_SUITE_P(
    Texts, Find,
    ::testing::Values(
        FindCase{"33.438w 41.125n", "W", 1024, 6, 6},
        FindCase{"Mars 12.5W 45.3N", "S", 1024, 3, 3},
        FindCase{"Mars 12.5W 45.3N 10S", "S", 1024, 3, 19},
        FindCase{"Seven Seas 10E 20N", "S", 1024, 0, 9},
        FindCase{"S", "s", 1024, 0, 0},
        FindCase{"s", "S", 1024, 0, 0},
        // The limit bounds the starting positions only.
        FindCase{"abc", "c", 2, NotFound, 2},
        FindCase{"abcd", "bcd", 2, 1, 1},
        FindCase{"abc", "a", 0, NotFound, 0},
        FindCase{"abc", "a", -5, NotFound, 0},
        // A match never runs past the terminator.
        FindCase{"abc", "cd", 1024, NotFound, NotFound},
        FindCase{"Home CURRENT", "current", 1024, 5, 5},
        FindCase{"Concurrent 33W 41N", "current", 1024, 3, 3},
        FindCase{"", "S", 1024, NotFound, NotFound},
        FindCase{"abc", "", 1024, NotFound, NotFound},
        FindCase{"abc", "x", 1024, NotFound, NotFound},
        // Only A to Z fold; other bytes match only themselves.
        FindCase{"10\xB0W", "\xB0", 1024, 2, 2},
        FindCase{"10\xD0W", "\xF0", 1024, NotFound, NotFound},
        FindCase{"[x]", "{", 1024, NotFound, NotFound}));

TEST(FindNull, NullTextOrPatternFindsNothing)
{
    char text[] = "abc";
    EXPECT_EQ(FindFirstNoCase(nullptr, "a", 1024), nullptr);
    EXPECT_EQ(FindFirstNoCase(text, nullptr, 1024), nullptr);
    EXPECT_EQ(FindLastNoCase(nullptr, "a"), nullptr);
    EXPECT_EQ(FindLastNoCase(text, nullptr), nullptr);
}

TEST(Find, EveryByteValueIsSafeAndMatchesOnlyItsOwnCase)
{
    // Each byte from 1 to 255 after an x: the x is found only for X.
    for (int byte = 1; byte < 256; ++byte) {
        char text[3] = {'x', static_cast<char>(byte), '\0'};
        char pattern[2] = {static_cast<char>(byte), '\0'};
        // If the byte is itself x or X, both positions match, and the backward search must still
        // give 1 while the forward one gives 0. Where char is signed, bytes from 128 up reach the
        // search as negative values.
        EXPECT_EQ(PositionIn(text, FindLastNoCase(text, pattern)), 1) << byte;
        EXPECT_EQ(PositionIn(text, FindFirstNoCase(text, pattern, 1024)), byte == 'x' || byte == 'X' ? 0 : 1) << byte;
        if (byte >= 'a' && byte <= 'z') {
            char upper[2] = {static_cast<char>(byte - 'a' + 'A'), '\0'};
            EXPECT_EQ(PositionIn(text, FindFirstNoCase(text, upper, 1024)), byte == 'x' ? 0 : 1) << byte;
        }
    }
}

struct TrimCase {
    const char* text;
    // 0 trims both ends, 1 the end, 2 the front; other values, negative ones included, trim
    // nothing.
    int mode;
    const char* result;
};

void PrintTo(const TrimCase& c, std::ostream* os)
{
    *os << "mode " << c.mode << " on \"" << c.text << "\"";
}

class Trim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trim, TrimsInPlace)
{
    const TrimCase& c = GetParam();
    char buffer[64];
    // The filler shows stray writes: bytes after the original terminator must still be Z once the
    // text is trimmed.
    memset(buffer, 'Z', sizeof buffer);
    snprintf(buffer, sizeof buffer, "%s", c.text);
    const size_t size = strlen(c.text) + 1;
    // The same address comes back even when leading blanks go, so the remaining text has to move
    // to the front of the buffer.
    EXPECT_EQ(TrimText(buffer, c.mode), buffer);
    EXPECT_STREQ(buffer, c.result);
    // The text never grows past its own buffer.
    for (size_t i = size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'Z') << i;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Trim,
    ::testing::Values(TrimCase{"  Moon base \t\r\n", 0, "Moon base"},
                      TrimCase{"  x  ", 1, "  x"},
                      TrimCase{"  x  ", 2, "x  "},
                      TrimCase{"  x  ", 3, "  x  "},
                      TrimCase{"  x  ", -1, "  x  "},
                      TrimCase{" ", 0, ""},
                      TrimCase{"   ", 0, ""},
                      // The first character is never trimmed from the end,
                      // and only blanks lead.
                      TrimCase{"\t", 0, "\t"},
                      TrimCase{"\n", 0, "\n"},
                      TrimCase{"\r", 0, "\r"},
                      TrimCase{"\t x \t", 0, "\t x"},
                      TrimCase{" \tx", 0, "\tx"},
                      TrimCase{"x\xB0 ", 0, "x\xB0"},
                      TrimCase{"33.438", 0, "33.438"}));

TEST(TrimNull, NullOrEmptyTextGivesNullAndChangesNothing)
{
    EXPECT_EQ(TrimText(nullptr, 0), nullptr);
    char empty[4] = {'\0', ' ', 'y', '\0'};
    EXPECT_EQ(TrimText(empty, 0), nullptr);
    // Compares four bytes, because a string comparison would stop at the leading terminator and
    // miss a change behind it.
    EXPECT_EQ(memcmp(empty, "\0 y", 4), 0);
}

}  // namespace
