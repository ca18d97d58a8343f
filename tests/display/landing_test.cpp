// The landing display on a 512 x 1024 display (Unit 4, plan centre
// (256, 307.5), plan radius 200.8, gauges from y 200.5 to 1016, vertical
// speed zero line at y 307), for vessels in known states.
#include <math.h>
#include <stdint.h>

#include <ostream>
#include <string>

#include "geometry/geometry.h"
#include "tests/display/display_fixture.h"
#include "tests/support/targets.h"

namespace {

// 180 / pi.
const double DegreesPerRadian = 57.29577951308232;
const double MoonRadius = 1737400.0;

// Latitude in degrees of a point d metres north of the equator on the Moon.
double NorthBy(double metres) { return metres / MoonRadius * DegreesPerRadian; }

// A vessel over the Moon with the rest of its state left at the defaults, which the tests take as
// standing still at longitude and latitude 0 and looking north.
VesselState Hovering(double alt = 100)
{
    VesselState state;
    state.body = "Moon";
    state.alt = alt;
    return state;
}

// Finds an operation by its pen, which is how the tests tell apart lines of the same kind. The
// result points into surface.ops, so the surface has to outlive it; null means that nothing
// matched.
const SurfaceOp* FirstOp(const RecordingSurface& surface, const std::string& kind, const oapi::Pen* pen)
{
    for (const SurfaceOp& op : surface.ops)
        if (op.kind == kind && op.pen == pen) return &op;
    return nullptr;
}

// The text drawn at (x, y), or "" when none is.
std::string TextAt(const RecordingSurface& surface, int x, int y)
{
    // The position must match to the pixel, so a text that has moved shows up as an empty string
    // in the comparison.
    for (const SurfaceOp& op : surface.Texts())
        if (op.args[0] == x && op.args[1] == y) return op.text;
    return "";
}

int CountOps(const RecordingSurface& surface, const std::string& kind, const oapi::Pen* pen)
{
    int count = 0;
    // Each comparison gives true or false, which adds 1 or 0.
    for (const SurfaceOp& op : surface.ops) count += op.kind == kind && op.pen == pen;
    return count;
}

// Adds access to the moving parts of the landing display. The two line helpers return copies, so a
// test can pass them a temporary surface straight from Draw.
class Landing : public DisplayTest {
protected:
    // The two bars are the draw's only polygons: altitude first.
    static SurfaceOp Polygon(const RecordingSurface& surface, size_t index)
    {
        const std::vector<SurfaceOp> polygons = surface.OfKind("polygon");
        // An ASSERT cannot be used in a function that returns a value, so a wrong count is
        // recorded here and the next line avoids reading past the end.
        EXPECT_EQ(polygons.size(), 2u);
        return polygons.size() > index ? polygons[index] : SurfaceOp();
    }
    // The line from the plan centre to the target marker.
    static std::vector<int> MarkerLine(const RecordingSurface& surface, const MFDTarvik* display)
    {
        // The squares round the marker use the same pen but are drawn with moveto and lineto, so
        // the first "line" in this pen is the one wanted. Its args are x and y of the start, then
        // of the end.
        const SurfaceOp* line = FirstOp(surface, "line", display->TargetPen);
        return line != nullptr ? line->args : std::vector<int>();
    }
    // The line from the plan centre to the tip of the velocity arrow, or an empty vector if none
    // was drawn. Callers check for a size of 4 before they index it.
    static std::vector<int> VelocityLine(const RecordingSurface& surface, const MFDTarvik* display)
    {
        const SurfaceOp* line = FirstOp(surface, "line", display->VectorPen);
        return line != nullptr ? line->args : std::vector<int>();
    }
};

// ---- Readouts and the target line ------------------------------------------

TEST_F(Landing, StandingStillOnTheTargetReadsZeroWestwardAndOnTarget)
{
    MFDTarvik* display = OpenWithTarget(Hovering(0), 0, 0);
    RecordingSurface surface = Draw(display);
    const SurfaceOp* target = surface.FindText("Target: ");
    ASSERT_NE(target, nullptr);
    // Zero counts as west and south; E and N need a value above zero.
    EXPECT_EQ(target->text, "Target: 0.000\xB0W 0.000\xB0S");
    EXPECT_EQ(target->args[1], 16);
    EXPECT_EQ(target->colour, 0x00FF00u);
    const SurfaceOp* distance = surface.FindText("HDist: ");
    ASSERT_NE(distance, nullptr);
    // With no distance there is no real direction. The test pins what comes out: 270 here and 0
    // for the speed below.
    EXPECT_EQ(distance->text, "HDist: 0.00m Dir: 270.0\xB0");
    EXPECT_EQ(distance->args[1], 32);
    const SurfaceOp* speed = surface.FindText("HSpeed ");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->text, "HSpeed 0.00m/s  Dir: 0.0\xB0");
    EXPECT_EQ(speed->args[1], 48);
    EXPECT_EQ(speed->colour, 0x00FFEEu);
    EXPECT_TRUE(surface.HasText("ON TARGET"));
    // Within 0.3 m the marker is the centre itself.
    EXPECT_EQ(MarkerLine(surface, display), (std::vector<int>{256, 307, 256, 307}));
}

