// Windows-1252, the module's own text bytes, to and from UTF-8, for a host
// that draws and types UTF-8.
#include "text/text.h"

namespace {

// The code points of the bytes 0x80 to 0x9F. The five bytes Windows-1252
// leaves unassigned stand for the C1 controls of the same value, as
// Windows' own conversion has them.
const unsigned short HighControlBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

unsigned CodePointOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) return HighControlBlock[byte - 0x80];
    return byte;
}

// The Windows-1252 byte of a code point; '?' for one it cannot show.
char ByteOf(unsigned code_point)
{
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) return static_cast<char>(code_point);
    for (int i = 0; i < 32; ++i) {
        if (HighControlBlock[i] == code_point) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// The length of the well-formed UTF-8 sequence at text (at most available
// bytes) and its code point; 0 when the bytes there are not one.
int DecodeUtf8(const unsigned char* text, int available, unsigned* code_point)
{
    unsigned char lead = text[0];
    int length = 0;
    unsigned value = 0, least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (length > available) return 0;
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (text[i] & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *code_point = value;
    return length;
}

}  // namespace

int Windows1252ToUtf8(const char* text, int length, char* out, int size)
{
    if (size <= 0) return 0;
    int written = 0;
    for (int i = 0; i < length; ++i) {
        unsigned code_point = CodePointOf(static_cast<unsigned char>(text[i]));
        char bytes[3];
        int count;
        if (code_point < 0x80) {
            bytes[0] = static_cast<char>(code_point), count = 1;
        } else if (code_point < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | (code_point >> 6));
            bytes[1] = static_cast<char>(0x80 | (code_point & 0x3F));
            count = 2;
        } else {
            bytes[0] = static_cast<char>(0xE0 | (code_point >> 12));
            bytes[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (code_point & 0x3F));
            count = 3;
        }
        if (written + count > size - 1) break;  // whole characters only
        for (int k = 0; k < count; ++k) out[written++] = bytes[k];
    }
    out[written] = '\0';
    return written;
}

int Utf8ToWindows1252(const char* text, char* out, int size)
{
    if (size <= 0) return 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    int available = static_cast<int>(BoundedLength(text, 1u << 20));
    int written = 0;
    for (int i = 0; i < available && written < size - 1;) {
        if (bytes[i] < 0x80) {
            out[written++] = static_cast<char>(bytes[i++]);
            continue;
        }
        unsigned code_point = 0;
        int length = DecodeUtf8(bytes + i, available - i, &code_point);
        if (length == 0) {  // a byte that begins no well-formed character
            out[written++] = '?';
            ++i;
            continue;
        }
        out[written++] = ByteOf(code_point);
        i += length;
    }
    out[written] = '\0';
    return written;
}
