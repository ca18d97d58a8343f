// Range and bearing on a sphere, and rotation about an axis.
#include <math.h>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "geometry/geometry.h"

namespace {

const double Pi = 3.141592653589793;
const double HalfPi = 1.5707963267948966;
const double ThreeHalfPi = 4.71238898038469;
const double MoonRadius = 1737400.0;  // metres, for distances a pilot sees

struct RangeBearing {
    double range;
    double bearing;
};

RangeBearing From(double lon1, double lat1, double lon2, double lat2)
{
    RangeBearing result = {-1, -1};
    SurfaceRangeBearing(lon1, lat1, lon2, lat2, result.range, result.bearing);
    return result;
}

// Central angle by the haversine form in long double, as a reference.
double ReferenceRange(double lon1, double lat1, double lon2, double lat2)
{
    const long double a = sinl((static_cast<long double>(lat2) - lat1) / 2);
    const long double b = sinl((static_cast<long double>(lon2) - lon1) / 2);
    const long double h = a * a + cosl(static_cast<long double>(lat1)) * cosl(static_cast<long double>(lat2)) * b * b;
    return static_cast<double>(2 * asinl(sqrtl(h)));
}

// Exact bearings: on a meridian, on a parallel, and for identical points.
struct ExactCase {
    const char* name;
    double lon1, lat1, lon2, lat2;
    double range;  // expected, within 1e-15
    double bearing;  // expected exactly
};

void PrintTo(const ExactCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExactBearing : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactBearing, MeridianParallelAndIdenticalPoints)
{
    const ExactCase& c = GetParam();
    const RangeBearing r = From(c.lon1, c.lat1, c.lon2, c.lat2);
    EXPECT_EQ(r.bearing, c.bearing);
    EXPECT_NEAR(r.range, c.range, 1e-15);
    EXPECT_GE(r.range, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExactBearing,
    ::testing::Values(
        ExactCase{"identical_origin", 0, 0, 0, 0, 0, ThreeHalfPi},
        ExactCase{"identical_elsewhere", -0.58, 0.72, -0.58, 0.72, 0, ThreeHalfPi},
        // Here cos^2 + sin^2 of the latitude rounds above 1.
        ExactCase{"identical_far_south", 1.1, -1.4624999999999999, 1.1, -1.4624999999999999, 0, ThreeHalfPi},
        ExactCase{"meridian_north", 0.3, 0.1, 0.3, 0.4, 0.3, 0},
        ExactCase{"meridian_south", 0.3, 0.4, 0.3, 0.1, 0.3, Pi},
        ExactCase{"meridian_across_equator", -2.0, -0.2, -2.0, 0.25, 0.45, 0},
        ExactCase{"parallel_equator_east", 0, 0, 0.01, 0, 0.01, HalfPi},
        ExactCase{"parallel_equator_west", 0.01, 0, 0, 0, 0.01, ThreeHalfPi},
        // Along a parallel the central angle shrinks with the cosine of the
        // latitude, by the half-angle relation.
        ExactCase{"parallel_north_east", 0.2, 1.0, 0.3, 1.0, 2 * asin(cos(1.0) * sin(0.05)), HalfPi},
        ExactCase{"parallel_south_west", 0.3, -1.2, 0.2, -1.2, 2 * asin(cos(1.2) * sin(0.05)), ThreeHalfPi},
        // Differences below 1e-14 count as equal; exactly 1e-14 does not.
        ExactCase{"parallel_within_threshold", 0.2, 0.5, 0.3, 0.5 + 5e-15, 2 * asin(cos(0.5) * sin(0.05)), HalfPi},
        ExactCase{"meridian_within_threshold", 0.3, 0.1, 0.3 + 5e-15, 0.4, 0.3, 0},
        ExactCase{"meridian_at_latitude_threshold", 0, 0, 0, 1e-14, 1e-14, 0}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.name); });

TEST(SurfaceRangeBearing, SmallDiagonalStepBothWays)
{
    const RangeBearing out = From(0, 0, 0.01, 0.01);
    EXPECT_NEAR(out.range, 0.014142017770539, 1e-14);
    EXPECT_NEAR(out.bearing, 0.785373162980781, 1e-14);

    const RangeBearing back = From(0.01, 0.01, 0, 0);
    EXPECT_NEAR(back.range, 0.014142017770539, 1e-14);
    EXPECT_NEAR(back.bearing, 3.9270158174039, 1e-12);
    EXPECT_GT(back.bearing, 0);
}

TEST(SurfaceRangeBearing, GeneralCaseBearingsLieInZeroToTwoPi)
{
    // North-west, south-west and south-east of the vessel, each in its quadrant.
    struct {
        double dlon, dlat, low, high;
    } quadrants[] = {{-0.1, 0.1, ThreeHalfPi, 2 * Pi}, {-0.1, -0.1, Pi, ThreeHalfPi}, {0.1, -0.1, HalfPi, Pi},
                     {0.1, 0.1, 0, HalfPi}};
    for (const auto& q : quadrants) {
        const RangeBearing r = From(0.5, 0.3, 0.5 + q.dlon, 0.3 + q.dlat);
        EXPECT_GT(r.bearing, q.low) << q.dlon << " " << q.dlat;
        EXPECT_LT(r.bearing, q.high) << q.dlon << " " << q.dlat;
        EXPECT_NEAR(r.range, ReferenceRange(0.5, 0.3, 0.5 + q.dlon, 0.3 + q.dlat), 1e-12);
    }
}

// A longitude difference of exactly 1e-14 is no meridian: the general form
// gives a bearing just east of north, not exactly north.
TEST(SurfaceRangeBearing, LongitudeThresholdIsStrict)
{
    const RangeBearing r = From(0, 0, 1e-14, 0.1);
    EXPECT_GT(r.bearing, 0);
    EXPECT_LT(r.bearing, 1e-12);
    EXPECT_NEAR(r.range, 0.1, 1e-15);
}

// Just west of north near a pole, the bearing plus a whole turn rounds to
// 2 pi: it is given as north, inside 0..2pi.
TEST(SurfaceRangeBearing, BearingJustWestOfNorthIsNorth)
{
    const RangeBearing r = From(0, 0, -2e-14, HalfPi - 0.001);
    EXPECT_EQ(r.bearing, 0);
    EXPECT_NEAR(r.range, HalfPi - 0.001, 1e-15);
}

// The longitudes are not reduced: going from 3 to -3 rad along a parallel
// is "west" although the short way is east; the range is the central angle.
TEST(SurfaceRangeBearing, ParallelChoiceComparesLongitudesAsGiven)
{
    const RangeBearing r = From(3.0, 0.5, -3.0, 0.5);
    EXPECT_EQ(r.bearing, ThreeHalfPi);
    EXPECT_NEAR(r.range, ReferenceRange(3.0, 0.5, -3.0, 0.5), 1e-15);
}

// Along a parallel a 0.01 rad step must keep its precision: the cosine form
// loses about half the digits there.
TEST(SurfaceRangeBearing, SmallStepAlongAParallelIsAccurate)
{
    const double lat = 0.7;
    const double cases[] = {0.01, 1e-6, 1e-9, 1e-12};
    for (double step : cases) {
        const double lon2 = 0.2 + step;
        const RangeBearing r = From(0.2, lat, lon2, lat);
        const double expected = 2 * asin(cos(lat) * sin((lon2 - 0.2) / 2));
        EXPECT_NEAR(r.range, expected, expected * 1e-12) << step;
        EXPECT_EQ(r.bearing, HalfPi);
    }
    // 1 mm on the Moon along a parallel reads as 1 mm, not 0 or metres.
    const double one_mm = 0.001 / MoonRadius / cos(lat);
    const RangeBearing r = From(0.2, lat, 0.2 + one_mm, lat);
    EXPECT_NEAR(r.range * MoonRadius, 0.001, 1e-9);
}

// Points a rounding step apart but outside the 1e-14 tests take the general
// form, whose cosine can round past 1: the range must stay finite and tiny.
TEST(SurfaceRangeBearing, NearlyIdenticalPointsGiveAFiniteTinyRange)
{
    // At -1.335 and -1.11 the unlimited cosine comes out just above 1.
    const double lats[] = {0.0, 0.3, 0.7, 1.2, -0.9, 1.5, -1.335, -1.1099999999999999};
    for (double lat : lats) {
        for (double lon : {0.0, 0.4, -2.5, 3.1}) {
            const double dlat = 2e-14, dlon = 3e-14;
            const RangeBearing r = From(lon, lat, lon + dlon, lat + dlat);
            ASSERT_TRUE(isfinite(r.range)) << lat << " " << lon;
            EXPECT_GE(r.range, 0);
            EXPECT_LT(r.range * MoonRadius, 0.3) << "well under the 0.3 m the display tells apart";
            ASSERT_TRUE(isfinite(r.bearing));
            EXPECT_GE(r.bearing, 0);
            EXPECT_LT(r.bearing, 2 * Pi);
        }
    }
}

TEST(SurfaceRangeBearing, FarPointsAgreeWithTheReference)
{
    const double points[][4] = {{0, 0, Pi / 2, 0.5}, {-1.0, 1.2, 2.0, -1.3}, {0, 1.5, Pi, 1.4}, {0.1, 0.2, -3.0, -0.1}};
    for (const auto& p : points) {
        const RangeBearing r = From(p[0], p[1], p[2], p[3]);
        EXPECT_NEAR(r.range, ReferenceRange(p[0], p[1], p[2], p[3]), 1e-9);
    }
}

struct RotationCase {
    const char* name;
    double vector[3];
    double axis[3];
    double angle;
    double expected[3];
};

void PrintTo(const RotationCase& c, std::ostream* os)
{
    *os << c.name;
}

class Rotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(Rotation, RightHandRule)
{
    const RotationCase& c = GetParam();
    double v[3] = {c.vector[0], c.vector[1], c.vector[2]};
    RotateAboutAxis(v, c.axis, c.angle);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.expected[i], 1e-15) << "component " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rotation,
    ::testing::Values(
        RotationCase{"zero_angle", {1.5, -2, 3}, {0, 1, 0}, 0, {1.5, -2, 3}},
        RotationCase{"zero_angle_other_axis", {1.5, -2, 3}, {0.6, 0, 0.8}, 0, {1.5, -2, 3}},
        RotationCase{"vertical_x_to_minus_z", {1, 0, 0}, {0, 1, 0}, HalfPi, {0, 0, -1}},
        RotationCase{"vertical_z_to_x", {0, 0, 1}, {0, 1, 0}, HalfPi, {1, 0, 0}},
        RotationCase{"vertical_keeps_y", {1, 5, 0}, {0, 1, 0}, HalfPi, {0, 5, -1}},
        RotationCase{"vertical_back", {0, 0, -1}, {0, 1, 0}, -HalfPi, {1, 0, 0}},
        RotationCase{"vertical_half_turn", {2, 1, 3}, {0, 1, 0}, Pi, {-2, 1, -3}},
        RotationCase{"about_z", {1, 0, 0}, {0, 0, 1}, HalfPi, {0, 1, 0}},
        RotationCase{"about_x", {0, 1, 0}, {1, 0, 0}, HalfPi, {0, 0, 1}},
        RotationCase{"along_axis_unchanged", {0.6, 0, 0.8}, {0.6, 0, 0.8}, 1.234, {0.6, 0, 0.8}}),
    [](const ::testing::TestParamInfo<RotationCase>& info) { return std::string(info.param.name); });

TEST(RotateAboutAxis, KeepsLengthAndUsesTheOldComponentsThroughout)
{
    // A general axis and angle: every component depends on all three old
    // ones, so a component stored too early shows in the result.
    const double k = 1 / sqrt(3.0);
    const double axis[3] = {k, k, k};
    double v[3] = {1, 0, 0};
    RotateAboutAxis(v, axis, 2 * Pi / 3);  // turns x onto y onto z
    EXPECT_NEAR(v[0], 0, 1e-15);
    EXPECT_NEAR(v[1], 1, 1e-15);
    EXPECT_NEAR(v[2], 0, 1e-15);

    double w[3] = {0.3, -1.7, 2.2};
    const double before = sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    RotateAboutAxis(w, axis, 0.77);
    EXPECT_NEAR(sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]), before, 1e-14);
}

}  // namespace