// The text gives the direction over the ground, while the drawn vector is turned by the heading.
// Moving north while looking east reads 0.0 degrees, yet the arrow points left.
TEST_F(Landing, TheSpeedLineShowsTheCompassDirectionNotTheTurnedOne)
{
    VesselState state = Hovering();
    state.heading = 90;
    state.vn = 3;  // northward, seen to the left of an eastward heading
    MFDTarvik* display = OpenWithTarget(state, 10, 20);
    RecordingSurface surface = Draw(display);
    ASSERT_TRUE(surface.HasText("HSpeed "));
    EXPECT_EQ(surface.FindText("HSpeed ")->text, "HSpeed 3.00m/s  Dir: 0.0\xB0");
    const std::vector<int> velocity = VelocityLine(surface, display);
    ASSERT_EQ(velocity.size(), 4u);
    // At least 50 pixels, or 12.5 units, to the left, so that rounding cannot pass for a
    // direction.
    EXPECT_LT(velocity[2], 256 - 50);
    EXPECT_NEAR(velocity[3], 307, 1);
}

TEST_F(Landing, ReadoutsOfAltitudeAndVerticalSpeedBesideTheirGauges)
{
    VesselState state = Hovering(1234.5);
    // With no centre of gravity height, the altitude given is the altitude shown: 1234.5 m reads
    // 1.23km.
    state.cog = 0;
    state.vu = -3.25;
    MFDTarvik* display = OpenWithTarget(state, 10, 20);
    RecordingSurface surface = Draw(display);
    const SurfaceOp* alt = surface.FindText("Rad Alt");
    ASSERT_NE(alt, nullptr);
    // The args of a text are x, y and its length. The label ends 4 pixels, one unit, from the
    // right edge, and its value stands 16 pixels lower.
    EXPECT_EQ(alt->args, (std::vector<int>{508, 103, 7}));
    EXPECT_EQ(alt->align, 2);
    EXPECT_EQ(TextAt(surface, 508, 119), "1.23km");
    const SurfaceOp* vs = surface.FindText("Vert Speed");
    ASSERT_NE(vs, nullptr);
    EXPECT_EQ(vs->args, (std::vector<int>{4, 103, 10}));
    EXPECT_EQ(vs->align, 0);
    EXPECT_EQ(TextAt(surface, 4, 119), "-3.25m/s");
}

// The host's altitude is the centre of gravity's; the radar altitude is
// that of the touchdown points below it.
TEST_F(Landing, TheCentreOfGravityIsTakenOffTheAltitude)
{
    VesselState state = Hovering(10);
    state.cog = 2.5;
    RecordingSurface surface = Draw(OpenWithTarget(state, 10, 20));
    EXPECT_EQ(TextAt(surface, 508, 119), "10.00m");
}

// ---- Bars ------------------------------------------------------------------

struct VerticalBarCase {
    // Vertical speed in m/s, positive upwards, and altitude in metres; the colour depends on both.
    double speed, altitude;
    const char* brush;  // Green, Amber, Red
    int end;            // y of the bar's moving end
};

// The rows sit on the limits: sinking at 2 m/s and an altitude of 500 m still belong to amber, 3
// m/s and 200 m to red, and at 501 m even 10 m/s is green. The scale is uneven: about 118 pixels
// per m/s below the zero line, since 6 m/s fills 307 to 1016, but only about 18 above it. Beyond 6
// m/s either way the end stays at the gauge's edge.
const VerticalBarCase VerticalBarCases[] = {
    {-2.5, 300, "Amber", 603}, {-2.5, 600, "Green", 603},  {-3.5, 150, "Red", 721},     {-3.5, 250, "Amber", 721},
    {-3.5, 600, "Green", 721}, {-1.99, 0, "Green", 543},   {-2, 0, "Amber", 544},       {-3, 0, "Red", 662},
    {-2.5, 500, "Amber", 603}, {-3.5, 200, "Red", 721},    {-2.5, -50, "Amber", 603},   {-10, 501, "Green", 1016},
    {-6, 0, "Red", 1016},      {0, 0, "Green", 306},       {1, 0, "Green", 288},        {6, 0, "Green", 200},
    {40, 0, "Green", 200},     {-0.001, 0, "Green", 308},
    // A speed that is not a number draws the level bar; its readout shows it.
    {NAN, 0, "Green", 306},
};

void PrintTo(const VerticalBarCase& c, std::ostream* out) { *out << c.speed << " m/s at " << c.altitude << " m"; }

class VerticalSpeedBar : public Landing, public ::testing::WithParamInterface<VerticalBarCase> {};

// Checks the second polygon of the draw, the speed bar, for each row.
TEST_P(VerticalSpeedBar, ColourAndLength)
{
    const VerticalBarCase& c = GetParam();
    VesselState state = Hovering(c.altitude);
    state.vu = c.speed;
    MFDTarvik* display = OpenWithTarget(state, 10, 20);
    const SurfaceOp bar = Polygon(Draw(display), 1);
    // Each display owns its brushes, so the row names a colour and the pointer is looked up once
    // the display is open. A name other than Green or Amber is taken as Red.
    const oapi::Brush* expected = std::string(c.brush) == "Green"   ? display->GreenBrush
                                  : std::string(c.brush) == "Amber" ? display->AmberBrush
                                                                    : display->RedBrush;
    EXPECT_EQ(bar.brush, expected);
    // The corners on the zero line, y 307, stay put; the two at the other end move with the speed.
    EXPECT_EQ(bar.args, (std::vector<int>{20, 307, 20, c.end, 39, c.end, 39, 307}));
}

