// The settings file: what a file's items give the memory positions and the
// warning switch, and what the next save writes back.
#include <math.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/module_host.h"

namespace {

using testing_support::ModuleHost;

// Settings text goes through a real file: a case writes it, LoadSettings fills the four slots and
// the switch from it, and SaveSettings may then write them back over the same file for a
// comparison of the whole text. Two further tests cover a load with no file and a save of slots
// changed directly in memory. The constants here are the pieces the expected files are joined
// from, so their order, blanks and seven decimals must match what a save writes.
const char* const BuiltInItems =
    "MEM1 = Brighton/Moon\nPOS1 = -33.4375000|41.1184069\n"
    "MEM2 = Olympus/Mars\nPOS2 = -135.4300000|12.7400000\n"
    "MEM3 = Canaveral/Earth\nPOS3 = -80.6754720|28.5189090\n"
    "MEM4 = Edwards/Earth\nPOS4 = -117.8987080|34.9103390\n";
// A slot whose items are absent from a file that does open is cleared by the load, not left as
// built in, and a cleared slot is still saved, with an empty name and two zeros.
const std::string EmptySlots =
    "MEM1 = \nPOS1 = 0.0000000|0.0000000\nMEM2 = \nPOS2 = 0.0000000|0.0000000\n"
    "MEM3 = \nPOS3 = 0.0000000|0.0000000\nMEM4 = \nPOS4 = 0.0000000|0.0000000\n";
// Slots 2 to 4 as built in, and as saved when empty.
const std::string BuiltInAfterSlotOne = BuiltInItems + std::string(BuiltInItems).find("MEM2");
const std::string EmptyAfterSlotOne = EmptySlots.substr(EmptySlots.find("MEM2"));
// The switch line comes first in a saved file, ahead of the slots, so expected texts begin with
// it.
const std::string WarningsOn = "DontWarnLowRes = FALSE\n";

// A settings file, what slot 1 and the switch hold once it is loaded, and
// the file SaveSettings then writes.
struct SettingsCase {
    const char* what;
    std::string file;
    int dont_warn;
    const char* name1;
    double lon1, lat1;
    std::string saved;  // empty: the case checks no save
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SettingsCase. It puts the description into failure messages, as the test names carry only an
// index.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.what; }

// A line of exactly length bytes before the line feed.
std::string LineOf(size_t length)
{
    // "X = " takes four of the bytes, so 511 gives 507 letters. A length below 4 would wrap around
    // to a huge count.
    return "X = " + std::string(length - 4, 'v') + "\n";
}

// The saving limits are exclusive: 180.001 drops the slot's MEM and POS lines together,
// 180.0009999 keeps them. In the longest values, "MEM1=" and 506 letters make 511 bytes, as do
// "POS1=1|2" and 503, the longest line that does not end the search.
const SettingsCase SettingsCases[] = {
    // Loaded and saved back.
    {"only the switch", "DontWarnLowRes = TRUE\n", 1, "", 0, 0, "DontWarnLowRes = TRUE\n" + EmptySlots},
    {"empty file", "", 0, "", 0, 0, WarningsOn + EmptySlots},
    {"a position with its bar", "MEM1 = Brighton/Moon\nPOS1 = 12.5|-7.25\n" + BuiltInAfterSlotOne, 0, "Brighton/Moon",
     12.5, -7.25, WarningsOn + "MEM1 = Brighton/Moon\nPOS1 = 12.5000000|-7.2500000\n" + BuiltInAfterSlotOne},
    {"a position without bar keeps the slot's", "MEM1 = Brighton/Moon\nPOS1 = 12.5 -7.25\n", 0, "Brighton/Moon",
     -33.4375, 41.1184069, WarningsOn + "MEM1 = Brighton/Moon\nPOS1 = -33.4375000|41.1184069\n" + EmptyAfterSlotOne},
    {"text that is no number reads as 0", "MEM1 = X\nPOS1 = abc|4x\n", 0, "X", 0, 4,
     WarningsOn + "MEM1 = X\nPOS1 = 0.0000000|4.0000000\n" + EmptyAfterSlotOne},
    {"numbers beyond a double's range read as infinities and are not saved", "MEM1 = Far\nPOS1 = 1e999|-1e999\n", 0,
     "Far", HUGE_VAL, -HUGE_VAL, WarningsOn + EmptyAfterSlotOne},
    {"a long name keeps its first 16", "MEM1 = ABCDEFGHIJKLMNOPQRST\nPOS1 = 1|2\n", 0, "ABCDEFGHIJKLMNOP", 1, 2,
     WarningsOn + "MEM1 = ABCDEFGHIJKLMNOP\nPOS1 = 1.0000000|2.0000000\n" + EmptyAfterSlotOne},
    {"an out-of-range slot is left out of the next save", "MEM1 = Far\nPOS1 = 200|10\n" + BuiltInAfterSlotOne, 0,
     "Far", 200, 10, WarningsOn + BuiltInAfterSlotOne},
    {"a longitude of exactly 180.001 is left out", "MEM1 = Edge\nPOS1 = -180.001|10\n" + BuiltInAfterSlotOne, 0,
     "Edge", -180.001, 10, WarningsOn + BuiltInAfterSlotOne},
    {"a latitude of exactly 90.01 is left out", "MEM1 = Edge\nPOS1 = 10|90.01\n" + BuiltInAfterSlotOne, 0, "Edge",
     10, 90.01, WarningsOn + BuiltInAfterSlotOne},
    {"just inside both limits is kept", "MEM1 = Edge\nPOS1 = 180.0009999|-90.0099999\n" + BuiltInAfterSlotOne, 0,
     "Edge", 180.0009999, -90.0099999,
     WarningsOn + "MEM1 = Edge\nPOS1 = 180.0009999|-90.0099999\n" + BuiltInAfterSlotOne},

    // Files as hands and tools write them, read by the host's rules. The
    // module's buffers take the longest value the host copies; a shorter
    // one fails under the sanitizers.
    {"a comment line", "; MEM1 = Old\nMEM1 = Base\nPOS1 = 1|2\n", 0, "Base", 1, 2, ""},
    {"a comment after a value", "MEM1 = Base;1\nPOS1 = 1|2 ; home\n", 0, "Base", 1, 2, ""},
    {"keys in lower case", "dontwarnlowres = TRUE\nmem1 = Base\npos1 = 1|2\n", 1, "Base", 1, 2, ""},
    {"an empty value, then a second line of the key", "MEM1 =\nMEM1 = Base\nPOS1 = \t\nPOS1 = 1|2\n", 0, "", 0, 0,
     ""},
    {"END_PARSE ends the search", "MEM1 = Base\nend_parse\nPOS1 = 1|2\nDontWarnLowRes = TRUE\n", 0, "Base", 0, 0,
     ""},
    {"a line of 511 bytes", LineOf(511) + "MEM1 = Base\nPOS1 = 1|2\n", 0, "Base", 1, 2, ""},
    {"a line of 512 bytes ends the search", "MEM1 = Base\n" + LineOf(512) + "POS1 = 1|2\n", 0, "Base", 0, 0, ""},
    {"the longest values", "MEM1=" + std::string(506, 'n') + "\nPOS1=1|2" + std::string(503, 'x') + "\n", 0,
     "nnnnnnnnnnnnnnnn", 1, 2, ""},
    {"True", "DontWarnLowRes = True\n", 1, "", 0, 0, ""},
    {"falsely", "DontWarnLowRes = falsely\n", 0, "", 0, 0, ""},
    {"CR LF", "DontWarnLowRes = TRUE\r\nMEM1 = Base\r\nPOS1 = 1|2\r\n", 1, "Base", 1, 2, ""},
    {"tabs and blanks around key and value", "\tMEM1 \t= \tBase Camp\t \nPOS1\t=1|2\n", 0, "Base Camp", 1, 2, ""},
};

// ModuleHost already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SettingsFile : public ModuleHost, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsFile, LoadsAndSavesBack)
{
    const SettingsCase& c = GetParam();
    WriteConfigFile(SettingsFileName, c.file);
    // The result tells that a file was found, not that it held any items: the empty file gives 1
    // too.
    EXPECT_EQ(LoadSettings(MemoryPositions, DontWarnLowRes), 1);
    EXPECT_EQ(DontWarnLowRes, c.dont_warn);
    EXPECT_STREQ(MemoryPositions[0].name, c.name1);
    // Exact comparison also suits the infinities, whose difference would be not a number and fail
    // a tolerance check.
    EXPECT_EQ(MemoryPositions[0].lon, c.lon1);
    EXPECT_EQ(MemoryPositions[0].lat, c.lat1);
    for (const MemoryPosition& slot : MemoryPositions) {
        // Bytes past the longest kept name must be zero in all four slots, including those the
        // case's file never mentions.
        for (int i = MemoryNameLength; i < 24; ++i) EXPECT_EQ(slot.name[i], 0) << "slot " << &slot - MemoryPositions;
    }
    if (!c.saved.empty()) {
        SaveSettings(MemoryPositions, DontWarnLowRes);
        // Comparing the whole text also catches a left-out slot that was written after all, or
        // remains of the loaded file.
        EXPECT_EQ(Settings(), c.saved);
    }
    // Checked last so that host complaints about the save count as well as those about the load.
    EXPECT_FALSE(host.Failed()) << output.str();
}

INSTANTIATE_TEST_SUITE_P(Items, SettingsFile, ::testing::ValuesIn(SettingsCases),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) {
                             // Test names may hold only letters, digits and underscores, which
                             // rules out the descriptions. The index follows the table, so "empty
                             // file" is Case1, and a row inserted higher up renumbers those below.
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(ModuleHost, AMissingFileLeavesEverythingAsItWas)
{
    // Neither 42 nor a switch of 1 is the built-in value, so a load that cleared the state or
    // restored the defaults would show.
    MemoryPositions[2].lon = 42;
    DontWarnLowRes = 1;
    EXPECT_EQ(LoadSettings(MemoryPositions, DontWarnLowRes), 0);
    EXPECT_EQ(MemoryPositions[2].lon, 42);
    EXPECT_EQ(DontWarnLowRes, 1);
    EXPECT_STREQ(MemoryPositions[0].name, "Brighton/Moon");
}

TEST_F(ModuleHost, ANotANumberSlotIsNotSaved)
{
    // Starting from an empty file means that any item found afterwards came from the save.
    WriteConfigFile(SettingsFileName, "");
    // Every ordered comparison with NaN is false, so a check that only asks whether a value lies
    // beyond the limit would let this slot through.
    MemoryPositions[0].lat = NAN;
    MemoryPositions[3].lon = 180.0009;  // just inside the saving limits
    MemoryPositions[3].lat = -90.009;
    SaveSettings(MemoryPositions, DontWarnLowRes);
    const std::string saved = Settings();
    EXPECT_EQ(saved.find("MEM1"), std::string::npos) << saved;
    // Finding slot 4 shows that skipping slot 1 does not end the save.
    EXPECT_NE(saved.find("POS4 = 180.0009000|-90.0090000\n"), std::string::npos) << saved;
}

}  // namespace
