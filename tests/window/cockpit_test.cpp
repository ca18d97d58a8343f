// The cockpit with the module linked in: SDL events made by hand go in,
// host calls, the world and the window's picture come out. No window opens.
#include <stdio.h>
#include <string.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "display/display.h"
#include "flight/flight.h"
#include "module/module.h"
#include "storage/storage.h"
#include "window/window.h"

namespace {

using sim::window::Cockpit;

// Plays the part of the SDL event loop for a Cockpit: hand-made events go in through HandleEvent,
// and the tests read back the input box, button labels, vessel state and rendered picture. The
// fixture starts the linked module on the shared host before it begins the cockpit, and takes them
// down in the opposite order, so that no test inherits state from another. Time moves only when a
// test calls Advance, which keeps the flight results repeatable.
SDL_Event Key(SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0)
{
    SDL_Event event;
    // SDL_Event is a union and starts uninitialised, so the fields not set below would otherwise
    // hold stray values.
    memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    // The key symbol stays zero, so these tests work only while the cockpit tells keys apart by
    // scancode.
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat;
    return event;
}

SDL_Event Text(const std::string& text)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_TEXTINPUT;
    // SDL's text field is a small fixed array; longer text is cut here, so long entries are sent
    // as several events.
    snprintf(event.text.text, sizeof event.text.text, "%s", text.c_str());
    return event;
}

SDL_Event Mouse(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

class CockpitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module's globals and the shared host outlive a test, so both are reset before the
        // module starts. The output is set before the start too, so that text printed by the
        // module's start is caught as well.
        ResetModuleState();
        host_.Reset();
        host_.SetOutput(&host_output_);
        int result = 0;
        std::string error;
        ASSERT_TRUE(host_.StartLinked(InitModule, ExitModule, result, error)) << error;
        cockpit_.reset(new Cockpit(host_));
        // The empty file name asks for the built-in start instead of a scenario, with a display of
        // 512 pixels.
        ASSERT_TRUE(cockpit_->Begin("", 512, error)) << error;
    }
    void TearDown() override
    {
        // The cockpit was given the host, so it goes first. A test may already have stopped the
        // module, hence the check before Stop. The host's output pointer is cleared because the
        // stream it points to dies with this fixture.
        cockpit_.reset();
        std::string error;
        if (host_.Started()) host_.Stop(error);
        host_.SetOutput(nullptr);
        host_.Reset();
    }

    void Send(const SDL_Event& event) { cockpit_->HandleEvent(event); }
    // Keys as a keyboard gives them: the key, then the text it types.
    void Type(const std::string& text)
    {
        for (char c : text) {
            // The key event matters even without a known scancode: the text that follows a
            // box-opening key is dropped as belonging to that key, and a new key event marks the
            // next text as real input. Without it the first typed character could be lost.
            Send(Key(SDL_SCANCODE_UNKNOWN));
            Send(Text(std::string(1, c)));
        }
    }
    void Click(int button)
    {
        // The layout is asked for at each click, and the press lands in the middle of the button,
        // so the tests hold for any display size.
        const sim::FrameLayout frame = cockpit_->Frame();
        const int x = frame.ButtonX(button) + frame.button_width / 2;
        const int y = frame.ButtonY(button) + frame.button_height / 2;
        Send(Mouse(true, x, y));
        Send(Mouse(false, x, y));
    }
    // Valid only after a successful Begin; before that the cockpit's screen is null.
    sim::Display& Screen() { return *cockpit_->Screen(); }
    // Refers to the live state: tests can write through it, and one that compares before and after
    // has to take a copy.
    sim::VesselState& State() { return cockpit_->Pilot()->state; }
    std::string Label(int button)
    {
        const char* label = Screen().instance->GetButtonLabel(button);
        return label ? label : "(null)";
    }
    // False means that no target is set.
    bool Target(double& lon, double& lat) { return sim::flight::ReadTarget(cockpit_->Pilot()->object, lon, lat); }

    sim::Host& host_ = sim::Host::Get();
    std::ostringstream host_output_;
    std::unique_ptr<Cockpit> cockpit_;
};

// ---- Pieces ----------------------------------------------------------------------

