// The raster surface read back pixel by pixel: colours, shapes, text
// placement and the code page.
#include <string.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "pictures/pictures.h"
#include "tests/pictures/pixels.h"

namespace {

using sim::RasterSurface;
using sim::Rgb;

// Each test gets a new 240 x 160 surface with nothing selected. The surface keeps pointers to the
// selected pen, brush and font instead of copies, so those objects must live as long as anything
// is drawn with them.
class RasterTest : public ::testing::Test {
protected:
    // Host text as large as on a 480 pixel display, to have whole pixels of ink.
    void SetUp() override { surface.SetHostLineHeight(20); }

    RasterSurface surface{240, 160};

    // Style 1 draws a visible line and style 0 none.
    oapi::Pen MakePen(DWORD colour, int width = 1, int style = 1)
    {
        oapi::Pen pen;
        pen.style = style;
        pen.width = width;
        pen.colour = colour;
        return pen;
    }
    oapi::Brush MakeBrush(DWORD colour)
    {
        oapi::Brush brush;
        brush.colour = colour;
        return brush;
    }
    // The length is passed explicitly, so the text needs no terminator. Its bytes are read in the
    // Windows-1252 code page.
    void DrawText(int x, int y, const std::string& text) { surface.Text(x, y, text.data(), static_cast<int>(text.size())); }
};

// One host colour and the picture colour it must become, whichever tool draws it.
struct ColourCase {
    DWORD host_colour;  // 0x00BBGGRR
    Rgb expected;
};

TEST_F(RasterTest, ColoursAreReadRedInTheLowByte)
{
    const ColourCase cases[] = {
        {0x000000FF, {255, 0, 0}},
        {0x0000FF00, {0, 255, 0}},
        {0x00FF0000, {0, 0, 255}},
        {0x00BBFF00, {0, 255, 0xBB}},
        {0x0000E4FF, {255, 0xE4, 0}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.host_colour);
        // Clear comes first because it drops the selections, which still point at the previous
        // pass's pen and brush.
        surface.Clear();
        oapi::Pen pen = MakePen(c.host_colour);
        oapi::Brush brush = MakeBrush(c.host_colour);
        surface.SetPen(&pen);
        surface.Line(10, 10, 60, 10);
        EXPECT_EQ(surface.PixelAt(30, 10), c.expected) << "pen";
        surface.SetBrush(&brush);
        surface.Rectangle(10, 30, 60, 80);
        // The middle of the box is well away from its outline, so this reads the fill and not the
        // pen.
        EXPECT_EQ(surface.PixelAt(35, 55), c.expected) << "brush";
        surface.SetTextColor(c.host_colour);
        DrawText(100, 30, "MMMM");
        // Glyph edges are antialiased and darker, so only the brightest pixel shows the full text
        // colour. The region starts at x = 100, to the right of the line and the rectangle.
        EXPECT_EQ(BrightestIn(surface, {100, 30, 239, 159}), c.expected) << "text";
    }
}

TEST_F(RasterTest, OnePixelLinesCoverExactlyTheirPixels)
{
    oapi::Pen pen = MakePen(0x0000FF);
    surface.SetPen(&pen);
    surface.Line(10, 20, 50, 20);
    // Both end points are inked: from x = 10 to 50 is 41 pixels.
    EXPECT_EQ(InkBox(surface), (Box{10, 20, 50, 20}));
    EXPECT_EQ(surface.PixelAt(10, 20), (Rgb{255, 0, 0}));
    EXPECT_EQ(surface.PixelAt(50, 20), (Rgb{255, 0, 0}));

    surface.Clear();
    // Clear dropped the pen, so it has to be selected again before drawing.
    surface.SetPen(&pen);
    // MoveTo sets the starting point without ink, and each LineTo continues from where the last
    // one ended.
    surface.MoveTo(30, 40);
    surface.LineTo(30, 90);
    surface.LineTo(70, 90);
    EXPECT_EQ(InkBox(surface), (Box{30, 40, 70, 90}));
    EXPECT_EQ(surface.PixelAt(30, 90), (Rgb{255, 0, 0})) << "the corner of the two segments";
    // The pixel diagonally inside the corner stays black, so the joint is not thickened or
    // smeared.
    EXPECT_EQ(surface.PixelAt(31, 89), (Rgb{0, 0, 0}));
}

TEST_F(RasterTest, WithoutAPenTheHostPenDraws)
{
    surface.Line(10, 20, 50, 20);
    const DWORD colour = RasterSurface::DefaultPenColour;
    EXPECT_EQ(surface.PixelAt(30, 20), (Rgb{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                            static_cast<uint8_t>(colour >> 16)}));
    EXPECT_EQ(InkBox(surface), (Box{10, 20, 50, 20})) << "one pixel wide";
}

TEST_F(RasterTest, AnInvisiblePenDrawsNoOutline)
{
    // Style 0 is a selected pen that draws nothing, which differs from selecting no pen: then the
    // host's default pen draws.
    oapi::Pen none = MakePen(0x0000FF, 1, 0);
    surface.SetPen(&none);
    surface.Line(10, 20, 50, 20);
    surface.Rectangle(10, 40, 50, 80);
    EXPECT_TRUE(InkBox(surface).empty());

    oapi::Brush brush = MakeBrush(0x00FF00);
    surface.SetBrush(&brush);
    surface.Rectangle(10, 40, 50, 80);
    // Right and bottom are exclusive for a box, so corners 10 and 50 cover pixels 10 to 49. The
    // fill reaches the edge pixels that an outline would otherwise take.
    EXPECT_EQ(InkBox(surface), (Box{10, 40, 49, 79})) << "the fill alone covers the box";
    EXPECT_EQ(surface.PixelAt(10, 40), (Rgb{0, 255, 0}));
}

TEST_F(RasterTest, SelectionsReturnWhatWasSelectedBefore)
{
    oapi::Pen pen = MakePen(0x0000FF);
    oapi::Brush brush = MakeBrush(0x00FF00);
    oapi::Font font;
    // Each setter hands back the previous selection, which lets a caller restore it. Null means
    // that nothing was selected.
    EXPECT_EQ(surface.SetPen(&pen), nullptr);
    EXPECT_EQ(surface.SetPen(nullptr), &pen);
    EXPECT_EQ(surface.SetBrush(&brush), nullptr);
    EXPECT_EQ(surface.SetBrush(nullptr), &brush);
    EXPECT_EQ(surface.SetFont(&font), nullptr);
    EXPECT_EQ(surface.SetFont(nullptr), &font);
    EXPECT_EQ(surface.SetTextColor(0x123456), static_cast<DWORD>(RasterSurface::DefaultTextColour));
    EXPECT_EQ(surface.SetTextColor(0), 0x123456u);
}

TEST_F(RasterTest, ClearHandsOverABlackSurfaceInItsStartingState)
{
    oapi::Pen pen = MakePen(0x0000FF, 3);
    oapi::Brush brush = MakeBrush(0x00FF00);
    oapi::Font font;
    surface.SetPen(&pen);
    surface.SetBrush(&brush);
    surface.SetFont(&font);
    surface.SetTextAlign(DrawSurface::RIGHT);
    surface.SetTextColor(0x0000FF);
    // The box covers the whole surface, so any pixel that Clear missed would show as ink.
    surface.Rectangle(0, 0, 240, 160);

    surface.Clear();
    EXPECT_TRUE(InkBox(surface).empty());
    EXPECT_EQ(surface.SetPen(nullptr), nullptr);
    EXPECT_EQ(surface.SetBrush(nullptr), nullptr);
    EXPECT_EQ(surface.SetFont(nullptr), nullptr);
    // The call checks the reset colour and also selects green for the text below.
    EXPECT_EQ(surface.SetTextColor(0x00FF00), static_cast<DWORD>(RasterSurface::DefaultTextColour));
    DrawText(20, 20, "Tarvik");
    // Had right alignment survived, the text would end at x = 20 instead of starting there.
    EXPECT_NEAR(InkBox(surface).left, 20, 2) << "left alignment again";
}

// A shape with a brush is filled and outlined; without one, only outlined.
TEST_F(RasterTest, RectanglesAreFilledOnlyWithABrush)
{
    oapi::Pen pen = MakePen(0x0000FF);
    oapi::Brush brush = MakeBrush(0x00FF00);
    surface.SetPen(&pen);
    surface.Rectangle(20, 30, 80, 90);
    EXPECT_EQ(InkBox(surface), (Box{20, 30, 79, 89})) << "ink stays inside the box's pixels";
    EXPECT_EQ(surface.PixelAt(20, 60), (Rgb{255, 0, 0}));
    EXPECT_EQ(surface.PixelAt(79, 60), (Rgb{255, 0, 0}));
    EXPECT_EQ(surface.PixelAt(50, 60), (Rgb{0, 0, 0})) << "outline only";

    surface.Clear();
    surface.SetPen(&pen);
    surface.SetBrush(&brush);
    // The corners are put in order first, so this gives the same pixels as 20, 30, 80, 90.
    surface.Rectangle(80, 90, 20, 30);  // corners in the other order
    EXPECT_EQ(InkBox(surface), (Box{20, 30, 79, 89}));
    EXPECT_EQ(surface.PixelAt(20, 60), (Rgb{255, 0, 0}));
    EXPECT_EQ(surface.PixelAt(50, 60), (Rgb{0, 255, 0}));
    // The first pixel inside the one-pixel outline is already filled, so there is no gap between
    // the two.
    EXPECT_EQ(surface.PixelAt(21, 31), (Rgb{0, 255, 0}));
}

TEST_F(RasterTest, EllipsesKeepToTheirBoundingBox)
{
    for (int width : {1, 2, 5}) {
        SCOPED_TRACE(width);
        surface.Clear();
        oapi::Pen pen = MakePen(0x0000FF, width);
        surface.SetPen(&pen);
        surface.Ellipse(20, 10, 140, 90);
        // A wide pen grows inwards. Centred on the curve, a width of 5 would put ink about two
        // pixels outside the box.
        EXPECT_EQ(InkBox(surface), (Box{20, 10, 139, 89}));
        EXPECT_EQ(surface.PixelAt(80, 50), (Rgb{0, 0, 0})) << "no brush: the inside stays black";
        // Measured from the centre (80, 50) with half axes 60 and 40, this point gives (58/60)² +
        // (38/40)² = 1.84, well over 1 and so outside the curve.
        EXPECT_EQ(surface.PixelAt(22, 12), (Rgb{0, 0, 0})) << "the box's corner is outside the ellipse";
    }
    oapi::Pen pen = MakePen(0x0000FF);
    oapi::Brush brush = MakeBrush(0x00FF00);
    surface.Clear();
    surface.SetPen(&pen);
    surface.SetBrush(&brush);
    surface.Ellipse(20, 10, 140, 90);
    EXPECT_EQ(surface.PixelAt(80, 50), (Rgb{0, 255, 0}));
    // The curve's pixels are antialiased, so the outline is only required to be strongly red, not
    // exactly 255.
    EXPECT_GT(surface.PixelAt(20, 50).r, 200) << "the leftmost point is outlined";
    EXPECT_GT(surface.PixelAt(80, 10).r, 200) << "the topmost point is outlined";
}

TEST_F(RasterTest, PolygonsAreClosedAndFilledEvenOdd)
{
    oapi::Pen pen = MakePen(0x0000FF);
    oapi::Brush brush = MakeBrush(0x00FF00);
    // The gauge bar's shape: four corners, top edge last.
    const IVECTOR2 bar[4] = {{30, 20}, {30, 100}, {49, 100}, {49, 20}};
    surface.SetPen(&pen);
    surface.SetBrush(&brush);
    surface.Polygon(bar, 4);
    // A polygon's corners are inclusive pixels, unlike a rectangle's: x = 49 and y = 100 are both
    // inked.
    EXPECT_EQ(InkBox(surface), (Box{30, 20, 49, 100})) << "every corner's pixel is inked";
    EXPECT_EQ(surface.PixelAt(40, 60), (Rgb{0, 255, 0}));
    // This edge runs from the last point back to the first, which the caller does not repeat.
    EXPECT_EQ(surface.PixelAt(40, 20), (Rgb{255, 0, 0})) << "the closing edge is drawn";

    surface.Clear();
    surface.SetPen(&pen);
    surface.Polygon(bar, 4);
    EXPECT_EQ(surface.PixelAt(40, 60), (Rgb{0, 0, 0})) << "no brush: outline only";
    EXPECT_EQ(surface.PixelAt(40, 20), (Rgb{255, 0, 0}));

    // A five-pointed star drawn in one stroke: its centre is crossed twice
    // and stays unfilled, its points are filled.
    const IVECTOR2 star[5] = {{120, 10}, {150, 100}, {75, 45}, {165, 45}, {90, 100}};
    surface.Clear();
    surface.SetPen(&pen);
    surface.SetBrush(&brush);
    surface.Polygon(star, 5);
    EXPECT_EQ(surface.PixelAt(120, 60), (Rgb{0, 0, 0}));
    // At y = 25 the two sides of the top point lie at x = 115 and 125, so x = 120 is five pixels
    // from either outline and shows the fill.
    EXPECT_EQ(surface.PixelAt(120, 25), (Rgb{0, 255, 0}));
}

TEST_F(RasterTest, TooFewPointsDrawNothing)
{
    const IVECTOR2 one[1] = {{10, 10}};
    surface.Polygon(one, 1);
    // No pen is selected, so the host pen would leave visible ink if any of these calls drew.
    // Besides the single point they cover a null array, a box of no width and an ellipse of no
    // height.
    surface.Polygon(nullptr, 4);
    surface.Rectangle(10, 10, 10, 50);
    surface.Ellipse(10, 10, 50, 10);
    EXPECT_TRUE(InkBox(surface).empty());
}

// An alignment together with the way to find, from the measured ink, the point it should place at
// x.
struct AlignCase {
    DrawSurface::TAlign_horizontal align;
    const char* name;
    std::function<int(const Box&)> anchor;  // the ink's point that should sit at x
};

TEST_F(RasterTest, AlignmentPlacesTheTextAboutX)
{
    const AlignCase cases[] = {
        {DrawSurface::LEFT, "left", [](const Box& ink) { return ink.left; }},
        {DrawSurface::CENTER, "centre", [](const Box& ink) { return (ink.left + ink.right + 1) / 2; }},
        {DrawSurface::RIGHT, "right", [](const Box& ink) { return ink.right + 1; }},
    };
    // The same alignments are tried with the host font and a selected one, because glyph widths
    // and side margins differ between them.
    oapi::Font arial;
    arial.height = 20;
    arial.proportional = true;
    arial.face = "Arial";
    for (oapi::Font* font : {static_cast<oapi::Font*>(nullptr), &arial}) {
        for (const AlignCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (font ? " Arial" : " host font"));
            surface.Clear();
            surface.SetFont(font);
            surface.SetTextAlign(c.align);
            DrawText(120, 40, "HWH");
            const Box ink = InkBox(surface);
            ASSERT_FALSE(ink.empty());
            // Two pixels are allowed for the blank margin that glyphs carry at their sides.
            EXPECT_NEAR(c.anchor(ink), 120, 2);
            // The text must be wide enough to tell the alignments apart: with ink only a few
            // pixels wide, all three anchors would fall within the tolerance.
            EXPECT_GT(ink.right - ink.left, 15);
        }
    }
}

