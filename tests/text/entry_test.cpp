// The input box's handlers, run against the host simulator: a live
// instance on a vessel, the target table, the memory slots and the settings
// file in the simulator's configuration folder.
#include <math.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "display/display.h"
#include "module/module.h"
#include "sim/sim.h"
#include "storage/storage.h"
#include "text/text.h"

namespace {

// Where the vessel stands, in degrees.
const double VesselLon = -33.4375;
const double VesselLat = 41.1184069;

// What the settings file holds before each test: a text no save would
// write, so any write at all shows as a change of its bytes.
const char* const UntouchedSettings = "; untouched by the handlers\n";

const MemoryPosition KnownSlots[MemoryPositionCount] = {
    {"Slot one", 1.5, 2.5},
    {"Slot two", -3.5, -4.5},
    {"Slot three", 5.5, 6.5},
    {"Slot four", -7.5, 8.5},
};

// The module runs linked into the test, started by the host simulator; the
// instance sits on a display the host opened, so the host sees (and counts)
// every redraw it asks for, and reports any call it would not allow.
class HandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModuleState();
        sim::Host& host = sim::Host::Get();
        host.Reset();
        host.SetOutput(&host_output_);
        host.StartLinked(InitModule, ExitModule);
        // After start: InitModule has read (or written) the settings.
        memcpy(MemoryPositions, KnownSlots, sizeof MemoryPositions);
        PendingMemorySlot = 2;

        std::string error;
        lander_ = host.MakeVessel("Lander", error);
        ASSERT_NE(lander_, nullptr) << error;
        lander_->state.body = "Moon";
        lander_->state.lon = VesselLon;
        lander_->state.lat = VesselLat;
        vessel = lander_->object;
        display_ = host.OpenDisplay(256, 256, *lander_, error);
        ASSERT_NE(display_, nullptr) << error;
        instance = static_cast<MFDTarvik*>(display_->instance);
        ASSERT_NE(instance, nullptr);