TEST(WindowKeys, HostCodesFollowTheKeyboardRows)
{
    struct Case {
        SDL_Scancode scancode;
        // Codes count along a keyboard row: Q is 0x10, so T, four keys on, is 20; Z is 0x2C, so C,
        // two keys on, is 46. Zero means the key has no host code.
        DWORD code;
        // Having a host code is not enough: G has one but is left to the flight unless Shift is
        // held.
        bool mode_key;
    } cases[] = {
        {SDL_SCANCODE_1, 2, true},  {SDL_SCANCODE_8, 9, true},  {SDL_SCANCODE_9, 10, false},
        {SDL_SCANCODE_0, 11, false}, {SDL_SCANCODE_T, 20, true}, {SDL_SCANCODE_C, 46, true},
        {SDL_SCANCODE_B, 48, true}, {SDL_SCANCODE_M, 50, true}, {SDL_SCANCODE_G, 34, false},
        {SDL_SCANCODE_Q, 0x10, false}, {SDL_SCANCODE_P, 0x19, false}, {SDL_SCANCODE_A, 0x1E, false},
        {SDL_SCANCODE_L, 0x26, false}, {SDL_SCANCODE_Z, 0x2C, false}, {SDL_SCANCODE_F1, 0, false},
        {SDL_SCANCODE_KP_1, 0, false}, {SDL_SCANCODE_RETURN, 0, false},
    };
    for (const Case& c : cases) {
        const char key = sim::window::KeyCharacter(c.scancode);
        // The scancode becomes a character first and then a host code. Keypad 1 must not turn into
        // the digit 1, since the keypad is used for thrust.
        EXPECT_EQ(sim::HostKeyOf(key), c.code) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(sim::controls::IsModeKey(key), c.mode_key) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(WindowButtons, EachButtonIsHitInsideItsRectangleOnly)
{
    for (int size : {128, 512, 1024}) {
        const sim::FrameLayout frame = sim::LayoutFrame(size, size);
        for (int button = 0; button < 12; ++button) {
            const int x = frame.ButtonX(button), y = frame.ButtonY(button);
            // The last pixel inside is position plus size minus one; one pixel further already
            // misses. An error of one in either bound shows up at 128 pixels as well as at 1024.
            const int right = x + frame.button_width - 1, bottom = y + frame.button_height - 1;
            EXPECT_EQ(sim::window::ButtonAt(frame, x, y), button) << size;
            EXPECT_EQ(sim::window::ButtonAt(frame, right, bottom), button) << size;
            EXPECT_EQ(sim::window::ButtonAt(frame, x - 1, y), -1) << size << " " << button;
            EXPECT_EQ(sim::window::ButtonAt(frame, right + 1, y), -1) << size << " " << button;
            EXPECT_EQ(sim::window::ButtonAt(frame, x, bottom + 1), -1) << size << " " << button;
        }
        EXPECT_EQ(sim::window::ButtonAt(frame, frame.screen_x + size / 2, frame.screen_y + size / 2), -1);
    }
}

TEST(WindowText, TypedUtf8BecomesTheModulesBytes)
{
    // Characters with a Windows-1252 byte become that byte; others vanish without a substitute. A
    // broken sequence loses just its own bytes, so the c after a lone 0xC2 survives. The split
    // literal before b is needed because b is a hexadecimal digit and would join the escape.
    struct Case {
        const char* typed;
        const char* bytes;
    } cases[] = {
        {"33.438W 41.125N", "33.438W 41.125N"},
        {"33.4\xC2\xB0W", "33.4\xB0W"},             // degree sign
        {"Voyager\xE2\x80\x99s", "Voyager\x92s"},     // right single quotation mark
        {"\xE2\x82\xAC", "\x80"},                     // euro sign
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},           // Latin-1 letters
        {"\xE6\x97\xA5x", "x"},                       // no byte for it
        {"\xF0\x9F\x9A\x80!", "!"},                   // four bytes, none either
        {"a\xC2", "a"},                               // cut short
        {"\x80\xBF" "b", "b"},                        // continuation bytes alone
        {"\xC2" "c", "c"},                            // a lead without its continuation
        {"\t\x7F", ""},                               // control characters
    };
    for (const Case& c : cases) EXPECT_EQ(sim::Utf8ToWindows1252(c.typed), c.bytes) << c.typed;
}

TEST(WindowText, TitlesWrapAtBlanksWithinTheWidth)
{
    const std::string title = "Enter Target (format: 'Name Lon Lat' or 'Name current')";
    for (size_t width : {10u, 24u, 30u, 80u}) {
        const std::vector<std::string> lines = sim::window::WrapText(title, width);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), width);
            // Joining with one blank restores the title only because a wrap uses up exactly one
            // blank and no word here is longer than 10 characters. A longer word would be split
            // and come back with a blank inside.
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, title) << width;
    }
    // A word wider than the line is cut at the width: 4 + 4 + 2 characters.
    EXPECT_EQ(sim::window::WrapText("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    // Empty text still gives one line, so callers can count on at least one.
    EXPECT_EQ(sim::window::WrapText("", 4), (std::vector<std::string>{""}));
}

// ---- The start ---------------------------------------------------------------------

TEST_F(CockpitTest, StartsWhereTheDemoDoesWithTheWelcomePage)
{
    const sim::VesselState& s = State();
    EXPECT_EQ(cockpit_->Pilot()->name, "Lander");
    EXPECT_EQ(s.body, "Moon");
    const double radius = host_.FindBody("Moon")->radius;
    const double target_lon = MemoryPositions[0].lon, target_lat = MemoryPositions[0].lat;
    // The start is laid out from the first memory slot: 3000 m away from it at bearing 250, with
    // the nose turned back towards it, about 70 degrees.
    EXPECT_NEAR(sim::flight::SurfaceDistance(target_lon, target_lat, s.lon, s.lat, radius), 3000, 0.5);
    EXPECT_NEAR(sim::flight::SurfaceBearing(target_lon, target_lat, s.lon, s.lat), 250, 0.01);
    EXPECT_NEAR(s.heading, sim::flight::SurfaceBearing(s.lon, s.lat, target_lon, target_lat), 1e-9);
    EXPECT_EQ(s.alt, 600);
    EXPECT_EQ(s.vu, -5);
    const double r = radius + s.alt;
    // Gravity falls with the square of the distance from the centre, so hover thrust at 600 m is
    // the surface value 1.62 times radius / r twice. With it the lander keeps sinking at 5 m/s.
    EXPECT_NEAR(s.thrust_u, 1.62 * radius / r * radius / r, 0.001);
    EXPECT_EQ(Screen().width, 512u);
    EXPECT_EQ(Label(0), "TGT");
    double lon = 0, lat = 0;
    // The slot only places the vessel; it does not become the target by itself.
    EXPECT_FALSE(Target(lon, lat));
}

TEST_F(CockpitTest, BeginRefusesWhatItCannotShow)
{
    Cockpit other(host_);
    std::string error;
    EXPECT_FALSE(other.Begin("/nonexistent/none.scn", 512, error));
    // The message has to name the file, and a failed Begin leaves no screen behind.
    EXPECT_NE(error.find("none.scn"), std::string::npos) << error;
    EXPECT_EQ(other.Screen(), nullptr);

    // The running cockpit goes before the module stops, as in TearDown, which then finds nothing
    // left to stop.
    cockpit_.reset();
    ASSERT_TRUE(host_.Stop(error)) << error;
    Cockpit unstarted(host_);
    EXPECT_FALSE(unstarted.Begin("", 512, error));
    EXPECT_EQ(error, "the module is not started");
}

// ---- The input box -------------------------------------------------------------------

TEST_F(CockpitTest, ClickOnTgtThenTypedTargetAndEnterSetsTheTarget)
{
    Click(0);
    ASSERT_TRUE(host_.Box().open);
    EXPECT_NE(host_.Box().title.find("Enter Target (format example"), std::string::npos);
    Type("33.4375W 41.1184N");
    EXPECT_EQ(cockpit_->BoxText(), "33.4375W 41.1184N");
    Send(Key(SDL_SCANCODE_RETURN));
    EXPECT_FALSE(host_.Box().open);
    EXPECT_EQ(cockpit_->BoxText(), "");
    double lon = 0, lat = 0;
    ASSERT_TRUE(Target(lon, lat));
    // West and south are negative, so 33.4375W becomes -33.4375.
    EXPECT_DOUBLE_EQ(lon, -33.4375);
    EXPECT_DOUBLE_EQ(lat, 41.1184);
}

TEST_F(CockpitTest, TheKeyThatOpensTheBoxTypesNothingIntoIt)
{
    Send(Key(SDL_SCANCODE_T));
    // A keyboard sends the key and then its text. By the time this t arrives the box is already
    // open, so it has to be dropped; the second t, with its own key event, is typed.
    Send(Text("t"));
    ASSERT_TRUE(host_.Box().open);
    EXPECT_EQ(cockpit_->BoxText(), "");
    Send(Key(SDL_SCANCODE_T));
    Send(Text("t"));
    EXPECT_EQ(cockpit_->BoxText(), "t");
}

TEST_F(CockpitTest, WhileTheBoxIsOpenKeysGoToItNotToTheModeOrTheFlight)
{
    Click(0);
    const double thrust = State().thrust_u;
    const struct {
        SDL_Scancode key;
        const char* text;
    } keys[] = {{SDL_SCANCODE_M, "m"}, {SDL_SCANCODE_W, "w"}, {SDL_SCANCODE_P, "p"}, {SDL_SCANCODE_A, "a"}};
    for (const auto& key : keys) {
        Send(Key(key.key));
        Send(Text(key.text));
    }
    EXPECT_EQ(cockpit_->BoxText(), "mwpa");
    // CUR on this button means the main page is still showing; the memory page puts BCK there.
    EXPECT_EQ(Label(1), "CUR");  // M did not reach the mode
    EXPECT_EQ(State().thrust_u, thrust);
    EXPECT_FALSE(cockpit_->Paused());
    EXPECT_FALSE(cockpit_->Autopilot());

    Send(Key(SDL_SCANCODE_BACKSPACE));
    EXPECT_EQ(cockpit_->BoxText(), "mwp");
    // Escape closes an open box first and asks to quit only when none is open, so leaving the box
    // cannot end the flight by accident.
    Send(Key(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(host_.Box().open);
    EXPECT_FALSE(cockpit_->QuitRequested());
    Send(Key(SDL_SCANCODE_ESCAPE));
    EXPECT_TRUE(cockpit_->QuitRequested());
}

TEST_F(CockpitTest, ARefusedEntryKeepsTheBoxAndItsText)
{
    Send(Key(SDL_SCANCODE_T));
    Type("north of here");
    Send(Key(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(host_.Box().open);
    // The refusal is a flag beside the text, not a change to it, so the pilot can correct the
    // entry. The first edit clears the flag.
    EXPECT_TRUE(cockpit_->EntryRefused());
    EXPECT_EQ(cockpit_->BoxText(), "north of here");
    Send(Key(SDL_SCANCODE_BACKSPACE));
    EXPECT_FALSE(cockpit_->EntryRefused());
    double lon = 0, lat = 0;
    EXPECT_FALSE(Target(lon, lat));
}

TEST_F(CockpitTest, ANewBoxStartsEmpty)
{
    Click(0);
    Type("12");
    Click(0);  // the panel stays live: the mode opens its box anew
    ASSERT_TRUE(host_.Box().open);
    EXPECT_EQ(cockpit_->BoxText(), "");
}

TEST_F(CockpitTest, MemoryPageButtonsTakeASlotAsTheTarget)
{
    // A page change relabels the buttons, so the tests tell the page from its labels.
    Click(2);  // MEM
    EXPECT_EQ(Label(1), "BCK");
    EXPECT_EQ(Label(8), "GET");
    Click(8);  // GET slot 1
    // Taking a slot also returns to the main page, where button 0 reads TGT again.
    EXPECT_EQ(Label(0), "TGT");
    double lon = 0, lat = 0;
    ASSERT_TRUE(Target(lon, lat));
    EXPECT_DOUBLE_EQ(lon, MemoryPositions[0].lon);
    EXPECT_DOUBLE_EQ(lat, MemoryPositions[0].lat);
}

TEST_F(CockpitTest, MouseEventsOutsideButtonsAndOtherButtonsDoNothing)
{
    const sim::FrameLayout frame = cockpit_->Frame();
    Send(Mouse(true, frame.screen_x + 10, frame.screen_y + 10));
    Send(Mouse(false, frame.screen_x + 10, frame.screen_y + 10));
    // MEM is chosen because a click taken by mistake would show at once: button 1 would change
    // from CUR to BCK.
    const int x = frame.ButtonX(2) + 2, y = frame.ButtonY(2) + 2;
    Send(Mouse(true, x, y, SDL_BUTTON_MIDDLE));
    Send(Mouse(true, x, y, SDL_BUTTON_RIGHT));
    EXPECT_EQ(Label(1), "CUR");
    EXPECT_FALSE(host_.Box().open);
}

TEST_F(CockpitTest, AHeldButtonActsOnceAndItsReleaseGoesToIt)
{
    const sim::FrameLayout frame = cockpit_->Frame();
    const int x = frame.ButtonX(2) + 3, y = frame.ButtonY(2) + 3;
    Send(Mouse(true, x, y));  // MEM
    // Stands for five frames with the button held. The page has already changed under the pointer,
    // so a repeat taken as a new press would act on the memory page.
    for (int held_frame = 0; held_frame < 5; ++held_frame) cockpit_->RepeatHeldButton();
    EXPECT_EQ(Label(1), "BCK");
    // Released beside the button: the release still belongs to MEM, and the
    // next press on the memory page's BCK goes back.
    Send(Mouse(false, frame.screen_x + 5, frame.screen_y + 5));
    cockpit_->RepeatHeldButton();
    EXPECT_EQ(Label(1), "BCK");
    // Works only if the earlier release really ended the hold on MEM.
    Click(1);
    EXPECT_EQ(Label(1), "CUR");
}

TEST_F(CockpitTest, ShiftSendsAnyLetterToTheModeInsteadOfTheFlight)
{
    const sim::VesselState before = State();
    // Unshifted, W would add thrust and P would pause; with either Shift key both go to the mode
    // and leave the flight alone.
    Send(Key(SDL_SCANCODE_W, KMOD_LSHIFT));
    Send(Key(SDL_SCANCODE_P, KMOD_RSHIFT));
    EXPECT_EQ(State().thrust_u, before.thrust_u);
    EXPECT_FALSE(cockpit_->Paused());
    Send(Key(SDL_SCANCODE_M, KMOD_LSHIFT));
    EXPECT_EQ(Label(1), "BCK");
    Send(Key(SDL_SCANCODE_B, KMOD_NONE, 1));  // a repeat of a mode key is not a new press
    EXPECT_EQ(Label(1), "BCK");
}

// ---- Flight ---------------------------------------------------------------------------

TEST_F(CockpitTest, ThrustKeysMoveThrustInTheirDirectionWithinLimits)
{
    sim::VesselState& s = State();
    const double heading = s.heading * 3.14159265358979323846 / 180;
    const double hover = s.thrust_u;
    Send(Key(SDL_SCANCODE_W));
    Send(Key(SDL_SCANCODE_UP, KMOD_NONE, 1));  // repeats count for flight keys
    // Two steps of 0.1, one from W and one from the repeated arrow key.
    EXPECT_NEAR(s.thrust_u, hover + 0.2, 1e-9);
    Send(Key(SDL_SCANCODE_S));
    EXPECT_NEAR(s.thrust_u, hover + 0.1, 1e-9);

    Send(Key(SDL_SCANCODE_I));
    // Forward thrust splits into east = sin and north = cos of the heading, each rounded to three
    // decimals. At about 70 degrees a step of 0.1 gives 0.094 east and 0.034 north.
    EXPECT_NEAR(s.thrust_e, std::round(0.1 * std::sin(heading) * 1000) / 1000, 1e-9);
    EXPECT_NEAR(s.thrust_n, std::round(0.1 * std::cos(heading) * 1000) / 1000, 1e-9);
    Send(Key(SDL_SCANCODE_K));
    EXPECT_NEAR(s.thrust_e, 0, 1e-9);
    EXPECT_NEAR(s.thrust_n, 0, 1e-9);
    Send(Key(SDL_SCANCODE_KP_6));  // right of the nose
    // A quarter turn to the right swaps the two parts and negates the north one: east = cos, north
    // = -sin.
    EXPECT_NEAR(s.thrust_e, std::round(0.1 * std::cos(heading) * 1000) / 1000, 1e-9);
    EXPECT_NEAR(s.thrust_n, std::round(-0.1 * std::sin(heading) * 1000) / 1000, 1e-9);

    for (int i = 0; i < 200; ++i) Send(Key(SDL_SCANCODE_J, KMOD_NONE, 1));
    // The limit applies to the length of the horizontal vector, not to each axis; the tolerance
    // leaves room for the rounded parts.
    EXPECT_NEAR(std::hypot(s.thrust_e, s.thrust_n), sim::controls::Controls::HorizontalThrustLimit, 0.01);
    Send(Key(SDL_SCANCODE_X));
    EXPECT_EQ(s.thrust_e, 0);
    EXPECT_EQ(s.thrust_n, 0);
    // X clears horizontal thrust and leaves the vertical part as it was.
    EXPECT_NEAR(s.thrust_u, hover + 0.1, 1e-9);

    for (int i = 0; i < 200; ++i) Send(Key(SDL_SCANCODE_DOWN, KMOD_NONE, 1));
    // Thrust stops at zero and never points down. Two hundred steps of 0.1 ask for 20, enough to
    // reach either bound.
    EXPECT_EQ(s.thrust_u, 0);
    for (int i = 0; i < 200; ++i) Send(Key(SDL_SCANCODE_UP, KMOD_NONE, 1));
    EXPECT_EQ(s.thrust_u, sim::controls::Controls::VerticalThrustLimit);
    Send(Key(SDL_SCANCODE_H));
    // Exact equality is possible because time has not advanced: the altitude, and so the gravity
    // to balance, is the same as at the start.
    EXPECT_EQ(s.thrust_u, hover);
}

TEST_F(CockpitTest, TheWorldMovesInFixedStepsOfRealTimeUnlessPaused)
{
    const double step = cockpit_->Step();
    EXPECT_EQ(step, sim::flight::FlightOptions().step);
    const double altitude = State().alt;
    cockpit_->Advance(2.4 * step);  // two steps, part of a third waits
    EXPECT_NEAR(cockpit_->Time(), 2 * step, 1e-12);
    // The 0.4 step left over from the first call and this 0.6 make the third step. Without the
    // carried remainder, time would stay at two.
    cockpit_->Advance(0.6 * step);
    EXPECT_NEAR(cockpit_->Time(), 3 * step, 1e-12);
    EXPECT_NEAR(State().alt, altitude - 5 * 3 * step, 1e-3);  // hover thrust holds -5 m/s

    Send(Key(SDL_SCANCODE_P));
    EXPECT_TRUE(cockpit_->Paused());
    const sim::VesselState paused = State();
    cockpit_->Advance(1);
    EXPECT_EQ(State().alt, paused.alt);
    // Time spent paused is dropped, not stored up for later.
    EXPECT_EQ(cockpit_->Time(), 3 * step);
    Send(Key(SDL_SCANCODE_SPACE));
    EXPECT_FALSE(cockpit_->Paused());

    cockpit_->Advance(30);  // a stalled window catches up a quarter second at most
    // The cap keeps a long stall from being run as one burst of steps; the other 29.75 seconds are
    // lost. A quarter second comes out as a whole number of steps here.
    EXPECT_NEAR(cockpit_->Time(), 3 * step + 0.25, 1e-9);
}

TEST_F(CockpitTest, AutopilotFliesUntilAThrustKeyIsPressed)
{
    Click(2);
    Click(8);  // target: memory slot 1
    Send(Key(SDL_SCANCODE_A));
    ASSERT_TRUE(cockpit_->Autopilot());
    cockpit_->Advance(0.25);
    // A second autopilot reads the same vessel before the next step, so it works from the very
    // state the cockpit is about to use. Observing after Advance would compare thrust for two
    // different moments.
    sim::flight::Autopilot reference(host_, *cockpit_->Pilot());
    const sim::flight::Observation seen = reference.Observe();
    const sim::flight::Thrust wanted =
        sim::flight::Guide(seen, reference.Gravity(), sim::flight::GuidanceLimits());
    // Exactly one step, since a second would compute new thrust from a moved vessel.
    cockpit_->Advance(cockpit_->Step());
    EXPECT_DOUBLE_EQ(State().thrust_e, wanted.east);
    EXPECT_DOUBLE_EQ(State().thrust_n, wanted.north);
    EXPECT_NE(cockpit_->StatusLine().find("AUTOPILOT"), std::string::npos);

    Send(Key(SDL_SCANCODE_W));
    EXPECT_FALSE(cockpit_->Autopilot());
    const double thrust_e = State().thrust_e;
    cockpit_->Advance(cockpit_->Step());
    // W changes vertical thrust, so an east part that stays put shows that the autopilot no longer
    // writes it.
    EXPECT_EQ(State().thrust_e, thrust_e);
}

TEST_F(CockpitTest, RequestsAndQuitComeFromTheirKeys)
{
    EXPECT_FALSE(cockpit_->TakeSaveRequest());
    Send(Key(SDL_SCANCODE_F5));
    EXPECT_TRUE(cockpit_->TakeSaveRequest());
    // Taking a request clears it, so one key press leads to one save.
    EXPECT_FALSE(cockpit_->TakeSaveRequest());
    // With Ctrl held, S asks for a save.
    Send(Key(SDL_SCANCODE_S, KMOD_LCTRL));
    EXPECT_TRUE(cockpit_->TakeSaveRequest());
    EXPECT_EQ(State().thrust_u, host_.FindVessel("Lander")->state.thrust_u);
    Send(Key(SDL_SCANCODE_F12));
    EXPECT_TRUE(cockpit_->TakeScreenshotRequest());
    EXPECT_FALSE(cockpit_->QuitRequested());
    SDL_Event quit;
    memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    Send(quit);
    EXPECT_TRUE(cockpit_->QuitRequested());
}

// ---- Scenarios ----------------------------------------------------------------------------

TEST_F(CockpitTest, ASavedScenarioStartsTheNextFlightWhereThisOneWas)
{
    Send(Key(SDL_SCANCODE_T));
    Type("10W 20N");
    Send(Key(SDL_SCANCODE_RETURN));
    Send(Key(SDL_SCANCODE_I));
    cockpit_->Advance(1);
    // A copy, because the next cockpit loads its own vessels and the old state must not be read
    // after that.
    const sim::VesselState saved = State();
    // The process id keeps test runs in parallel from using the same file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("cockpit-test-" + std::to_string(sim::ProcessId()) + ".scn"))
            .string();
    std::string error;
    ASSERT_TRUE(cockpit_->SaveScenario(file, error)) << error;

    Cockpit next(host_);
    ASSERT_TRUE(next.Begin(file, 256, error)) << error;
    std::filesystem::remove(file);
    cockpit_.reset();
    const sim::VesselState& loaded = next.Pilot()->state;
    EXPECT_EQ(next.Pilot()->name, "Lander");
    EXPECT_EQ(next.Screen()->width, 512u);  // the saved display, not the size asked for
    // Compared without tolerance, so the file has to carry enough digits to restore each double
    // exactly.
    EXPECT_EQ(loaded.lon, saved.lon);
    EXPECT_EQ(loaded.alt, saved.alt);
    EXPECT_EQ(loaded.thrust_n, saved.thrust_n);
    double lon = 0, lat = 0;
    ASSERT_TRUE(sim::flight::ReadTarget(next.Pilot()->object, lon, lat));
    EXPECT_DOUBLE_EQ(lon, -10);
    EXPECT_DOUBLE_EQ(lat, 20);
}

TEST_F(CockpitTest, AScenarioWithoutDisplaysGetsOneOnItsFirstVessel)
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("cockpit-bare-" + std::to_string(sim::ProcessId()) + ".scn"))
            .string();
    {
        FILE* out = fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        // The smallest useful scenario: one vessel with a position and no display, so Begin has to
        // add one.
        fputs("TARVIK-SIM SCENARIO 2\nBEGIN_SHIPS\nVESSEL \"Eagle\"\n  STATE body=Moon lon=1 lat=2 alt=50\nEND\nEND_SHIPS\n",
              out);
        // Closing flushes the text to disk before Begin opens the file.
        fclose(out);
    }
    cockpit_.reset();
    Cockpit next(host_);
    std::string error;
    ASSERT_TRUE(next.Begin(file, 256, error)) << error;
    std::filesystem::remove(file);
    EXPECT_EQ(next.Pilot()->name, "Eagle");
    // With no saved display, the size asked for is used, unlike in the saved scenario above.
    EXPECT_EQ(next.Screen()->width, 256u);
}

// ---- The picture ----------------------------------------------------------------------------

TEST_F(CockpitTest, ThePictureHoldsTheFrameTheStatusAndTheOpenBox)
{
    const sim::FrameLayout frame = cockpit_->Frame();
    auto count_box_pixels = [&](sim::RasterSurface& picture) {
        int count = 0;
        for (int y = frame.screen_y; y < frame.screen_y + frame.screen_height; ++y)
            for (int x = frame.screen_x; x < frame.screen_x + frame.screen_width; ++x) {
                const sim::Rgb c = picture.PixelAt(x, y);
                // This colour marks the input box: none of it may appear on the display while the
                // box is closed. Changing the box's fill colour means changing it here too.
                if (c.r == 0x10 && c.g == 0x20 && c.b == 0x40) ++count;
            }
        return count;
    };
    // Render returns a reference, so the closed picture is measured in full before the next Render
    // may redraw it.
    sim::RasterSurface& closed = cockpit_->Render();
    EXPECT_EQ(closed.Width(), frame.width);
    EXPECT_GT(closed.Height(), frame.height);
    EXPECT_EQ(count_box_pixels(closed), 0);
    // The status strip carries text below the frame.
    int lit = 0;
    for (int y = frame.height; y < closed.Height(); ++y)
        for (int x = 0; x < closed.Width(); ++x)
            if (closed.PixelAt(x, y).g > 0x60) ++lit;
    EXPECT_GT(lit, 200);

    Click(0);
    // Counting thousands of pixels shows that the box is filled, not just outlined.
    EXPECT_GT(count_box_pixels(cockpit_->Render()), 5000);
    Send(Key(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(count_box_pixels(cockpit_->Render()), 0);
}

TEST_F(CockpitTest, StatusLinesReadTheVessel)
{
    sim::VesselState& s = State();
    s.alt = 123.45;
    s.vu = -2.5;
    // East 3 and north 4 give a horizontal speed of 5.
    s.ve = 3;
    s.vn = 4;
    EXPECT_EQ(cockpit_->StatusLine(), "Alt 123.5 m   VS -2.50 m/s   HS 5.00 m/s   t 0.0 s");
    Send(Key(SDL_SCANCODE_P));
    EXPECT_EQ(cockpit_->StatusLine(), "Alt 123.5 m   VS -2.50 m/s   HS 5.00 m/s   t 0.0 s   PAUSED");
    s.thrust_u = 1.5;
    // With no horizontal thrust, the forward and right parts are zero whatever the heading.
    s.thrust_e = s.thrust_n = 0;
    const std::string thrust = cockpit_->ThrustLine();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the later digits of gravity stay open because they depend on altitude. The \xB2 is the
    // single-byte superscript two.
    EXPECT_EQ(thrust.rfind("Thrust up 1.50  fwd 0.00  right 0.00 m/s\xB2   gravity 1.6", 0), 0u) << thrust;
}

TEST_F(CockpitTest, TraceOfTheDrawShowsTheTargetLine)
{
    Click(2);
    Click(8);
    // Drops what was printed since the start, so that the trace has to begin with its first draw
    // line.
    host_output_.str("");
    cockpit_->PrintTrace();
    const std::string trace = host_output_.str();
    EXPECT_EQ(trace.rfind("draw 1\n", 0), 0u);
    // The trace writes the degree byte as the four characters \xB0, which keeps its output plain
    // ASCII here.
    EXPECT_NE(trace.find("\"Target: 33.438\\xB0W 41.118\\xB0N\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("\nend 1\n"), std::string::npos);
}

}  // namespace