TEST_F(RasterTest, TheTopOfTheLineIsAtY)
{
    oapi::Font arial;
    arial.height = 30;
    arial.face = "Arial";
    for (oapi::Font* font : {static_cast<oapi::Font*>(nullptr), &arial}) {
        SCOPED_TRACE(font ? "Arial" : "host font");
        surface.Clear();
        surface.SetFont(font);
        // The low word of GetCharSize is the line height and the high word a character width.
        const int line = static_cast<int>(surface.GetCharSize() & 0xFFFF);
        // Accents reach near the top of the line, descenders near its bottom.
        DrawText(10, 50, "\xC9gjy|");
        const Box ink = InkBox(surface);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.top, 50);
        // For the host font's line of 20 the ink must start between 50 and 54 and end between 65
        // and 69.
        EXPECT_LE(ink.top, 50 + line / 5);
        EXPECT_LT(ink.bottom, 50 + line);
        EXPECT_GE(ink.bottom, 50 + line * 3 / 4);
    }
}

TEST_F(RasterTest, BaselineAndBottomAlignment)
{
    surface.SetTextAlign(DrawSurface::LEFT, DrawSurface::BASELINE);
    DrawText(10, 60, "HHH");
    // The baseline itself is y = 60, so the lowest row of a capital is the one above it, 59.
    EXPECT_NEAR(InkBox(surface).bottom, 59, 1) << "capitals stand on the baseline";

    surface.Clear();
    surface.SetTextAlign(DrawSurface::LEFT, DrawSurface::BOTTOM);
    DrawText(10, 60, "gjy");
    // With bottom alignment y is the first row below the line; descenders end within four pixels
    // above it.
    EXPECT_LT(InkBox(surface).bottom, 60);
    EXPECT_GE(InkBox(surface).bottom, 60 - 4);
}

