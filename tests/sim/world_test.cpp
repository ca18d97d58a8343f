// The simulator's world as the module sees it through the host interface:
// vessels, bodies, the values' units and frames, and the physics step.
#include <cmath>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/host_fixture.h"
#include "sim/sim.h"

namespace {

// Puts vessels into the simulated world, reads them back through the calls a module uses, and
// compares the physics step with closed formulas. Make is the way in for the vessel tests: it
// creates a vessel by name and then overwrites its whole state, so a test describes a vessel in
// degrees and metres and checks what the interface makes of it. The host and the captured output
// come from HostFixture. The closing tests cover the date conversion and the counting of created
// and released resources.
class World : public testing_support::HostFixture {
protected:
    sim::Vessel* Make(const std::string& name, const sim::VesselState& state)
    {
        std::string error;
        sim::Vessel* vessel = host.MakeVessel(name, error);
        // An ASSERT would not compile in a function that returns a value, so the test goes on
        // after a failure, and the assignment below needs its own null check.
        EXPECT_NE(vessel, nullptr) << error;
        if (vessel != nullptr) vessel->state = state;
        return vessel;
    }
};

TEST_F(World, AVesselAnswersInRadiansMetresAndTheHorizonFrame)
{
    // The speeds and angles differ in size and sign, so a swapped component or a lost sign shows
    // up in the checks.
    sim::VesselState state;
    state.body = "Moon";
    state.lon = -90;
    state.lat = 45;
    state.alt = 120;
    state.cog = 2.5;
    state.ve = 1;
    state.vu = -2;
    state.vn = 3;
    state.heading = 180;
    state.pitch = 10;
    state.bank = -5;
    VESSEL* vessel = Make("A", state)->object;

    double lon = 0, lat = 0, radius = 0;
    OBJHANDLE body = vessel->GetEquPos(lon, lat, radius);
    EXPECT_EQ(body, oapiGetObjectByName(HostText("Moon")));
    EXPECT_DOUBLE_EQ(lon, -M_PI / 2);
    EXPECT_DOUBLE_EQ(lat, M_PI / 4);
    EXPECT_EQ(vessel->GetSurfaceRef(), body);
    EXPECT_DOUBLE_EQ(oapiGetSize(body), 1737400.0);
    // What the module shows as radar altitude.
    EXPECT_DOUBLE_EQ(vessel->GetAltitude(ALTMODE_GROUND, nullptr) - vessel->GetCOG_elev(), 120);
    // The state's ve, vu and vn must arrive as x, y and z in that order.
    VECTOR3 v = {};
    EXPECT_TRUE(vessel->GetGroundspeedVector(FRAME_HORIZON, v));
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, -2);
    EXPECT_EQ(v.z, 3);
    // Only the horizon frame is modelled: another frame is no answer, not a wrong one.
    VECTOR3 untouched = {{7, 8, 9}};
    EXPECT_FALSE(vessel->GetGroundspeedVector(FRAME_GLOBAL, untouched));
    EXPECT_EQ(untouched.x, 7);
    double heading = 0;
    EXPECT_TRUE(oapiGetHeading(vessel->GetHandle(), &heading));
    EXPECT_DOUBLE_EQ(heading, M_PI);
    EXPECT_DOUBLE_EQ(vessel->GetPitch(), 10 * M_PI / 180);
    EXPECT_DOUBLE_EQ(vessel->GetBank(), -5 * M_PI / 180);
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(World, AVesselWithoutABodyHasNoPositionAndTheSunCanBeRemoved)
{
    sim::VesselState state;
    state.body = "none";
    VESSEL* drifting = Make("D", state)->object;
    // Marker values: with no body to refer to, the call must leave its outputs alone, so lon is
    // still 7 afterwards.
    double lon = 7, lat = 8, radius = 9;
    EXPECT_EQ(drifting->GetEquPos(lon, lat, radius), nullptr);
    EXPECT_EQ(lon, 7);
    EXPECT_EQ(drifting->GetSurfaceRef(), nullptr);

    EXPECT_NE(oapiGetObjectByName(HostText("Sun")), nullptr);
    host.SetSun(false);
    EXPECT_EQ(oapiGetObjectByName(HostText("Sun")), nullptr);
    // A body that has been removed counts as none: the vessel has no surface reference until the
    // Sun is back.
    state.body = "Sun";
    EXPECT_EQ(Make("S", state)->object->GetSurfaceRef(), nullptr);
    host.SetSun(true);
    EXPECT_EQ(Make("S", state)->object->GetSurfaceRef(), oapiGetObjectByName(HostText("Sun")));
}

TEST_F(World, ADeletedVesselKeepsItsObjectButIsNoLongerAVessel)
{
    sim::Vessel* first = Make("A", sim::VesselState());
    // The object and its handle are fetched before the deletion, because first is not used after
    // it.
    VESSEL* object = first->object;
    OBJHANDLE handle = object->GetHandle();
    EXPECT_TRUE(oapiIsVessel(handle));
    ASSERT_TRUE(host.DeleteVessel("A"));
    EXPECT_FALSE(oapiIsVessel(handle));
    EXPECT_EQ(oapiGetObjectByName(HostText("A")), nullptr);
    // The object the module kept still answers.
    EXPECT_EQ(object->GetHandle(), handle);
    EXPECT_EQ(object->GetCOG_elev(), 0);
    // A vessel made again under the name is another object.
    sim::Vessel* second = Make("A", sim::VesselState());
    EXPECT_NE(second->object, object);
    // The old handle must not come alive with the new vessel, or a module that kept it would take
    // one vessel for the other.
    EXPECT_FALSE(oapiIsVessel(handle));
    EXPECT_TRUE(oapiIsVessel(second->object->GetHandle()));
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(World, AFallingVesselStopsOnTheGroundAndThrustAgainstGravityHovers)
{
    sim::VesselState state;
    state.body = "Moon";
    state.alt = 100;
    sim::Vessel* falling = Make("F", state);
    sim::Vessel* hovering = Make("H", state);
    // The upward thrust equals the Moon's gravity at 100 m, that is 1.62 scaled by the squared
    // ratio of the distances from the centre, so the net acceleration is zero and the height must
    // hold.
    sim::Host::SetThrust(*hovering, 0, 1.62 * std::pow(1737400.0 / (1737400.0 + 100), 2), 0);
    host.Step(0.1, 60);  // 6 s: 29 m of fall
    // The fixed step runs ahead of the exact fall by g dt t / 2 = 0.49 m.
    EXPECT_NEAR(falling->state.alt, 100 - 0.5 * 1.62 * 36, 0.5);
    EXPECT_NEAR(falling->state.vu, -1.62 * 6, 0.01);
    EXPECT_NEAR(hovering->state.alt, 100, 1e-6);
    // A fall from 100 m takes about 11 s. These 20 s more carry the vessel to the ground, where
    // both height and vertical speed must end at exactly 0.
    host.Step(0.1, 200);
    EXPECT_EQ(falling->state.alt, 0);
    EXPECT_EQ(falling->state.vu, 0);

    // East at the equator: an arc of v t over the radius.
    state.alt = 0;
    state.body = "Earth";
    sim::Vessel* sliding = Make("E", state);
    sim::Host::SetThrust(*sliding, 0, 9.81, 0);  // held just at the ground
    sliding->state.ve = 100;
    sliding->state.alt = 1;
    host.Step(1, 10);
    // 100 m/s for 10 s makes 1000 m. At 1 m of height the distance from the centre is 6371001 m,
    // so the longitude grows by about 0.008993 degrees.
    EXPECT_NEAR(sliding->state.lon, 1000 / 6371001.0 * 180 / M_PI, 1e-7);
    EXPECT_NEAR(sliding->state.lat, 0, 1e-12);
}

TEST_F(World, GravityFallsWithTheSquareOfTheDistanceAndTheStepAppliesIt)
{
    const sim::Body& moon = *host.FindBody("Moon");
    // At an altitude of one radius the distance from the centre has doubled, which leaves a
    // quarter of the gravity; half a radius down it has halved, which gives four times as much.
    struct Case {
        double altitude, gravity;
    } cases[] = {
        {0, moon.gravity},
        {moon.radius, moon.gravity / 4},
        {-moon.radius / 2, moon.gravity * 4},
        {-moon.radius, 0},  // at the centre, and below it: none
        {-2 * moon.radius, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(moon.GravityAt(c.altitude), c.gravity) << c.altitude;

    sim::VesselState state;
    state.body = "Moon";
    state.alt = 5000;
    sim::Vessel* vessel = Make("G", state);
    host.Step(0.5);
    // One step from rest gives the gravity at the starting height times the step, here 0.5 s.
    EXPECT_DOUBLE_EQ(vessel->state.vu, -moon.GravityAt(5000) * 0.5);
}

TEST_F(World, Date2IntGivesYearMonthDayAsSixDigits)
{
    // The year's last two digits, the month and the day are packed as 16 * 10000 + 8 * 100 + 28.
    // For 2001 the leading zero is lost, giving 10101; a text that cannot be read, or null, gives
    // 0.
    EXPECT_EQ(Date2Int(HostText("Aug 28 2016")), 160828);
    EXPECT_EQ(Date2Int(HostText("Dec  4 2020")), 201204);
    EXPECT_EQ(Date2Int(HostText("Jan 1 2001")), 10101);
    EXPECT_EQ(Date2Int(HostText("Foo 28 2016")), 0);
    EXPECT_EQ(Date2Int(HostText("Aug 28")), 0);
    EXPECT_EQ(Date2Int(nullptr), 0);
}

TEST_F(World, ResourcesAreCountedAndADoubleReleaseIsAFault)
{
    oapi::Pen* pen = oapiCreatePen(1, 2, 0x00FF00);
    oapiReleasePen(nullptr);  // nothing
    oapiReleasePen(pen);
    EXPECT_EQ(host.pens.created, 1);
    EXPECT_EQ(host.pens.released, 1);
    EXPECT_FALSE(host.Failed());
    oapiReleasePen(pen);
    EXPECT_TRUE(host.Failed());
    // The refused second release must not be counted.
    EXPECT_EQ(host.pens.released, 1);
    // Comparing the whole output also shows that releasing null printed nothing.
    EXPECT_EQ(output.str(),
              "create pen P1 1 2 0x0000FF00\n"
              "release pen P1\n"
              "error: pen P1 released twice\n");
}

}  // namespace