INSTANTIATE_TEST_SUITE_P(Landing, VerticalSpeedBar, ::testing::ValuesIn(VerticalBarCases));

// The gauge runs from 1 m at y 1016 to 200 km at y 200.5, which is 815.5 pixels for log10(200000)
// = 5.301 decades, or 153.8 per decade. So 10 m puts the top at 1016 - 153.8 = 862. Altitudes
// outside that range are held at the ends, while the readout goes on showing the larger ones.
TEST_F(Landing, TheAltitudeBarIsLogarithmicAndStaysInItsGauge)
{
    const struct {
        double altitude;
        int top;
        const char* readout;
    } cases[] = {
        {200001, 200, "200.00km"}, {1e9, 200, "1000Mm"},    {10, 862, "10.00m"}, {1, 1016, "1.00m"},
        {0.5, 1016, "0.50m"},      {-5, 1016, "0.00m"},
    };
    for (const auto& c : cases) {
        MFDTarvik* display = OpenWithTarget(Hovering(c.altitude), 10, 20);
        RecordingSurface surface = Draw(display);
        const SurfaceOp bar = Polygon(surface, 0);
        // Unlike the speed bar, the moving end comes first and last in the corner list.
        EXPECT_EQ(bar.args, (std::vector<int>{472, c.top, 472, 1016, 491, 1016, 491, c.top})) << c.altitude;
        EXPECT_EQ(bar.brush, display->GreenBrush);
        EXPECT_EQ(TextAt(surface, 508, 119), c.readout) << c.altitude;
    }
}

// ---- Target marker, its squares and "ON TARGET" ------------------------------

struct NearTargetCase {
    // Distance to the target in metres and speed over the ground in m/s. Both decide whether the
    // vessel counts as on target.
    double distance, speed;
    double square;  // half-size of the large square in units, 0 for none
    bool on_target;
};

// The square's sizes fit 15 minus the distance, held at 13: 12 m gives 3 and 2 m gives 13. Just
// beyond 13 m the large square is gone. For "ON TARGET" the vessel must be within 1.5 m and slower
// than 0.5 m/s: 1.5000001 m fails, and so does exactly 0.5 m/s.
const NearTargetCase NearTargetCases[] = {
    {13.0000001, 0, 0, false}, {20, 0, 0, false},   {12, 0, 3, false},    {2, 0.7, 13, false},
    {1, 0.7, 13, false},       {1.4, 0.4, 13, true}, {1.4, 0.6, 13, false}, {1.5000001, 0, 13, false},
    {0.5, 0.49, 13, true},     {1, 0.5, 13, false},
};

void PrintTo(const NearTargetCase& c, std::ostream* out) { *out << c.distance << " m at " << c.speed << " m/s"; }

class NearTarget : public Landing, public ::testing::WithParamInterface<NearTargetCase> {};

