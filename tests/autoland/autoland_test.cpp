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

// Two opposite thrusters that turn the vessel about one axis: one at
// +arm along `along`, pushing along `push`, one at -arm pushing the other way.
void AddCouple(sim::Craft& craft, int group, int along, int push, double arm, double thrust)
{
    for (int side = 0; side < 2; ++side) {
        sim::Thruster thruster;
        thruster.group = group;
        thruster.position[along] = side == 0 ? arm : -arm;
        for (double& d : thruster.direction) d = 0;
        thruster.direction[push] = side == 0 ? 1 : -1;
        thruster.max_thrust = thrust;
        thruster.isp = 3000;
        craft.thrusters.push_back(thruster);
    }
}

// A lander: 9 t with 4 t of propellant, hover engines of the given thrust,
// attitude thrusters for pitch, yaw and bank.
sim::Craft Lander(double hover_thrust)
{
    sim::Craft craft;
    craft.empty_mass = 5000;
    craft.propellant = 4000;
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
    AddCouple(craft, THGROUP_ATT_PITCHUP, 2, 1, 2, 1000);
    AddCouple(craft, THGROUP_ATT_PITCHDOWN, 2, 1, -2, 1000);
    AddCouple(craft, THGROUP_ATT_BANKLEFT, 0, 1, 2, 1000);
    AddCouple(craft, THGROUP_ATT_BANKRIGHT, 0, 1, -2, 1000);
    AddCouple(craft, THGROUP_ATT_YAWLEFT, 2, 0, -2, 500);
    AddCouple(craft, THGROUP_ATT_YAWRIGHT, 2, 0, 2, 500);
    return craft;
}

struct Start {
    const char* label;
    double height;       // m above the ground
    double north, east;  // m from the target to the start
    double toward;       // m/s toward the target
    double hover_thrust; // N
    bool target;         // Tarvik has one
    double target_lon_shift;  // degrees added to the target's longitude
    AutolandReason refusal;   // NoReason: it must land
};

const Start Starts[] = {
    {"landing-300m", 100, -300, 0, 0, 22000, true, 0, NoReason},
    {"downrange-5km", 1000, -3000, -4000, 30, 22000, true, 0, NoReason},
    {"too-weak", 100, -300, 0, 0, 12000, true, 0, ReasonHoverTooWeak},
    {"no-hover", 100, -300, 0, 0, 0, true, 0, ReasonNoHoverEngines},
    {"no-target", 100, -300, 0, 0, 22000, false, 0, ReasonNoTarget},
    {"far-side", 100, -300, 0, 0, 22000, true, 180, ReasonBeyondReach},
};

class AutolandFlight : public ::testing::TestWithParam<Start> {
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
    sim::Vessel& Place(const Start& start)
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
        host_.MakeCraft(*vessel, Lander(start.hover_thrust));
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

TEST_P(AutolandFlight, LandsOrRefuses)
{
    const Start& start = GetParam();
    sim::Vessel& vessel = Place(start);
    const double propellant = vessel.craft.propellant;
    EXPECT_TRUE(host_.PressKey(*autoland_display_, OAPI_KEY_E));
    const AutolandStatus* status = AutolandStatusOf(vessel.object);
    ASSERT_NE(status, nullptr);
    if (start.refusal != NoReason) {
        EXPECT_EQ(status->phase, PhaseOff);
        EXPECT_EQ(status->reason, start.refusal) << ReasonText(status->reason);
        EXPECT_NE(Page().find(ReasonText(start.refusal)), std::string::npos) << Page();
        host_.Step(0.02, 50);
        EXPECT_EQ(vessel.craft.group_levels[THGROUP_HOVER], 0) << "a refused autoland commands nothing";
        return;
    }
    EXPECT_NE(status->phase, PhaseOff) << ReasonText(status->reason);
    const double step = 0.02;
    double time = 0;
    while (!vessel.craft.touched_down && time < 1500) {
        host_.Step(step);
        time += step;
        ASSERT_NE(status->phase, PhaseOff) << ReasonText(status->reason) << " at " << time << " s";
    }
    ASSERT_TRUE(vessel.craft.touched_down) << "not down after " << time << " s; " << PhaseName(status->phase)
                                           << " " << status->distance << " m away, " << status->height << " m up";
    host_.Step(step, 2);  // the autoland sees the ground
    const double* v = vessel.craft.touchdown_velocity;
    const double north = (vessel.state.lat - TargetLat) * sim::RadiansPerDegree * MoonRadius;
    const double east = (vessel.state.lon - TargetLon) * sim::RadiansPerDegree * MoonRadius * cos(TargetLat * sim::RadiansPerDegree);
    const double miss = sqrt(north * north + east * east);
    const double horizontal = sqrt(v[0] * v[0] + v[2] * v[2]);
    printf("%s: down in %.1f s, %.2f m from the target, vertical %.2f m/s, horizontal %.3f m/s, tilt %.2f deg, "
           "propellant used %.0f kg\n",
           start.label, time, miss, v[1], horizontal, vessel.craft.touchdown_tilt, propellant - vessel.craft.propellant);
    EXPECT_LE(miss, 1.0);
    EXPECT_LE(fabs(v[1]), 0.5);
    EXPECT_LE(horizontal, 0.2);
    EXPECT_LE(vessel.craft.touchdown_tilt, 3.0);
    EXPECT_EQ(status->phase, PhaseTouchdown);
    EXPECT_EQ(vessel.craft.group_levels[THGROUP_HOVER], 0) << "engines off on the ground";
}

INSTANTIATE_TEST_SUITE_P(Starts, AutolandFlight, ::testing::ValuesIn(Starts),
                         [](const ::testing::TestParamInfo<Start>& info) {
                             std::string name = info.param.label;
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return name;
                         });

}  // namespace
