// The pilot's controls with the module linked in, as the window and the web
// page use them: keys, the start, a fresh begin, no vessel, the status text.
#include <string>

#include <gtest/gtest.h>

#include "controls/controls.h"
#include "flight/flight.h"
#include "tests/support/module_host.h"

namespace {

using sim::controls::Controls;

// Checks key mapping with a plain function call, and the rest by flying a vessel through a
// Controls object and reading back its state, clock and text lines. The fixture starts the module,
// takes the demo start from it, puts that on the vessel and begins the controls on a display
// opened for it. Tests then move time on with Advance. Controls and fixture share one host, so
// Begin(0) has to let go of the vessel before that host is torn down.
TEST(ControlsKeys, ModeKeysAndShiftedLettersAndDigitsGoToTheMode)
{
    // The 9 and W keys are the pilot's alone and the mode's with shift. Codes run from 1 to 9 and
    // then 0, so shifted '0' gives 0x0B, one above '9'. '\xC4' is negative where char is signed
    // and still has to give 0.
    struct Case {
        char key;
        bool shift;
        DWORD mode_key;  // 0: the pilot's
    } cases[] = {
        {'T', false, 0x14}, {'t', false, 0x14}, {'c', false, 0x2E}, {'B', false, 0x30}, {'M', false, 0x32},
        {'1', false, 0x02}, {'8', false, 0x09}, {'9', false, 0},    {'0', false, 0},    {'W', false, 0},
        {'h', false, 0},    {'9', true, 0x0A},  {'0', true, 0x0B},  {'w', true, 0x11},  {'P', true, 0x19},
        {'A', true, 0x1E},  {'L', true, 0x26},  {'Z', true, 0x2C},  {' ', true, 0},     {'-', true, 0},
        {'\0', true, 0},    {'\xC4', true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sim::controls::ModeKeyOf(c.key, c.shift), c.mode_key)
            << "key " << static_cast<int>(c.key) << " shift " << c.shift;
}

class ControlsTest : public testing_support::ModuleHost {
protected:
    void SetUp() override
    {
        ModuleHost::SetUp();
        Start();
        std::string error;
        sim::VesselState start;
        ASSERT_TRUE(sim::controls::DemoStart(host, start, error)) << error;
        sim::Vessel* vessel = Vessel(sim::flight::DemoVesselName);
        ASSERT_NE(vessel, nullptr);
        vessel->state = start;
        sim::Display* display = Open(256, 256, vessel);
        ASSERT_NE(display, nullptr);
        display_ = display->number;
        controls_.Begin(display_);
    }
    void TearDown() override
    {
        controls_.Begin(0);  // the autopilot goes before the world it flies in
        ModuleHost::TearDown();
    }
    // Pilot() is null after Begin(0), so this is only for tests that still have a vessel.
    sim::VesselState& State() { return controls_.Pilot()->state; }

    Controls controls_{host};
    int display_ = 0;
};

TEST_F(ControlsTest, TheStartHoversAtTheGravityThere)
{
    const double gravity = sim::flight::LocalGravity(host, *controls_.Pilot());
    EXPECT_NEAR(State().thrust_u, gravity, 0.0005);
    const double vu = State().vu;
    // Thrust is an acceleration here: the 0.0005 allowed above would add about 0.000125 m/s in a
    // quarter of a second, well inside the 0.001 checked below.
    controls_.Advance(0.25);
    EXPECT_NEAR(State().vu, vu, 0.001) << "thrust " << State().thrust_u << " gravity " << gravity;
}

TEST_F(ControlsTest, TheStartNeedsTheStartedModulesMemory)
{
    controls_.Begin(0);
    std::string error;
    ASSERT_TRUE(host.Stop(error)) << error;
    host.Reset();  // a fresh configuration folder: no settings file
    sim::VesselState state;
    EXPECT_FALSE(sim::controls::DemoStart(host, state, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ControlsTest, BeginStartsAfreshRunningWithTheAutopilotOff)
{
    controls_.SetAutopilot(true);
    controls_.Advance(4.6 * controls_.Step());  // four steps and part of a fifth
    controls_.SetPaused(true);
    ASSERT_TRUE(controls_.Autopilot());
    ASSERT_GT(controls_.Time(), 0);
    controls_.Begin(display_);
    EXPECT_FALSE(controls_.Autopilot());
    EXPECT_FALSE(controls_.Paused());
    EXPECT_EQ(controls_.Time(), 0);
    // Four of the 4.6 steps were flown and 0.6 was left waiting. Kept over Begin, it would make
    // 1.2 with this call and fly a step; dropped, the clock stays at 0.
    controls_.Advance(0.6 * controls_.Step());  // nothing left over from before
    EXPECT_EQ(controls_.Time(), 0);
}

TEST_F(ControlsTest, WithoutAVesselNothingIsFlownButTheWorldMovesOn)
{
    // Kept here because Pilot() gives null once the controls have let go, while the vessel itself
    // stays in the host's world.
    sim::Vessel* vessel = controls_.Pilot();
    const sim::VesselState before = vessel->state;
    controls_.Begin(0);
    EXPECT_EQ(controls_.Pilot(), nullptr);
    controls_.AddThrust(1, 1, 1);
    controls_.NoSideThrust();
    controls_.Hover();
    controls_.SetAutopilot(true);
    EXPECT_FALSE(controls_.Autopilot());
    EXPECT_EQ(vessel->state.thrust_e, before.thrust_e);
    EXPECT_EQ(vessel->state.thrust_n, before.thrust_n);
    EXPECT_EQ(vessel->state.thrust_u, before.thrust_u);
    EXPECT_EQ(controls_.StatusLine(), "no vessel");
    EXPECT_EQ(controls_.ThrustLine(sim::controls::Charset::Utf8), "");
    controls_.Advance(controls_.Step());
    EXPECT_EQ(controls_.Time(), controls_.Step());
    EXPECT_LT(vessel->state.alt, before.alt);
}

TEST_F(ControlsTest, TheThrustLineDiffersByCharsetOnlyInTheSquare)
{
    State().thrust_u = 1.5;
    const std::string bytes = controls_.ThrustLine(sim::controls::Charset::Windows1252);
    const std::string utf8 = controls_.ThrustLine(sim::controls::Charset::Utf8);
    const size_t square = bytes.find("m/s\xB2");
    ASSERT_NE(square, std::string::npos) << bytes;
    // The square is the single byte B2 in Windows-1252 and C2 B2 in UTF-8, so the rest resumes
    // four bytes on, after m/s and that one byte.
    EXPECT_EQ(utf8, bytes.substr(0, square) + "m/s\xC2\xB2" + bytes.substr(square + 4)) << utf8;
    EXPECT_EQ(bytes.rfind("Thrust up 1.50  fwd 0.00  right 0.00 m/s\xB2   gravity 1.6", 0), 0u) << bytes;
}

}  // namespace