// The vessel stands at 0, 0 and the target due north of it, so the distance is set by latitude
// alone, while the speed is eastward.
TEST_P(NearTarget, SquaresCircleAndOnTarget)
{
    const NearTargetCase& c = GetParam();
    VesselState state = Hovering(0);
    state.ve = c.speed;
    MFDTarvik* display = OpenWithTarget(state, 0, NorthBy(c.distance));
    RecordingSurface surface = Draw(display);

    // Each square starts with a single moveto in the target pen, so these count the squares.
    const int squares = CountOps(surface, "moveto", display->TargetPen);
    ASSERT_EQ(squares, c.square > 0 ? 2 : 1);
    const std::vector<int> marker = MarkerLine(surface, display);
    ASSERT_EQ(marker.size(), 4u);
    // The small square of half-size 2 units always comes last.
    std::vector<SurfaceOp> corners;
    for (const SurfaceOp& op : surface.ops)
        if ((op.kind == "moveto" || op.kind == "lineto") && op.pen == display->TargetPen) corners.push_back(op);
    // A square is one moveto and four linetos, hence five operations each. The indexes below rely
    // on this, so a wrong number ends the test.
    ASSERT_EQ(corners.size(), 5u * squares);
    // Index 0 when the small square stands alone, 5 when the large one comes before it.
    const SurfaceOp& small = corners[5 * (squares - 1)];
    // Half of 2 units at 4 pixels each is 8 pixels to the left of and above the marker.
    EXPECT_NEAR(small.args[0], marker[2] - 8, 1);
    EXPECT_NEAR(small.args[1], marker[3] - 8, 1);
    if (c.square > 0) {
        // From units to pixels: a half-size of 13 becomes 52.
        const double half = 4 * c.square;
        EXPECT_NEAR(corners[0].args[0], marker[2] - half, 1);
        EXPECT_NEAR(corners[1].args[0], marker[2] + half, 1);
        EXPECT_NEAR(corners[2].args[1], marker[3] + half, 1);
        // The fifth point returns to the first and closes the square.
        EXPECT_EQ(corners[4].args, corners[0].args);
    }

    const SurfaceOp* on_target = surface.FindText("ON TARGET");
    EXPECT_EQ(on_target != nullptr, c.on_target);
    const SurfaceOp* circle = FirstOp(surface, "ellipse", display->TargetPen);
    EXPECT_EQ(circle != nullptr, c.on_target);
    // The EXPECTs above do not stop the test, so the pointers are checked before use.
    if (on_target != nullptr && circle != nullptr) {
        EXPECT_EQ(on_target->args[0], 256);
        EXPECT_EQ(on_target->args[1], 834);  // 512 + 1024 / 3.18
        EXPECT_EQ(on_target->align, 1);
        EXPECT_EQ(on_target->colour, 0x00FF00u);
        EXPECT_EQ(on_target->font, nullptr);
        // The circle has a radius of 18.7 units, which makes it 149.6 pixels across.
        EXPECT_NEAR(circle->args[2] - circle->args[0], 2 * 18.7 * 4, 1);
        // The circle goes round the marker, not round the plan centre.
        EXPECT_NEAR((circle->args[0] + circle->args[2]) / 2.0, marker[2], 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Landing, NearTarget, ::testing::ValuesIn(NearTargetCases));

// Within 0.3 m the marker is the centre; just beyond it is already a few
// pixels off. (Without the 0.3 m limit, log10(4d) would put a target nearer
// than 0.25 m on the wrong side of the centre.)
TEST_F(Landing, WithinAThirdOfAMetreTheMarkerIsTheCentre)
{
    // The first two rows lie inside the limit. At 0.2 m, log10(0.8) is about -0.1 and would put
    // the marker below the centre; at 0.35 m, log10(1.4) is about 0.15, which moves it up from 307
    // to 303.
    const struct {
        double distance;
        int marker_y;
    } cases[] = {{0.1, 307}, {0.2, 307}, {0.35, 303}};
    for (const auto& c : cases) {
        MFDTarvik* display = OpenWithTarget(Hovering(0), 0, NorthBy(c.distance));
        const std::vector<int> marker = MarkerLine(Draw(display), display);
        EXPECT_EQ(marker, (std::vector<int>{256, 307, 256, c.marker_y})) << c.distance;
    }
}

// "ON TARGET" sits at the integer half of the height plus a 3.18th of it.
TEST_F(Landing, OnTargetIsPlacedFromTheIntegerHalfOfTheHeight)
{
    // The odd height tells the two roundings apart: 511 + 1023 / 3.18 is 832.7 and gives 832,
    // whereas starting from 511.5 would give 833.
    const struct {
        DWORD height;
        int y;
    } cases[] = {{1023, 832}, {1024, 834}, {600, 488}};
    for (const auto& c : cases) {
        MFDTarvik* display = OpenWithTarget(Hovering(0), 0, 0, 512, c.height);
        RecordingSurface surface = Draw(display);
        const SurfaceOp* on_target = surface.FindText("ON TARGET");
        ASSERT_NE(on_target, nullptr) << c.height;
        EXPECT_EQ(on_target->args, (std::vector<int>{256, c.y, 9})) << c.height;
    }
}

// Both the marker and the velocity vector are turned so that the heading points up. Looking east,
// a target in the north appears on the left and motion to the east points up.
TEST_F(Landing, MarkerAndVelocityAreHeadingUp)
{
    const struct {
        const char* what;
        double heading, ve, vn, target_lon, target_lat;
        // Expected directions from the centre. Since y grows downwards, -1 in dy means up the
        // display.
        int marker_dx, marker_dy, velocity_dx, velocity_dy;  // signs
    } cases[] = {
        {"north, moving and looking north", 0, 0, 5, 0, 1, 0, -1, 0, -1},
        {"north, target east, moving east", 0, 5, 0, 1, 0, 1, 0, 1, 0},
        {"east, moving east, target north", 90, 5, 0, 0, 1, -1, 0, 0, -1},
        {"south, target north, moving north", 180, 0, 5, 0, 1, 0, 1, 0, 1},
        {"west, target south, moving north", 270, 0, 5, 0, -1, -1, 0, 1, 0},
    };
    for (const auto& c : cases) {
        VesselState state = Hovering();
        state.heading = c.heading;
        state.ve = c.ve;
        state.vn = c.vn;
        MFDTarvik* display = OpenWithTarget(state, c.target_lon, c.target_lat);
        RecordingSurface surface = Draw(display);
        const std::vector<int> marker = MarkerLine(surface, display);
        const std::vector<int> velocity = VelocityLine(surface, display);
        ASSERT_EQ(marker.size(), 4u);
        ASSERT_EQ(velocity.size(), 4u);
        // Offsets of up to 2 pixels count as zero, which absorbs the rounding of the centre at y
        // 307.5.
        auto sign = [](int delta) { return delta > 2 ? 1 : delta < -2 ? -1 : 0; };
        EXPECT_EQ(sign(marker[2] - 256), c.marker_dx) << c.what;
        EXPECT_EQ(sign(marker[3] - 307), c.marker_dy) << c.what;
        EXPECT_EQ(sign(velocity[2] - 256), c.velocity_dx) << c.what;
        EXPECT_EQ(sign(velocity[3] - 307), c.velocity_dy) << c.what;
    }
}

// The scale must not let extreme values leave the plan, nor collapse them to the centre.
TEST_F(Landing, FarMarkerAndFastVectorStayInsideTheOuterRing)
{
    VesselState state = Hovering();
    state.ve = 7000;
    state.vn = -7000;
    MFDTarvik* display = OpenWithTarget(state, 179, -80);
    RecordingSurface surface = Draw(display);
    for (const std::vector<int>& line : {MarkerLine(surface, display), VelocityLine(surface, display)}) {
        ASSERT_EQ(line.size(), 4u);
        // One pixel is allowed beyond the radius of 200.8 for rounding to whole pixels.
        EXPECT_LE(hypot(line[2] - 256.0, line[3] - 307.5), 200.8 + 1);
        // A far target or a high speed must also end near the ring, so a line stuck at the centre
        // would fail.
        EXPECT_GT(hypot(line[2] - 256.0, line[3] - 307.5), 180);
    }
}

TEST_F(Landing, TheArrowHeadIsAClosedTriangleBehindTheTip)
{
    VesselState state = Hovering();
    state.vn = 10;  // straight up the display
    MFDTarvik* display = OpenWithTarget(state, 10, 20);
    RecordingSurface surface = Draw(display);
    const std::vector<int> velocity = VelocityLine(surface, display);
    ASSERT_EQ(velocity.size(), 4u);
    std::vector<SurfaceOp> path;
    // Keeps the pen's path and leaves out the shaft, which is recorded as a "line".
    for (const SurfaceOp& op : surface.ops)
        if ((op.kind == "moveto" || op.kind == "lineto") && op.pen == display->VectorPen) path.push_back(op);
    // The five steps are: move to the tip, line to the left barb, move to the tip, line to the
    // right barb, line to the left barb.
    ASSERT_EQ(path.size(), 5u);
    const std::vector<int> tip = {velocity[2], velocity[3]};
    EXPECT_EQ(path[0].kind, "moveto");
    EXPECT_EQ(path[0].args, tip);
    EXPECT_EQ(path[2].kind, "moveto");
    EXPECT_EQ(path[2].args, tip);
    EXPECT_EQ(path[4].args, path[1].args);  // closes the triangle
    // Barbs 10 units long, 20 degrees either side of the shaft, behind it.
    for (const SurfaceOp* barb : {&path[1], &path[3]}) {
        EXPECT_NEAR(hypot(barb->args[0] - tip[0], barb->args[1] - tip[1]), 40, 1.5);
        // The barbs lie below the tip, as y grows downwards: 40 x cos 20 degrees is 37.6 pixels.
        EXPECT_NEAR(barb->args[1] - tip[1], 40 * cos(20 * M_PI / 180), 1.5);
    }
    // The order of the barbs is fixed too, left before right.
    EXPECT_LT(path[1].args[0], tip[0]);
    EXPECT_GT(path[3].args[0], tip[0]);
}

// ---- Pens, brushes, fonts and labels -------------------------------------------

TEST_F(Landing, GridLabelsAndTheStateLeftOnTheSurface)
{
    MFDTarvik* display = OpenWithTarget(Hovering(), 10, 20);
    RecordingSurface surface = Draw(display);
    // Gauge frames with the surface's own pen, grid in the grid pen.
    const std::vector<SurfaceOp> frames = surface.OfKind("rect");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].args, (std::vector<int>{472, 200, 492, 1016}));
    EXPECT_EQ(frames[1].args, (std::vector<int>{20, 200, 40, 1016}));
    // Null means that no pen or brush had been selected when the frames were drawn; selecting one
    // earlier in the draw would change them.
    EXPECT_EQ(frames[0].pen, nullptr);
    EXPECT_EQ(frames[0].brush, nullptr);
    // Four range rings and the two axes of the plan.
    EXPECT_EQ(CountOps(surface, "ellipse", display->GridPen), 4);
    EXPECT_EQ(CountOps(surface, "line", display->GridPen), 2);
    const SurfaceOp* axis = FirstOp(surface, "line", display->GridPen);
    ASSERT_NE(axis, nullptr);
    // The axis spans the outer ring: 307.5 - 200.8 = 106.7 and 307.5 + 200.8 = 508.3, rounded to
    // 107 and 508.
    EXPECT_EQ(axis->args, (std::vector<int>{255, 107, 255, 508}));

    // The spaces inside the texts keep them off the gauge frames, so they are part of what is
    // checked. Align 0 starts a text at x, 2 ends it there.
    const struct {
        const char* text;
        int x, y, align;
    } labels[] = {
        {" 6m/s", 40, 200, 0}, {" -6m/s", 40, 977, 0}, {" 200km ", 472, 200, 2}, {"10m ", 472, 860, 2},
        {"0m ", 472, 977, 2},
    };
    for (const auto& label : labels) {
        const SurfaceOp* op = surface.FindText(label.text);
        ASSERT_NE(op, nullptr) << label.text;
        // FindText is also content with the beginning of a text, as "Target: " above shows, so the
        // whole text is compared here.
        EXPECT_EQ(op->text, label.text);
        EXPECT_EQ(op->args[0], label.x) << label.text;
        EXPECT_EQ(op->args[1], label.y) << label.text;
        EXPECT_EQ(op->align, label.align) << label.text;
        EXPECT_EQ(op->colour, 0x009900u) << label.text;
        EXPECT_EQ(op->font, display->LabelFont) << label.text;
    }
    // Before the labels, every text keeps the surface's own font.
    for (const SurfaceOp& op : surface.Texts()) {
        if (op.font != display->LabelFont) {
            EXPECT_EQ(op.font, nullptr) << op.text;
        }
    }
}

