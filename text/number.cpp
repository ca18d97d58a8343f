// Reading a number from text by the same rules on every platform.
//
// The C libraries read numbers differently beyond plain decimals: one takes
// "inf", "nan" and hexadecimal numbers, another a 'd' as the exponent's
// letter. The module finds the number's extent itself, by C's rules for
// decimals, infinities and NaNs, and has the C library convert only that
// plain decimal text. msvcrt's strtod may still differ from glibc's in the
// last bit of rare inputs.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "text/text.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// True when text begins with word (lower case), letters in either case.
bool StartsWithWord(const char* text, const char* word)
{
    for (size_t i = 0; word[i] != '\0'; ++i) {
        if (tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

// The length of the decimal number at text ([digits][.digits], at least one
// digit, then an exponent when one follows), 0 when there is none.
size_t DecimalLength(const char* text)
{
    size_t length = 0, digits = 0;
    while (IsDigit(text[length])) ++length, ++digits;
    if (text[length] == '.') {
        ++length;
        while (IsDigit(text[length])) ++length, ++digits;
    }
    if (digits == 0) return 0;
    if (text[length] == 'e' || text[length] == 'E') {
        size_t exponent = length + 1;
        if (text[exponent] == '+' || text[exponent] == '-') ++exponent;
        if (IsDigit(text[exponent])) {
            while (IsDigit(text[exponent])) ++exponent;
            length = exponent;
        }
    }
    return length;
}

}  // namespace

double ReadNumber(const char* text, const char** end)
{
    const char* p = text;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';

    double value = 0;
    const char* after = nullptr;
    if (StartsWithWord(p, "inf")) {
        after = p + (StartsWithWord(p, "infinity") ? 8 : 3);
        value = __builtin_inf();
    } else if (StartsWithWord(p, "nan")) {
        after = p + 3;
        if (*after == '(') {  // nan(chars): letters, digits and underscores
            const char* q = after + 1;
            while (isalnum(static_cast<unsigned char>(*q)) || *q == '_') ++q;
            if (*q == ')') after = q + 1;
        }
        value = __builtin_nan("");
    } else if (const size_t length = DecimalLength(p)) {
        after = p + length;
        // Only the number's own text reaches the C library: what follows it
        // (a 'd', an 'x' after a zero) could make a library read on.
        char copy[1024];
        if (length < sizeof copy) {
            memcpy(copy, p, length);
            copy[length] = '\0';
            value = strtod(copy, nullptr);
        } else {
            // Longer than any line a host hands over: read in place, where
            // the libraries also differ when a 'd' follows the last digit.
            value = strtod(p, nullptr);
        }
    } else {
        if (end != nullptr) *end = text;  // no number: nothing read
        return 0;
    }
    if (end != nullptr) *end = after;
    return negative ? -value : value;
}
