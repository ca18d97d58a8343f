// Start and stop of the module, its exports and the mode's message procedure,
// and how new display instances take their vessel's stored target.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/module_host.h"
#include "tests/support/targets.h"
#include "text/text.h"

namespace {

using testing_support::ModuleHost;

// Checks the module through what the simulated host sees: its log of calls, its registered mode,
// and the drawing tools it counts. Tests of the start call Start themselves, because logging or a
// settings file must be in place first; tests of the mode's messages find the module already
// started. The later tests follow a target between the table VesselTargets and the display
// instances: an instance takes its vessel's stored target when it is made, and AccessVesselTarget
// reads or writes the table behind it.
class ModuleStart : public ModuleHost {};

TEST_F(ModuleStart, WithoutASettingsFileWritesTheDefaultsBeforeRegistering)
{
    host.SetLogging(true);
    Start();
    const std::string log = output.str();
    // Positions in the log stand for order in time. Both must be found before they are compared,
    // since npos is the largest size_t and a missing registration would look like a late one.
    const size_t written = log.find("call oapiCloseFile file1 1");
    const size_t registered = log.find("call oapiRegisterMFDMode");
    ASSERT_NE(written, std::string::npos) << log;
    ASSERT_NE(registered, std::string::npos) << log;
    EXPECT_LT(written, registered);
    EXPECT_NE(log.find("call oapiRegisterMFDMode \"Tarvik\" 34 context msgproc"), std::string::npos) << log;

    EXPECT_EQ(Settings(),
              "DontWarnLowRes = FALSE\n"
              "MEM1 = Brighton/Moon\nPOS1 = -33.4375000|41.1184069\n"
              "MEM2 = Olympus/Mars\nPOS2 = -135.4300000|12.7400000\n"
              "MEM3 = Canaveral/Earth\nPOS3 = -80.6754720|28.5189090\n"
              "MEM4 = Edwards/Earth\nPOS4 = -117.8987080|34.9103390\n");
    ASSERT_NE(host.Mode(), nullptr);
    EXPECT_EQ(host.Mode()->name, "Tarvik");
    EXPECT_EQ(host.Mode()->record.key, 34u);
    // The mode's context carries the address of the target accessor.
    EXPECT_EQ(host.Mode()->record.context, reinterpret_cast<void*>(&AccessVesselTarget));
    EXPECT_EQ(ModeId, host.Mode()->id);
}

TEST_F(ModuleStart, AnExistingSettingsFileIsReadAndNotRewritten)
{
    // These values differ from the defaults, and three memory positions are absent: the file must
    // stay as it is, not be filled up.
    const std::string file = "DontWarnLowRes = TRUE\nMEM1 = Home\nPOS1 = 1|2\n";
    WriteConfigFile(SettingsFileName, file);
    Start();
    EXPECT_EQ(Settings(), file);
    EXPECT_EQ(DontWarnLowRes, 1);
    EXPECT_STREQ(MemoryPositions[0].name, "Home");
}

TEST_F(ModuleStart, StopUnregistersTheMode)
{
    Start();
    std::string error;
    // Switched on after the start, so the calls logged are those of the stop.
    host.SetLogging(true);
    ASSERT_TRUE(host.Stop(error)) << error;
    EXPECT_NE(output.str().find("call oapiUnregisterMFDMode 1"), std::string::npos) << output.str();
    EXPECT_EQ(host.Mode(), nullptr);
}

TEST_F(ModuleStart, ThreadAttachAndDetachChangeNothing)
{
    Start();
    const int mode = ModeId;
    const ExitModuleFunc exit = ModuleExitFunction;
    host.SetLogging(true);
    const size_t before = output.str().size();
    // Reasons 2 and 3 are the Windows codes for thread attach and detach. Both must report success
    // and leave the mode id, the exit function and the log as they were.
    EXPECT_EQ(ModuleEntry(nullptr, 2), 1);
    EXPECT_EQ(ModuleEntry(nullptr, 3), 1);
    EXPECT_EQ(output.str().size(), before);  // no host call
    EXPECT_EQ(ModeId, mode);
    EXPECT_EQ(ModuleExitFunction, exit);
    EXPECT_NE(host.Mode(), nullptr);
}

TEST_F(ModuleStart, ModuleVersionAsksTheHostOnce)
{
    host.SetLogging(true);
    const int first = GetModuleVersion();
    const int second = GetModuleVersion();
    // The number reads as year, month and day: 16, 08, 28.
    EXPECT_EQ(first, 160828);  // the host's number for Aug 28 2016
    EXPECT_EQ(second, first);
    // LinesStarting gathers the matching lines, so equality with a single line proves that the
    // second call did not ask the host again.
    EXPECT_EQ(LinesStarting("call Date2Int"), "call Date2Int \"Aug 28 2016\" -> 160828\n");
}

TEST_F(ModuleStart, ModuleDateHasTheCompilersForm)
{
    const std::string date = ModuleDate();
    // Three letters, a space, two places for the day, a space and four digits make 11, with the
    // year from index 7. The length is asserted first because substr throws when the string is
    // shorter than its start.
    ASSERT_EQ(date.size(), 11u) << date;
    EXPECT_EQ(date.substr(7), std::to_string(BuildYear));
    EXPECT_NE(Date2Int(HostText(date.c_str())), 0);
}

class ModeMessages : public ModuleHost {
protected:
    void SetUp() override
    {
        ModuleHost::SetUp();
        Start();
    }
};

TEST_F(ModeMessages, MessageOneMakesAnInstanceOfTheGivenSize)
{
    sim::Vessel* a = Vessel("A", "body=Moon");
    // Width sits in the low 16 bits and height in the high ones: 512 + 384 * 65536 = 25166336.
    const uintptr_t size = 512u | (384u << 16);
    MFDTarvik* instance = reinterpret_cast<MFDTarvik*>(
        ModeMessage(1, 0, size, reinterpret_cast<uintptr_t>(a->object)));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->Width(), 512u);
    EXPECT_EQ(instance->Height(), 384u);
    EXPECT_EQ(instance->Vessel, a->object);
    // An instance made by a direct message belongs to the caller; deleting it must release as many
    // fonts, pens and brushes as were created.
    delete instance;
    EXPECT_EQ(host.Fonts().created, host.Fonts().released);
    EXPECT_EQ(host.Pens().created, host.Pens().released);
    EXPECT_EQ(host.Brushes().created, host.Brushes().released);