// ---- Attitude warnings ---------------------------------------------------------

// The host gives degrees x 0.017453292519943295; exactly 60 and 120 degrees
// are on the limits, which are not part of the warning ranges.

TEST_F(Landing, AttitudeWarnings)
{
    // Pitch goes before bank: with 61 and 90 degrees only the pitch warning appears. A bank beyond
    // 120 degrees, such as 150, gives no warning.
    const struct {
        double pitch, bank;
        const char* warning;
    } cases[] = {
        {61, 0, "Warning high pitch"}, {61, 90, "Warning high pitch"}, {-61, 0, "Warning high pitch"},
        {10, 90, "Warning high bank"}, {0, -90, "Warning high bank"},  {0, 119, "Warning high bank"},
        {60, 0, nullptr},              {0, 60, nullptr},               {0, 120, nullptr},
        {0, -120, nullptr},            {0, 60.000001, "Warning high bank"}, {0, 119.999999, "Warning high bank"},
        {60.000001, 0, "Warning high pitch"}, {0, 150, nullptr},       {0, -150, nullptr},
        {0, 0, nullptr},
    };
    for (const auto& c : cases) {
        VesselState state = Hovering();
        state.pitch = c.pitch;
        state.bank = c.bank;
        MFDTarvik* display = OpenWithTarget(state, 10, 20);
        RecordingSurface surface = Draw(display);
        const SurfaceOp* warning = surface.FindText("Warning high");
        const SurfaceOp* vectors = surface.FindText("Vectors may be wrong");
        // The two lines come together or not at all.
        EXPECT_EQ(warning != nullptr, c.warning != nullptr) << c.pitch << " " << c.bank;
        EXPECT_EQ(vectors != nullptr, c.warning != nullptr) << c.pitch << " " << c.bank;
        // After a failed EXPECT a pointer may be null, and rows without a warning have nothing
        // more to compare.
        if (warning == nullptr || vectors == nullptr || c.warning == nullptr) continue;
        EXPECT_EQ(warning->text, c.warning);
        EXPECT_EQ(warning->args[0], 256);
        EXPECT_EQ(warning->args[1], 96);
        EXPECT_EQ(vectors->args[1], 112);
        EXPECT_EQ(warning->align, 1);
        EXPECT_EQ(warning->colour, 0x0099BBu);
        EXPECT_EQ(warning->font, display->LabelFont);
    }
}

