// The memory page: header lines, rows in sevenths of the height, centred
// slot lines, "empty" and "Unnamed".
#include <math.h>
#include <string.h>

#include <string>

#include "tests/display/display_fixture.h"

namespace {

// Checks the text of the memory page by drawing it on a recording surface and reading back the
// recorded texts in order. Index 0 is left unchecked, 1 to 4 are the header, 5 is the way back and
// 6 to 9 are the four slots. The slots live in the shared MemoryPositions table, which tests
// change before drawing, so the expected built-in entries hold only while that table has its
// starting contents.
class MemoryPage : public DisplayTest {
protected:
    // A new instance starts with MemoryPage 0, so the page has to be switched on before drawing.
    MFDTarvik* OpenMemoryPage(DWORD width, DWORD height)
    {
        MFDTarvik* display = Open(width, height, PutVessel("Lander", VesselState()));
        display->MemoryPage = 1;
        return display;
    }
    static void SetSlot(int slot, const char* name, double lon, double lat)
    {
        MemoryPosition& memory = MemoryPositions[slot];
        // strncpy writes no terminator when the name fills the whole count, and it leaves later
        // bytes alone. Clearing the array first removes the rest of an earlier, longer name.
        memset(memory.name, 0, sizeof memory.name);
        strncpy(memory.name, name, MemoryNameLength);
        memory.lon = lon;
        memory.lat = lat;
    }
};

TEST_F(MemoryPage, RowsFollowTheHeightInSevenths)
{
    // The row step is the height divided by 7 in whole pixels: 1024 gives 146, so the slots follow
    // the back line at 281 + 146 = 427, then 573, 719 and 865. The centre is cut as well, 301
    // giving 150.
    const struct {
        DWORD width, height;
        int back;
        int slots[4];
        int centre;
    } cases[] = {
        {512, 1024, 281, {427, 573, 719, 865}, 256},
        {256, 256, 69, {105, 141, 177, 213}, 128},
        {301, 700, 193, {293, 393, 493, 593}, 150},
    };
    for (const auto& c : cases) {
        RecordingSurface surface = Draw(OpenMemoryPage(c.width, c.height), 16);
        const std::vector<SurfaceOp> texts = surface.Texts();
        // Stops the test here if a text is missing, because the fixed indices below would
        // otherwise read past the vector.
        ASSERT_EQ(texts.size(), 10u);
        // Whole-number division: widths 512, 256 and 301 give margins of 4, 2 and 2.
        const int left = static_cast<int>(c.width / 128);
        const char* const header[] = {
            "Permanent storage for 4 positions",
            "Format is 'Name(16 chars) Lon Lat'",
            "Ex: 'Brighton/Moon 33.438W 41.118N'",
            "Write 'Name current' for current pos",
        };
        for (int row = 0; row < 4; ++row) {
            const SurfaceOp& op = texts[row + 1];
            EXPECT_EQ(op.text, header[row]);
            EXPECT_EQ(op.args[0], left);
            EXPECT_EQ(op.args[1], 16 * (row + 1));
            EXPECT_EQ(op.colour, 0x00FF00u);
            EXPECT_EQ(op.align, 0);
        }
        EXPECT_EQ(texts[5].text, "Back to Tarvik");
        EXPECT_EQ(texts[5].args[0], left);
        EXPECT_EQ(texts[5].args[1], c.back) << c.height;
        EXPECT_EQ(texts[5].colour, 0x00FF00u);
        for (int slot = 0; slot < 4; ++slot) {
            const SurfaceOp& op = texts[6 + slot];
            EXPECT_EQ(op.args[0], c.centre) << c.width;
            EXPECT_EQ(op.args[1], c.slots[slot]) << c.height;
            EXPECT_EQ(op.colour, 0xAAAAAAu);
            EXPECT_EQ(op.align, 1);
        }
    }
}

TEST_F(MemoryPage, TheBuiltInSlots)
{
    RecordingSurface surface = Draw(OpenMemoryPage(512, 1024));
    const std::vector<SurfaceOp> texts = surface.Texts();
    ASSERT_EQ(texts.size(), 10u);
    // A negative longitude is shown without its sign and with W, a positive latitude with N. \xB0
    // is the degree sign in the single-byte Windows character set.
    EXPECT_EQ(texts[6].text, "Brighton/Moon 33.438\xB0W 41.118\xB0N");
    EXPECT_EQ(texts[7].text, "Olympus/Mars 135.430\xB0W 12.740\xB0N");
    EXPECT_EQ(texts[8].text, "Canaveral/Earth 80.675\xB0W 28.519\xB0N");
    EXPECT_EQ(texts[9].text, "Edwards/Earth 117.899\xB0W 34.910\xB0N");
}

TEST_F(MemoryPage, SlotLines)
{
    // The limits lie just beyond 180 and 90 degrees: 180.009 is still shown, 180.01 is empty. NaN
    // must count as out of range although every ordering comparison with it is false. Zero takes W
    // and S, so E and N need a value above zero. The literals are split before E because E is a
    // hex digit and would be read as part of the \xB0 escape.
    const struct {
        const char* name;
        double lon, lat;
        const char* line;
    } cases[] = {
        {"Edge", 180, 90, "Edge 180.000\xB0" "E 90.000\xB0N"},
        {"Edge", -180, -90, "Edge 180.000\xB0W 90.000\xB0S"},
        {"Edge", 180.009, -90.009, "Edge 180.009\xB0" "E 90.009\xB0S"},
        {"Far", 180.01, 0, "empty"},
        {"Far", -180.01, 0, "empty"},
        {"Far", 0, 90.01, "empty"},
        {"Far", 0, -90.01, "empty"},
        {"Odd", NAN, 0, "empty"},
        {"Odd", 0, NAN, "empty"},
        {"Odd", INFINITY, 0, "empty"},
        {"", 1.5, -2.5, "Unnamed 1.500\xB0" "E 2.500\xB0S"},
        {"A", 1.5, -2.5, "A 1.500\xB0" "E 2.500\xB0S"},
        {"Sixteen chars ok", 0, 0, "Sixteen chars ok 0.000\xB0W 0.000\xB0S"},
    };
    for (const auto& c : cases) {
        SetSlot(2, c.name, c.lon, c.lat);
        RecordingSurface surface = Draw(OpenMemoryPage(512, 1024));
        ASSERT_EQ(surface.Texts().size(), 10u);
        // Slot 2 is text 6 + 2.
        EXPECT_EQ(surface.Texts()[8].text, c.line) << c.name << " " << c.lon << " " << c.lat;
        // The other slots are untouched.
        EXPECT_EQ(surface.Texts()[7].text, "Olympus/Mars 135.430\xB0W 12.740\xB0N");
    }
}

TEST_F(MemoryPage, ANameIsShownWithAtMost16Characters)
{
    MemoryPosition& memory = MemoryPositions[0];
    // Fills the whole array with no terminator, so reading the name as a C string would run on
    // into whatever follows it.
    memcpy(memory.name, "Seventeen chars!+trailer", sizeof memory.name);  // no zero at all
    memory.lon = 1;
    memory.lat = 2;
    RecordingSurface surface = Draw(OpenMemoryPage(512, 1024));
    EXPECT_EQ(surface.Texts()[6].text, "Seventeen chars! 1.000\xB0" "E 2.000\xB0N");
    // Drawing changes the table itself: the reference sees the zero written after the sixteenth
    // character.
    EXPECT_EQ(memory.name[16], 0);
}

TEST_F(MemoryPage, AnEmptySlotIsLeftAsItIs)
{
    MemoryPosition& memory = MemoryPositions[3];
    memcpy(memory.name, "Seventeen chars!+trailer", sizeof memory.name);
    // 500 is outside the longitude limit, which makes the slot empty whatever its name holds.
    memory.lon = 500;
    memory.lat = 0;
    RecordingSurface surface = Draw(OpenMemoryPage(512, 1024));
    EXPECT_EQ(surface.Texts()[9].text, "empty");
    // The unterminated name must survive byte for byte, so the cut at 16 characters may happen
    // only once the position has been accepted.
    EXPECT_EQ(memcmp(memory.name, "Seventeen chars!+trailer", sizeof memory.name), 0);
}

}  // namespace