    const int fonts = host.Fonts().created;
    // Another message number makes no instance: it returns 0 and creates no font.
    EXPECT_EQ(ModeMessage(2, 0, size, reinterpret_cast<uintptr_t>(a->object)), 0);
    EXPECT_EQ(host.Fonts().created, fonts);
}

TEST_F(ModeMessages, OpeningMakesTheFontPensAndBrushesClosingReleasesThem)
{
    sim::Vessel* a = Vessel("A", "body=Moon");
    sim::Display* display = Open(256, 256, a);
    EXPECT_EQ(LinesStarting("create "),
              "create font F1 9 1 \"Arial\" 0\n"
              "create pen P1 1 1 0x0000E4FF\n"
              "create pen P2 1 1 0x000AFF0A\n"
              "create pen P3 1 1 0x00007800\n"
              "create brush B1 0x0000BB00\n"
              "create brush B2 0x0000BBFF\n"
              "create brush B3 0x000000FF\n");
    host.CloseDisplay(display->number);
    // The whole text is compared, so the order of release counts too: the third pen goes before
    // the second.
    EXPECT_EQ(LinesStarting("release "),
              "release font F1\nrelease pen P1\nrelease pen P3\nrelease pen P2\n"
              "release brush B1\nrelease brush B2\nrelease brush B3\n");
}

TEST_F(ModeMessages, WideDisplaysGetTwoPixelPens)
{
    struct Case {
        // The cases lie on both sides of the limit: at 300 pixels the pen is 1 wide, at 301 it is
        // 2. Pen numbers run on across displays, so the second display's pens are P4 to P6 and the
        // order of the cases matters.
        DWORD width;
        const char* vector_pen;
    } cases[] = {{300, "create pen P1 1 1 0x0000E4FF\n"}, {301, "create pen P4 1 2 0x0000E4FF\n"}};
    sim::Vessel* a = Vessel("A", "body=Moon");
    for (const Case& c : cases) {
        Open(c.width, 400, a);
        EXPECT_NE(output.str().find(c.vector_pen), std::string::npos) << c.width;
    }
    EXPECT_NE(output.str().find("create pen P5 1 2 0x000AFF0A\n"), std::string::npos);
    EXPECT_NE(output.str().find("create pen P6 1 1 0x00007800\n"), std::string::npos);  // grid stays thin
}

TEST_F(ModeMessages, ANewInstanceClaimsAnEntryOrAdoptsTheStoredTarget)
{
    sim::Vessel* a = Vessel("A", "body=Moon");
    sim::Display* first = Open(256, 256, a);
    EXPECT_EQ(VesselTargets[0].vessel, a->object);
    // 9999 in both coordinates means that no target is set; the entry is claimed all the same.
    EXPECT_EQ(VesselTargets[0].lon, 9999);
    EXPECT_EQ(VesselTargets[0].lat, 9999);
    EXPECT_EQ(Instance(first)->TargetLon, 9999);

    double lon = 0, lat = 0;
    // Mode 0 reads the entry and mode 1 writes it; the result 1 tells that the vessel has an
    // entry.
    EXPECT_EQ(AccessVesselTarget(a->object, 0, &lon, &lat), 1);
    EXPECT_EQ(lon, 9999);
    EXPECT_EQ(lat, 9999);

    lon = 10.5;
    lat = -20.5;
    AccessVesselTarget(a->object, 1, &lon, &lat);
    EXPECT_EQ(Instance(first)->TargetLon, 9999);  // the open instance keeps its own
    // The stored target reaches a display only when its instance is made, so the display has to be
    // closed and opened again.
    host.CloseDisplay(first->number);
    sim::Display* second = Open(256, 256, a);
    EXPECT_EQ(Instance(second)->TargetLon, 10.5);
    EXPECT_EQ(Instance(second)->TargetLat, -20.5);
    EXPECT_EQ(VesselTargets[1].vessel, nullptr);  // still one entry
}