// ---- Errors --------------------------------------------------------------------

struct ErrorCase {
    const char* what;
    const char* body;
    // Whether the host knows a Sun, and whether the vessel is deleted once the display is open.
    bool sun, deleted;
    const char* first;
    // Null when the error has a single line.
    const char* second;
    // Colours are 0xBBGGRR, so 0x0000FF is red and 0x00FF00 is green.
    DWORD colour;
    int x, y, align;
};

const ErrorCase ErrorCases[] = {
    {"vessel deleted", "Moon", true, true, "Error Invalid Vessel Handle", nullptr, 0x0000FF, 4, 16, 0},
    {"no surface reference", "none", true, false, "No surface reference", "Instrument deactivated", 0x00FF00, 256,
     144, 1},
    {"no Sun", "Moon", false, false, "Error no Sun Gravity Reference", nullptr, 0x0000FF, 4, 16, 0},
    {"the Sun as reference", "Sun", true, false, "Deep Space", "Instrument deactivated", 0x00FF00, 256, 144, 1},
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.what; }

class ErrorLines : public Landing, public ::testing::WithParamInterface<ErrorCase> {};

// An error has to end the draw before the target is looked at, so a pending change is still there
// for a later draw.
TEST_P(ErrorLines, EndTheDrawAndLeaveTheTargetAlone)
{
    const ErrorCase& c = GetParam();
    SetSun(c.sun);
    VesselState state = Hovering();
    state.body = c.body;
    MFDTarvik* display = OpenWithTarget(state, 10, 20);
    // The deletion comes after opening, so the display is left holding the handle of a vessel that
    // is gone.
    if (c.deleted) DeleteVessel("Lander");
    // The entry is made to differ from the instance's 10, 20, and the flag is raised. A draw that
    // read the entry would then be seen in the last checks.
    testing_support::PutEntry(display->Vessel, 30, 40);
    TargetChanged = 1;

    RecordingSurface surface = Draw(display);
    const std::vector<SurfaceOp> texts = surface.Texts();
    // One text comes before the error, which is why the error starts at index 1.
    ASSERT_EQ(texts.size(), c.second != nullptr ? 3u : 2u);
    EXPECT_EQ(texts[1].text, c.first);
    EXPECT_EQ(texts[1].colour, c.colour);
    EXPECT_EQ(texts[1].args[0], c.x);
    EXPECT_EQ(texts[1].args[1], c.y);
    EXPECT_EQ(texts[1].align, c.align);
    if (c.second != nullptr) {
        EXPECT_EQ(texts[2].text, c.second);
        EXPECT_EQ(texts[2].args[0], c.x);
        EXPECT_EQ(texts[2].args[1], 160);
        EXPECT_EQ(texts[2].colour, c.colour);
    }
    // No bars means that the draw stopped at the error.
    EXPECT_TRUE(surface.OfKind("polygon").empty());
    EXPECT_EQ(TargetChanged, 1);
    EXPECT_EQ(display->TargetLon, 10);
    EXPECT_EQ(display->TargetLat, 20);
}

