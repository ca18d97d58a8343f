// The screen layout an instance computes once, from its display's size.
#include <math.h>

#include <gtest/gtest.h>

#include "tests/display/display_fixture.h"

namespace {

// Checks the geometry a display works out from its width and height when it is opened. The tests
// open one or more displays of chosen sizes on a vessel and compare the stored fields with figures
// worked out by hand, boxes and bars going through the two helpers here. Small, large, oblong,
// zero and maximum sizes are covered, along with the handles and flags a new instance starts with.
void ExpectBox(const LayoutBox& box, double left, double top, double right, double bottom, const char* what)
{
    EXPECT_DOUBLE_EQ(box.left, left) << what;
    EXPECT_DOUBLE_EQ(box.top, top) << what;
    EXPECT_DOUBLE_EQ(box.right, right) << what;
    EXPECT_DOUBLE_EQ(box.bottom, bottom) << what;
}

// The array reference accepts exactly four points. The expected list must not be longer, since i
// would run past the array, and a shorter list leaves the remaining points unchecked.
void ExpectPolygon(const IVECTOR2 (&points)[4], std::initializer_list<IVECTOR2> expected, const char* what)
{
    int i = 0;
    for (const IVECTOR2& point : expected) {
        EXPECT_EQ(points[i].x, point.x) << what << " point " << i;
        EXPECT_EQ(points[i].y, point.y) << what << " point " << i;
        ++i;
    }
}

TEST_F(DisplayTest, Layout256)
{
    const MFDTarvik* d = Open(256, 256, PutVessel("A", VesselState()));
    EXPECT_EQ(d->Unit, 2);
    // 256 * 0.8 is 204.8, cut to 204, and the top is the remaining 52. The radius keeps the
    // fraction: 102.4 less one Unit of 2 gives 100.4.
    EXPECT_EQ(d->PlanSize, 204);
    EXPECT_EQ(d->PlanTop, 52);
    EXPECT_DOUBLE_EQ(d->PlanRadius, 100.4);
    EXPECT_EQ(d->FontHeight(), 9u);
    ExpectBox(d->RingBoxOuter, 28, 54, 228, 254, "outer ring");
    // The inner rings are 153, 102 and 51 wide: three quarters, half and a quarter of PlanSize
    // 204.
    ExpectBox(d->RingBox60, 51, 77, 204, 230, "ring 60");
    ExpectBox(d->RingBox40, 77, 103, 179, 205, "ring 40");
    ExpectBox(d->RingBox20, 102, 128, 153, 179, "ring 20");
    EXPECT_EQ(d->PlanAxisV.x0, 128);
    EXPECT_EQ(d->PlanAxisV.x1, 128);
    EXPECT_EQ(d->PlanAxisV.y0, 54);
    EXPECT_EQ(d->PlanAxisV.y1, 254);
    EXPECT_EQ(d->PlanAxisH.x0, 28);
    EXPECT_EQ(d->PlanAxisH.x1, 228);
    EXPECT_EQ(d->PlanAxisH.y0, 154);
    EXPECT_EQ(d->PlanAxisH.y1, 154);
    ExpectBox(d->AltGaugeBox, 236, 74.5, 246, 252, "altitude gauge");
    EXPECT_EQ(d->AltLabelPos.x, 254);
    EXPECT_EQ(d->AltLabelPos.y, 52);
    // The bar's corners are whole pixels, so the gauge top 74.5 becomes 74, and its right edge
    // lies one pixel inside the box.
    ExpectPolygon(d->AltBar, {{236, 74}, {236, 252}, {245, 252}, {245, 74}}, "altitude bar");
    // Pixels per decade: the 177.5 pixel gauge height over log10(200001), about 5.301, gives
    // 33.484.
    EXPECT_NEAR(d->AltScale, (252 - 74.5) / log10(200001.0), 1e-12);
    EXPECT_NEAR(d->AltScale, 33.484, 0.001);
    ExpectBox(d->VsGaugeBox, 10, 74.5, 20, 252, "speed gauge");
    EXPECT_EQ(d->VsLabelPos.x, 2);
    EXPECT_EQ(d->VsLabelPos.y, 52);
    // The two directions have separate scales because the zero row 154 is not the middle of the
    // gauge: 98 pixels below it and 79.5 above, each divided by 6.
    EXPECT_NEAR(d->VsDownScale, 16.3333333, 1e-6);
    EXPECT_DOUBLE_EQ(d->VsUpScale, 13.25);
    ExpectPolygon(d->VsBar, {{10, 154}, {10, 252}, {19, 252}, {19, 154}}, "speed bar");
}

TEST_F(DisplayTest, Layout1024ShowsTheTruncations)
{
    const MFDTarvik* d = Open(1024, 1024, PutVessel("A", VesselState()));
    EXPECT_EQ(d->Unit, 8);
    EXPECT_EQ(d->PlanSize, 819);
    EXPECT_EQ(d->PlanTop, 205);
    EXPECT_EQ(d->PlanAxisV.x0, 511);  // 409 + 102
    EXPECT_EQ(d->PlanAxisH.y0, 614);
    // The landing draw's plan centre is not the axes' crossing: it is not halved in whole pixels.
    EXPECT_DOUBLE_EQ(d->PlanCentre().x, 512);
    // 205 + 819 / 2.0 is 614.5, while the axis row above halves 819 to 409 and lands on 614.
    EXPECT_DOUBLE_EQ(d->PlanCentre().y, 614.5);
    EXPECT_DOUBLE_EQ(d->PlanRadius, 1024 * 0.8 * 0.5 - 8);  // from the untruncated product
    EXPECT_EQ(d->FontHeight(), 39u);
    EXPECT_DOUBLE_EQ(d->GaugeTop(), 39 * 2.5 + 205);
    EXPECT_DOUBLE_EQ(d->GaugeBottom(), 1024 - 16);
}

TEST_F(DisplayTest, WidthAndHeightShapeTheLayoutSeparately)
{
    // The plan view follows the width alone; gauges and font the height.
    const MFDTarvik* wide = Open(512, 256, PutVessel("A", VesselState()));
    // Reuses vessel A, and wide is still read afterwards, so opening a second display must leave
    // the first one alive.
    const MFDTarvik* tall = Open(512, 1024, PutVessel("A", VesselState()));
    EXPECT_EQ(wide->PlanSize, tall->PlanSize);
    EXPECT_EQ(wide->RingBoxOuter.bottom, tall->RingBoxOuter.bottom);
    EXPECT_EQ(wide->FontHeight(), 9u);
    EXPECT_EQ(tall->FontHeight(), 39u);
    EXPECT_LT(wide->AltGaugeBox.bottom, tall->AltGaugeBox.bottom);
}

TEST_F(DisplayTest, ANewInstanceStartsPlainAndKnowsItsHandles)
{
    VESSEL* vessel = PutVessel("A", VesselState());
    const MFDTarvik* d = Open(300, 300, vessel);
    EXPECT_EQ(d->Vessel, vessel);
    EXPECT_EQ(d->VesselHandle, vessel->GetHandle());
    EXPECT_EQ(d->SunHandle, oapiGetObjectByName(HostText("Sun")));
    EXPECT_EQ(d->SurfaceRef, nullptr);
    EXPECT_EQ(d->MemoryPage, 0);
    EXPECT_EQ(d->LowResWarning, 0);
    // 300 / 128 exactly, so Unit is not rounded to whole pixels.
    EXPECT_EQ(d->Unit, 2.34375);

    // The Sun has to be removed before the next Open, as the new instance's handle is what gets
    // checked.
    SetSun(false);
    const MFDTarvik* sunless = Open(300, 300, vessel);
    EXPECT_EQ(sunless->SunHandle, nullptr);
}

TEST_F(DisplayTest, HugeSizesStayDefined)
{
    // The host never sends these, but nothing in the layout may overflow.
    const MFDTarvik* d = Open(0xFFFFFFFFu, 0xFFFFFFFFu, PutVessel("A", VesselState()));
    // 0.8 of this width is about 3.4 billion, beyond a 32-bit int, and converting such a double
    // directly would be undefined behaviour.
    EXPECT_GT(d->PlanSize, 0);
    const MFDTarvik* empty = Open(0, 0, PutVessel("B", VesselState()));
    EXPECT_EQ(empty->PlanSize, 0);
    EXPECT_EQ(empty->FontHeight(), 0u);
}

}  // namespace