TEST_F(ModeMessages, WithTheTableFullANewVesselStartsWithoutTarget)
{
    // Each element lends one distinct address to stand for a vessel, enough to occupy the whole
    // table.
    static char others[VesselTargetCount];
    for (int i = 0; i < VesselTargetCount; ++i) testing_support::PutEntry(reinterpret_cast<VESSEL*>(&others[i]), 1, 2);
    sim::Vessel* late = Vessel("Late", "body=Moon");
    sim::Display* display = Open(256, 256, late);
    EXPECT_EQ(Instance(display)->TargetLon, 9999);
    EXPECT_EQ(FindVesselTarget(late->object), nullptr);
    double lon = 0, lat = 0;
    EXPECT_EQ(AccessVesselTarget(late->object, 0, &lon, &lat), 0);

    // A typed target is the instance's alone: forgotten when the display closes.
    ASSERT_TRUE(host.PressKey(*display, OAPI_KEY_T));
    bool accepted = false;
    ASSERT_TRUE(host.ConfirmInput("33.438W 41.125N", accepted));
    EXPECT_TRUE(accepted);
    // West is negative, so 33.438W becomes -33.438. With no table entry to hold it, the value
    // lives in the instance.
    EXPECT_EQ(Instance(display)->TargetLon, -33.438);
    host.CloseDisplay(display->number);
    sim::Display* again = Open(256, 256, late);
    EXPECT_EQ(Instance(again)->TargetLon, 9999);
    EXPECT_EQ(Instance(again)->TargetLat, 9999);
    EXPECT_EQ(FindVesselTarget(late->object), nullptr);
}

TEST_F(ModeMessages, AnEntryOutlivesItsVessel)
{
    sim::Vessel* a = Vessel("A", "body=Moon");
    Open(256, 256, a);
    double lon = 1, lat = 2;
    AccessVesselTarget(a->object, 1, &lon, &lat);
    host.CloseAllDisplays();
    host.DeleteVessel("A");
    // Deleting the vessel does not clear its entry: a lookup by the same address still succeeds.
    EXPECT_EQ(AccessVesselTarget(a->object, 0, &lon, &lat), 1);
    EXPECT_EQ(lon, 1);
}

TEST_F(ModeMessages, AnInstanceWithoutVesselIsInert)
{
    const int fonts = host.Fonts().created, pens = host.Pens().created, brushes = host.Brushes().created;
    // The last argument is the vessel; zero makes an instance that must create no drawing tools
    // and refuse keys, buttons and target entries.
    MFDTarvik* inert = reinterpret_cast<MFDTarvik*>(ModeMessage(1, 0, 256u | (256u << 16), 0));
    ASSERT_NE(inert, nullptr);
    EXPECT_EQ(host.Fonts().created, fonts);
    EXPECT_EQ(host.Pens().created, pens);
    EXPECT_EQ(host.Brushes().created, brushes);
    for (DWORD key : {OAPI_KEY_1, OAPI_KEY_5, OAPI_KEY_T, OAPI_KEY_C, OAPI_KEY_M, OAPI_KEY_B}) {
        EXPECT_FALSE(inert->ConsumeKey(key)) << key;
    }
    EXPECT_FALSE(inert->ButtonPressed(0, PANEL_MOUSE_LBDOWN));
    sim::TraceSurface surface(0x10);
    EXPECT_TRUE(inert->DrawDisplay(&surface));
    // A writable array, since the entry procedure takes the text as a plain char pointer.
    char entry[] = "33.438W 41.125N";
    EXPECT_FALSE(OnTargetEntry(nullptr, entry, inert));
    EXPECT_EQ(VesselTargets[0].vessel, nullptr);
    // A claimed entry would hold 9999, so 0 shows that the table was left alone.
    EXPECT_EQ(VesselTargets[0].lon, 0);  // no free entry was written
    delete inert;
    // Nothing was created for this instance, so its destructor must release nothing either.
    EXPECT_EQ(host.Fonts().released, 0);
    EXPECT_EQ(host.Pens().released, 0);
    EXPECT_FALSE(host.Failed()) << output.str();
}

}  // namespace
