// The autoland flown in the stand-in: Tarvik and the autoland started side
// by side, a lander on the Moon with the host's thruster groups and
// rotation, the target given to Tarvik, then ENG and the host's steps.
#include <math.h>
#include <stdio.h>

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "autoland/autoland.h"
#include "module/module.h"
#include "module/tarvik_access.h"
#include "sim/sim.h"

namespace {

const double MoonRadius = 1737400;
const double TargetLon = -33.4375, TargetLat = 41.118407;

// A lander of 5 t with propellant, hover engines of the given thrust,
// attitude thrusters for pitch, yaw and bank.
sim::Craft Lander(double hover_thrust, double propellant)
{
    sim::Craft craft;
    craft.empty_mass = 5000;
    sim::SetPropellant(craft, propellant);
    craft.pmi[0] = craft.pmi[1] = craft.pmi[2] = 2;
    for (int i = 0; i < 2 && hover_thrust > 0; ++i) {
        sim::Thruster hover;
        hover.group = THGROUP_HOVER;
        hover.position[2] = i == 0 ? 1 : -1;
        hover.max_thrust = hover_thrust / 2;
        hover.isp = 3100;
        craft.thrusters.push_back(hover);
    }
    // Nose up: the front (+z) pushed up (+y); bank: the right (+x) side.
    sim::AddTurningCouple(craft, THGROUP_ATT_PITCHUP, 2, 1, 2, 1000, 3000);
    sim::AddTurningCouple(craft, THGROUP_ATT_PITCHDOWN, 2, 1, -2, 1000, 3000);
    sim::AddTurningCouple(craft, THGROUP_ATT_BANKLEFT, 0, 1, 2, 1000, 3000);
    sim::AddTurningCouple(craft, THGROUP_ATT_BANKRIGHT, 0, 1, -2, 1000, 3000);
    sim::AddTurningCouple(craft, THGROUP_ATT_YAWLEFT, 2, 0, -2, 500, 3000);
    sim::AddTurningCouple(craft, THGROUP_ATT_YAWRIGHT, 2, 0, 2, 500, 3000);
    return craft;
}

// The real hosts' lander (Config/Vessels/TarvikLander.cfg) as the host makes
// it from its configuration alone: it turns five times slower than the
// lander above.
sim::Craft ConfiguredLander()
{
    sim::CraftConfig config;
    config.size = 3;
    config.mass = 1500;
    config.propellant = 1000;
    config.isp = 3000;
    config.max_hover_thrust = 7000;
    config.max_attitude_thrust = 400;
    return sim::ConfiguredCraft(config);
}

struct Start {
    const char* label;
    double height;       // m above the ground
    double north, east;  // m from the target to the start
    double toward;       // m/s toward the target
    double hover_thrust; // N
    double propellant;   // kg
    bool target;         // Tarvik has one
    double target_lon_shift;  // degrees added to the target's longitude
    AutolandReason refusal;   // NoReason: it must land
};

const Start Starts[] = {
    {"landing-300m", 100, -300, 0, 0, 22000, 4000, true, 0, NoReason},
    {"downrange-5km", 1000, -3000, -4000, 30, 22000, 4000, true, 0, NoReason},
    {"too-weak", 100, -300, 0, 0, 12000, 4000, true, 0, ReasonHoverTooWeak},
    {"no-hover", 100, -300, 0, 0, 0, 4000, true, 0, ReasonNoHoverEngines},
    {"no-target", 100, -300, 0, 0, 22000, 4000, false, 0, ReasonNoTarget},
    {"far-side", 100, -300, 0, 0, 22000, 4000, true, 180, ReasonBeyondReach},
    {"little-propellant", 1000, -3000, -4000, 30, 22000, 300, true, 0, ReasonTooLittlePropellant},
    {"hop-300m", 0, -300, 0, 0, 22000, 4000, true, 0, NoReason},
};

// A start is named by its label in failure messages.
void PrintTo(const Start& start, std::ostream* out)
{
    *out << start.label;
}

class AutolandWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModuleState();
        host_.Reset();
        host_.SetOutput(&host_output_);
        int result = 0;
        std::string error;
        ASSERT_TRUE(host_.StartLinked(InitModule, ExitModule, result, error)) << error;
        host_.StartLinkedAddon(AutolandInit, AutolandExit, AutolandPreStep);
    }
    void TearDown() override
    {
        std::string error;
        if (host_.Started()) host_.Stop(error);
        host_.SetOutput(nullptr);
        host_.Reset();
    }

    // The vessel at the start, known to Tarvik (its display opened), with
    // the start's target, and the autoland's display open on it.
    sim::Vessel& Place(const Start& start, const sim::Craft* craft = nullptr)
    {
        std::string error;
        sim::Vessel* vessel = host_.MakeVessel("Lander", error);
        EXPECT_NE(vessel, nullptr) << error;
        sim::VesselState& s = vessel->state;
        s.body = "Moon";
        s.lat = TargetLat + start.north / MoonRadius * sim::DegreesPerRadian;
        s.lon = TargetLon + start.east / (MoonRadius * cos(TargetLat * sim::RadiansPerDegree)) * sim::DegreesPerRadian;
        s.alt = start.height;
        const double distance = sqrt(start.north * start.north + start.east * start.east);
        s.vn = -start.north / distance * start.toward;
        s.ve = -start.east / distance * start.toward;
        s.heading = 30;  // not toward the target: the autoland need not yaw
        host_.MakeCraft(*vessel, craft != nullptr ? *craft : Lander(start.hover_thrust, start.propellant));
        EXPECT_NE(host_.OpenDisplay(512, 512, *vessel, error), nullptr) << error;
        if (start.target) {
            TarvikAccessFunc access = reinterpret_cast<TarvikAccessFunc>(host_.Mode()->record.context);
            double lon = TargetLon + start.target_lon_shift, lat = TargetLat;
            EXPECT_EQ(access(vessel->object, 1, &lon, &lat), 1);
        }
        autoland_display_ = host_.OpenDisplay(512, 512, *vessel, error, 0, sim::Host::OpenedBy::Pilot,
                                              host_.AddonMode(AUTOLAND_MODE_NAME));
        EXPECT_NE(autoland_display_, nullptr) << error;
        return *vessel;
    }

    // The autoland's page as text lines.
    std::string Page()
    {
        sim::Host& host = host_;
        std::ostringstream out;
        host.SetOutput(&out);
        sim::TraceSurface surface = sim::TraceSurface::ForHost(host);
        host.Draw(*autoland_display_, surface);
        host.SetOutput(&host_output_);
        return out.str();
    }

    sim::Host& host_ = sim::Host::Get();
    sim::Display* autoland_display_ = nullptr;
    std::ostringstream host_output_;
};

