// The draw entry: title, low-resolution decision, page order, the warning
// and welcome pages, PutText and ToPixel.
#include <limits.h>
#include <math.h>
#include <stdio.h>

#include <ostream>
#include <sstream>
#include <string>

#include "tests/display/display_fixture.h"

namespace {

// Draws displays on a recording surface and compares the recorded operations with the page, rows,
// places and colours expected. What a draw shows depends on the instance's own fields and on
// shared state, the low-resolution switch and the host's cockpit mode, so tests set these before
// they draw. Where it matters which host calls the module makes, the host's log is sent to a
// string and searched. The last tests check pixel conversion, the choice of surface slots by host
// version, and that both sets of slots give the same drawing.
const DWORD White = 0xFFFFFF;
const DWORD Green = 0x00FF00;
// Colours carry red in the lowest byte and blue in the highest of the three, the reverse of the
// usual web notation.
const DWORD Red = 0x0000FF;
const DWORD LightGrey = 0xDDDDDD;
const DWORD DarkGrey = 0x555555;

// One text from each page that the other three do not draw, so finding it tells which page was
// chosen.
const char* const WarningMarker = "Warning MFD in Low resolution !";
const char* const MemoryMarker = "Permanent storage for 4 positions";
const char* const WelcomeMarker = "Welcome to Tarvik MFD";
const char* const LandingMarker = "Target: ";

struct PageCase {
    const char* what;
    int dont_warn;
    DWORD height;
    int cockpit;
    int memory_page;
    double lon, lat;
    const char* page;
    int low_res_warning;
};

// Stands for a coordinate not yet given, far outside any longitude or latitude. Either one at this
// value is enough for the welcome page. NAN compares unequal to it, which is why a target of NAN
// still gets the landing display.
const double NoTarget = 9999;

// Together the rows fix the order of the decisions: the warning first, then the memory page, then
// the welcome page without a target, and last the landing display. The warning needs all three of
// switch off, height below 1024 and cockpit mode 3; rows that lack one of them show that it stays
// away.
const PageCase PageCases[] = {
    {"1023 high in cockpit mode 3 warns", 0, 1023, 3, 0, NoTarget, NoTarget, WarningMarker, 1},
    {"1024 high does not warn", 0, 1024, 3, 0, NoTarget, NoTarget, WelcomeMarker, 0},
    {"the switch silences the warning", 1, 1023, 3, 0, NoTarget, NoTarget, WelcomeMarker, 0},
    {"cockpit mode 1 does not warn", 0, 256, 1, 0, NoTarget, NoTarget, WelcomeMarker, 0},
    {"cockpit mode 2 does not warn", 0, 256, 2, 0, NoTarget, NoTarget, WelcomeMarker, 0},
    {"the warning comes before the memory page", 0, 256, 3, 1, NoTarget, NoTarget, WarningMarker, 1},
    {"the warning comes before the landing display", 0, 256, 3, 0, 10, 20, WarningMarker, 1},
    {"the memory page needs no target", 0, 1024, 3, 1, NoTarget, NoTarget, MemoryMarker, 0},
    {"the memory page comes before the landing display", 0, 1024, 1, 1, 10, 20, MemoryMarker, 0},
    {"no longitude is enough for the welcome page", 0, 1024, 1, 0, NoTarget, 20, WelcomeMarker, 0},
    {"no latitude is enough for the welcome page", 0, 1024, 1, 0, 10, NoTarget, WelcomeMarker, 0},
    {"a target gives the landing display", 0, 1024, 1, 0, 10, 20, LandingMarker, 0},
    {"a target that is not a number is still a target", 0, 1024, 1, 0, NAN, NAN, LandingMarker, 0},
    {"the landing display in a low window, no warning", 0, 256, 1, 0, -33.4375, 41.1184069, LandingMarker, 0},
};

// GoogleTest finds this by the argument's namespace and prints the case's name on a failure, where
// it would otherwise print raw bytes.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.what; }

// DisplayTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PageChoice : public DisplayTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageChoice, TitleThenExactlyTheDuePage)
{
    const PageCase& c = GetParam();
    DontWarnLowRes = c.dont_warn;
    SetCockpitMode(c.cockpit);
    MFDTarvik* display = Open(512, c.height, PutVessel("Lander", VesselState()));
    display->MemoryPage = c.memory_page;
    display->TargetLon = c.lon;
    display->TargetLat = c.lat;

    RecordingSurface surface = Draw(display);
    ASSERT_FALSE(surface.Texts().empty());
    const SurfaceOp title = surface.Texts()[0];
    EXPECT_EQ(title.text, "Tarvik");
    // Arguments are x, y and length in bytes: 512 / 128 gives x 4, and the title has 6 bytes.
    EXPECT_EQ(title.args, (std::vector<int>{4, 0, 6}));
    EXPECT_EQ(title.colour, White);
    EXPECT_EQ(display->LowResWarning, c.low_res_warning);
    // This compares pointers, not characters. It works because the table holds these same marker
    // constants; a page written there as a literal of its own might never match.
    for (const char* page : {WarningMarker, MemoryMarker, WelcomeMarker, LandingMarker})
        EXPECT_EQ(surface.HasText(page), page == c.page) << page;
    EXPECT_NE(CurrentSurface, nullptr);
}

INSTANTIATE_TEST_SUITE_P(DrawEntry, PageChoice, ::testing::ValuesIn(PageCases));

TEST_F(DisplayTest, TheWarningIsDecidedAnewOnEveryDraw)
{
    SetCockpitMode(3);
    MFDTarvik* display = Open(512, 512, PutVessel("Lander", VesselState()));
    EXPECT_TRUE(Draw(display).HasText(WarningMarker));
    SetCockpitMode(1);
    EXPECT_TRUE(Draw(display).HasText(WelcomeMarker));
    EXPECT_EQ(display->LowResWarning, 0);
    SetCockpitMode(3);
    DontWarnLowRes = 1;
    EXPECT_TRUE(Draw(display).HasText(WelcomeMarker));
}

// The switch and the height are looked at first: the host's cockpit mode is
// asked only when neither of them settles the question.
TEST_F(DisplayTest, TheCockpitModeIsAskedOnlyWhenTheSwitchAndHeightLeaveItOpen)
{
    const struct {
        int dont_warn;
        DWORD height;
        bool asked;
    } cases[] = {{0, 1023, true}, {1, 1023, false}, {0, 1024, false}, {1, 256, false}, {0, 256, true}};
    SetCockpitMode(3);
    sim::Host& host = sim::Host::Get();
    for (const auto& c : cases) {
        DontWarnLowRes = c.dont_warn;
        MFDTarvik* display = Open(512, c.height, PutVessel("Lander", VesselState()));
        // Attached only after the display is made, so the log holds the calls of the draw and none
        // from the constructor.
        std::ostringstream calls;
        host.SetOutput(&calls);
        host.SetLogging(true);
        Draw(display);
        host.SetLogging(false);
        // The stream ends with this pass of the loop, so the host must let go of it first.
        host.SetOutput(nullptr);
        EXPECT_EQ(calls.str().find("oapiCockpitMode") != std::string::npos, c.asked)
            << c.dont_warn << " " << c.height << "\n" << calls.str();
    }
}

TEST_F(DisplayTest, ANullSurfaceDrawsNothingAndKeepsTheLastDecision)
{
    SetCockpitMode(3);
    MFDTarvik* display = Open(512, 512, PutVessel("Lander", VesselState()));
    RecordingSurface surface;
    ASSERT_TRUE(display->DrawDisplay(&surface));
    ASSERT_EQ(display->LowResWarning, 1);

    // In this mode a new decision would clear the warning. That it stays 1 shows that the null
    // draw returned before deciding.
    SetCockpitMode(1);
    EXPECT_TRUE(display->DrawDisplay(nullptr));
    EXPECT_EQ(display->LowResWarning, 1);
    // The last draw's surface is still the one texts go to.
    const size_t texts = surface.Texts().size();
    PutText(0, 0, "after");
    EXPECT_EQ(surface.Texts().size(), texts + 1);
}

TEST_F(DisplayTest, PutTextNeedsASurfaceAndPassesTheByteLength)
{
    PutText(1, 2, "nowhere");  // no surface yet: nothing happens

    RecordingSurface surface;
    HostSurface host_surface;
    host_surface.Attach(&surface);
    CurrentSurface = &host_surface;
    // Four characters of one byte each, two of them above ASCII: the length passed is 4, and the
    // negative x goes through unchanged.
    PutText(-3, 7, "a\xB0\x92z");
    ASSERT_EQ(surface.Texts().size(), 1u);
    EXPECT_EQ(surface.Texts()[0].args, (std::vector<int>{-3, 7, 4}));
    EXPECT_EQ(surface.Texts()[0].text, "a\xB0\x92z");
}

struct Row {
    int row;
    DWORD colour;
    std::string text;
};

// The expected line is built from the build constants, so the tests hold on whatever day the
// module is built. Month and day are padded to two digits: 2020, 12 and 14 give 20201214.
std::string VersionLine()
{
    char line[64];
    snprintf(line, sizeof line, "Version: %04d%02d%02d by Quendel", static_cast<int>(BuildYear),
             static_cast<int>(BuildMonth), static_cast<int>(BuildDay));
    return line;
}

// Title and rows, in order: row n at y = n * line height, x = TextLeft.
void ExpectRows(const RecordingSurface& surface, int text_left, int line_height, const std::vector<Row>& rows)
{
    const std::vector<SurfaceOp> texts = surface.Texts();
    // The title comes first, hence one text more than rows and the i + 1 below. A wrong count
    // leaves this helper before an index can run past the end, but the calling test goes on.
    ASSERT_EQ(texts.size(), rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const SurfaceOp& op = texts[i + 1];
        EXPECT_EQ(op.text, rows[i].text);
        EXPECT_EQ(op.args[0], text_left) << rows[i].text;
        EXPECT_EQ(op.args[1], rows[i].row * line_height) << rows[i].text;
        EXPECT_EQ(op.args[2], static_cast<int>(rows[i].text.size())) << rows[i].text;
        EXPECT_EQ(op.colour, rows[i].colour) << rows[i].text;
    }
}

TEST_F(DisplayTest, TheWelcomePageRowsUseOnlyTheLow16BitsOfTheCharacterSize)
{
    // 300 wide: Unit 2.34375, so the text starts at x 2.
    MFDTarvik* display = Open(300, 1024, PutVessel("Lander", VesselState()));
    // The low half, 0x0011, is a line height of 17, so row 2 is expected at y 34. Were the high
    // half used too, the rows would land far below.
    RecordingSurface surface = Draw(display, 0x7FFF0011);
    ExpectRows(surface, 2, 17,
               {
                   {2, Green, "Welcome to Tarvik MFD"},
                   {5, LightGrey, "Information: "},
                   {6, LightGrey, "The Tarvik system uses an"},
                   {7, LightGrey, "Optical Navigation system (OpNav)"},
                   {8, LightGrey, "similar to Voyager 2\x92s Deep Space"},
                   {9, LightGrey, "Positioning System (DPS)."},
                   {10, LightGrey, "It has three EECAM periscopes with"},
                   {11, LightGrey, "+/- 80 degrees azimuth, +/- 40 "},
                   {12, LightGrey, "degrees elevation, and 10 micro rad"},
                   {13, LightGrey, "IFOV resolution."},
                   {15, DarkGrey, VersionLine()},
                   {16, DarkGrey, "Settings: Config/MFD/TarvikMFD.cfg"},
                   {17, DarkGrey, "Manual: Doc/TarvikMFD.md"},
               });
    EXPECT_EQ(surface.Texts()[4].text.size(), 33u);
    // The text pages keep the surface's own font and alignment.
    for (const SurfaceOp& op : surface.ops) {
        EXPECT_EQ(op.font, nullptr);
        EXPECT_EQ(op.align, 0);
    }
}

// Lines start at the unit (width / 128) cut to a whole pixel, never rounded.
TEST_F(DisplayTest, TheLeftEdgeIsTheUnitTruncated)
{
    // Widths lie on both sides of a whole unit: 383 / 128 is 2.99 and gives 2, while 384 / 128
    // gives 3.
    const struct {
        DWORD width;
        int left;
    } cases[] = {{255, 1}, {300, 2}, {383, 2}, {384, 3}, {1024, 8}};
    for (const auto& c : cases) {
        RecordingSurface surface = Draw(Open(c.width, 1024, PutVessel("Lander", VesselState())));
        for (const SurfaceOp& op : surface.Texts()) EXPECT_EQ(op.args[0], c.left) << c.width << " " << op.text;
    }
}

TEST_F(DisplayTest, TheVersionLineCarriesTheBuildDateInEightDigits)
{
    const std::string line = VersionLine();
    ASSERT_EQ(line.size(), strlen("Version: 20201214 by Quendel"));
    // atoi stops at the space after the eight digits, so only the date is read.
    const int date = atoi(line.c_str() + strlen("Version: "));
    EXPECT_EQ(date, BuildYear * 10000 + BuildMonth * 100 + BuildDay);
    EXPECT_GE(BuildYear, 2020);
}

TEST_F(DisplayTest, TheWarningPageRows)
{
    SetCockpitMode(3);
    MFDTarvik* display = Open(1024, 1023, PutVessel("Lander", VesselState()));
    RecordingSurface surface = Draw(display, 20);
    ExpectRows(surface, 8, 20,
               {
                   {3, Red, "Warning MFD in Low resolution !"},
                   {4, Green, "Exit to the launchpad"},
                   {5, Green, "1 click 'Extra' button"},
                   {6, Green, "2 '+Instruments and Panels'"},
                   {7, Green, "3 'MFD Parameter Configuration'"},
                   {8, Green, "4 select '1024x1024' parameter"},
                   {10, Green, "OR"},
                   {11, Green, "Click 'CUR' button if you want to"},
                   {12, Green, "keep this low resolution (low end"},
                   {13, Green, "PC ?)"},
               });
}

// An instance made without a vessel must never reach a vessel query: the
// host's call log shows every call the module makes.
TEST_F(DisplayTest, AnInertInstanceDrawsOnlyVesselFreePages)
{
    // Attached before the first instance is made, so that a vessel query from a constructor would
    // show as well.
    std::ostringstream calls;
    sim::Host& host = sim::Host::Get();
    host.SetOutput(&calls);
    host.SetLogging(true);
    SetCockpitMode(3);
    MFDTarvik* display = Open(512, 1024, nullptr);
    // With a vessel this target would bring the landing display; without one the welcome page has
    // to stand in for it.
    display->TargetLon = 10;
    display->TargetLat = 20;
    RecordingSurface welcome = Draw(display);
    display->MemoryPage = 1;
    RecordingSurface memory = Draw(display);
    MFDTarvik* low = Open(512, 256, nullptr);
    low->TargetLon = 10;
    low->TargetLat = 20;
    RecordingSurface warning = Draw(low);
    host.SetLogging(false);
    host.SetOutput(nullptr);

    EXPECT_EQ(welcome.Texts()[0].text, "Tarvik");
    EXPECT_TRUE(welcome.HasText(WelcomeMarker));
    EXPECT_FALSE(welcome.HasText(LandingMarker));
    EXPECT_TRUE(memory.HasText(MemoryMarker));
    EXPECT_TRUE(warning.HasText(WarningMarker));
    EXPECT_EQ(calls.str().find("VESSEL::"), std::string::npos) << calls.str();
    EXPECT_EQ(calls.str().find("error"), std::string::npos) << calls.str();
    // Finding a call that must be there proves the log was recording, without which the absences
    // above would mean nothing.
    EXPECT_NE(calls.str().find("oapiCockpitMode"), std::string::npos) << calls.str();
}

TEST(ToPixel, TruncatesTowardZeroAndSaturatesWhatNoIntHolds)
{
    const double huge = 1e300;
    // The limit is taken from the function itself, so the cases check only that both signs meet
    // it; its size is bounded at the end.
    const int high = ToPixel(INFINITY);
    // Converting NAN or a number out of range to int is undefined in C++, so these need an answer
    // of their own: 0 for NAN, the limit for the rest. 2147483647 would fit an int but gives the
    // limit too, as that lies lower.
    struct {
        double value;
        int pixel;
    } cases[] = {
        {0.0, 0},         {-0.0, 0},      {2.9, 2},           {-2.9, -2},         {0.99999, 0},
        {511.5, 511},     {-1e-300, 0},   {65535.0, 65535},   {2147483647.0, high}, {-2147483649.0, -high},
        {huge, high},     {-huge, -high}, {INFINITY, high},   {-INFINITY, -high}, {NAN, 0},
        {-NAN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ToPixel(c.value), c.pixel) << c.value;
    // Beyond any display, with room left for a few pixels more.
    EXPECT_GE(high, 1 << 24);
    EXPECT_LE(high, INT_MAX - (1 << 24));
}

}  // namespace

TEST(HostRelease, TheVersionChoosesTheSurfaceSlots)
{
    const struct {
        int version;
        bool slots_2024;
    } cases[] = {{160828, false}, {239999, false}, {240000, true}, {240901, true}, {260315, true}, {0, false}};
    for (const auto& c : cases) EXPECT_EQ(HostHas2024Surface(c.version), c.slots_2024) << c.version;
}

// What a recording holds, one line an operation.
std::string Describe(const RecordingSurface& surface)
{
    // Fonts are left out of the text, so recordings that differ only in font compare equal.
    std::string text;
    for (const SurfaceOp& op : surface.ops) {
        text += op.kind + " " + op.text;
        for (int value : op.args) text += " " + std::to_string(value);
        text += " colour " + std::to_string(op.colour) + " align " + std::to_string(op.align) + "\n";
    }
    return text;
}

TEST_F(DisplayTest, TheSameDrawThroughEitherReleasesSlots)
{
    VesselState state;
    state.alt = 1500;
    state.vu = -20;
    MFDTarvik* display = OpenWithTarget(state, 0.01, 0.02);
    sim::Host& host = sim::Host::Get();
    RecordingSurface through_2016, through_2024;
    ASSERT_TRUE(sim::slot::UpdateSurface(display, through_2016));

    host.PlayRelease(2024);
    // The host's release and this flag change together: one sets the slots the host offers, the
    // other those the module calls.
    SurfaceHas2024Slots = true;
    const bool drawn = sim::slot::UpdateSurface(display, through_2024);
    // Both are put back before the result is checked, because a failed ASSERT_TRUE leaves the test
    // at once and later tests would run with the 2024 slots.
    host.PlayRelease(2016);
    SurfaceHas2024Slots = false;
    ASSERT_TRUE(drawn);

    // Polygons show that the landing display was really drawn, so the comparison below is not
    // between two empty recordings.
    EXPECT_GT(through_2016.OfKind("polygon").size(), 0u) << Describe(through_2016);
    EXPECT_EQ(Describe(through_2016), Describe(through_2024));
}