        ASSERT_TRUE(host.ConfigPath(SettingsFileName, settings_path_));
        WriteSettingsFile(UntouchedSettings);
    }
    void TearDown() override
    {
        sim::Host& host = sim::Host::Get();
        std::string error;
        host.Stop(error);
        EXPECT_FALSE(host.Failed()) << host_output_.str();
        host.SetOutput(nullptr);
        memcpy(MemoryPositions, KnownSlots, sizeof MemoryPositions);
    }

    void WriteSettingsFile(const char* text) const
    {
        std::filesystem::create_directories(std::filesystem::path(settings_path_).parent_path());
        std::ofstream(settings_path_, std::ios::binary | std::ios::trunc) << text;
    }
    std::string SettingsFileBytes() const
    {
        std::ifstream in(settings_path_, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    int RedrawCount() const { return display_->invalidate_display; }
    sim::Display& HostDisplay() { return *display_; }
    // The vessel leaves every body's sphere: the host gives no position.
    void LoseVesselPosition() { lander_->state.body = "none"; }
    // The host's log of the module's calls, from StartCallLog on.
    void StartCallLog()
    {
        host_output_.str("");
        sim::Host::Get().SetLogging(true);
    }
    std::string CallLog() const { return host_output_.str(); }

    // Everything a refused entry must leave alone.
    struct Snapshot {
        double target_lon, target_lat;
        VesselTarget targets[VesselTargetCount];
        MemoryPosition memory[MemoryPositionCount];
        std::string settings;
        int redraws;
    };
    Snapshot Take() const
    {
        Snapshot s;
        s.target_lon = instance->TargetLon;
        s.target_lat = instance->TargetLat;
        memcpy(s.targets, VesselTargets, sizeof s.targets);
        memcpy(s.memory, MemoryPositions, sizeof s.memory);
        s.settings = SettingsFileBytes();
        s.redraws = RedrawCount();
        return s;
    }
    void ExpectUnchanged(const Snapshot& before) const
    {
        const Snapshot after = Take();
        EXPECT_EQ(memcmp(&after.target_lon, &before.target_lon, sizeof(double)), 0) << "TargetLon changed";
        EXPECT_EQ(memcmp(&after.target_lat, &before.target_lat, sizeof(double)), 0) << "TargetLat changed";
        EXPECT_EQ(memcmp(after.targets, before.targets, sizeof after.targets), 0) << "VesselTargets changed";
        EXPECT_EQ(memcmp(after.memory, before.memory, sizeof after.memory), 0) << "MemoryPositions changed";
        EXPECT_EQ(after.settings, before.settings) << "the settings file was written";
        EXPECT_EQ(after.redraws, before.redraws) << "a redraw was asked for";
    }

    VESSEL* vessel = nullptr;
    MFDTarvik* instance = nullptr;

private:
    std::ostringstream host_output_;
    sim::Vessel* lander_ = nullptr;
    sim::Display* display_ = nullptr;
    std::string settings_path_;
};

// ---- Target entry -----------------------------------------------------------

struct TargetCase {
    std::string text;
    bool accepted;
    double lon, lat;  // when accepted
};

void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

TargetCase Accepts(std::string text, double lon, double lat)
{
    return {std::move(text), true, lon, lat};
}
TargetCase Refuses(std::string text)
{
    return {std::move(text), false, 0, 0};
}

class TargetEntry : public HandlerTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetEntry, ReadsOrRefusesTheTypedTarget)
{
    const TargetCase& c = GetParam();
    ASSERT_NE(FindVesselTarget(vessel), nullptr);
    const Snapshot before = Take();
    std::string typed = c.text;
    const bool accepted = OnTargetEntry(nullptr, &typed[0], instance);
    EXPECT_EQ(typed, c.text) << "the host's text was written";
    ASSERT_EQ(accepted, c.accepted);
    if (!accepted) {
        ExpectUnchanged(before);
        return;
    }
    EXPECT_DOUBLE_EQ(instance->TargetLon, c.lon);
    EXPECT_DOUBLE_EQ(instance->TargetLat, c.lat);
    const VesselTarget* entry = FindVesselTarget(vessel);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->lon, instance->TargetLon);
    EXPECT_EQ(entry->lat, instance->TargetLat);
    // Nothing else moves: no memory slot, no file, no redraw.
    EXPECT_EQ(memcmp(MemoryPositions, before.memory, sizeof MemoryPositions), 0);
    EXPECT_EQ(SettingsFileBytes(), before.settings);
    EXPECT_EQ(RedrawCount(), before.redraws);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TargetEntry,
    ::testing::Values(
        Accepts("33.438W 41.125N", -33.438, 41.125), Accepts("130.841E 12.462S", 130.841, -12.462),
        Accepts("41.125N 33.438W", -33.438, 41.125), Accepts("33.438 W 41.125 N", -33.438, 41.125),
        Accepts("33.438w 41.125n", -33.438, 41.125), Accepts("-33.438E 41.125N", 33.438, 41.125),
        Accepts("180W 90S", -180, -90), Accepts("180E 90N", 180, 90), Accepts("05W 10N", -5, 10),
        Refuses("5W 10N"), Refuses("0E 0N"), Accepts("0.0E 0.0N", 0, 0), Refuses("33.438W"),
        Refuses("33.438 41.125N"), Refuses("190W 10N"), Refuses("45W 90.001N"), Refuses("180.001E 10N"),
        Refuses("W33.438 N41.125"), Refuses("33.438W N41.125"), Refuses("X"), Refuses(""),
        // Text in front of a number is read with it.
        Accepts("Target 33.438W 41.125N", 0, 41.125),
        // The s of Mars is the first S, and S wins over N.
        Accepts("Mars 12.5W 45.3N", -12.5, 0),
        // The first letter of each kind is taken, not the last: the s of
        // Mars, the n of Ben, and the w of Twin, which leaves only T.
        Accepts("Mars 12.5W 45.3S", -12.5, 0), Accepts("Ben 10W 20N", -10, 0), Refuses("Twin 10.5W 20.5N"),
        // W wins over E and S over N wherever they stand; the unchosen
        // letters stay in the number texts.
        Accepts("10E 20W 30N 40S", -10, -30),
        // An exponent's e is a letter.
        Refuses("1e2E 45N"), Accepts("1e2W 45N", -100, 45),
        // Numbers that read as infinite or not a number fail the range test.
        Refuses("1e400W 10S"), Refuses("infW 10S"), Refuses("nanW 10S"),
        // Any byte may be typed; the degree sign ends the number.
        Accepts("33.438\xB0W 41.125\xB0N", -33.438, 41.125), Accepts("12.5\xB0W 45.5\xE9N", -12.5, 45.5),
        // Exactly 30 characters are read; one more is refused.
        Accepts("33.438W 41.125N" + std::string(15, ' '), -33.438, 41.125),
        Refuses("33.438W 41.125N" + std::string(16, ' ')), Refuses(std::string(300, '7') + "W 10N")));