INSTANTIATE_TEST_SUITE_P(Landing, ErrorLines, ::testing::ValuesIn(ErrorCases));

TEST_F(Landing, TheSurfaceReferenceIsRecordedOnEveryDraw)
{
    VesselState state = Hovering();
    MFDTarvik* display = OpenWithTarget(state, 10, 20);
    // Opening does not ask for the reference; the first draw does.
    EXPECT_EQ(display->SurfaceRef, nullptr);
    Draw(display);
    EXPECT_EQ(display->SurfaceRef, oapiGetObjectByName(HostText("Moon")));
    state.body = "none";
    PutVessel("Lander", state);
    // Losing the reference also has to be recorded, so the old body must not remain.
    Draw(display);
    EXPECT_EQ(display->SurfaceRef, nullptr);
    // A vessel that is gone ends the draw before the question: the last
    // answer stays.
    state.body = "Moon";
    PutVessel("Lander", state);
    Draw(display);
    DeleteVessel("Lander");
    EXPECT_TRUE(Draw(display).HasText("Error Invalid Vessel Handle"));
    EXPECT_EQ(display->SurfaceRef, oapiGetObjectByName(HostText("Moon")));
}

// ---- A target set by another module ------------------------------------------------

TEST_F(Landing, TheFirstLandingDisplayToDrawConsumesTheChange)
{
    // TargetChanged is one flag for the whole module and does not say whose entry changed, so the
    // order in which the displays draw matters.
    VESSEL* a = PutVessel("A", Hovering());
    VESSEL* b = PutVessel("B", Hovering());
    MFDTarvik* display_a = Open(512, 1024, a);
    MFDTarvik* display_b = Open(512, 1024, b);
    SetVesselTarget(*display_a, 1, 2);
    SetVesselTarget(*display_b, 1, 2);

    double lon = 10.5, lat = -20.5;
    // The call with 1 writes the position to A's entry and raises the flag; A's open display still
    // holds 1, 2.
    ASSERT_EQ(AccessVesselTarget(a, 1, &lon, &lat), 1);
    ASSERT_EQ(TargetChanged, 1);
    // B draws first: it re-reads its own, unchanged entry and clears the flag.
    EXPECT_TRUE(Draw(display_b).HasText("Target: 1.000\xB0" "E 2.000\xB0N"));
    EXPECT_EQ(TargetChanged, 0);
    // A's entry already holds 10.5, -20.5, but with the flag gone the display does not read it
    // again.
    EXPECT_TRUE(Draw(display_a).HasText("Target: 1.000\xB0" "E 2.000\xB0N"));

    // The same write raises the flag once more, and this time A draws first and picks up the
    // position.
    ASSERT_EQ(AccessVesselTarget(a, 1, &lon, &lat), 1);
    RecordingSurface surface = Draw(display_a);
    // The literal is split after \xB0 because E is a hexadecimal digit and would be read as part
    // of the escape. N, S and W do not need this.
    EXPECT_TRUE(surface.HasText("Target: 10.500\xB0" "E 20.500\xB0S"));
    EXPECT_EQ(display_a->TargetLon, 10.5);
    EXPECT_EQ(display_a->TargetLat, -20.5);
    EXPECT_EQ(TargetChanged, 0);
}

// With the table full, a vessel without an entry keeps its own target, yet
// its landing display still takes the flag.
TEST_F(Landing, TheChangeIsConsumedEvenWithoutAnEntry)
{
    // Made-up, distinct handles occupy the whole table before the display opens, so the vessel
    // cannot claim an entry.
    for (int i = 0; i < VesselTargetCount; ++i)
        VesselTargets[i] = {reinterpret_cast<VESSEL*>(static_cast<uintptr_t>(0x1000 + 16 * i)), 1, 2};
    MFDTarvik* display = OpenWithTarget(Hovering(), 10, 20);
    // Makes sure of the premise: without this, a vessel that did get an entry could pass the rest
    // for the wrong reason.
    ASSERT_EQ(FindVesselTarget(display->Vessel), nullptr);
    TargetChanged = 1;
    EXPECT_TRUE(Draw(display).HasText("Target: 10.000\xB0" "E 20.000\xB0N"));
    EXPECT_EQ(TargetChanged, 0);
    EXPECT_EQ(display->TargetLon, 10);
    EXPECT_EQ(display->TargetLat, 20);
}

