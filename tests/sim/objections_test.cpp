// What no host allows is reported, never let through: each case makes one
// such call, as a faulty module would, and the host must print its
// objection and fail the run.
#include <cctype>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/host_fixture.h"
#include "sim/sim.h"

namespace {

// Runs calls that break one of the host's rules and checks that the host marks the run as failed
// and prints the matching objection. Each Objection holds such a call as a function, which the one
// parameterized test body runs before it looks at the host and at the captured output. Most cases
// call the host interface directly; the last ones hand a small module's init and exit functions to
// StartAndStop, since their faults arise from registering modes or from what is left behind at the
// unload. KeptModeId carries a mode's id from init to ExitCleanly, so init has to run first.
int KeptModeId = 0;

int RegisterTwice(HINSTANCE)
{
    MFDMODESPECEX record = {"First", OAPI_KEY_F, nullptr, nullptr};
    // Only the first registration's id is kept, so that ExitCleanly can unregister "First"; the
    // result of the second call is dropped because that is the call the host must object to.
    KeptModeId = oapiRegisterMFDMode(record);
    record.name = "Second";
    oapiRegisterMFDMode(record);
    return 1;
}

int RegisterOnce(HINSTANCE)
{
    MFDMODESPECEX record = {"Kept", OAPI_KEY_K, nullptr, nullptr};
    KeptModeId = oapiRegisterMFDMode(record);
    return 1;
}

int OpenAndKeepAFile(HINSTANCE)
{
    // The handle is dropped on purpose: the exit function has nothing to close, so the file is
    // still open when the module is unloaded.
    oapiOpenFile("MFD\\Kept.cfg", FILE_OUT, CONFIG);
    return 1;
}

void ExitCleanly(HINSTANCE)
{
    oapiUnregisterMFDMode(KeptModeId);
}

// Shared by the kept mode and the open file: doing nothing here leaves in place whatever init
// took.
void ExitKeepingTheMode(HINSTANCE) {}

// Takes a linked module through its start and stop on the shared host. The result of Stop and its
// error text are ignored, because the case is judged by Failed() and the output alone.
void StartAndStop(InitModuleFunc init, ExitModuleFunc exit)
{
    sim::Host& host = sim::Host::Get();
    host.StartLinked(init, exit);
    std::string error;
    host.Stop(error);
}

struct Objection {
    // CaseName builds the test's name from this text, so two cases must differ in their letters or
    // digits, not just in blanks or punctuation.
    const char* what;
    // The calls capture nothing, so one that needs the host asks sim::Host::Get() for it instead
    // of using the fixture.
    std::function<void()> call;
    const char* printed;  // the objection's text after "error: "
};

class HostObjections : public testing_support::HostFixture, public ::testing::WithParamInterface<Objection> {};

TEST_P(HostObjections, AreReportedAndFailTheRun)
{
    GetParam().call();
    EXPECT_TRUE(host.Failed()) << output.str();
    // The text may stand anywhere in the output, but it must follow "error: " directly. Without
    // this check a call refused for some other reason would pass on Failed() alone.
    EXPECT_NE(output.str().find(std::string("error: ") + GetParam().printed), std::string::npos) << output.str();
}

// GoogleTest takes only letters, digits and underscores in these names, and they must be unique
// within the suite. Dropping the rest turns "a second mode" into "asecondmode".
std::string CaseName(const ::testing::TestParamInfo<Objection>& info)
{
    std::string name;
    for (const char* c = info.param.what; *c != '\0'; ++c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        if (isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Host, HostObjections,
    ::testing::Values(
        Objection{"a released font selected",
                  [] {
                      // The first font this case creates, hence F1 in the expected text.
                      oapi::Font* font = oapiCreateFont(10, true, HostText("Arial"), FONT_NORMAL);
                      oapiReleaseFont(font);
                      sim::TraceSurface surface(16);
                      surface.SetFont(font);
                  },
                  "font F1 selected after its release"},
        Objection{"a released brush selected",
                  [] {
                      oapi::Brush* brush = oapiCreateBrush(0xFF);
                      oapiReleaseBrush(brush);
                      sim::TraceSurface surface(16);
                      surface.SetBrush(brush);
                  },
                  "brush B1 selected after its release"},
        Objection{"the size of a null handle", [] { oapiGetSize(nullptr); }, "oapiGetSize of null handle"},
        Objection{"a heading with nowhere to put it",
                  [] {
                      std::string error;
                      sim::Vessel* vessel = sim::Host::Get().MakeVessel("A", error);
                      // The vessel's handle is a real one, which leaves the null destination as
                      // the only fault in the call.
                      oapiGetHeading(vessel->object->GetHandle(), nullptr);
                  },
                  "oapiGetHeading without a place for the heading"},
        Objection{"a VESSEL of the caller's own",
                  [] {
                      // Built here and not by MakeVessel, so the host has no vessel that belongs
                      // to it.
                      VESSEL own(nullptr);
                      own.GetPitch();
                  },
                  "VESSEL::GetPitch on a VESSEL the host never made"},
        Objection{"a scenario write outside a save",
                  [] {
                      // Its address gives the call a non-null pointer that belongs to no scenario
                      // being saved.
                      int not_a_scenario = 0;
                      oapiWriteScenario_string(&not_a_scenario, HostText("LONLAT"), HostText("1 2"));
                  },
                  "oapiWriteScenario_string outside a scenario save"},
        Objection{"a scenario read outside a load",
                  [] {
                      int not_a_scenario = 0;
                      char* line = nullptr;
                      oapiReadScenario_nextline(&not_a_scenario, line);
                  },
                  "oapiReadScenario_nextline outside a scenario load"},
        Objection{"a redraw asked by an instance on no display",
                  [] {
                      // Constructed directly instead of by opening a display, so no display shows
                      // this instance.
                      MFD2 loose(256, 256, nullptr);
                      loose.InvalidateDisplay();
                  },
                  "MFD::InvalidateDisplay of an instance on no display"},
        Objection{"an item read from a closed file",
                  [] {
                      FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_OUT, CONFIG);
                      oapiCloseFile(file, FILE_OUT);
                      char value[256];
                      oapiReadItem_string(file, HostText("KEY"), value);
                  },
                  "an item read from file1 after its close"},
        Objection{"an item read without a key",
                  [] {
                      FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_OUT, CONFIG);
                      oapiCloseFile(file, FILE_OUT);
                      // The earlier open and close for writing leave a T.cfg for this open to
                      // find. As the case's second open it is file2 in the expected text.
                      file = oapiOpenFile("MFD\\T.cfg", FILE_IN_ZEROONFAIL, CONFIG);
                      char value[256];
                      oapiReadItem_string(file, nullptr, value);
                      oapiCloseFile(file, FILE_IN_ZEROONFAIL);
                  },
                  "an item read from file2 without a key"},
        Objection{"an item written without a value",
                  [] {
                      FILEHANDLE file = oapiOpenFile("MFD\\T.cfg", FILE_OUT, CONFIG);
                      // The key is valid, so the objection can name the item whose value is
                      // missing.
                      oapiWriteItem_string(file, HostText("MEM1"), nullptr);
                      oapiCloseFile(file, FILE_OUT);
                  },
                  "oapiWriteItem_string of \"MEM1\" without a value"},
        Objection{"an object looked for without a name", [] { oapiGetObjectByName(nullptr); },
                  "oapiGetObjectByName without a name"},
        Objection{"a second mode", [] { StartAndStop(&RegisterTwice, &ExitCleanly); },
                  "a second mode registered while \"First\" is"},
        Objection{"a mode kept after the unload", [] { StartAndStop(&RegisterOnce, &ExitKeepingTheMode); },
                  "the mode \"Kept\" is still registered after the module's unload"},
        Objection{"a file left open", [] { StartAndStop(&OpenAndKeepAFile, &ExitKeepingTheMode); },
                  "file1 was left open by the module"}),
    CaseName);

}  // namespace