TEST_F(HandlerTest, TargetEntryForAVesselWithoutATableEntryChangesOnlyTheInstance)
{
    memset(VesselTargets, 0, sizeof VesselTargets);
    char typed[] = "130.841E 12.462S";
    EXPECT_TRUE(OnTargetEntry(nullptr, typed, instance));
    EXPECT_EQ(instance->TargetLon, 130.841);
    EXPECT_EQ(instance->TargetLat, -12.462);
    for (const VesselTarget& entry : VesselTargets) {
        EXPECT_EQ(entry.vessel, nullptr);
        EXPECT_EQ(entry.lon, 0);
        EXPECT_EQ(entry.lat, 0);
    }
}

TEST_F(HandlerTest, TargetEntryWithoutALiveInstanceIsRefused)
{
    MFDTarvik inert(256, 256, nullptr);
    const Snapshot before = Take();
    char typed[] = "33.438W 41.125N";
    EXPECT_FALSE(OnTargetEntry(nullptr, typed, nullptr));
    // An inert instance's null vessel would match every free table entry.
    EXPECT_FALSE(OnTargetEntry(nullptr, typed, &inert));
    EXPECT_EQ(inert.TargetLon, 9999);
    EXPECT_EQ(inert.TargetLat, 9999);
    EXPECT_FALSE(OnTargetEntry(nullptr, nullptr, instance));
    ExpectUnchanged(before);
}

// The whole path: the key opens the host's box, the pilot confirms it.
TEST_F(HandlerTest, TheHostsInputBoxReachesBothHandlers)
{
    sim::Host& host = sim::Host::Get();
    bool accepted = false;
    ASSERT_TRUE(host.PressKey(HostDisplay(), OAPI_KEY_T));
    ASSERT_TRUE(host.ConfirmInput("5W 10N", accepted));
    EXPECT_FALSE(accepted);
    ASSERT_TRUE(host.ConfirmInput("130.841E 12.462S", accepted));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(instance->TargetLon, 130.841);
    EXPECT_EQ(instance->TargetLat, -12.462);

    ASSERT_TRUE(host.PressKey(HostDisplay(), OAPI_KEY_3));
    ASSERT_TRUE(host.ConfirmInput("Home current", accepted));
    EXPECT_TRUE(accepted);
    EXPECT_STREQ(MemoryPositions[2].name, "Home");
    EXPECT_NEAR(MemoryPositions[2].lon, VesselLon, 1e-9);
    EXPECT_NEAR(MemoryPositions[2].lat, VesselLat, 1e-9);
}

// The box is the host's and outlives its display: Enter after the instance
// is gone calls the handler with the gone instance's address. Nothing may be
// read, stored or written, and the box closes.
TEST_F(HandlerTest, AnEntryForAnInstanceThatIsGoneIsLetGo)
{
    sim::Host& host = sim::Host::Get();
    const struct {
        DWORD key;
        const char* typed;
    } boxes[] = {{OAPI_KEY_T, "33.438W 41.125N"}, {OAPI_KEY_1, "Base 33.438W 41.118N"}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.typed);
        std::string error;
        sim::Display* display = host.OpenDisplay(256, 256, *host.FindVessel("Lander"), error);
        ASSERT_NE(display, nullptr) << error;
        ASSERT_TRUE(host.PressKey(*display, box.key));
        host.CloseDisplay(display->number);
        ASSERT_TRUE(host.Box().open);
        const std::string settings = SettingsFileBytes();
        VesselTarget targets[VesselTargetCount];
        memcpy(targets, VesselTargets, sizeof targets);
        StartCallLog();
        bool accepted = false;
        ASSERT_TRUE(host.ConfirmInput(box.typed, accepted));
        EXPECT_TRUE(accepted);
        EXPECT_FALSE(host.Box().open);
        EXPECT_EQ(CallLog(), "") << "the handler called the host";
        host.SetLogging(false);
        EXPECT_EQ(SettingsFileBytes(), settings) << "the settings file was written";
        EXPECT_EQ(memcmp(VesselTargets, targets, sizeof targets), 0) << "VesselTargets changed";
        EXPECT_EQ(memcmp(MemoryPositions, KnownSlots, sizeof MemoryPositions), 0) << "MemoryPositions changed";
    }
}

