// The module's pages drawn on the raster surface at 512 x 512, through the
// host as the `png` command draws them: what a pilot must be able to see.
#include <string.h>

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "display/display.h"
#include "module/module.h"
#include "pictures/pictures.h"
#include "sim/sim.h"
#include "storage/storage.h"
#include "tests/pictures/pixels.h"

namespace {

const int kSide = 512;
const int kLine = 23;  // the host font's line on a 512 display: (512 * 9) / 200
const int kTextLeft = 4;

const DWORD kWhite = 0xFFFFFF, kGreen = 0x00FF00, kRed = 0x0000FF, kLightGrey = 0xDDDDDD, kDarkGrey = 0x555555,
            kSlotGrey = 0xAAAAAA, kBarGreen = 0x00BB00, kBarAmber = 0x00BBFF, kBarRed = 0x0000FF, kGrid = 0x007800,
            kTargetPen = 0x0AFF0A, kVectorPen = 0x00E4FF;

// Row n of the host font's text grid, across the whole width.
Box Row(int first, int last = -1)
{
    if (last < 0) last = first;
    return Box{0, first * kLine, kSide - 1, (last + 1) * kLine - 1};
}

class PagePictures : public ::testing::Test {
protected:
    sim::Host& host = sim::Host::Get();
    std::ostringstream output;

    void SetUp() override
    {
        memcpy(saved_memory_, MemoryPositions, sizeof saved_memory_);
        ResetModuleState();
        host.Reset();
        host.SetOutput(&output);
        host.SetPngWriter(sim::FramedPngWriter(host));
        std::string error;
        int result = 0;
        ASSERT_TRUE(host.StartLinked(&InitModule, &ExitModule, result, error)) << error;
    }
    void TearDown() override
    {
        std::string error;
        if (host.Started()) host.Stop(error);
        host.SetPngWriter(nullptr);
        host.SetOutput(nullptr);
        host.Reset();
        memcpy(MemoryPositions, saved_memory_, sizeof saved_memory_);
    }

    // A display of a lander on the Moon; keys as the `vessel` command takes them.
    sim::Display* OpenLander(const std::string& keys)
    {
        std::string error;
        sim::Vessel* vessel = host.MakeVessel("Lander", error);
        EXPECT_NE(vessel, nullptr) << error;
        vessel->state.body = "Moon";
        std::istringstream words(keys);
        std::string word;
        while (words >> word) {
            const size_t eq = word.find('=');
            EXPECT_TRUE(sim::SetVesselKey(vessel->state, word.substr(0, eq), word.substr(eq + 1), error)) << error;
        }
        sim::Display* display = host.OpenDisplay(kSide, kSide, *vessel, error);
        EXPECT_NE(display, nullptr) << error;
        return display;
    }
    void Press(sim::Display* display, DWORD key) { EXPECT_TRUE(host.PressKey(*display, key)); }

