// The host's side of displays, with a probe mode of the test's own: the
// messages around an instance's life, the order of stop, the one input box,
// the invalidation counters and the scenario stream handed over.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/sim.h"

namespace {

// The host reaches the probe through plain functions, virtual calls and a static handler, so the
// record of those calls sits at namespace scope, where each of them can append to it. Comparing it
// with an expected list checks which calls came and in what order. A test clears it after its
// preparation when only the later calls matter.
std::vector<std::string> Events;
// Filled by the LoadState of whichever instance is loading, so with two displays the lines of the
// second follow those of the first.
std::vector<std::string> LoadedLines;
// What SaveState writes under FIRST. A test can set it before saving to send a value of its own
// through a scenario file.
std::string SavedValue;
// Kept from registration because ProbeExit needs the id to unregister the mode. A restart
// overwrites it with the new id.
int ProbeModeId = 0;

// Made by ProbeMessage and handed to the host, which destroys it when its display closes or the
// host stops. The overrides do little but log, so the order of entries is the order of the host's
// calls.
class Probe : public MFD2 {
public:
    Probe(DWORD width, DWORD height, VESSEL* vessel) : MFD2(width, height, vessel)
    {
        Events.push_back("made " + std::to_string(width) + "x" + std::to_string(height));
        // Runs before ProbeMessage has returned the pointer, so the host can't find the display by
        // its instance yet. The first test still expects a count of 1 on the new display.
        InvalidateDisplay();  // already counts as its display's
    }
    ~Probe() override { Events.push_back("destroyed"); }
    void StoreStatus() const override { Events.push_back("store"); }
    void RecallStatus() override { Events.push_back("recall"); }
    bool ConsumeKey(DWORD key) override
    {
        // Any key opens the box, not only T. The 4 comes back as Box().length, and the instance
        // travels as the user data that OnInput receives on Enter.
        oapiOpenInputBox(HostText("Probe"), &Probe::OnInput, nullptr, 4, this);
        InvalidateButtons();
        // Only T counts as consumed, and PressKey passes this answer on. The box and the button
        // count come about for other keys too.
        return key == OAPI_KEY_T;
    }
    void SaveState(FILEHANDLE scenario) override
    {
        oapiWriteScenario_string(scenario, HostText("FIRST"), HostText(SavedValue.c_str()));
        oapiWriteScenario_string(scenario, HostText("SECOND"), HostText("2"));
    }
    void LoadState(FILEHANDLE scenario) override
    {
        // The loop looks for no END_MFD and stops only when the host reports no further line, so
        // what it collects shows where the host itself ends the stream. Each line is copied into a
        // string before the next read.
        char* line = nullptr;
        while (oapiReadScenario_nextline(scenario, line)) LoadedLines.push_back(line);
    }
    static bool OnInput(void*, char* text, void* user)
    {
        // The user pointer is compared with null and never dereferenced. One test confirms input
        // after the instance has been destroyed, and reading through the pointer would then touch
        // freed memory.
        Events.push_back(std::string("input ") + text + (user != nullptr ? " for the instance" : ""));
        // The answer decides the box's fate: true for exactly "ok" closes it, false for any other
        // text leaves it open for another try.
        return std::string(text) == "ok";
    }
};

// Logs each message before looking at it, so messages it doesn't handle show up as well. Returning
// 0 for message 4 means nothing was made, which leads the host to send message 1.
OAPI_MSGTYPE ProbeMessage(UINT message, UINT display, WPARAM wparam, LPARAM lparam)
{
    Events.push_back("message " + std::to_string(message) + " display " + std::to_string(display));
    if (message != OAPI_MSG_MFD_OPENED) return 0;
    // The width is in the low 16 bits of wparam and the height above them: 512x384 arrives as 384
    // * 65536 + 512 = 25166336. The vessel's address comes in lparam, and the new instance's
    // address goes back as an integer.
    return reinterpret_cast<OAPI_MSGTYPE>(
        new Probe(static_cast<DWORD>(wparam & 0xFFFF), static_cast<DWORD>(wparam >> 16), reinterpret_cast<VESSEL*>(lparam)));
}

int ProbeInit(HINSTANCE)
{
    MFDMODESPECEX record = {"Probe", OAPI_KEY_P, nullptr, &ProbeMessage};
    ProbeModeId = oapiRegisterMFDMode(record);
    return ProbeModeId;
}

void ProbeExit(HINSTANCE)
{
    // Logged before the mode is unregistered, so the entry marks the moment the host calls the
    // exit function.
    Events.push_back("exit");
    oapiUnregisterMFDMode(ProbeModeId);
}

// The host is one object shared by all tests in the process, so the fixture resets it both before
// and after each test. Each test starts with the probe mode registered and a vessel A, but without
// a display.
class HostDisplays : public ::testing::Test {
protected:
    sim::Host& host = sim::Host::Get();
    std::ostringstream output;
    sim::Vessel* vessel = nullptr;

