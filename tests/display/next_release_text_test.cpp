// Every text the display draws reads the same in the host's next release as
// in the 2016 and 2024 releases. The next release's Direct3D 9 surface takes
// a Text call's bytes as UTF-8 when they are valid UTF-8 (and draws each
// character as its Latin-1 byte, '?' beyond), and otherwise the whole
// NUL-terminated string as Windows-1252, whatever the length passed; the
// releases draw the length's bytes as Windows-1252. A text goes wrong there
// when its length is shorter than its string, or when its Windows-1252 bytes
// happen to be valid UTF-8.
#include <math.h>
#include <string.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/display/display_fixture.h"

namespace {

// One character of valid UTF-8 at text (as Windows' strict reading takes it:
// no overlong forms, no surrogates, nothing beyond U+10FFFF): its byte count,
// or 0 when the bytes there are not one.
int Utf8Character(const unsigned char* text, int left, unsigned* code)
{
    const unsigned lead = text[0];
    int count = 0;
    unsigned least = 0;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2, least = 0x80, *code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3, least = 0x800, *code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4, least = 0x10000, *code = lead & 0x07;
    } else {
        return 0;
    }
    if (count > left) return 0;
    for (int i = 1; i < count; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        *code = (*code << 6) | (text[i] & 0x3F);
    }
    if (*code < least || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) return 0;
    return count;
}

// The bytes the next release's Direct3D 9 surface draws for Text(text, length).
std::string NextReleaseDraws(const char* text, int length)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    std::string drawn;
    // A length of 0 or less is no valid UTF-8 to it either.
    bool valid = length > 0;
    for (int i = 0; valid && i < length;) {
        unsigned code = 0;
        const int count = Utf8Character(bytes + i, length - i, &code);
        if (count == 0) {
            valid = false;
            break;
        }
        drawn += static_cast<char>(code <= 0xFF ? code : '?');
        i += count;
    }
    return valid ? drawn : std::string(text);
}

// The bytes the 2016 and 2024 releases draw.
std::string ReleasesDraw(const char* text, int length) { return std::string(text, static_cast<size_t>(length)); }

// Both readings of every Text call.
class BothReadings : public drawing::OpSurface {
public:
    struct Reading {
        std::string releases, next;
    };
    std::vector<Reading> texts;

protected:
    DWORD Take(const drawing::Op& op) override
    {
        if (op.kind == drawing::OpKind::CharSize) return 16;
        if (op.kind != drawing::OpKind::Text || op.text == nullptr) return 0;
        texts.push_back({ReleasesDraw(op.text, op.length), NextReleaseDraws(op.text, op.length)});
        return 1;
    }
};

TEST(NextReleaseText, TheRuleShowsBothFaults)
{
    const struct {
        const char* text;
        int length;
        bool same;
    } cases[] = {
        {"Target: 12.500\xB0" "E 7.250\xB0N", 24, true},  // 0xB0 after a digit: not UTF-8, taken whole
        {"Voyager 2\x92s", 11, true},
        {"Rad Alt", 7, true},
        {"Rad Alt", 3, true},                     // ASCII is UTF-8: the length holds
        {"12.500\xB0" "E 7.250\xB0N", 7, false},  // not UTF-8: the whole string, not the 7 bytes
        {"Caf\xC3\xA9", 5, false},                // Windows-1252 "CafÃ©", valid UTF-8: drawn "Café"
        {"", 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextReleaseDraws(c.text, c.length) == ReleasesDraw(c.text, c.length), c.same) << c.text;
}

struct ShownCase {
    const char* what;
    std::function<void(MFDTarvik*)> set_up;
    DWORD height;
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.what; }

void SetSlot(int slot, const char* name, double lon, double lat)
{
    MemoryPosition& memory = MemoryPositions[slot];
    memset(memory.name, 0, sizeof memory.name);
    memcpy(memory.name, name, strnlen(name, MemoryNameLength));
    memory.lon = lon;
    memory.lat = lat;
}

const double NoTarget = 9999;

void Target(MFDTarvik* display, double lon, double lat)
{
    display->TargetLon = lon;
    display->TargetLat = lat;
}

// Names a pilot may store: Windows-1252 text, one whose bytes are valid
// UTF-8, one cut at the name's 16 characters, none.
void NamedSlots(MFDTarvik* display)
{
    SetSlot(0, "C\xF4te d'Azur", 10.5, 20.25);
    SetSlot(1, "Caf\xC3\xA9 \xE2\x82\xAC", -33.4375, 41.1184069);
    SetSlot(2, "Sixteen letters and more", 180, -90);
    SetSlot(3, "", 0, 0);
    display->MemoryPage = 1;
}

const ShownCase ShownCases[] = {
    {"the welcome page", [](MFDTarvik* d) { Target(d, NoTarget, NoTarget); }, 1024},
    {"the low-resolution warning", [](MFDTarvik* d) { Target(d, NoTarget, NoTarget); }, 256},
    {"the memory page", NamedSlots, 1024},
    {"the landing display", [](MFDTarvik* d) { Target(d, -33.4375, 41.1184069); }, 1024},
    {"a target that is not a number", [](MFDTarvik* d) { Target(d, NAN, NAN); }, 1024},
    {"a target beyond every range", [](MFDTarvik* d) { Target(d, 1e300, -1e300); }, 1024},
};

class NextReleaseShows : public DisplayTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(NextReleaseShows, WhatTheReleasesShow)
{
    const ShownCase& c = GetParam();
    SetCockpitMode(3);
    VesselState state;
    state.body = "Moon";
    state.alt = 100;
    state.bank = 90;  // with the attitude warning's lines
    MFDTarvik* display = Open(512, c.height, PutVessel("Lander", state));
    c.set_up(display);
    BothReadings surface;
    ASSERT_TRUE(display->DrawDisplay(&surface));
    ASSERT_GT(surface.texts.size(), 1u);
    for (const BothReadings::Reading& text : surface.texts) EXPECT_EQ(text.next, text.releases);
}

INSTANTIATE_TEST_SUITE_P(Display, NextReleaseShows, ::testing::ValuesIn(ShownCases));

}  // namespace