class AutolandFlight : public AutolandWorld, public ::testing::WithParamInterface<Start> {};

TEST_P(AutolandFlight, LandsOrRefuses)
{
    const Start& start = GetParam();
    sim::Vessel& vessel = Place(start);
    const double propellant = vessel.craft.Propellant();
    EXPECT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
    const AutolandStatus* status = AutolandStatusOf(vessel.object);
    ASSERT_NE(status, nullptr);
    if (start.refusal != NoReason) {
        EXPECT_EQ(status->phase, PhaseOff);
        EXPECT_EQ(status->reason, start.refusal) << ReasonText(status->reason);
        EXPECT_NE(Page().find(ReasonText(start.refusal)), std::string::npos) << Page();
        host_.Step(0.02, 50);
        EXPECT_EQ(sim::GroupLevel(vessel.craft, THGROUP_HOVER), 0) << "a refused autoland commands nothing";
        return;
    }
    EXPECT_NE(status->phase, PhaseOff) << ReasonText(status->reason);
    const double step = 0.02;
    double time = 0, most_tilt = 0;
    AutolandPhase phase = status->phase;
    while (!vessel.craft.touched_down && time < 1500) {
        host_.Step(step);
        time += step;
        most_tilt = fmax(most_tilt, acos(fmin(1.0, vessel.craft.rotation[1][1])) * sim::DegreesPerRadian);
        // Never into the ground: the descent can always be stopped in the
        // height left with the hover engines' spare thrust.
        // (The ground's springs give a few millimetres below 0.)
        const double height = fmax(vessel.state.alt, 0.0);
        const double spare = start.hover_thrust / vessel.craft.Mass() - 1.62 * pow(MoonRadius / (MoonRadius + height), 2);
        ASSERT_LE(-vessel.state.vu, sqrt(2 * spare * height) + 0.5) << "at " << time << " s, " << height << " m up";
        ASSERT_NE(status->phase, PhaseOff) << ReasonText(status->reason) << " at " << time << " s";
        // The phases run forward, but for a descent that drifted going back up to the hover.
        const bool back_to_hover = phase == PhaseDescent && status->phase == PhaseHover;
        ASSERT_TRUE(status->phase >= phase || back_to_hover)
            << PhaseName(phase) << " then " << PhaseName(status->phase) << " at " << time << " s";
        phase = status->phase;
    }
    ASSERT_TRUE(vessel.craft.touched_down) << "not down after " << time << " s; " << PhaseName(status->phase)
                                           << " " << status->distance << " m away, " << status->height << " m up";
    host_.Step(step, 2);  // the autoland sees the ground
    const double* v = vessel.craft.touchdown_velocity;
    const double north = (vessel.state.lat - TargetLat) * sim::RadiansPerDegree * MoonRadius;
    const double east = (vessel.state.lon - TargetLon) * sim::RadiansPerDegree * MoonRadius * cos(TargetLat * sim::RadiansPerDegree);
    const double miss = sqrt(north * north + east * east);
    const double horizontal = sqrt(v[0] * v[0] + v[2] * v[2]);
    printf("%s: down in %.1f s, %.2f m from the target, vertical %.2f m/s, horizontal %.3f m/s, tilt %.2f deg "
           "(at most %.1f on the way), propellant used %.0f kg\n",
           start.label, time, miss, v[1], horizontal, vessel.craft.touchdown_tilt, most_tilt,
           propellant - vessel.craft.Propellant());
    EXPECT_GT(most_tilt, 2.0) << "the horizontal is flown by tilting";
    EXPECT_LE(miss, 1.0);
    EXPECT_LE(fabs(v[1]), 0.5);
    EXPECT_LE(horizontal, 0.2);
    EXPECT_LE(vessel.craft.touchdown_tilt, 3.0);
    EXPECT_EQ(status->phase, PhaseTouchdown);
    EXPECT_EQ(sim::GroupLevel(vessel.craft, THGROUP_HOVER), 0) << "engines off on the ground";
    // What its page reports of the touchdown (the real hosts' flights read
    // it there): the contact as the host had it, to the host's last step.
    printf("  reported: vertical %.3f, horizontal %.3f, tilt %.2f after %.1f s\n", status->touchdown_vertical,
           status->touchdown_horizontal, status->touchdown_tilt, status->flight_time);
    EXPECT_NEAR(status->touchdown_vertical, fabs(v[1]), 0.05);
    EXPECT_NEAR(status->touchdown_horizontal, horizontal, 0.02);
    EXPECT_NEAR(status->touchdown_tilt, vessel.craft.touchdown_tilt, 0.2);
    EXPECT_NEAR(status->flight_time, time, 0.1);
    EXPECT_NE(Page().find("Touchdown after"), std::string::npos) << Page();
}