TEST_F(RasterTest, CharSizeGivesTheCurrentFontsLine)
{
    // A new surface is needed because the fixture has overridden its own line height. The default
    // is a 24th of the height, rounded down: 512 / 24 = 21.3 gives 21, and 1024 / 24 gives 42.
    RasterSurface display(512, 512);
    EXPECT_EQ(display.HostLineHeight(), 21);
    EXPECT_EQ(display.GetCharSize() & 0xFFFF, 21u);
    const DWORD host_width = display.GetCharSize() >> 16;
    // The width comes from the font's own metrics, so only a plausible range is tested.
    EXPECT_GE(host_width, 8u);
    EXPECT_LE(host_width, 16u);

    oapi::Font arial;
    arial.height = 19;
    arial.face = "Arial";
    display.SetFont(&arial);
    EXPECT_EQ(display.GetCharSize() & 0xFFFF, 19u);

    // The host font is selected again, since its line height shows in GetCharSize only while no
    // other font is selected.
    display.SetFont(nullptr);
    display.SetHostLineHeight(16);
    EXPECT_EQ(display.GetCharSize() & 0xFFFF, 16u);
    EXPECT_EQ(RasterSurface(256, 256).HostLineHeight(), 10);
    EXPECT_EQ(RasterSurface(1024, 1024).HostLineHeight(), 42);
}

