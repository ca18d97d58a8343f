// Case-blind search and in-place trimming of typed text.
#include <ctype.h>
#include <string.h>

#include "text/text.h"

namespace {

// Bytes go through unsigned char: tolower of a negative char is undefined,
// and typed text may hold any byte (a degree sign, say).
bool SameLetter(char a, char b)
{
    return tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b));
}

// True when the whole pattern matches text from its start. The text's
// terminator matches no pattern byte, so a match never runs past it.
bool MatchesAt(const char* text, const char* pattern)
{
    for (int i = 0; pattern[i] != '\0'; ++i) {
        if (text[i] == '\0' || !SameLetter(text[i], pattern[i])) return false;
    }
    return true;
}

bool IsTrailingSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

}  // namespace

char* FindFirstNoCase(char* text, const char* pattern, int limit)
{
    if (text == nullptr || pattern == nullptr || pattern[0] == '\0') return nullptr;
    // The limit bounds where a match may start, not where it may end.
    for (int start = 0; start < limit && text[start] != '\0'; ++start) {
        if (MatchesAt(text + start, pattern)) return text + start;
    }
    return nullptr;
}

char* FindLastNoCase(char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr || pattern[0] == '\0') return nullptr;
    for (size_t start = strlen(text); start-- > 0;) {
        if (MatchesAt(text + start, pattern)) return text + start;
    }
    return nullptr;
}

char* TrimText(char* text, int mode)
{
    if (text == nullptr || text[0] == '\0') return nullptr;
    if (mode == 0 || mode == 1) {
        // The first character is left alone: a lone tab or line end stays.
        for (size_t i = strlen(text) - 1; i >= 1 && IsTrailingSpace(text[i]); --i) text[i] = '\0';
    }
    if ((mode == 0 || mode == 2) && text[0] == ' ') {
        size_t blanks = 0;
        while (text[blanks] == ' ') ++blanks;
        memmove(text, text + blanks, strlen(text + blanks) + 1);
    }
    return text;
}

size_t BoundedLength(const char* text, size_t limit)
{
    size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    return length;
}