// A page that does not show the target must not use up the change, or the landing display that
// needs it would miss it.
TEST_F(Landing, PagesOtherThanTheLandingDisplayLeaveTheChangeAlone)
{
    VESSEL* a = PutVessel("A", Hovering());
    // No target is set after opening, so this display stays on the welcome page.
    MFDTarvik* welcome = Open(512, 1024, a);
    MFDTarvik* memory = Open(512, 1024, PutVessel("B", Hovering()));
    // With a target in place, it is the page number and not the lack of a target that keeps this
    // display off the landing page.
    memory->TargetLon = 1;
    memory->TargetLat = 2;
    memory->MemoryPage = 1;
    double lon = 10.5, lat = -20.5;
    ASSERT_EQ(AccessVesselTarget(a, 1, &lon, &lat), 1);
    EXPECT_TRUE(Draw(welcome).HasText("Welcome to Tarvik MFD"));
    Draw(memory);
    EXPECT_EQ(TargetChanged, 1);
    // The entry of A was written, yet its welcome page has not taken the position over.
    EXPECT_EQ(welcome->TargetLon, 9999);
}

// ---- Host values that are not finite ----------------------------------------------

struct OddValueCase {
    const char* what;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*apply)(VesselState&);
};

// Each row spoils one part of the state, so that a failure points to its cause; the last spoils
// them together. The heading rows also set a northward speed, because turning a zero vector would
// show nothing.
const OddValueCase OddValueCases[] = {
    {"altitude NaN", [](VesselState& s) { s.alt = NAN; }},
    {"altitude +inf", [](VesselState& s) { s.alt = INFINITY; }},
    {"altitude -inf", [](VesselState& s) { s.alt = -INFINITY; }},
    {"altitude huge", [](VesselState& s) { s.alt = 1e300; }},
    {"centre of gravity NaN", [](VesselState& s) { s.cog = NAN; }},
    {"vertical speed NaN", [](VesselState& s) { s.vu = NAN; }},
    {"vertical speed +inf", [](VesselState& s) { s.vu = INFINITY; }},
    {"vertical speed -inf", [](VesselState& s) { s.vu = -INFINITY; }},
    {"vertical speed huge", [](VesselState& s) { s.vu = -1e300; }},
    {"east speed NaN", [](VesselState& s) { s.ve = NAN; }},
    {"east speed +inf", [](VesselState& s) { s.ve = INFINITY; }},
    {"north speed -inf", [](VesselState& s) { s.vn = -INFINITY; }},
    {"horizontal speed huge", [](VesselState& s) { s.ve = s.vn = 1e300; }},
    {"heading NaN", [](VesselState& s) { s.heading = NAN; s.vn = 3; }},
    {"heading +inf", [](VesselState& s) { s.heading = INFINITY; s.vn = 3; }},
    {"longitude NaN", [](VesselState& s) { s.lon = NAN; }},
    {"latitude +inf", [](VesselState& s) { s.lat = INFINITY; }},
    {"position huge", [](VesselState& s) { s.lon = 1e300; s.lat = -1e300; }},
    {"pitch NaN", [](VesselState& s) { s.pitch = NAN; }},
    {"bank +inf", [](VesselState& s) { s.bank = INFINITY; }},
    {"everything NaN",
     [](VesselState& s) {
         s.alt = s.cog = s.ve = s.vu = s.vn = s.heading = s.pitch = s.bank = s.lon = s.lat = NAN;
     }},
};

void PrintTo(const OddValueCase& c, std::ostream* out) { *out << c.what; }

class OddHostValues : public Landing, public ::testing::WithParamInterface<OddValueCase> {};

// Bars stay in their gauges, the plan's lines start at its centre and end
// inside its outer ring, and the draw runs through to its labels.
TEST_P(OddHostValues, TheLandingDisplayStillDrawsInsideItsFrames)
{
    VesselState state = Hovering();
    GetParam().apply(state);
    MFDTarvik* display = OpenWithTarget(state, 10, 20);
    RecordingSurface surface = Draw(display);

    // These two texts come from the end and the start of the display, so finding both shows that
    // the draw was not cut short.
    ASSERT_TRUE(surface.HasText("0m ")) << GetParam().what;
    ASSERT_TRUE(surface.HasText("Target: ")) << GetParam().what;
    for (size_t bar = 0; bar < 2; ++bar) {
        const SurfaceOp polygon = Polygon(surface, bar);
        ASSERT_EQ(polygon.args.size(), 8u);
        // The args alternate x and y, so the odd indexes are the y values.
        for (size_t i = 1; i < 8; i += 2) {
            EXPECT_GE(polygon.args[i], 200) << GetParam().what;
            EXPECT_LE(polygon.args[i], 1016) << GetParam().what;
        }
    }
    for (const std::vector<int>& line : {MarkerLine(surface, display), VelocityLine(surface, display)}) {
        ASSERT_EQ(line.size(), 4u);
        // Both lines must start at the centre even if their far end came from a value that is not
        // finite.
        EXPECT_EQ(line[0], 256);
        EXPECT_EQ(line[1], 307);
        EXPECT_LE(hypot(line[2] - 256.0, line[3] - 307.5), 200.8 + 1) << GetParam().what;
    }
    for (const SurfaceOp& op : surface.ops)
        for (int value : op.args) {
            // Converting NaN or a huge double to int is undefined in C++ and on x86 usually gives
            // INT_MIN. The bounds leave about one display height beyond each edge, so such a value
            // in any coordinate fails here.
            EXPECT_GT(value, -1100) << GetParam().what << " " << op.kind;
            EXPECT_LT(value, 2100) << GetParam().what << " " << op.kind;
        }
}

INSTANTIATE_TEST_SUITE_P(Landing, OddHostValues, ::testing::ValuesIn(OddValueCases));

}  // namespace