// The text's width in pixels, drawn alone at the left.
int InkWidth(RasterSurface& surface, oapi::Font* font, const std::string& text)
{
    // The surface is cleared before the font is selected, because Clear also drops the font. Old
    // text would widen the measured ink, and text running past the right edge would be measured
    // too narrow.
    surface.Clear();
    surface.SetFont(font);
    surface.Text(5, 5, text.data(), static_cast<int>(text.size()));
    const Box ink = InkBox(surface);
    // The bounds are inclusive, hence the 1: ink from 5 to 24 is 20 pixels wide.
    return ink.empty() ? 0 : ink.right - ink.left + 1;
}

TEST_F(RasterTest, ArialIsAProportionalFaceAndTheHostFontMonospaced)
{
    oapi::Font arial;
    arial.height = 20;
    arial.face = "Arial";
    // The copy keeps the height, so only the face name differs. Equal widths then show that both
    // names lead to the same glyph widths.
    oapi::Font liberation = arial;
    liberation.face = "Liberation Sans";
    surface.SetHostLineHeight(20);

    EXPECT_EQ(InkWidth(surface, &arial, "WiWiWi"), InkWidth(surface, &liberation, "WiWiWi"));
    const int narrow = InkWidth(surface, &arial, "iiiiiiiiii"), wide = InkWidth(surface, &arial, "WWWWWWWWWW");
    EXPECT_LT(narrow * 3, wide);
    const int host_narrow = InkWidth(surface, nullptr, "iiiiiiiiii"), host_wide = InkWidth(surface, nullptr, "WWWWWWWWWW");
    // Even in a monospaced font the ink widths differ a little, because the blank margins before
    // the first glyph and after the last are not counted and an i has wider ones than a W.
    EXPECT_NEAR(host_narrow, host_wide, host_wide / 8);
}

