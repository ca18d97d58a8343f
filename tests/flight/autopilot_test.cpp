// The autopilot lands on the target it reads through the mode's context,
// from several starts, and follows the target when it changes mid-flight.
#include <cmath>

#include "tests/flight/flight_fixture.h"

namespace {

using sim::flight::Autopilot;
using sim::flight::Fly;
using sim::flight::FlightOptions;
using sim::flight::Observation;
using sim::flight::Touchdown;

// Degrees, with west and south negative: the same place is typed as "33.4375W 41.1184069N" in the
// display test below.
const double BrightonLon = -33.4375, BrightonLat = 41.1184069;
const double MoonRadius = 1737400.0;

// Distances are in metres and bearings in degrees clockwise from north. The speeds are signed, so
// west, down and south are negative: an up of -12 is a fall.
struct Start {
    const char* name;
    double distance, bearing, altitude;  // from the target
    double east, up, north;
};

// A state on the Moon at a distance and bearing from Brighton.
sim::VesselState StateAt(const Start& start)
{
    // SurfaceDestination fills in the longitude and latitude through its last two arguments. The
    // bearing leads from the target to the craft, so 250 puts the craft west-southwest of
    // Brighton.
    sim::VesselState state;
    state.body = "Moon";
    sim::flight::SurfaceDestination(BrightonLon, BrightonLat, start.distance, start.bearing, MoonRadius, state.lon,
                                    state.lat);
    state.alt = start.altitude;
    state.cog = 2.5;
    state.ve = start.east;
    state.vu = start.up;
    state.vn = start.north;
    return state;
}

// A distance of -1 means that there was no target, as the hover test shows. It would pass the
// upper limit of 1.5, so the lower limit is checked as well.
void ExpectOnTarget(const Touchdown& touchdown, const std::string& what)
{
    EXPECT_TRUE(touchdown.landed) << what;
    EXPECT_GE(touchdown.distance, 0) << what;
    EXPECT_LT(touchdown.distance, 1.5) << what;
    EXPECT_LT(std::fabs(touchdown.vertical_speed), 0.5) << what;
    EXPECT_LT(touchdown.horizontal_speed, 0.5) << what;
}

class AutopilotTest : public FlightTest {};

TEST_F(AutopilotTest, LandsOnTargetFromEachStart)
{
    const Start starts[] = {
        {"the demo's start", 3000, 250, 600, 12, -5, 28},
        {"close and low, at rest", 200, 10, 50, 0, 0, 0},
        {"far, high, flying away and climbing", 8000, 90, 1500, 40, 10, 0},
        {"almost there but low and drifting", 20, 180, 5, 2, -1, -2},
        {"straight above, falling", 0, 0, 300, 0, -12, 0},
        {"passing overhead fast", 400, 0, 100, 0, -3, 60},
    };
    for (const Start& start : starts) {
        // Each start gets a fresh world. Googletest also calls SetUp before this body and TearDown
        // after it, so both must bear being called twice in a row.
        SetUp();
        sim::Vessel& vessel = Lander(StateAt(start));
        ASSERT_TRUE(sim::flight::SetTarget(vessel.object, BrightonLon, BrightonLat));
        Autopilot autopilot(host_, vessel);
        ExpectOnTarget(Fly(host_, vessel, autopilot, FlightOptions()), start.name);
        EXPECT_EQ(vessel.state.alt, 0) << start.name;
        TearDown();
    }
}

TEST_F(AutopilotTest, FollowsATargetChangedThroughTheContextMidFlight)
{
    sim::Vessel& vessel = Lander(StateAt({"", 3000, 250, 600, 12, -5, 28}));
    ASSERT_TRUE(sim::flight::SetTarget(vessel.object, BrightonLon, BrightonLat));
    double new_lon = 0, new_lat = 0;
    // The new target is 700 m from the old one. A landing within 1.5 m of it is therefore more
    // than 600 m from Brighton, and the last two checks cannot both hold for a craft that kept to
    // the old target.
    sim::flight::SurfaceDestination(BrightonLon, BrightonLat, 700, 135, MoonRadius, new_lon, new_lat);
    Autopilot autopilot(host_, vessel);
    bool changed = false;
    const Touchdown touchdown = Fly(host_, vessel, autopilot, FlightOptions(), [&](double time) {
        // The flag stays false until SetTarget succeeds, so a refused change is tried again at the
        // next call, and an accepted one is made only once.
        if (!changed && time >= 40) {
            EXPECT_GT(autopilot.Observe().altitude, 20);  // still flying when it changes
            changed = sim::flight::SetTarget(vessel.object, new_lon, new_lat);
        }
        return true;
    });
    // This also fails when the flight ended before 40 seconds, in which case the landing would say
    // nothing about a changed target.
    ASSERT_TRUE(changed);
    ExpectOnTarget(touchdown, "the new target");
    EXPECT_LT(sim::flight::SurfaceDistance(touchdown.lon, touchdown.lat, new_lon, new_lat, MoonRadius), 1.5);
    EXPECT_GT(sim::flight::SurfaceDistance(touchdown.lon, touchdown.lat, BrightonLon, BrightonLat, MoonRadius), 600);
}

TEST_F(AutopilotTest, TargetTypedIntoTheDisplayIsTheOneItLandsOn)
{
    // The pilot's entry reaches the autopilot only through the context.
    sim::Vessel& vessel = Lander(StateAt({"", 500, 300, 200, 0, 0, 0}));
    ASSERT_TRUE(host_.PressKey(*display_, OAPI_KEY_T));
    bool accepted = false;
    ASSERT_TRUE(host_.ConfirmInput("33.4375W 41.1184069N", accepted));
    ASSERT_TRUE(accepted);
    Autopilot autopilot(host_, vessel);
    const Touchdown touchdown = Fly(host_, vessel, autopilot, FlightOptions());
    ExpectOnTarget(touchdown, "the typed target");
}

TEST_F(AutopilotTest, WithoutATargetItHoversInPlace)
{
    sim::Vessel& vessel = Lander(StateAt({"", 1000, 0, 300, 5, -4, -3}));
    Autopilot autopilot(host_, vessel);
    FlightOptions options;
    // A craft that hovers does not land, so the time limit is what ends this flight.
    options.max_time = 60;
    const Touchdown touchdown = Fly(host_, vessel, autopilot, options);
    EXPECT_FALSE(touchdown.landed);
    EXPECT_EQ(touchdown.distance, -1);
    const Observation seen = autopilot.Observe();
    EXPECT_FALSE(seen.has_target);
    EXPECT_NEAR(seen.up, 0, 0.01);
    EXPECT_NEAR(std::hypot(seen.east, seen.north), 0, 0.01);
    // From 300 m, sinking at 4 m/s, the craft may lose less than 20 m before it stops. That takes
    // an average braking of at least 0.4 m/s², since 4² / (2 × 20) = 0.4.
    EXPECT_GT(seen.altitude, 280);
}

TEST_F(AutopilotTest, ReadsNoTargetForAVesselUnknownToTheMode)
{
    Lander(StateAt({"", 100, 0, 50, 0, 0, 0}));
    std::string error;
    sim::Vessel* stranger = host_.MakeVessel("Stranger", error);
    ASSERT_NE(stranger, nullptr);
    // These values differ from the 10 and 20 offered to SetTarget, so the checks below show that a
    // failed read leaves its outputs untouched.
    double lon = 1, lat = 2;
    EXPECT_FALSE(sim::flight::SetTarget(stranger->object, 10, 20));
    EXPECT_FALSE(sim::flight::ReadTarget(stranger->object, lon, lat));
    EXPECT_EQ(lon, 1);
    EXPECT_EQ(lat, 2);
    // A known vessel without a target reads as none, not as 9999.
    EXPECT_FALSE(sim::flight::ReadTarget(host_.FindVessel("Lander")->object, lon, lat));
}

TEST_F(AutopilotTest, ReadsNoTargetOnceTheModuleIsStopped)
{
    sim::Vessel& vessel = Lander(StateAt({"", 100, 0, 50, 0, 0, 0}));
    // With a target set first, the failed read below is due to the stop and not to a missing
    // target.
    ASSERT_TRUE(sim::flight::SetTarget(vessel.object, BrightonLon, BrightonLat));
    std::string error;
    ASSERT_TRUE(host_.Stop(error));
    double lon = 0, lat = 0;
    EXPECT_FALSE(sim::flight::ReadTarget(vessel.object, lon, lat));
}

// The guidance law alone: what keeps a landing off the ground until it is
// over the target, and what stops it.
TEST(GuidanceTest, HoldsOffTheGroundUntilOverTheTarget)
{
    const sim::flight::GuidanceLimits limits;
    const double gravity = 1.62;
    Observation seen;
    seen.has_target = true;
    seen.radius = MoonRadius;
    seen.altitude = 2;
    seen.up = -1;
    // The observation is filled in by hand, so the distance has to be kept in step with the error
    // components.
    seen.east_error = seen.distance = 100;
    // Far from the target and low: the descent is stopped (vertical speed
    // 0 wanted), not carried on to the ground.
    EXPECT_NEAR(sim::flight::Guide(seen, gravity, limits).up, gravity + limits.vertical_gain * 1, 1e-9);
    // Level there, it stays level.
    seen.up = 0;
    // The upward thrust is gravity plus the gain times the missing speed. At -1 with 0 wanted that
    // adds one gain; at 0 nothing is missing and gravity alone remains.
    EXPECT_NEAR(sim::flight::Guide(seen, gravity, limits).up, gravity, 1e-9);
    // Over the target, hovering at the same height or a hand's breadth
    // above the ground: it goes down, it does not settle into a hover.
    seen.east_error = seen.distance = 0.1;
    // Less thrust than gravity means a net pull downwards, so the craft starts to sink from rest.
    EXPECT_LT(sim::flight::Guide(seen, gravity, limits).up, gravity);
    seen.altitude = 0.1;
    EXPECT_LT(sim::flight::Guide(seen, gravity, limits).up, gravity);
}

TEST(GuidanceTest, ThrustStaysWithinItsLimits)
{
    const sim::flight::GuidanceLimits limits;
    Observation seen;
    seen.has_target = true;
    seen.altitude = 5000;
    // The errors and speeds are far beyond a normal flight, so that the unlimited demand would
    // exceed the limits.
    seen.east_error = -1e6;
    seen.north_error = 1e6;
    seen.distance = 1.5e6;
    seen.up = 80;
    seen.east = 300;
    const sim::flight::Thrust thrust = sim::flight::Guide(seen, 1.62, limits);
    // The limit applies to the combined length of east and north, not to each axis. The small
    // allowance is for rounding.
    EXPECT_LE(std::hypot(thrust.east, thrust.north), limits.max_horizontal_accel + 1e-9);
    EXPECT_GE(thrust.up, 0);
    // Climbing at 80 tests the lower limit, where thrust may not turn negative; falling at 200
    // tests the upper one.
    seen.up = -200;
    EXPECT_LE(sim::flight::Guide(seen, 1.62, limits).up, 1.62 + limits.max_vertical_margin);
}

TEST(SurfaceGeometryTest, DestinationLiesAtItsDistanceAndBearing)
{
    struct Case {
        double lon, lat, distance, bearing;
    };
    // The second case crosses the date line: 5000 m is about 0.165 degrees at the Moon's equator,
    // so 179.99 becomes about -179.845. The third starts some 300 m from the pole and passes
    // beyond it, and the last checks a very short distance.
    const Case cases[] = {{-33.4375, 41.1184069, 3000, 250}, {179.99, 0, 5000, 90}, {0, 89.99, 2000, 10}, {10, -45, 1, 315}};
    for (const Case& c : cases) {
        double lon = 0, lat = 0;
        sim::flight::SurfaceDestination(c.lon, c.lat, c.distance, c.bearing, MoonRadius, lon, lat);
        // The tolerance grows with the distance, and its fixed part keeps it from vanishing for
        // short ones: about 3 mm at 3000 m, 0.002 mm at 1 m.
        EXPECT_NEAR(sim::flight::SurfaceDistance(c.lon, c.lat, lon, lat, MoonRadius), c.distance, 1e-6 * c.distance + 1e-6);
        // Bearings such as 250 and 315 must come back as they are, not as negative angles.
        EXPECT_NEAR(sim::flight::SurfaceBearing(c.lon, c.lat, lon, lat), c.bearing, 1e-3);
        EXPECT_GE(lon, -180);
        EXPECT_LE(lon, 180);
    }
}

}  // namespace