INSTANTIATE_TEST_SUITE_P(Starts, AutolandFlight, ::testing::ValuesIn(Starts),
                         [](const ::testing::TestParamInfo<Start>& info) {
                             std::string name = info.param.label;
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

// Over the project's Moon relief (terrain/, the ground of the real hosts'
// tiles), TarvikLander as the host makes it from its configuration, from
// the sites of the flights. Each lands where its page says (the target, or
// the level spot it chose), first touching the ground there, gently and
// square to the ground, and rests landed; on the way it keeps clear of the
// ground.
struct TerrainStart {
    const char* label;
    double lon, lat;      // degrees
    double height;        // m above the ground; 0: landed there
    double target_lon, target_lat;
    const char* page;     // where its page says it lands beside the target, or null
    double spot_offset;   // m from the target to where it lands
};

const TerrainStart TerrainStarts[] = {
    {"hill-plateau", -32.9147463, 41.0724140, 100, -32.7837886, 41.0724140, nullptr, 0},
    {"ridge", -32.9365726, 41.0064810, 50, -32.8449022, 41.0064810, nullptr, 0},
    {"steep-slope", -32.9453032, 40.8905140, 100, -32.9453032, 40.9168872, "55 m north", 55},
    {"gentle-slope", -32.8056149, 40.8741539, 100, -32.8056149, 40.9005271, "295 m north", 295},
    {"hop-200m", -32.7837886, 40.9735145, 0, -32.7837886, 40.9801078, nullptr, 0},
    {"hop-3km", -32.7837886, 40.9735145, 0, -32.7837886, 41.0724140, nullptr, 0},
    {"hop-off-plateau", -32.7837886, 41.0724140, 0, -32.7837886, 40.9735145, nullptr, 0},
};

void PrintTo(const TerrainStart& start, std::ostream* out)
{
    *out << start.label;
}

// TarvikLander as Config/Vessels/TarvikLander.cfg makes it, legs and all.
sim::Craft TarvikLander()
{
    sim::CraftConfig config;
    config.size = 3;
    config.mass = 1500;
    config.propellant = 1000;
    config.isp = 3000;
    config.max_hover_thrust = 7000;
    config.max_attitude_thrust = 400;
    config.has_touchdown_points = true;
    const double points[3][3] = {{0, -2, 2}, {-2, -2, -2}, {2, -2, -2}};
    std::copy(&points[0][0], &points[0][0] + 9, &config.touchdown_points[0][0]);
    return sim::ConfiguredCraft(config);
}

class AutolandTerrain : public AutolandWorld, public ::testing::WithParamInterface<TerrainStart> {
protected:
    // The craft at a place, Tarvik's target given, the autoland's display open.
    sim::Vessel& PlaceAt(double lon, double lat, double height, double target_lon, double target_lat,
                         const sim::Craft& craft)
    {
        std::string error;
        sim::Vessel* vessel = host_.MakeVessel("Lander", error);
        EXPECT_NE(vessel, nullptr) << error;
        sim::VesselState& s = vessel->state;
        s.body = "Moon";
        s.lon = lon;
        s.lat = lat;
        s.alt = Ground(*vessel) + height;
        s.heading = 30;
        host_.MakeCraft(*vessel, craft);
        EXPECT_NE(host_.OpenDisplay(512, 512, *vessel, error), nullptr) << error;
        TarvikAccessFunc access = reinterpret_cast<TarvikAccessFunc>(host_.Mode()->record.context);
        EXPECT_EQ(access(vessel->object, 1, &target_lon, &target_lat), 1);
        autoland_display_ = host_.OpenDisplay(512, 512, *vessel, error, 0, sim::Host::OpenedBy::Pilot,
                                              host_.AddonMode(AUTOLAND_MODE_NAME));
        EXPECT_NE(autoland_display_, nullptr) << error;
        return *vessel;
    }
    double Ground(const sim::Vessel& vessel)
    {
        return host_.ReferenceBody(vessel)->GroundAt(vessel.state.lon * sim::RadiansPerDegree,
                                                     vessel.state.lat * sim::RadiansPerDegree);
    }
    // Degrees of the craft's y axis from the ground's normal under it.
    double TiltFromGround(const sim::Vessel& vessel)
    {
        const sim::Body& body = *host_.ReferenceBody(vessel);
        const double lon = vessel.state.lon * sim::RadiansPerDegree, lat = vessel.state.lat * sim::RadiansPerDegree;
        const double d = 1, r = body.radius, c = cos(lat);
        const double east = (body.GroundAt(lon + d / (r * c), lat) - body.GroundAt(lon - d / (r * c), lat)) / (2 * d);
        const double north = (body.GroundAt(lon, lat + d / r) - body.GroundAt(lon, lat - d / r)) / (2 * d);
        const double length = sqrt(east * east + 1 + north * north);
        const double* y[3] = {&vessel.craft.rotation[0][1], &vessel.craft.rotation[1][1], &vessel.craft.rotation[2][1]};
        const double up = (-east * *y[0] + *y[1] - north * *y[2]) / length;
        return acos(fmin(1.0, up)) * sim::DegreesPerRadian;
    }
    // Metres between the craft's ground point and a place.
    double DistanceTo(const sim::Vessel& vessel, double lon, double lat)
    {
        return sim::SurfaceDistance(vessel.state.lon, vessel.state.lat, lon, lat, MoonRadius);
    }
};

TEST_P(AutolandTerrain, LandsWhereItSays)
{
    const TerrainStart& start = GetParam();
    sim::Vessel& vessel = PlaceAt(start.lon, start.lat, start.height, start.target_lon, start.target_lat, TarvikLander());
    EXPECT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
    const AutolandStatus* status = AutolandStatusOf(vessel.object);
    ASSERT_EQ(status->phase, start.height == 0 ? PhaseLiftoff : PhaseApproach) << ReasonText(status->reason);
    double time = 0, least_clearance = 1e9;
    AutolandPhase phase = status->phase;
    while (!(vessel.craft.touched_down && status->phase == PhaseTouchdown) && time < 1500) {
        host_.Step(0.02);
        time += 0.02;
        ASSERT_NE(status->phase, PhaseOff) << ReasonText(status->reason) << " at " << time << " s";
        if (status->phase == PhaseApproach || status->phase == PhaseBraking)
            least_clearance = fmin(least_clearance, vessel.state.alt - Ground(vessel));
        const bool back_to_hover = phase == PhaseDescent && status->phase == PhaseHover;
        ASSERT_TRUE(status->phase >= phase || back_to_hover)
            << PhaseName(phase) << " then " << PhaseName(status->phase) << " at " << time << " s";
        phase = status->phase;
    }
    ASSERT_EQ(status->phase, PhaseTouchdown) << "after " << time << " s, " << status->distance << " m away";
    // Where it first met the ground (a craft that lifted off touched only
    // where it came down again): nothing touched on the way.
    ASSERT_TRUE(vessel.craft.touched_down);
    const double spot_lon = status->spot_lon, spot_lat = status->spot_lat;
    const double miss = DistanceTo(vessel, spot_lon, spot_lat);
    const double first_contact = sim::SurfaceDistance(vessel.craft.touchdown_lon, vessel.craft.touchdown_lat,
                                                      spot_lon, spot_lat, MoonRadius);
    const double* v = vessel.craft.touchdown_velocity;
    host_.Step(0.02, 400);  // the host calls it landed after 5 s still
    printf("%s: down in %.1f s, %.2f m from where it chose, that %.1f m from the target; vertical %.2f m/s, "
           "%.1f deg from the ground's normal; at least %.1f m above the ground on the way\n",
           start.label, time, miss, DistanceTo(vessel, start.target_lon, start.target_lat), v[1],
           TiltFromGround(vessel), least_clearance);
    EXPECT_LE(miss, 1.0);
    EXPECT_LE(first_contact, 1.0) << "touched the ground on the way";
    EXPECT_NEAR(DistanceTo(vessel, start.target_lon, start.target_lat), start.spot_offset, 5.0);
    EXPECT_LE(fabs(v[1]), 0.5);
    EXPECT_LE(TiltFromGround(vessel), 3.0);
    EXPECT_GE(least_clearance, 10.0) << "too near the ground on the way";
    EXPECT_TRUE(vessel.craft.landed) << "not at rest";
    EXPECT_DOUBLE_EQ(status->target_lon, start.target_lon) << "Tarvik's target is not changed";
    const std::string page = Page();
    if (start.page != nullptr) {
        // The note, and on the next line where, to the nearest compass point.
        EXPECT_NE(page.find("\"Target on a slope: landing\""), std::string::npos) << page;
        EXPECT_NE(page.find(std::string("\"") + start.page + "\""), std::string::npos) << start.page << " in " << page;
    } else {
        EXPECT_EQ(page.find("Target on a slope"), std::string::npos) << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Sites, AutolandTerrain, ::testing::ValuesIn(TerrainStarts),
                         [](const ::testing::TestParamInfo<TerrainStart>& info) {
                             std::string name = info.param.label;
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

// On a slope gentle enough for the craft's friction (here 1 degree, which
// TarvikLander's legs hold only across its length: along it they let it
// creep) it lands on the target itself, turned with its length along the
// slope's level line and square to the ground: its legs touch together,
// gently, and it comes to rest there. On ground steep everywhere (10
// degrees) it refuses, and says why.
TEST_F(AutolandTerrain, SlopedGround)
{
    const double radius = MoonRadius;
    for (const double slope : {1.0, 10.0}) {
        SCOPED_TRACE(slope);
        TearDown();
        SetUp();
        const double grade = tan(slope / sim::DegreesPerRadian);
        host_.SetGround("Moon", [=](double, double latitude) { return grade * (latitude - 0.5) * radius; });
        const sim::Craft craft = TarvikLander();
        const double target_lat = 0.5 * sim::DegreesPerRadian;
        sim::Vessel& vessel = PlaceAt(10, target_lat - 300 / radius * sim::DegreesPerRadian, 100, 10, target_lat, craft);
        ASSERT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
        const AutolandStatus* status = AutolandStatusOf(vessel.object);
        if (slope > 5) {
            EXPECT_EQ(status->phase, PhaseOff);
            EXPECT_EQ(status->reason, ReasonNoLevelSpot);
            EXPECT_NE(Page().find("Target on a slope: no level ground near"), std::string::npos) << Page();
            continue;
        }
        ASSERT_EQ(status->phase, PhaseApproach) << ReasonText(status->reason);
        double time = 0;
        while (status->phase != PhaseTouchdown && status->phase != PhaseOff && time < 600) {
            host_.Step(0.02);
            time += 0.02;
        }
        ASSERT_EQ(status->phase, PhaseTouchdown) << ReasonText(status->reason);
        const double tilt_at_contact = TiltFromGround(vessel);
        host_.Step(0.02, 400);
        EXPECT_LE(DistanceTo(vessel, 10, target_lat), 1.0);
        EXPECT_LE(fabs(vessel.craft.touchdown_velocity[1]), 0.5);
        EXPECT_LE(tilt_at_contact, 1.0) << "turned to the ground as it touched";
        EXPECT_GE(vessel.craft.touchdown_tilt, 0.5) << "tilted from the vertical";
        EXPECT_TRUE(vessel.craft.landed);
    }
}

// Turned past the upset limit in flight (a tumble the thrusters did not
// cause), it stops every engine at once and says so, and commands nothing
// more.
TEST_F(AutolandTerrain, Upset)
{
    sim::Vessel& vessel = PlaceAt(-32.9147463, 41.0724140, 300, -32.7837886, 41.0724140, TarvikLander());
    ASSERT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
    const AutolandStatus* status = AutolandStatusOf(vessel.object);
    host_.Step(0.02, 500);
    ASSERT_EQ(status->phase, PhaseApproach);
    vessel.craft.angular_velocity[2] = 2;  // a roll of 2 rad/s
    double time = 0;
    while (status->phase != PhaseOff && time < 2) {
        host_.Step(0.02);
        time += 0.02;
    }
    EXPECT_EQ(status->reason, ReasonUpset);
    EXPECT_NE(Page().find("Upset: engines off"), std::string::npos) << Page();
    EXPECT_LE(status->tilt, 60) << "let go soon after the limit";
    for (int i = 0; i < 100; ++i) {
        host_.Step(0.02);
        for (const sim::Thruster& thruster : vessel.craft.thrusters) ASSERT_EQ(thruster.level, 0);
    }
}

// Let go in flight, by its button or its key: the engines are off at once,
// and nothing of the autoland acts any more while the vessel falls.
TEST_F(AutolandWorld, LetGo)
{
    for (int by_button = 0; by_button < 2; ++by_button) {
        SCOPED_TRACE(by_button ? "button OFF" : "key X");
        TearDown();
        SetUp();
        sim::Vessel& vessel = Place(Starts[1]);
        ASSERT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
        host_.Step(0.02, 500);
        const AutolandStatus* status = AutolandStatusOf(vessel.object);
        ASSERT_NE(status->phase, PhaseOff);
        EXPECT_GT(sim::GroupLevel(vessel.craft, THGROUP_HOVER), 0);
        if (by_button) {
            EXPECT_TRUE(host_.PressButton(*autoland_display_, 1, PANEL_MOUSE_LBDOWN));
        } else {
            EXPECT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_X));
        }
        EXPECT_EQ(status->phase, PhaseOff);
        EXPECT_EQ(status->reason, ReasonPilot);
        EXPECT_NE(Page().find("Let go by the pilot"), std::string::npos);
        for (int i = 0; i < 100; ++i) {
            host_.Step(0.02);
            for (const sim::Thruster& thruster : vessel.craft.thrusters) ASSERT_EQ(thruster.level, 0) << "group " << thruster.group;
        }
    }
}

// Carried to another body in flight (the target is on the one it engaged
// over): it lets go and says why.
TEST_F(AutolandWorld, OtherBody)
{
    sim::Vessel& vessel = Place(Starts[0]);
    ASSERT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
    host_.Step(0.02, 50);
    vessel.state.body = "Mars";
    host_.Step(0.02);
    const AutolandStatus* status = AutolandStatusOf(vessel.object);
    EXPECT_EQ(status->phase, PhaseOff);
    EXPECT_EQ(status->reason, ReasonOtherBody);
    EXPECT_EQ(sim::GroupLevel(vessel.craft, THGROUP_HOVER), 0);
    EXPECT_NE(Page().find("Target on another body"), std::string::npos);
}

// A vessel that turns slowly is turned no faster than its thrusters can
// stop: it does not swing past the attitude it wants, and lands from the
// Landing scenario's start as fast as the quick lander does.
TEST_F(AutolandWorld, SlowTurningLander)
{
    const sim::Craft craft = ConfiguredLander();
    sim::Vessel& vessel = Place(Starts[0], &craft);
    ASSERT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
    const AutolandStatus* status = AutolandStatusOf(vessel.object);
    ASSERT_NE(status->phase, PhaseOff) << ReasonText(status->reason);
    double time = 0;
    while (!vessel.craft.touched_down && time < 600) {
        host_.Step(0.02);
        time += 0.02;
    }
    ASSERT_TRUE(vessel.craft.touched_down) << PhaseName(status->phase) << " " << status->distance << " m away";
    host_.Step(0.02, 2);
    const double* v = vessel.craft.touchdown_velocity;
    // Turned as fast as the quick lander, it swung about the target for
    // 270 s of flight.
    printf("slow-turning lander: down in %.1f s\n", time);
    EXPECT_LE(time, 100) << "swung about the target";
    EXPECT_LE(fabs(v[1]), 0.5);
    EXPECT_LE(sqrt(v[0] * v[0] + v[2] * v[2]), 0.2);
    EXPECT_LE(vessel.craft.touchdown_tilt, 3.0);
}

// The propellant that counts is what the hover engines draw. With their
// tank empty and the attitude thrusters' full it refuses; with propellant
// but a shut exhaust (a closed door) it lets go at once instead of flying
// on; at its reserve it lands where it is; and contact with the ground in
// any phase ends the flight with the engines off, a fast one reported.
class AutolandPropellant : public AutolandWorld {
protected:
    // The quick lander with its attitude thrusters on a second tank.
    static sim::Craft TwoTanks(double hover_tank, double attitude_tank)
    {
        sim::Craft craft = Lander(22000, hover_tank);
        craft.tanks.push_back(sim::Tank{attitude_tank, attitude_tank});
        for (sim::Thruster& thruster : craft.thrusters) {
            if (thruster.group != THGROUP_HOVER) thruster.tank = 1;
        }
        return craft;
    }
    const AutolandStatus* Engage(const Start& start, const sim::Craft& craft)
    {
        sim::Vessel& vessel = Place(start, &craft);
        vessel_ = &vessel;
        EXPECT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
        return AutolandStatusOf(vessel.object);
    }
    // Steps until the autoland is off or down, at most the given time.
    double Fly(const AutolandStatus* status, double seconds)
    {
        double time = 0;
        while (time < seconds && status->phase != PhaseOff && status->phase != PhaseTouchdown) {
            host_.Step(0.02);
            time += 0.02;
        }
        return time;
    }
    sim::Vessel* vessel_ = nullptr;
};

TEST_F(AutolandPropellant, HoverTankEmpty)
{
    const AutolandStatus* status = Engage(Starts[0], TwoTanks(0, 500));
    EXPECT_EQ(status->phase, PhaseOff);
    EXPECT_EQ(status->reason, ReasonNoHoverPropellant);
    EXPECT_NE(Page().find("No propellant for the hover engines"), std::string::npos) << Page();
    host_.Step(0.02, 50);
    for (const sim::Thruster& thruster : vessel_->craft.thrusters) EXPECT_EQ(thruster.level, 0);
}

TEST_F(AutolandPropellant, NoThrust)
{
    const AutolandStatus* status = Engage(Starts[1], TwoTanks(4000, 500));
    ASSERT_EQ(status->phase, PhaseApproach) << ReasonText(status->reason);
    host_.Step(0.02, 500);
    for (sim::Thruster& thruster : vessel_->craft.thrusters) thruster.shut = thruster.group == THGROUP_HOVER;
    const double time = Fly(status, 5);
    EXPECT_EQ(status->phase, PhaseOff);
    EXPECT_EQ(status->reason, ReasonNoHoverThrust);
    EXPECT_LE(time, 1.0) << "let go within a second";
    EXPECT_NE(Page().find("Hover engines give no thrust"), std::string::npos) << Page();
    for (const sim::Thruster& thruster : vessel_->craft.thrusters) EXPECT_EQ(thruster.level, 0);
}

TEST_F(AutolandPropellant, ReserveLandsHere)
{
    // 5 km out with enough to land from there, not to get there.
    const Start start = {"reserve", 300, -5000, 0, 0, 22000, 600, true, 0, NoReason};
    const AutolandStatus* status = Engage(start, Lander(22000, 600));
    ASSERT_EQ(status->phase, PhaseApproach) << ReasonText(status->reason);
    const double time = Fly(status, 900);
    host_.Step(0.02, 2);
    ASSERT_EQ(status->phase, PhaseTouchdown) << PhaseName(status->phase) << " after " << time << " s";
    EXPECT_EQ(status->note, NoteReserveLanding);
    EXPECT_NE(Page().find("Reserve: landing here"), std::string::npos) << Page();
    EXPECT_GT(vessel_->craft.Propellant(), 0) << "never dry in the air";
    EXPECT_LE(fabs(vessel_->craft.touchdown_velocity[1]), 0.5);
    EXPECT_GT(status->distance, 100) << "short of the target";
}

TEST_F(AutolandPropellant, CannotHold)
{
    // Pushed to and fro over the target (a gusting push the craft does not
    // know of), it never holds steady: after the hover's time it says so,
    // keeps trying, and lands where it is at its reserve.
    const AutolandStatus* status = Engage(Starts[0], Lander(22000, 900));
    ASSERT_EQ(status->phase, PhaseApproach) << ReasonText(status->reason);
    double time = 0, hover_started = -1, cannot_hold = -1;
    while (time < 3000 && status->phase != PhaseOff && status->phase != PhaseTouchdown) {
        const bool over = status->phase == PhaseHover || status->phase == PhaseDescent;
        vessel_->state.thrust_e = over ? (fmod(time, 8) < 4 ? 0.6 : -0.6) : 0;
        host_.Step(0.02);
        time += 0.02;
        if (status->phase == PhaseHover && hover_started < 0) hover_started = time;
        if (status->note == NoteCannotHold && cannot_hold < 0) cannot_hold = time;
    }
    vessel_->state.thrust_e = 0;
    host_.Step(0.02, 2);
    ASSERT_GE(hover_started, 0);
    ASSERT_GE(cannot_hold, 0) << "never said it cannot hold";
    EXPECT_NEAR(cannot_hold - hover_started, 60, 1);
    EXPECT_EQ(status->phase, PhaseTouchdown) << PhaseName(status->phase);
    EXPECT_EQ(status->note, NoteReserveLanding);
    EXPECT_GT(vessel_->craft.Propellant(), 0) << "never dry in the air";
    EXPECT_LE(fabs(vessel_->craft.touchdown_velocity[1]), 0.5);
}

TEST_F(AutolandPropellant, ContactInAnyPhase)
{
    // 2 m up and falling at 12 m/s, 3 km out: down in the approach, hard.
    const Start start = {"falling", 2, -3000, 0, 0, 22000, 4000, true, 0, NoReason};
    sim::Vessel& vessel = Place(start);
    vessel.state.vu = -12;
    ASSERT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
    const AutolandStatus* status = AutolandStatusOf(vessel.object);
    ASSERT_EQ(status->phase, PhaseApproach) << ReasonText(status->reason);
    Fly(status, 10);
    EXPECT_EQ(status->phase, PhaseTouchdown);
    EXPECT_EQ(status->note, NoteHardContact);
    EXPECT_GT(status->touchdown_vertical, 5);
    EXPECT_NE(Page().find("Hard contact at"), std::string::npos) << Page();
    // The host calls it landed once it has lain still for 5 s, nothing firing.
    host_.Step(0.02, 400);
    for (const sim::Thruster& thruster : vessel.craft.thrusters) EXPECT_EQ(thruster.level, 0);
    EXPECT_TRUE(vessel.craft.landed) << "the host calls it landed once nothing fires";
}

// Without Tarvik the autoland says so and commands nothing.
TEST_F(AutolandWorld, NoTarvik)
{
    std::string error;
    host_.Stop(error);
    host_.Reset();
    host_.StartLinkedAddon(AutolandInit, AutolandExit, AutolandPreStep);
    sim::Vessel* vessel = host_.MakeVessel("Lander", error);
    vessel->state.body = "Moon";
    vessel->state.alt = 100;
    host_.MakeCraft(*vessel, Lander(22000, 4000));
    autoland_display_ = host_.OpenDisplay(512, 512, *vessel, error, 0, sim::Host::OpenedBy::Pilot,
                                          host_.AddonMode(AUTOLAND_MODE_NAME));
    ASSERT_NE(autoland_display_, nullptr) << error;
    EXPECT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
    EXPECT_EQ(AutolandStatusOf(vessel->object)->reason, ReasonNoTarvik);
    EXPECT_NE(Page().find("Tarvik is not loaded"), std::string::npos);
    host_.Step(0.02, 10);
    EXPECT_EQ(sim::GroupLevel(vessel->craft, THGROUP_HOVER), 0);
    host_.StopAddons();
}

// The plug-ins as the host loads them: Tarvik, then the autoland, whose
// mode registers under its name and key and whose opcPreStep export flies
// the Landing scenario's start down onto the target.
TEST_F(AutolandWorld, PlugIns)
{
    std::string error;
    host_.Stop(error);
    host_.Reset();
    int result = 0;
    ASSERT_TRUE(host_.Start(TARVIK_BINARY_DIR "/plugin/TarvikMFD.so", result, error)) << error;
    ASSERT_TRUE(host_.StartAddon(TARVIK_BINARY_DIR "/plugin/TarvikAutoland.so", error)) << error;
    const sim::RegisteredMode* mode = host_.AddonMode(AUTOLAND_MODE_NAME);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->record.key, DWORD(OAPI_KEY_K));
    EXPECT_NE(mode->id, host_.Mode()->id);
    sim::Vessel& vessel = Place(Starts[0]);
    ASSERT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
    host_.Step(0.02);
    const std::string first = Page();
    for (const char* line : {"\"Phase: BRAKING\"", "\"Target: 300 m at 000\"", "\"Height: 100.0 m\"",
                             "\"V speed: 0.00 m/s\"", "\"Propellant: 4000 kg\"", "\"Hover 13%  tilt 20.0  down 9.1 m/s\""})
        EXPECT_NE(first.find(line), std::string::npos) << line << " in\n" << first;
    for (int i = 0; i < 20000 && !vessel.craft.touched_down; ++i) host_.Step(0.02);
    host_.Step(0.02, 2);
    ASSERT_TRUE(vessel.craft.touched_down);
    EXPECT_NE(Page().find("Phase: TOUCHDOWN"), std::string::npos) << Page();
    const double north = (vessel.state.lat - TargetLat) * sim::RadiansPerDegree * MoonRadius;
    EXPECT_LE(fabs(north), 1.0);
    EXPECT_LE(fabs(vessel.craft.touchdown_velocity[1]), 0.5);
}

}  // namespace
