// The host's side of displays, with a probe mode of the test's own: the
// message that makes an instance, the order of stop, input boxes, the
// invalidation counters and the scenario lines handed back.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/sim.h"

namespace {

std::vector<std::string> Events;
std::vector<std::string> LoadedLines;
std::string SavedValue;
int ProbeModeId = 0;

class Probe : public MFD2 {
public:
    Probe(DWORD width, DWORD height, VESSEL* vessel) : MFD2(width, height, vessel)
    {
        Events.push_back("made " + std::to_string(width) + "x" + std::to_string(height));
        InvalidateDisplay();  // already counts as its display's
    }
    ~Probe() override { Events.push_back("destroyed"); }
    bool ConsumeKey(DWORD key) override
    {
        oapiOpenInputBox(HostText("Probe"), &Probe::OnInput, nullptr, 4, this);
        InvalidateButtons();
        return key == OAPI_KEY_T;
    }
    void SaveState(FILEHANDLE scenario) override
    {
        oapiWriteScenario_string(scenario, HostText("FIRST"), HostText(SavedValue.c_str()));
        oapiWriteScenario_string(scenario, HostText("SECOND"), HostText("2"));
    }
    void LoadState(FILEHANDLE scenario) override
    {
        char* line = nullptr;
        while (oapiReadScenario_nextline(scenario, line)) LoadedLines.push_back(line);
    }
    static bool OnInput(void*, char* text, void* user)
    {
        Events.push_back(std::string("input ") + text + (user != nullptr ? " for the instance" : ""));
        return std::string(text) == "ok";
    }
};

OAPI_MSGTYPE ProbeMessage(UINT message, UINT, WPARAM wparam, LPARAM lparam)
{
    if (message != OAPI_MSG_MFD_OPENED) return 0;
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
    Events.push_back("exit");
    oapiUnregisterMFDMode(ProbeModeId);
}

class HostDisplays : public ::testing::Test {
protected:
    sim::Host& host = sim::Host::Get();
    std::ostringstream output;
    sim::Vessel* vessel = nullptr;