TEST_F(RasterTest, ABiggerFontDrawsBiggerText)
{
    oapi::Font small, large;
    small.face = large.face = "Arial";
    small.height = 10;
    large.height = 40;
    const int small_width = InkWidth(surface, &small, "Rad Alt");
    const int large_width = InkWidth(surface, &large, "Rad Alt");
    // Four times the height should give about four times the width. The tolerance of one small
    // width accepts three to five times, since small glyphs are rounded to whole pixels.
    EXPECT_NEAR(large_width, 4 * small_width, small_width);
}

TEST_F(RasterTest, TextDrawsExactlyItsLength)
{
    const int three = InkWidth(surface, nullptr, "ABC");
    surface.Clear();
    // The text goes on past the given length, so reading up to the terminator would draw six
    // characters.
    surface.Text(5, 5, "ABCDEF", 3);
    const Box ink = InkBox(surface);
    EXPECT_EQ(ink.right - ink.left + 1, three);

    surface.Clear();
    // A length of zero succeeds and draws nothing, while a negative length or a null text is
    // refused. The ink check below covers all three calls.
    EXPECT_TRUE(surface.Text(5, 5, "ABC", 0));
    EXPECT_FALSE(surface.Text(5, 5, "ABC", -1));
    EXPECT_FALSE(surface.Text(5, 5, nullptr, 3));
    EXPECT_TRUE(InkBox(surface).empty());
}