    void SetUp() override
    {
        // These globals outlive a test, so entries of the previous one would otherwise be compared
        // with this one's expectations.
        Events.clear();
        LoadedLines.clear();
        SavedValue = "1";
        host.Reset();
        host.SetOutput(&output);
        EXPECT_EQ(host.StartLinked(&ProbeInit, &ProbeExit), 11) << "the ten built-in modes come first";
        std::string error;
        // Must come before any call of Open, which dereferences the vessel.
        vessel = host.MakeVessel("A", error);
    }
    void TearDown() override
    {
        std::string error;
        // A test may have stopped the host itself, so this asks first. Stopping still logs events,
        // which SetUp of the next test discards.
        if (host.Started()) host.Stop(error);
        // The stream is a member of the fixture and dies with it while the host lives on, so the
        // host must let go of it here.
        host.SetOutput(nullptr);
        host.Reset();
    }
    sim::Display* Open(DWORD width, DWORD height)
    {
        std::string error;
        sim::Display* display = host.OpenDisplay(width, height, *vessel, error);
        // A fatal ASSERT can't be used in a function that returns a value. After a failure the
        // test therefore goes on with a null pointer.
        EXPECT_NE(display, nullptr) << error;
        return display;
    }
};

TEST_F(HostDisplays, TheModeMakesEachInstanceFromTheSizeAndVesselInItsMessage)
{
    sim::Display* first = Open(512, 384);
    sim::Display* second = Open(100, 200);
    // Displays are numbered from 1 while the messages carry an index from 0, so display 1 appears
    // in the log as display 0.
    EXPECT_EQ(first->number, 1);
    EXPECT_EQ(second->number, 2);
    EXPECT_EQ(host.CurrentDisplay(), second);
    // Message 4 first; only when it makes nothing, message 1; then the
    // instance recalls its status. The second value is the display's index.
    EXPECT_EQ(Events, (std::vector<std::string>{"message 4 display 0", "message 1 display 0", "made 512x384", "recall",
                                                "message 4 display 1", "message 1 display 1", "made 100x200",
                                                "recall"}));
    EXPECT_EQ(first->invalidate_display, 1);
    MFDMODESPECEX* record = nullptr;
    // A lookup by name returns the mode's id and points record at its data. An unknown name gives
    // 0, which is no valid id here.
    EXPECT_EQ(oapiGetMFDModeSpecEx(HostText("Probe"), &record), ProbeModeId);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->key, static_cast<DWORD>(OAPI_KEY_P));
    EXPECT_STREQ(record->name, "Probe");
    EXPECT_EQ(oapiGetMFDModeSpecEx(HostText("Other"), &record), 0);
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(HostDisplays, ClosingStoresTheStatusAndSendsMessage2BeforeTheInstanceGoes)
{
    Open(256, 256);
    Events.clear();
    // Takes the display's number, 1, whereas message 2 carries index 0. The status is stored first
    // because that is a call on the living instance.
    host.CloseDisplay(1);
    EXPECT_EQ(Events, (std::vector<std::string>{"store", "message 2 display 0", "destroyed"}));
}

TEST_F(HostDisplays, StopDestroysTheInstancesBeforeTheModuleExits)
{
    Open(256, 256);
    Open(256, 256);
    Events.clear();
    std::string error;
    // Each display is closed completely before the next one, in the order of opening. The
    // destructors are the module's code, so the exit function has to wait until the last instance
    // is gone.
    ASSERT_TRUE(host.Stop(error)) << error;
    EXPECT_EQ(Events, (std::vector<std::string>{"store", "message 2 display 0", "destroyed", "store",
                                                "message 2 display 1", "destroyed", "exit"}));
    EXPECT_EQ(host.Mode(), nullptr);
    EXPECT_TRUE(host.Displays().empty());
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(HostDisplays, ModeIdsAreNeverGivenTwice)
{
    std::string error;
    ASSERT_TRUE(host.Stop(error)) << error;
    // SetUp received 11 and Stop unregistered it, yet the restart gives 12: a freed id isn't
    // handed out again.
    EXPECT_EQ(host.StartLinked(&ProbeInit, &ProbeExit), 12);
}

TEST_F(HostDisplays, ARefusedEntryKeepsTheBoxAndAnAcceptedOneClosesIt)
{
    sim::Display* display = Open(256, 256);
    EXPECT_TRUE(host.PressKey(*display, OAPI_KEY_T));
    EXPECT_EQ(display->invalidate_buttons, 1);
    ASSERT_TRUE(host.Box().open);
    EXPECT_EQ(host.Box().title, "Probe");
    EXPECT_EQ(host.Box().length, 4);
    EXPECT_EQ(host.Box().user_data, static_cast<void*>(display->instance));

    // Starts as the opposite of the expected answer, so a host that never set it would fail the
    // check. ConfirmInput's own result tells only whether there was a box to confirm; the
    // handler's verdict comes in accepted.
    bool accepted = true;
    ASSERT_TRUE(host.ConfirmInput("no", accepted));
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(host.Box().open);
    // The visible width is not a limit: the box takes 256 characters.
    ASSERT_TRUE(host.ConfirmInput(std::string(300, 'x'), accepted));
    ASSERT_TRUE(host.ConfirmInput("ok", accepted));
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(host.Box().open);
    // With the box closed there is nothing to confirm, and the handler isn't called: the last
    // event is still the earlier "ok". The event before it holds 256 of the 300 characters typed.
    EXPECT_FALSE(host.ConfirmInput("ok", accepted));
    EXPECT_EQ(Events.back(), "input ok for the instance");
    EXPECT_EQ(Events[Events.size() - 2], "input " + std::string(256, 'x') + " for the instance");
}

TEST_F(HostDisplays, TheHostHasOneBoxThatOutlivesTheDisplayThatOpenedIt)
{
    sim::Display* first = Open(256, 256);
    sim::Display* second = Open(256, 256);
    ASSERT_EQ(host.CurrentDisplay(), second);
    // The key goes to the first display although the second is the current one. The box and the
    // button count must follow the instance that was called, not the current display.
    host.PressKey(*first, OAPI_KEY_T);
    EXPECT_EQ(host.Box().user_data, static_cast<void*>(first->instance));
    EXPECT_EQ(host.Box().display, 1);
    EXPECT_EQ(first->invalidate_buttons, 1);
    EXPECT_EQ(second->invalidate_buttons, 0);
    // Opening another closes the first without calling its handler.
    host.PressKey(*second, OAPI_KEY_T);
    EXPECT_EQ(host.Box().user_data, static_cast<void*>(second->instance));
    // Its display closed, the box is still there, and Enter still calls the
    // handler with the data of the instance that is gone.
    void* gone = second->instance;
    // The instance's address was saved beforehand because second must not be read once its display
    // is closed. From here on the address serves only for comparison.
    host.CloseDisplay(second->number);
    ASSERT_TRUE(host.Box().open);
    EXPECT_EQ(host.Box().user_data, gone);
    Events.clear();
    bool accepted = false;
    EXPECT_TRUE(host.ConfirmInput("ok", accepted));
    EXPECT_EQ(Events, (std::vector<std::string>{"input ok for the instance"}));
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(HostDisplays, LoadStateReadsTheFilesStreamUntilEnd)
{
    const std::string file = (std::filesystem::path(host.ConfigFolder()) / "probe.scn").string();
    Open(256, 256);
    Open(320, 200);
    Open(100, 100);
    // Leaves displays 2 and 3, so the saved numbers no longer start at 1. This shows that loading
    // restores numbers instead of counting anew.
    host.CloseDisplay(1);
    SavedValue = std::string(300, 'x');  // handed back whole
    std::string error;
    ASSERT_TRUE(host.SaveScenario(file, error)) << error;
    host.Stop(error);
    Events.clear();
    // The scenario refers to its mode by name, so Probe must be registered again before loading.
    // Its new id doesn't matter to the file.
    host.StartLinked(&ProbeInit, &ProbeExit);
    ASSERT_TRUE(host.LoadScenario(file, error)) << error;

    ASSERT_EQ(host.Displays().size(), 2u);
    sim::Display* display = host.Displays()[0];
    EXPECT_EQ(display->number, 2);
    EXPECT_EQ(display->vessel->name, "A");
    EXPECT_NE(display->vessel, vessel) << "a loaded scenario has vessels of its own";
    // No status recalled: the state comes from the scenario.
    EXPECT_EQ(Events, (std::vector<std::string>{"message 4 display 1", "message 1 display 1", "made 320x200",
                                                "message 4 display 2", "message 1 display 2", "made 100x100"}));
    // The first display's reader is not stopped by END_MFD: it goes on
    // through the next display's block and the vessel's, up to its END.
    const std::string value = "FIRST " + std::string(300, 'x');
    // The vessel block's END is absent because it ends the stream and isn't delivered as a line.
    const std::vector<std::string> vessel_block = {"BEGIN_SHIPS", "VESSEL \"A\"",
                                                   "STATE " + sim::VesselKeys(display->vessel->state)};
    // Twelve lines for display 2: three of its own, the six of display 3's block and three of the
    // vessel's. Display 3 starts after its own MODE line and gets six, so LoadedLines holds 18 in
    // all.
    std::vector<std::string> first = {value, "SECOND 2", "END_MFD", "BEGIN_MFD 3 100 100 \"A\"", "TYPE User",
                                      "MODE Probe", value, "SECOND 2", "END_MFD"};
    first.insert(first.end(), vessel_block.begin(), vessel_block.end());
    std::vector<std::string> second = {value, "SECOND 2", "END_MFD"};
    second.insert(second.end(), vessel_block.begin(), vessel_block.end());
    std::vector<std::string> both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(LoadedLines, both);
    // Number 1 belonged to the display closed before saving and isn't used again: counting goes on
    // after the highest loaded number, 3.
    EXPECT_EQ(Open(256, 256)->number, 4);
    EXPECT_FALSE(host.Failed()) << output.str();
}

// A scenario the host refuses leaves the world as it was, and the error
// names the fault the host meets first in the file's order: of meaning
// (numbers, modes, names) or of form, then the displays' vessels.
TEST_F(HostDisplays, AFaultyScenarioIsRefusedWithItsFirstFault)
{
    struct Case {
        const char* content;
        const char* error;  // after the file's name
    };
    const std::string top = "TARVIK-SIM SCENARIO 2\n";
    const std::string display = "BEGIN_MFD 1 10 10 A\nTYPE User\nMODE Probe\nEND_MFD\n";  // lines 2 to 5
    const std::string ships = "BEGIN_SHIPS\nVESSEL A\nSTATE alt=1\nEND\nEND_SHIPS\n";
    const Case cases[] = {
        {"TARVIK-SIM SCENARIO 1\n", ":1: not a scenario of this simulator"},
        {"BEGIN_MFD 1 10 10 \"A\n", ":2: a quoted word has no closing quote"},
        {"BEGIN_MFD 0 10 10 A\n", ":2: bad BEGIN_MFD line"},
        {"BEGIN_MFD 1 10 70000 A\n", ":2: bad BEGIN_MFD line"},
        {"BEGIN_MFD 1 10 10 A\nTYPE User\nMODE Other\nEND_MFD\n", ":4: display of the mode Other, which is not registered"},
        {"BEGIN_SHIPS\nVESSEL Moon\nEND\nEND_SHIPS\n", ":3: no vessel can be named \"Moon\""},
        {"BEGIN_SHIPS\nVESSEL A\nSTATE alt=high\nEND\nEND_SHIPS\n", ":4: alt=high is not a number"},
        {"BEGIN_SHIPS\nVESSEL A\nSTATE alt\nEND\nEND_SHIPS\n", ":4: expected key=value, not alt"},
        {"BEGIN_SHIPS\nVESSEL A\nSTATE body=Venus\nEND\nEND_SHIPS\n", ":4: no body Venus (Earth, Moon, Mars, Sun or none)"},
        {"BEGIN_SHIPS\nEND_MFD\n", ":3: unexpected END_MFD"},
        {"BEGIN_SHIPS\nVESSEL A\n", ": ends inside a block"},
        {"BEGIN_MFD 1 10 10 B\nTYPE User\nMODE Probe\nEND_MFD\nBEGIN_SHIPS\nVESSEL A\nEND\nEND_SHIPS\n",
         ": display 1 of an unknown vessel B"},
        // Which fault comes first.
        {"BEGIN_MFD 1 10 10 A\nTYPE User\nMODE Probe\nEND_MFD\nBEGIN_MFD 0x1 10 10 A\nTYPE User\nMODE Other\n"
         "END_MFD\nBOGUS\n",
         ":6: display 0x1 twice"},
        {"BOGUS\nBEGIN_SHIPS\nVESSEL Moon\nEND\nEND_SHIPS\n", ":2: unexpected BOGUS"},
        {"BEGIN_SHIPS\nVESSEL Sun\nEND\nEND_SHIPS\nBEGIN_MFD 1 10 10 A\nTYPE User\nMODE Other\nEND_MFD\n",
         ":3: no vessel can be named \"Sun\""},
        {"BEGIN_MFD 1 10 10 A\nTYPE User\nMODE Other\nEND_MFD\nBEGIN_SHIPS\nVESSEL \"\"\nEND\nEND_SHIPS\n",
         ":4: display of the mode Other, which is not registered"},
        {"BEGIN_SHIPS\nVESSEL Mars\n", ":3: no vessel can be named \"Mars\""},
        {"BEGIN_MFD 1 10 10 B\nTYPE User\nMODE Probe\nEND_MFD\nBEGIN_SHIPS\n", ": ends inside a block"},
    };
    const std::string file = (std::filesystem::path(host.ConfigFolder()) / "faulty.scn").string();
    // This display and vessel A are the world that must survive each refusal; the loop checks both
    // after every case.
    Open(256, 256);
    for (const Case& c : cases) {
        // Only the case that brings its own first line begins with T. The others get the valid
        // header put in front.
        const std::string content = c.content[0] == 'T' ? std::string(c.content) : top + c.content;
        {
            // The inner block closes the stream, and so flushes the text, before the host opens
            // the file. Binary mode keeps the line ends as written.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << content;
        }
        std::string error;
        EXPECT_FALSE(host.LoadScenario(file, error)) << content;
        EXPECT_EQ(error, file + c.error) << content;
        // Fatal, because the next line reads element 0.
        ASSERT_EQ(host.Displays().size(), 1u) << content;
        EXPECT_EQ(host.Displays()[0]->vessel, vessel) << content;
        EXPECT_EQ(host.FindVessel("A"), vessel) << content;
    }
    std::string error;
    EXPECT_FALSE(host.LoadScenario(file + ".none", error));
    EXPECT_EQ(error, "cannot read " + file + ".none");
    {
        // The same host then accepts a sound file, so the refusals above have left nothing behind
        // that blocks a load.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << top << display << ships;
    }
    ASSERT_TRUE(host.LoadScenario(file, error)) << error;
    EXPECT_NE(host.FindVessel("A"), vessel) << "a loaded scenario has vessels of its own";
    EXPECT_EQ(host.FindVessel("A")->state.alt, 1);
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(HostDisplays, TheStreamDropsCommentsAndOuterBlanksAndEndsAtEndInAnyCase)
{
    sim::Display* display = Open(256, 256);
    host.LoadDisplayState(*display, {"  KEY  value ; comment", "\tTAB\t", "; only a comment", "", "end_mfd", " End ",
                                     "AFTER"});
    // Blanks inside a line stay, as between KEY and value. A line that is empty or only a comment
    // still arrives, as an empty string, and end_mfd is passed on like any other. " End " is
    // trimmed and matched in any case, so AFTER is never read.
    EXPECT_EQ(LoadedLines, (std::vector<std::string>{"KEY  value", "TAB", "", "", "end_mfd"}));
    LoadedLines.clear();
    host.LoadDisplayState(*display, {"LAST"});
    EXPECT_EQ(LoadedLines, (std::vector<std::string>{"LAST"})) << "the end of the file ends the stream";
}

}  // namespace
