// Formatting into fixed buffers, the same text on every platform.
//
// The C libraries of the module's platforms print doubles differently
// (exponent digits, digits past the 17th, ties), so the module writes its
// numbers itself: each double is expanded into its exact decimal digits,
// then rounded to nearest with ties to even, which is what the GNU C library
// prints in its default rounding mode.
#include <stdarg.h>
#include <stdint.h>
#include <string.h>

#include "text/text.h"

namespace {

// ---- A bounded writer that counts the whole length -----------------------

struct Output {
    char* out;
    size_t size;
    size_t length;  // every byte of the text so far, written or not

    void Put(char c)
    {
        if (out != nullptr && length + 1 < size) out[length] = c;
        ++length;
    }
    void Repeat(char c, long count)
    {
        for (long i = 0; i < count; ++i) Put(c);
    }
    void Write(const char* text, size_t count)
    {
        for (size_t i = 0; i < count; ++i) Put(text[i]);
    }
};

// ---- Exact decimal digits of a double --------------------------------------

// A finite value >= 0 as 0.d1d2d3... x 10^point, without leading or trailing
// zeros (no digits at all for zero). A double has at most 767 significant
// decimal digits, and its integer part at most 309.
enum { MaxDecimalDigits = 800 };

struct Decimal {
    char digits[MaxDecimalDigits];
    int count;
    int point;
};

void AppendDigit(Decimal& d, int digit)
{
    if (d.count == 0 && digit == 0) {
        --d.point;  // a leading zero of the fraction
        return;
    }
    if (d.count < MaxDecimalDigits) d.digits[d.count++] = static_cast<char>('0' + digit);
}

void TrimTrailingZeros(Decimal& d)
{
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

// Every division here is of 32-bit numbers: in the 32-bit Windows build a
// 64-bit one is a call of the C runtime's _aulldiv, which Wine's msvcrt.dll
// leaves unimplemented.
//
// A big integer as 16-bit limbs, least significant first: a double's integer
// part needs up to 1024 bits.
enum { MaxIntegerLimbs = 68 };

struct BigInteger {
    uint16_t limbs[MaxIntegerLimbs];
    int used;
};

// mantissa * 2^shift.
void MakeBigInteger(BigInteger& big, uint64_t mantissa, int shift)
{
    memset(big.limbs, 0, sizeof big.limbs);
    big.used = 0;
    for (int bit = 0; bit < 64 && (mantissa >> bit) != 0; ++bit) {
        if (((mantissa >> bit) & 1) == 0) continue;
        const int position = bit + shift;
        big.limbs[position / 16] = static_cast<uint16_t>(big.limbs[position / 16] | (1u << (position % 16)));
        if (position / 16 + 1 > big.used) big.used = position / 16 + 1;
    }
}

// Divides in place by divisor (at most 65535); returns the remainder.
uint32_t DivideSmall(BigInteger& big, uint32_t divisor)
{
    uint32_t remainder = 0;
    for (int i = big.used - 1; i >= 0; --i) {
        const uint32_t current = (remainder << 16) | big.limbs[i];
        big.limbs[i] = static_cast<uint16_t>(current / divisor);
        remainder = current % divisor;
    }
    while (big.used > 0 && big.limbs[big.used - 1] == 0) --big.used;
    return remainder;
}

// The decimal digits of mantissa * 2^shift, most significant first, after
// those already in d; returns how many were added.
int AppendInteger(Decimal& d, uint64_t mantissa, int shift)
{
    BigInteger big;
    MakeBigInteger(big, mantissa, shift);
    uint16_t groups[MaxDecimalDigits / 4 + 2];  // four digits each, least significant first
    int group_count = 0;
    while (big.used > 0) groups[group_count++] = static_cast<uint16_t>(DivideSmall(big, 10000));
    int added = 0;
    for (int g = group_count - 1; g >= 0; --g) {
        const char four[4] = {static_cast<char>('0' + groups[g] / 1000), static_cast<char>('0' + groups[g] / 100 % 10),
                              static_cast<char>('0' + groups[g] / 10 % 10), static_cast<char>('0' + groups[g] % 10)};
        for (int i = 0; i < 4; ++i) {
            if (added == 0 && four[i] == '0') continue;  // leading zeros of the top group
            d.digits[d.count++] = four[i];
            ++added;
        }
    }
    return added;
}

// Big fractions as 32-bit limbs: a double's fraction has at most 1074 bits.
enum { MaxLimbs = 36 };

void ExpandFraction(Decimal& d, uint64_t fraction, int bits)
{
    // fraction / 2^bits, as a fixed-point number filling whole limbs: each
    // multiplication by ten carries the next digit out of the top limb.
    const int limb_count = (bits + 31) / 32;
    uint32_t limbs[MaxLimbs] = {};
    const int shift = limb_count * 32 - bits;
    const int word = shift / 32, bit = shift % 32;
    const uint64_t low = fraction << bit;
    const uint64_t high = bit == 0 ? 0 : fraction >> (64 - bit);
    if (word < limb_count) limbs[word] = static_cast<uint32_t>(low);
    if (word + 1 < limb_count) limbs[word + 1] = static_cast<uint32_t>(low >> 32);
    if (word + 2 < limb_count) limbs[word + 2] = static_cast<uint32_t>(high);

    int lowest = 0;  // limbs below it are zero and stay zero
    while (lowest < limb_count && limbs[lowest] == 0) ++lowest;
    while (lowest < limb_count) {
        uint64_t carry = 0;
        for (int i = lowest; i < limb_count; ++i) {
            const uint64_t product = static_cast<uint64_t>(limbs[i]) * 10 + carry;
            limbs[i] = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        AppendDigit(d, static_cast<int>(carry));
        while (lowest < limb_count && limbs[lowest] == 0) ++lowest;
    }
}

void ExactDecimal(double value, Decimal& d)
{
    d.count = 0;
    d.point = 0;
    uint64_t bits = 0;
    memcpy(&bits, &value, sizeof bits);
    int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    if (exponent == 0) {
        exponent = 1;  // subnormal
    } else {
        mantissa |= uint64_t(1) << 52;
    }
    if (mantissa == 0) return;
    const int binary_exponent = exponent - 1075;  // value = mantissa * 2^binary_exponent
    if (binary_exponent >= 0) {
        d.point = AppendInteger(d, mantissa, binary_exponent);
    } else {
        const int fraction_bits = -binary_exponent;
        const uint64_t integer = fraction_bits >= 64 ? 0 : mantissa >> fraction_bits;
        const uint64_t fraction = fraction_bits >= 64 ? mantissa : mantissa & ((uint64_t(1) << fraction_bits) - 1);
        d.point = AppendInteger(d, integer, 0);
        ExpandFraction(d, fraction, fraction_bits);
    }
    TrimTrailingZeros(d);
}

// Keeps the first `keep` digits, rounding to nearest with ties to even.
void RoundDigits(Decimal& d, int keep)
{
    if (keep >= d.count) return;
    if (keep < 0) {  // below half a unit of the last place kept
        d.count = 0;
        return;
    }
    const char next = d.digits[keep];
    const bool more = d.count > keep + 1;  // the digits are trimmed: any is non-zero
    const bool odd = keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
    const bool up = next > '5' || (next == '5' && (more || odd));
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') --i;
        if (i < 0) {  // all nines, or nothing kept: the next power of ten
            d.digits[0] = '1';
            d.count = 1;
            ++d.point;
            return;
        }
        ++d.digits[i];
        d.count = i + 1;
    }
    TrimTrailingZeros(d);
}

char DigitAt(const Decimal& d, int index)
{
    return index >= 0 && index < d.count ? d.digits[index] : '0';
}

// ---- Conversions ----------------------------------------------------------

struct Directive {
    bool zero = false;
    int width = 0;
    int precision = -1;
    char conversion = 0;
};

// The body of a fixed-notation number: integer digits, point and fraction.
void EmitFixed(Output& out, const Decimal& d, int precision)
{
    if (d.point <= 0) {
        out.Put('0');
    } else {
        for (int i = 0; i < d.point; ++i) out.Put(DigitAt(d, i));
    }
    if (precision > 0) out.Put('.');
    for (int j = 0; j < precision; ++j) out.Put(DigitAt(d, d.point + j));
}

void EmitExponent(Output& out, const Decimal& d, int precision)
{
    out.Put(DigitAt(d, 0));
    if (precision > 0) out.Put('.');
    for (int j = 1; j <= precision; ++j) out.Put(DigitAt(d, j));
    out.Put('e');
    int exponent = d.count == 0 ? 0 : d.point - 1;
    out.Put(exponent < 0 ? '-' : '+');
    if (exponent < 0) exponent = -exponent;
    char text[8];
    int length = 0;
    for (; exponent != 0; exponent /= 10) text[length++] = static_cast<char>('0' + exponent % 10);
    while (length < 2) text[length++] = '0';
    while (length > 0) out.Put(text[--length]);
}

bool IsFinite(double magnitude)
{
    return magnitude == magnitude && magnitude <= 1.7976931348623157e308;
}

// The text of |value| in the conversion's notation, "nan" or "inf" when it
// is not finite.
void EmitFloatBody(Output& out, const Directive& directive, double magnitude)
{
    if (magnitude != magnitude) {
        out.Write("nan", 3);
        return;
    }
    if (!IsFinite(magnitude)) {
        out.Write("inf", 3);
        return;
    }
    Decimal d;
    ExactDecimal(magnitude, d);
    int precision = directive.precision < 0 ? 6 : directive.precision;
    if (directive.conversion == 'f') {
        RoundDigits(d, d.point + precision);
        EmitFixed(out, d, precision);
        return;
    }
    // g: the shorter notation for the exponent, without trailing zeros.
    if (precision == 0) precision = 1;
    RoundDigits(d, precision);
    const int exponent = d.count == 0 ? 0 : d.point - 1;
    if (exponent < precision && exponent >= -4) {
        int fraction = precision - 1 - exponent;
        const int significant = d.count - d.point;
        if (fraction > significant) fraction = significant > 0 ? significant : 0;
        EmitFixed(out, d, fraction);
    } else {
        int fraction = precision - 1;
        if (fraction > d.count - 1) fraction = d.count > 1 ? d.count - 1 : 0;
        EmitExponent(out, d, fraction);
    }
}

// What goes before a body of body_length bytes to fill the width: blanks
// before the sign, or zeros after it.
void EmitSignAndPadding(Output& out, const Directive& directive, const char* sign, size_t body_length, bool zero_pad)
{
    const size_t sign_length = strlen(sign);
    const long padding = directive.width > static_cast<long>(sign_length + body_length)
                             ? directive.width - static_cast<long>(sign_length + body_length)
                             : 0;
    if (!zero_pad) out.Repeat(' ', padding);
    out.Write(sign, sign_length);
    if (zero_pad) out.Repeat('0', padding);
}

void FormatFloat(Output& out, const Directive& directive, double value)
{
    uint64_t bits = 0;
    memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const double magnitude = negative ? -value : value;
    Output counter = {nullptr, 0, 0};
    EmitFloatBody(counter, directive, magnitude);
    EmitSignAndPadding(out, directive, negative ? "-" : "", counter.length, directive.zero && IsFinite(magnitude));
    EmitFloatBody(out, directive, magnitude);
}

void FormatInteger(Output& out, const Directive& directive, int value)
{
    // An int's magnitude fits 32 bits, so its digits need no 64-bit division.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char digits[12];  // least significant first
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    EmitSignAndPadding(out, directive, value < 0 ? "-" : "", static_cast<size_t>(length), directive.zero);
    while (length > 0) out.Put(digits[--length]);
}

void FormatString(Output& out, const Directive& directive, const char* text)
{
    if (text == nullptr) text = "(null)";
    EmitSignAndPadding(out, directive, "", strlen(text), false);
    out.Write(text, strlen(text));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Widths and precisions beyond this are held at it.
const long MaxWidth = 100000000;

int ReadNumber(const char*& p)
{
    long value = 0;
    while (IsDigit(*p)) {
        value = value * 10 + (*p - '0');
        if (value > MaxWidth) value = MaxWidth;
        ++p;
    }
    return static_cast<int>(value);
}

}  // namespace

namespace {

int FormatTextV(char* out, size_t size, const char* format, va_list args)
{
    Output output = {out, size, 0};
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            output.Put(*p);
            continue;
        }
        const char* const start = p++;
        Directive directive;
        if (*p == '0') {
            directive.zero = true;
            ++p;
        }
        directive.width = ReadNumber(p);
        if (*p == '.') {
            ++p;
            directive.precision = ReadNumber(p);
        }
        const bool long_modifier = *p == 'l';  // means nothing before f and g
        if (long_modifier) ++p;
        directive.conversion = *p;
        switch (*p) {
        case 'f':
        case 'g':
            FormatFloat(output, directive, va_arg(args, double));
            continue;
        case 'i':
            if (long_modifier || directive.precision >= 0) break;
            FormatInteger(output, directive, va_arg(args, int));
            continue;
        case 's':
            if (long_modifier || directive.precision >= 0) break;
            FormatString(output, directive, va_arg(args, const char*));
            continue;
        default:
            break;
        }
        // Any other directive is written as it stands and takes no argument.
        if (*p == '\0') --p;
        output.Write(start, static_cast<size_t>(p + 1 - start));
    }
    if (out != nullptr && size > 0) out[output.length < size ? output.length : size - 1] = '\0';
    return output.length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(output.length);
}

}  // namespace

int FormatText(char* out, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = FormatTextV(out, size, format, args);
    va_end(args);
    return length;
}