    RasterImage Screen(sim::Display* display)
    {
        return ImageOf(sim::SharedRenderer().RenderScreen(
            kSide, kSide, [&](DrawSurface& surface) { host.Draw(*display, surface); }));
    }

private:
    MemoryPosition saved_memory_[MemoryPositionCount];
};

// The title is white at the top left of every page.
void ExpectTitle(const RasterImage& image)
{
    const Box title = InkBox(image, Near(kWhite), Row(0));
    ASSERT_FALSE(title.empty());
    EXPECT_NEAR(title.left, kTextLeft, 2);
    EXPECT_GT(title.right - title.left, 40) << "six characters";
    EXPECT_TRUE(InkBox(image, Near(kWhite), Box{0, kLine, kSide - 1, kSide - 1}).empty()) << "white only in the title";
}

// The colour of each text row, read from its fully covered pixels; 0 for
// an empty row (black is drawn nowhere).
void ExpectRowColours(const RasterImage& image, const DWORD (&colours)[20])
{
    for (int row = 1; row < 20; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        EXPECT_EQ(BrightestIn(image, Row(row)), RgbOf(colours[row]));
        if (colours[row]) {
            EXPECT_LT(InkBox(image, NotBlack, Row(row)).right, kSide - kTextLeft) << "the line fits";
        }
    }
}

TEST_F(PagePictures, WelcomePage)
{
    const RasterImage image = Screen(OpenLander(""));
    ExpectTitle(image);
    const DWORD L = kLightGrey, D = kDarkGrey;
    const DWORD rows[20] = {0, 0, kGreen, 0, 0, L, L, L, L, L, L, L, L, L, 0, D, D, D, 0, 0};
    ExpectRowColours(image, rows);
}

TEST_F(PagePictures, LowResolutionWarningPage)
{
    host.SetCockpitMode(3);
    const RasterImage image = Screen(OpenLander(""));
    ExpectTitle(image);
    const DWORD G = kGreen;
    const DWORD rows[20] = {0, 0, 0, kRed, G, G, G, G, G, 0, G, G, G, G, 0, 0, 0, 0, 0, 0};
    ExpectRowColours(image, rows);
}

TEST_F(PagePictures, MemoryPageCentresTheSlots)
{
    sim::Display* display = OpenLander("");
    Press(display, OAPI_KEY_M);
    const RasterImage image = Screen(display);
    ExpectTitle(image);
    const Box help = InkBox(image, Near(kGreen), Row(1, 4));
    EXPECT_EQ(help.top / kLine, 1);
    EXPECT_LT(help.right, kSide - kTextLeft) << "the help lines fit the width";
    // Slot k's line lies at sevenths of the height: 73 x (k + 1.93).
    for (int slot = 1; slot <= 4; ++slot) {
        SCOPED_TRACE(slot);
        const int top = static_cast<int>(73 * (slot + 1.93));
        const Box line = InkBox(image, Near(kSlotGrey, 4), Box{0, top, kSide - 1, top + kLine - 1});
        ASSERT_FALSE(line.empty());
        EXPECT_NEAR((line.left + line.right + 1) / 2, kSide / 2, 4);
        EXPECT_GT(line.left, kTextLeft);
    }
}

TEST_F(PagePictures, LandingDisplay)
{
    // Descending at 2.5 m/s at 120 m: the caution colour.
    sim::Display* display = OpenLander("lon=-33.4 lat=41.1 alt=120 vu=-2.5 ve=3 vn=1 heading=30");
    Press(display, OAPI_KEY_5);  // memory slot 1 as the target
    const RasterImage image = Screen(display);
    ExpectTitle(image);
    const MFDTarvik& mfd = *static_cast<MFDTarvik*>(display->instance);

    // The altitude bar: green from the bottom of its gauge up to log10(120).
    // (Inside the gauge only: the green labels' antialiased edges come near
    // the bar's colour.)
    const int top = static_cast<int>(mfd.GaugeTop()), bottom = static_cast<int>(mfd.GaugeBottom());
    const int alt_left = static_cast<int>(mfd.AltGaugeBox.left), alt_right = static_cast<int>(mfd.AltGaugeBox.right);
    const Box alt_bar = InkBox(image, Near(kBarGreen), Box{alt_left, top, alt_right, bottom});
    ASSERT_FALSE(alt_bar.empty());
    EXPECT_NEAR(alt_bar.bottom, bottom, 2);
    EXPECT_NEAR(alt_bar.top, bottom - 2.079 * mfd.AltScale, 3);

    // The vertical-speed bar: amber from the zero line down to 2.5 m/s.
    const int vs_left = static_cast<int>(mfd.VsGaugeBox.left), vs_right = static_cast<int>(mfd.VsGaugeBox.right);
    const Box vs_bar = InkBox(image, Near(kBarAmber), Box{vs_left, top, vs_right, bottom});
    ASSERT_FALSE(vs_bar.empty());
    EXPECT_NEAR(vs_bar.top, mfd.PlanAxisH.y0, 2);
    EXPECT_NEAR(vs_bar.bottom, mfd.PlanAxisH.y0 + 2.5 * mfd.VsDownScale, 3);
    EXPECT_TRUE(InkBox(image, Near(kBarRed, 40)).empty());

    // Every ring is drawn where its box says: grid ink at 45 degrees on each
    // ring, away from the axes.
    for (const LayoutBox* ring : {&mfd.RingBoxOuter, &mfd.RingBox60, &mfd.RingBox40, &mfd.RingBox20}) {
        const double cx = (ring->left + ring->right) / 2, cy = (ring->top + ring->bottom) / 2;
        const double r = (ring->right - ring->left) / 2 - 0.5;
        const int x = static_cast<int>(cx - r * 0.7071), y = static_cast<int>(cy + r * 0.7071);
        SCOPED_TRACE(testing::Message() << "ring of radius " << r);
        EXPECT_GT(CountPixels(image, Near(kGrid, 60), Box{x - 2, y - 2, x + 2, y + 2}), 0);
        EXPECT_EQ(CountPixels(image, Near(kGrid, 60), Box{x + 4, y - 8, x + 8, y - 4}), 0) << "inside the ring";
    }
    EXPECT_GT(CountPixels(image, Near(kTargetPen, 20), Box{0, 0, kSide - 1, kSide - 1}), 20) << "target line";
    EXPECT_GT(CountPixels(image, Near(kVectorPen, 20), Box{0, 0, kSide - 1, kSide - 1}), 20) << "velocity vector";
    // The readouts fit in the band above the plan view.
    EXPECT_LT(InkBox(image, Near(kGreen), Box{0, 0, kSide - 1, 3 * kLine}).bottom, mfd.PlanTop);
}

TEST_F(PagePictures, ThePngCommandDrawsTheFramedDisplay)
{
    sim::Display* display = OpenLander("");
    const std::string path = testing::TempDir() + "pages_test_welcome.png";
    ASSERT_TRUE(sim::RunCommand(host, "png " + path)) << output.str();
    EXPECT_NE(output.str().find("png " + path), std::string::npos);

    RasterImage picture;
    ASSERT_TRUE(ReadPng(path, picture));
    const sim::FrameLayout layout = sim::LayoutFrame(kSide, kSide);
    ASSERT_EQ(picture.width, layout.width);
    ASSERT_EQ(picture.height, layout.height);
    // The screen inside the frame is the plain screen.
    const RasterImage screen = Screen(display);
    int differing = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (picture.At(layout.screen_x + x, layout.screen_y + y) != screen.At(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
    // Labels on the main page's three buttons, none on the others.
    for (int button = 0; button < 12; ++button) {
        SCOPED_TRACE(button);
        const int x = layout.ButtonX(button), y = layout.ButtonY(button);
        const Box face = {x + 2, y + 2, x + layout.button_width - 3, y + layout.button_height - 3};
        const int label_ink = CountPixels(picture, Near(0xE8E8E8, 24), face);
        if (button < 3) {
            EXPECT_GT(label_ink, 10);
        } else {
            EXPECT_EQ(label_ink, 0);
        }
    }
}

}  // namespace