    void SetUp() override
    {
        Events.clear();
        LoadedLines.clear();
        SavedValue = "1";
        host.Reset();
        host.SetOutput(&output);
        EXPECT_EQ(host.StartLinked(&ProbeInit, &ProbeExit), 1);
        std::string error;
        vessel = host.MakeVessel("A", error);
    }
    void TearDown() override
    {
        std::string error;
        if (host.Started()) host.Stop(error);
        host.SetOutput(nullptr);
        host.Reset();
    }
    sim::Display* Open(DWORD width, DWORD height)
    {
        std::string error;
        sim::Display* display = host.OpenDisplay(width, height, *vessel, error);
        EXPECT_NE(display, nullptr) << error;
        return display;
    }
};

TEST_F(HostDisplays, TheModeMakesEachInstanceFromTheSizeAndVesselInItsMessage)
{
    sim::Display* first = Open(512, 384);
    sim::Display* second = Open(100, 200);
    EXPECT_EQ(first->number, 1);
    EXPECT_EQ(second->number, 2);
    EXPECT_EQ(host.CurrentDisplay(), second);
    EXPECT_EQ(Events, (std::vector<std::string>{"made 512x384", "made 100x200"}));
    EXPECT_EQ(first->invalidate_display, 1);
    MFDMODESPECEX* record = nullptr;
    EXPECT_EQ(oapiGetMFDModeSpecEx(HostText("Probe"), &record), ProbeModeId);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->key, static_cast<DWORD>(OAPI_KEY_P));
    EXPECT_STREQ(record->name, "Probe");
    EXPECT_EQ(oapiGetMFDModeSpecEx(HostText("Other"), &record), 0);
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(HostDisplays, StopDestroysTheInstancesBeforeTheModuleExits)
{
    Open(256, 256);
    Open(256, 256);
    std::string error;
    ASSERT_TRUE(host.Stop(error)) << error;
    EXPECT_EQ(Events, (std::vector<std::string>{"made 256x256", "made 256x256", "destroyed", "destroyed", "exit"}));
    EXPECT_EQ(host.Mode(), nullptr);
    EXPECT_TRUE(host.Displays().empty());
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(HostDisplays, ARefusedEntryKeepsTheBoxAndClosingTheDisplayDismissesIt)
{
    sim::Display* display = Open(256, 256);
    EXPECT_TRUE(host.PressKey(*display, OAPI_KEY_T));
    EXPECT_EQ(display->invalidate_buttons, 1);
    ASSERT_TRUE(display->box.open);
    EXPECT_EQ(display->box.title, "Probe");
    EXPECT_EQ(display->box.length, 4);
    EXPECT_EQ(display->box.user_data, static_cast<void*>(display->instance));

    bool accepted = true;
    ASSERT_TRUE(host.ConfirmInput(*display, "no", accepted));
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(display->box.open);
    ASSERT_TRUE(host.ConfirmInput(*display, "ok", accepted));
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(display->box.open);
    EXPECT_FALSE(host.ConfirmInput(*display, "ok", accepted));

    host.PressKey(*display, OAPI_KEY_T);
    const int number = display->number;
    host.CloseDisplay(number);
    EXPECT_EQ(host.FindDisplay(number), nullptr);
    EXPECT_EQ(Events, (std::vector<std::string>{"made 256x256", "input no for the instance", "input ok for the instance",
                                                "destroyed"}));
}

TEST_F(HostDisplays, TheBoxAndTheCountsGoToTheDisplayWhoseInstanceIsCalledNotTheCurrentOne)
{
    sim::Display* first = Open(256, 256);
    sim::Display* second = Open(256, 256);
    ASSERT_EQ(host.CurrentDisplay(), second);
    host.PressKey(*first, OAPI_KEY_T);
    EXPECT_TRUE(first->box.open);
    EXPECT_FALSE(second->box.open);
    EXPECT_EQ(first->box.user_data, static_cast<void*>(first->instance));
    EXPECT_EQ(first->invalidate_buttons, 1);
    EXPECT_EQ(second->invalidate_buttons, 0);

    // Closing the first display takes its box with it; the second has none.
    host.CloseDisplay(first->number);
    bool accepted = false;
    EXPECT_FALSE(host.ConfirmInput(*second, "ok", accepted));
    EXPECT_EQ(Events, (std::vector<std::string>{"made 256x256", "made 256x256", "destroyed"}));
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(HostDisplays, AScenarioBringsTheDisplaysBackUnderTheirNumbersWithTheirLines)
{
    const std::string file = (std::filesystem::path(host.ConfigFolder()) / "probe.scn").string();
    Open(256, 256);
    Open(320, 200);
    host.CloseDisplay(1);
    SavedValue = std::string(300, 'x');  // comes back cut to 255 bytes
    std::string error;
    ASSERT_TRUE(host.SaveScenario(file, error)) << error;
    host.Stop(error);
    Events.clear();
    host.StartLinked(&ProbeInit, &ProbeExit);
    ASSERT_TRUE(host.LoadScenario(file, error)) << error;

    ASSERT_EQ(host.Displays().size(), 1u);
    sim::Display* display = host.Displays()[0];
    EXPECT_EQ(display->number, 2);
    EXPECT_EQ(display->vessel->name, "A");
    EXPECT_NE(display->vessel, vessel) << "a loaded scenario has vessels of its own";
    EXPECT_EQ(Events, (std::vector<std::string>{"made 320x200"}));
    EXPECT_EQ(LoadedLines, (std::vector<std::string>{"FIRST " + std::string(249, 'x'), "SECOND 2"}));
    EXPECT_EQ(Open(256, 256)->number, 3);
    EXPECT_FALSE(host.Failed()) << output.str();
}

}  // namespace