struct CodePageCase {
    const char* bytes;
    const char* utf8;
};

TEST(Windows1252, BytesBecomeTheirCharacters)
{
    // The undefined bytes and the control bytes each become U+FFFD, which is EF BF BD in UTF-8.
    // Where a b follows, the literal is split in two, because b is a hex digit and would be taken
    // into the escape before it.
    const CodePageCase cases[] = {
        {"Dir: 270.0\xB0", "Dir: 270.0\xC2\xB0"},           // degree sign
        {"Voyager 2\x92s", "Voyager 2\xE2\x80\x99s"},       // right single quotation mark
        {"\x80", "\xE2\x82\xAC"},                           // euro sign
        {"\x9F\xFF", "\xC5\xB8\xC3\xBF"},                   // Y and y with diaeresis
        {"\xA0", "\xC2\xA0"},                               // no-break space
        {"\x81\x8D\x8F\x90\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // undefined
        {"a\tb\x7F", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},      // control bytes
        {"+/- 80", "+/- 80"},
    };
    for (const CodePageCase& c : cases)
        EXPECT_EQ(sim::Windows1252ToUtf8(c.bytes, strlen(c.bytes)), c.utf8) << c.bytes;
    // The length is given by hand since strlen would stop at the zero byte. That byte is converted
    // like other control bytes and does not end the text.
    EXPECT_EQ(sim::Windows1252ToUtf8("a\0b", 3), "a\xEF\xBF\xBD" "b");
}

TEST_F(RasterTest, TheDegreeSignIsDrawnAsOne)
{
    // The byte 0xB0 read as a degree sign draws a small ring high up in
    // the line, not a replacement glyph reaching the baseline.
    surface.Clear();
    DrawText(10, 10, "\xB0");
    const Box degree = InkBox(surface);
    ASSERT_FALSE(degree.empty());
    const int line = static_cast<int>(surface.GetCharSize() & 0xFFFF);
    // With a line of 20 from y = 10, the ring must end above y = 20, while a glyph standing on the
    // baseline would reach lower.
    EXPECT_LT(degree.bottom, 10 + line / 2);
}

TEST_F(RasterTest, PngFilesHoldThePicture)
{
    oapi::Brush brush = MakeBrush(0x0000FF);
    surface.SetBrush(&brush);
    // The filled box gives one known point inside, (30, 30), and one outside, (100, 100), so
    // swapped channels or a wrong row length would show when the file is read back.
    surface.Rectangle(10, 10, 50, 50);
    const std::string path = testing::TempDir() + "raster_surface_test.png";
    ASSERT_TRUE(surface.SavePng(path));
    RasterImage image;
    ASSERT_TRUE(ReadPng(path, image));
    EXPECT_EQ(image.width, 240);
    EXPECT_EQ(image.height, 160);
    EXPECT_EQ(image.At(30, 30), (Rgb{255, 0, 0}));
    EXPECT_EQ(image.At(100, 100), (Rgb{0, 0, 0}));
    // A missing folder is not created; the save reports failure through its result.
    EXPECT_FALSE(surface.SavePng(testing::TempDir() + "no such folder/x.png"));
}

}  // namespace