// ---- Memory entry -----------------------------------------------------------

struct MemoryCase {
    std::string text;
    bool accepted;
    const char* name;  // when accepted
    double lon, lat;
};

void PrintTo(const MemoryCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

MemoryCase Stores(std::string text, const char* name, double lon, double lat)
{
    return {std::move(text), true, name, lon, lat};
}
MemoryCase Rejects(std::string text)
{
    return {std::move(text), false, nullptr, 0, 0};
}

// The vessel's own position, for entries with the word "current".
const double Here = std::numeric_limits<double>::quiet_NaN();

class MemoryEntry : public HandlerTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryEntry, StoresOrRefusesTheTypedPosition)
{
    const MemoryCase& c = GetParam();
    const Snapshot before = Take();
    std::string typed = c.text;
    const bool accepted = OnMemoryEntry(nullptr, &typed[0], instance);
    EXPECT_EQ(typed, c.text) << "the host's text was written";
    ASSERT_EQ(accepted, c.accepted);
    if (!accepted) {
        ExpectUnchanged(before);
        return;
    }
    const MemoryPosition& slot = MemoryPositions[0];
    EXPECT_STREQ(slot.name, c.name);
    // The whole field past the name stays zero.
    for (size_t i = strlen(slot.name); i < sizeof slot.name; ++i) EXPECT_EQ(slot.name[i], '\0') << i;
    if (isnan(c.lon)) {
        EXPECT_NEAR(slot.lon, VesselLon, 1e-9);
        EXPECT_NEAR(slot.lat, VesselLat, 1e-9);
    } else {
        EXPECT_DOUBLE_EQ(slot.lon, c.lon);
        EXPECT_DOUBLE_EQ(slot.lat, c.lat);
    }
    EXPECT_EQ(memcmp(&MemoryPositions[1], &before.memory[1], 3 * sizeof(MemoryPosition)), 0);
    // The target is not touched; the file is written and the display redrawn.
    EXPECT_EQ(instance->TargetLon, before.target_lon);
    EXPECT_EQ(memcmp(VesselTargets, before.targets, sizeof VesselTargets), 0);
    EXPECT_NE(SettingsFileBytes(), before.settings);
    EXPECT_EQ(RedrawCount(), before.redraws + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MemoryEntry,
    ::testing::Values(
        Stores("Brighton/Moon 33.438W 41.118N", "Brighton/Moon", -33.438, 41.118),
        Stores("Base 41.118N 33.438W", "Base", -33.438, 41.118),
        Stores("Base 33.438 W 41.118 N", "Base", -33.438, 41.118),
        Stores("Seven Seas 10.5E 20.5N", "Seven Seas", 10.5, 20.5),
        Stores("Olympus Mons Base 135.43W 12.74N", "Olympus Mons Bas", -135.43, 12.74),
        Stores("   Pad 39A    80.604W 28.608N", "Pad 39A", -80.604, 28.608),
        Stores("Home current", "Home", Here, Here), Stores("Home CURRENT", "Home", Here, Here),
        // Nothing cuts a leading number off, so it is also the name.
        Stores("33.438W 41.118N", "33.438", -33.438, 41.118),
        Rejects("Base 33.438  W 41.118N"), Rejects("A 33.438W 41.118N"), Rejects(" 33.438W 41.118N"),
        Rejects("current"), Rejects("Name 33.438W"), Rejects("Home"), Rejects("Base 190W 10N"),
        Rejects("Base 10W 90.5N"), Rejects("X"), Rejects(""),
        // A later letter after the numbers is the one taken.
        Stores("Base 10.5E 20.5N South", "Base", 10.5, -20.5),
        // "current" is found inside words; the first one ends the name.
        Stores("Concurrent 33W 41N", "Con", Here, Here), Stores("Concurrent current", "Con", Here, Here),
        // Only a blank ends a number's word: a tab does not, so the word
        // reaches back to the start and reads as 0.
        Stores("Pad\t10E 20N", "Pad\t10", 0, 20),
        // Sixteen characters stay whole, more are cut, and blanks the cut
        // leaves at the end stay part of the name.
        Stores("ABCDEFGHIJKLMNOP 10.5E 20.5N", "ABCDEFGHIJKLMNOP", 10.5, 20.5),
        Stores("ABCDEFGHIJKLMNOPQ 10.5E 20.5N", "ABCDEFGHIJKLMNOP", 10.5, 20.5),
        Stores("Mare Tranquil   itatis 10E 20N", "Mare Tranquil   ", 10, 20),
        // Leading blanks count among the 29 characters taken before the
        // trim, not among the 16 kept after it.
        Stores(std::string(15, ' ') + "Olympus Mons Base 135.43W 12.74N", "Olympus Mons B", -135.43, 12.74),
        Stores("180W 90S", "180", -180, -90), Stores("Pole 180E 90N", "Pole", 180, 90),
        Rejects("Base 1e400W 10S"), Rejects("Base nanW 10S"),
        Stores("Caf\xE9 \xB0 12.5W 45.5N", "Caf\xE9 \xB0", -12.5, 45.5),
        // A line break would split the settings file's item in two.
        Rejects("Pad\nDontWarnLowRes = TRUE 10E 20N"), Rejects("Pad\r9 current"),
        // The host's reader drops a ; and all after it as a comment.
        Rejects("Base;1 33.438W 41.118N"), Rejects("Base ; home current"),
        Stores("Pad\t9 10E 20N", "Pad\t9", 10, 20),
        // Exactly 50 characters are read; one more is refused.
        Stores("Base 10.5E 20.5N" + std::string(34, ' '), "Base", 10.5, 20.5),
        Rejects("Base 10.5E 20.5N" + std::string(35, ' ')), Rejects("Base " + std::string(300, '7') + "W 10N")));

TEST_F(HandlerTest, MemoryEntryGoesIntoThePendingSlot)
{
    for (int key = 2; key <= 5; ++key) {
        PendingMemorySlot = key;
        char typed[] = "Pad 80.604W 28.608N";
        ASSERT_TRUE(OnMemoryEntry(nullptr, typed, instance));
        const MemoryPosition& slot = MemoryPositions[key - 2];
        EXPECT_STREQ(slot.name, "Pad");
        EXPECT_EQ(slot.lon, -80.604);
        EXPECT_EQ(slot.lat, 28.608);
        EXPECT_EQ(PendingMemorySlot, key) << "the handler never clears the pending slot";
    }
}

TEST_F(HandlerTest, MemoryEntryIsSavedToTheSettingsFile)
{
    PendingMemorySlot = 3;
    char typed[] = "Seven Seas 10.5E 20.5N";
    ASSERT_TRUE(OnMemoryEntry(nullptr, typed, instance));
    // Read back through the module's own reader: the file holds all four.
    memset(MemoryPositions, 0, sizeof MemoryPositions);
    ASSERT_EQ(LoadSettings(MemoryPositions, DontWarnLowRes), 1);
    EXPECT_STREQ(MemoryPositions[0].name, KnownSlots[0].name);
    EXPECT_STREQ(MemoryPositions[1].name, "Seven Seas");
    EXPECT_EQ(MemoryPositions[1].lon, 10.5);
    EXPECT_EQ(MemoryPositions[1].lat, 20.5);
    EXPECT_EQ(MemoryPositions[3].lon, KnownSlots[3].lon);
}

TEST_F(HandlerTest, MemoryEntryWithoutAPendingSlotStoresNothingButStillSaves)
{
    for (int pending : {0, 1, 6, 9, -2}) {
        PendingMemorySlot = pending;
        WriteSettingsFile(UntouchedSettings);
        const Snapshot before = Take();
        char typed[] = "Base 10.5E 20.5N";
        EXPECT_TRUE(OnMemoryEntry(nullptr, typed, instance)) << pending;
        EXPECT_EQ(memcmp(MemoryPositions, KnownSlots, sizeof MemoryPositions), 0) << pending;
        EXPECT_NE(SettingsFileBytes(), before.settings) << pending;
        EXPECT_EQ(RedrawCount(), before.redraws + 1) << pending;
    }
}

TEST_F(HandlerTest, CurrentWithoutAPositionIsRefused)
{
    LoseVesselPosition();
    const Snapshot before = Take();
    char typed[] = "Home current";
    EXPECT_FALSE(OnMemoryEntry(nullptr, typed, instance));
    ExpectUnchanged(before);
}

// A memory entry asks for the position first, then writes the whole
// settings file, and only then asks for the redraw; a target entry calls
// the host not at all.
TEST_F(HandlerTest, HostCallsComeInOrder)
{
    PendingMemorySlot = 3;
    char here[] = "Home current";
    StartCallLog();
    ASSERT_TRUE(OnMemoryEntry(nullptr, here, instance));
    const std::string log = CallLog();
    const size_t position = log.find("call VESSEL::GetEquPos");
    const size_t open = log.find("call oapiOpenFile");
    const size_t close = log.find("call oapiCloseFile");
    const size_t redraw = log.find("call MFD::InvalidateDisplay");
    ASSERT_NE(position, std::string::npos) << log;
    ASSERT_NE(open, std::string::npos) << log;
    ASSERT_NE(close, std::string::npos) << log;
    ASSERT_NE(redraw, std::string::npos) << log;
    EXPECT_LT(position, open) << log;
    EXPECT_LT(close, redraw) << log;

    LoseVesselPosition();
    char refused[] = "Home current";
    StartCallLog();
    EXPECT_FALSE(OnMemoryEntry(nullptr, refused, instance));
    EXPECT_EQ(CallLog().find("call VESSEL::GetEquPos"), 0u) << CallLog();
    EXPECT_EQ(CallLog().find("call ", 1), std::string::npos) << CallLog();

    char target[] = "33.438W 41.125N";
    StartCallLog();
    EXPECT_TRUE(OnTargetEntry(nullptr, target, instance));
    EXPECT_EQ(CallLog(), "");
}

TEST_F(HandlerTest, MemoryEntryWithoutALiveInstanceIsRefused)
{
    MFDTarvik inert(256, 256, nullptr);
    const Snapshot before = Take();
    char typed[] = "Home current";
    char numbers[] = "Base 10.5E 20.5N";
    EXPECT_FALSE(OnMemoryEntry(nullptr, typed, nullptr));
    EXPECT_FALSE(OnMemoryEntry(nullptr, numbers, nullptr));
    EXPECT_FALSE(OnMemoryEntry(nullptr, typed, &inert));
    EXPECT_FALSE(OnMemoryEntry(nullptr, numbers, &inert));
    EXPECT_FALSE(OnMemoryEntry(nullptr, nullptr, instance));
    ExpectUnchanged(before);
}

// The grammars alone: what each read, or why it refused.
TEST(EntryGrammar, SaysWhyAnEntryIsRefused)
{
    const struct {
        const char* text;
        bool memory;
        EntryRefusal refusal;
    } cases[] = {
        {"33.438W 41.125N", false, EntryRead},
        {"x", false, EntryTooShortOrLong},
        {"33.438W", false, EntryWithoutHemispheres},
        {"5W 10N", false, EntryWithoutNumber},
        {"190W 10N", false, EntryOutOfRange},
        {"Base 33.438W 41.118N", true, EntryRead},
        {"Home", true, EntryWithoutHemispheres},
        {"A 33.438W 41.118N", true, EntryWithoutName},
        {"Pad;x 10E 20N", true, EntryNameBreaksSettings},
        {"current", true, EntryWithoutName},
        {"Home current", true, EntryRead},
    };
    for (const auto& c : cases) {
        const EntryRefusal refusal = c.memory ? ReadMemoryEntry(c.text).refusal : ReadTargetEntry(c.text).refusal;
        EXPECT_EQ(refusal, c.refusal) << c.text;
    }
    const ::TargetEntry target = ReadTargetEntry("130.841E 12.462S");
    EXPECT_EQ(target.lon, 130.841);
    EXPECT_EQ(target.lat, -12.462);
    const ::MemoryEntry memory = ReadMemoryEntry("Seven Seas 10.5E 20.5N");
    EXPECT_STREQ(memory.name, "Seven Seas");
    EXPECT_FALSE(memory.at_current_position);
    EXPECT_EQ(memory.lon, 10.5);
    EXPECT_TRUE(ReadMemoryEntry("Home CURRENT").at_current_position);
    EXPECT_STREQ(ReadMemoryEntry("Home CURRENT").name, "Home");
}

}  // namespace
