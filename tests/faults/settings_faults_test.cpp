// The settings file when the host's files fail: the configuration folder
// cannot be read or written, the file is read-only, or a write breaks off
// half way. The module goes on, the old file stays as it was, and the
// positions in memory are the ones the module holds.
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "display/display.h"
#include "module/module.h"
#include "sim/sim.h"
#include "storage/storage.h"
#include "tests/faults/fault_world.h"

namespace fs = std::filesystem;

namespace {

const char* const OldFile =
    "DontWarnLowRes = FALSE\n"
    "MEM1 = Old Base\nPOS1 = 10.0000000|20.0000000\n"
    "MEM2 = Olympus/Mars\nPOS2 = -135.4300000|12.7400000\n";

using SettingsFaults = FaultWorld;

// Stores "New Base 33.438W 41.118N" into slot 1 through the memory box.
bool StoreSlot1(sim::Display& display)
{
    sim::Host& host = sim::Host::Get();
    EXPECT_TRUE(host.PressKey(display, OAPI_KEY_1));
    bool accepted = false;
    EXPECT_TRUE(host.ConfirmInput("New Base 33.438W 41.118N", accepted));
    return accepted;
}

void ExpectSlot(int slot, const char* name, double lon, double lat)
{
    const MemoryPosition& memory = MemoryPositions[slot - 1];
    EXPECT_STREQ(memory.name, name) << "slot " << slot;
    EXPECT_DOUBLE_EQ(memory.lon, lon) << "slot " << slot;
    EXPECT_DOUBLE_EQ(memory.lat, lat) << "slot " << slot;
}

TEST_F(SettingsFaults, UnreadableSettingsAtStartKeepTheBuiltInPositionsAndWriteThem)
{
    WriteSettings(OldFile);
    host.FailOpen(SettingsFileName, FILE_IN_ZEROONFAIL);
    Start();
    ExpectSlot(1, "Brighton/Moon", -33.4375, 41.1184069);
    // The defaults replaced the file that could not be read.
    EXPECT_NE(ReadSettings().find("POS1 = -33.4375000|41.1184069"), std::string::npos);
    sim::Display* display = Open();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(StoreSlot1(*display));
    ExpectSlot(1, "New Base", -33.438, 41.118);
    EXPECT_TRUE(Draws(*display));
}

// The folder itself is unusable: a plain file stands where it should be, so
// every open fails for real; and the same through the host's fault switch.
struct FolderCase {
    const char* what;
    bool real;
};

class UnusableFolder : public FaultWorld, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(UnusableFolder, ModuleRunsOnTheBuiltInPositionsAndWritesNothing)
{
    if (GetParam().real) {
        const std::string blocker = folder + "/blocked";
        std::ofstream(blocker) << "not a folder";
        host.SetConfigFolder(blocker);
    } else {
        host.FailOpen(SettingsFileName, FILE_IN_ZEROONFAIL);
        host.FailOpen(SettingsFileName, FILE_OUT);
    }
    Start();
    ExpectSlot(1, "Brighton/Moon", -33.4375, 41.1184069);
    sim::Display* display = Open();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(StoreSlot1(*display));
    ExpectSlot(1, "New Base", -33.438, 41.118);
    ExpectSlot(2, "Olympus/Mars", -135.43, 12.74);
    // Keeping a low-resolution display writes the switch too: it holds in
    // memory all the same.
    sim::Display* small = Open(256, 256);
    host.SetCockpitMode(3);
    ASSERT_TRUE(Draws(*small));
    EXPECT_TRUE(host.PressKey(*small, OAPI_KEY_C));
    EXPECT_EQ(DontWarnLowRes, 1);
    EXPECT_TRUE(Draws(*display));
    EXPECT_FALSE(fs::exists(host.ConfigFolder() + "/MFD/TarvikMFD.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Faults, UnusableFolder,
                         ::testing::Values(FolderCase{"folder_is_a_file", true}, FolderCase{"opens_refused", false}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.what; });

TEST_F(SettingsFaults, ReadOnlySettingsFileStaysAsItWasAndComesBackAtTheNextStart)
{
    WriteSettings(OldFile);
    host.FailOpen(SettingsFileName, FILE_OUT);
    Start();
    ExpectSlot(1, "Old Base", 10, 20);
    sim::Display* display = Open();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(StoreSlot1(*display));
    ExpectSlot(1, "New Base", -33.438, 41.118);
    EXPECT_EQ(ReadSettings(), OldFile);

    Restart();
    ExpectSlot(1, "Old Base", 10, 20);
}

// A write that breaks off after so many bytes: before the first item, inside
// one, between slots, inside the last one.
class BrokenWrite : public FaultWorld, public ::testing::WithParamInterface<long long> {};

TEST_P(BrokenWrite, OldFileStaysWholeAndTheEntryHoldsInMemory)
{
    WriteSettings(OldFile);
    Start();
    sim::Display* display = Open();
    ASSERT_NE(display, nullptr);
    host.FailWrite(GetParam());
    EXPECT_TRUE(StoreSlot1(*display));
    ExpectSlot(1, "New Base", -33.438, 41.118);
    ExpectSlot(2, "Olympus/Mars", -135.43, 12.74);
    EXPECT_EQ(ReadSettings(), OldFile);
    EXPECT_TRUE(Draws(*display));

    // Once the host writes again, the next change saves everything held.
    host.FailOff();
    ASSERT_TRUE(host.PressKey(*display, OAPI_KEY_2));
    bool accepted = false;
    ASSERT_TRUE(host.ConfirmInput("Second 1.5E 2.5S", accepted));
    EXPECT_TRUE(accepted);
    Restart();
    ExpectSlot(1, "New Base", -33.438, 41.118);
    ExpectSlot(2, "Second", 1.5, -2.5);
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenWrite, ::testing::Values(0, 1, 23, 30, 70, 150));

}  // namespace
