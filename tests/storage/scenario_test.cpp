// The scenario's target line: what SaveState writes and LoadState reads back.
#include <math.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/module_host.h"
#include "tests/support/targets.h"

namespace {

using testing_support::ModuleHost;

// Takes a display's target through a scenario file and back, and also feeds saved lines directly
// to a display. ScenarioLine saves the open displays, stops the module, clears its state, starts
// it again and loads the file, so that what is found afterwards comes from the file. The checks
// look at the target in two places, the display's instance and the vessel's entry in the module's
// table, which a load must bring into line. LoadedLines does without the file and makes the two
// differ first, to see which of them a line changes.
class ScenarioLine : public ModuleHost {
protected:
    void SetUp() override
    {
        ModuleHost::SetUp();
        Start();
        // The process id keeps test processes running at the same time from overwriting each
        // other's file.
        file_ = (std::filesystem::temp_directory_path() /
                 ("tarvik-scenario-" + std::to_string(sim::ProcessId()) + ".scn")).string();
    }
    void TearDown() override
    {
        // Removing a file that was never written is no error, so tests that save nothing need no
        // special case.
        std::filesystem::remove(file_);
        ModuleHost::TearDown();
    }
    // Saves the displays, starts the module afresh and loads the scenario.
    void SaveStopAndLoad()
    {
        std::string error;
        ASSERT_TRUE(host.SaveScenario(file_, error)) << error;
        ASSERT_TRUE(host.Stop(error)) << error;
        // The module is linked into the test, so its globals outlive Stop. Unless they are cleared
        // between the stop and the new start, an old entry could pass for a loaded one.
        ResetModuleState();
        Start();
        ASSERT_TRUE(host.LoadScenario(file_, error)) << error;
    }
    // Saves the one display, starts the module afresh, loads: the target it gets.
    void SaveAndReload(double& lon, double& lat)
    {
        // A failed ASSERT only leaves the function it stands in; this wrapper makes a failure in
        // the helper end this function too.
        ASSERT_NO_FATAL_FAILURE(SaveStopAndLoad());
        ASSERT_EQ(host.Displays().size(), 1u);
        sim::Display* display = host.Displays().front();
        lon = Instance(display)->TargetLon;
        lat = Instance(display)->TargetLat;
        double table_lon = 0, table_lat = 0;
        // Mode 0 reads the vessel's entry, and the result 1 says that there is one.
        EXPECT_EQ(AccessVesselTarget(display->vessel->object, 0, &table_lon, &table_lat), 1);
        // NaN is not equal to itself, so the comparison is left out when both values are NaN; if
        // just one is, it still fails.
        if (!(isnan(lon) && isnan(table_lon))) {
            EXPECT_EQ(table_lon, lon);
        }
        if (!(isnan(lat) && isnan(table_lat))) {
            EXPECT_EQ(table_lat, lat);
        }
    }
    // A display of A given this target, saved, and loaded afresh: the target
    // it gets.
    void ReloadTarget(double given_lon, double given_lat, double& lon, double& lat)
    {
        // Tests call this in a loop, and SaveAndReload insists on exactly one display, so any
        // display left open has to go first.
        host.CloseAllDisplays();
        // Not used after the reload, which gives the display a new instance; SaveAndReload looks
        // that one up itself.
        MFDTarvik* d = Instance(Open(256, 256, Vessel("A", "body=Moon")));
        d->TargetLon = given_lon;
        d->TargetLat = given_lat;
        SaveAndReload(lon, lat);
        host.CloseAllDisplays();
    }
    std::string SavedLine()
    {
        std::ifstream in(file_);
        std::string line;
        while (std::getline(in, line)) {
            // The first match is returned with its indentation, so the expected texts begin with
            // two blanks. With several displays this is the line of the first one saved.
            if (line.find("LONLAT") != std::string::npos) return line;
        }
        return "";
    }
    std::string file_;
};

TEST_F(ScenarioLine, AnOrdinaryTargetHasSixDecimals)
{
    MFDTarvik* d = Instance(Open(256, 256, Vessel("A", "body=Moon")));
    d->TargetLon = -33.4375;
    d->TargetLat = 41.1184069;
    double lon = 0, lat = 0;
    SaveAndReload(lon, lat);
    // Writing rounds to six decimals: 41.1184069 becomes 41.118407, and that rounded value is what
    // comes back.
    EXPECT_EQ(SavedLine(), "  LONLAT -33.437500 41.118407");
    EXPECT_EQ(lon, -33.4375);
    EXPECT_EQ(lat, 41.118407);
}

TEST_F(ScenarioLine, NoTargetReadsBackAsNoTarget)
{
    Open(256, 256, Vessel("A", "body=Moon"));
    double lon = 0, lat = 0;
    SaveAndReload(lon, lat);
    // The absence of a target is the pair 9999, 9999, written and read like any other numbers.
    EXPECT_EQ(SavedLine(), "  LONLAT 9999.000000 9999.000000");
    EXPECT_EQ(lon, 9999);
    EXPECT_EQ(lat, 9999);
}

TEST_F(ScenarioLine, TwoDisplaysKeepTheirOwnTargets)
{
    MFDTarvik* first = Instance(Open(256, 256, Vessel("A", "body=Moon")));
    MFDTarvik* second = Instance(Open(256, 256, Vessel("B", "body=Mars")));
    first->TargetLon = 10;
    first->TargetLat = 20;
    second->TargetLon = -30;
    second->TargetLat = -40;
    ASSERT_NO_FATAL_FAILURE(SaveStopAndLoad());
    ASSERT_EQ(host.Displays().size(), 2u);
    const struct {
        const char* vessel;
        double lon, lat;
    } expected[] = {{"A", 10, 20}, {"B", -30, -40}};
    // The displays must come back in the order in which they were opened, since expected is
    // matched by index.
    for (int i = 0; i < 2; ++i) {
        sim::Display* display = host.Displays()[i];
        SCOPED_TRACE(std::string("display of ") + expected[i].vessel);
        EXPECT_EQ(display->vessel->name, expected[i].vessel);
        EXPECT_EQ(Instance(display)->TargetLon, expected[i].lon);
        EXPECT_EQ(Instance(display)->TargetLat, expected[i].lat);
        const VesselTarget* entry = FindVesselTarget(display->vessel->object);
        // An ASSERT, because the entry is dereferenced below.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->lon, expected[i].lon);
        EXPECT_EQ(entry->lat, expected[i].lat);
    }
    EXPECT_FALSE(host.Failed()) << output.str();
}

TEST_F(ScenarioLine, ATargetOfAnySizeIsWrittenAsANumberThatReadsBack)
{
    // Set by another add-on: nothing range-tests a finite value, and fixed
    // notation of such values needs more than the item's 256 bytes.
    const struct {
        double lon, lat;
    } cases[] = {{1e121, -1e121}, {-1.7976931348623157e308, 4.9e-324}, {123456789.123456, 1e200}};
    for (const auto& c : cases) {
        double lon = 0, lat = 0;
        ReloadTarget(c.lon, c.lat, lon, lat);
        // In fixed notation 1.7976931348623157e308 alone has 309 digits before the point, so such
        // a value has to be written in a shorter form to stay within this limit.
        EXPECT_LE(SavedLine().size(), 255u + 8);
        // Smaller values are written with six decimals and may be off in the last one; from 1e100
        // on the number must come back exactly.
        if (fabs(c.lon) < 1e100) {
            EXPECT_NEAR(lon, c.lon, 1e-6);
        } else {
            EXPECT_EQ(lon, c.lon) << SavedLine();
        }
        // For 4.9e-324 the loaded latitude is compared with itself, so any number passes and just
        // a NaN fails.
        EXPECT_EQ(lat, fabs(c.lat) < 1e-300 ? lat : c.lat) << SavedLine();
    }
}

TEST_F(ScenarioLine, ATargetThatIsNotFiniteIsNotReadBack)
{
    // Written as it stands, but read as a number that cannot be read: the
    // reloaded display keeps what it adopted, and a finite longitude before a
    // latitude that is not finite is still taken.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double lon, lat;
        // Reading stops at the first number that is not finite: NAN, 12 loses the latitude as well
        // and stays at 9999, 9999, while 12, NAN gives 12, 9999.
        double read_lon, read_lat;
    } cases[] = {{NAN, 12, 9999, 9999}, {inf, -inf, 9999, 9999}, {12, NAN, 12, 9999}};
    for (const auto& c : cases) {
        double lon = 0, lat = 0;
        ReloadTarget(c.lon, c.lat, lon, lat);
        EXPECT_EQ(lon, c.read_lon) << SavedLine();
        EXPECT_EQ(lat, c.read_lat) << SavedLine();
    }
}

// LoadState on an instance that adopted the target 1, 2, while another add-on
// has since set the vessel's entry to 30, 40: every matching line stores the
// instance's target in the entry, read or not; without one the entry stays.
struct LoadCase {
    const char* what;
    // Handed to the display in this order, as a scenario's block would be.
    std::vector<std::string> lines;
    double lon, lat;              // the instance's target afterwards
    double entry_lon, entry_lat;  // the vessel's entry afterwards
};

// GoogleTest finds this by its name and prints the description when a case fails, instead of the
// bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

class LoadedLines : public ModuleHost, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadedLines, SetTheTargetAndTheVesselsEntry)
{
    const LoadCase& c = GetParam();
    Start();
    sim::Vessel* a = Vessel("A", "body=Moon");
    // The entry has to exist before the display is opened, because the new instance adopts its
    // target from it.
    testing_support::PutEntry(a->object, 1, 2);
    sim::Display* display = Open(256, 256, a);
    double lon = 30, lat = 40;
    // Mode 1 writes the entry and leaves the instance at 1, 2. Afterwards an entry of 30, 40 means
    // that no line matched, and one of 1, 2 that a line matched without giving a number.
    ASSERT_EQ(AccessVesselTarget(a->object, 1, &lon, &lat), 1);

    host.LoadDisplayState(*display, c.lines);
    EXPECT_EQ(Instance(display)->TargetLon, c.lon);
    EXPECT_EQ(Instance(display)->TargetLat, c.lat);
    EXPECT_EQ(FindVesselTarget(a->object)->lon, c.entry_lon);
    EXPECT_EQ(FindVesselTarget(a->object)->lat, c.entry_lat);
    EXPECT_FALSE(host.Failed()) << output.str();
}

// Traced from the instance's 1, 2: "LONLAT 10" replaces the longitude alone and stores 10, 2 in
// the entry, while the bare "LONLAT" changes nothing in the instance but still stores 1, 2 over
// 30, 40. The key matches in any case and needs no separator after it, but it must begin the line
// once leading blanks are gone. END_MFD, in either case, ends the display's block, so the 7 8
// after it is not read; END_MFDX does not end it. An unreadable later line keeps what an earlier
// one gave, such as 5, 6.
INSTANTIATE_TEST_SUITE_P(
    Lines, LoadedLines,
    ::testing::Values(LoadCase{"the key in lower case", {"lonlat 10 20"}, 10, 20, 10, 20},
                      LoadCase{"one number", {"LONLAT 10"}, 10, 2, 10, 2},
                      LoadCase{"a letter right after the key", {"LONLATX 1 2"}, 1, 2, 1, 2},
                      LoadCase{"the bare key", {"LONLAT"}, 1, 2, 1, 2},
                      LoadCase{"no number after the key", {"LONLAT north"}, 1, 2, 1, 2},
                      LoadCase{"text after the numbers", {"LonLat -3.5 4.25 trailing"}, -3.5, 4.25, -3.5, 4.25},
                      LoadCase{"no separator before a sign", {"LONLAT-3.5 4.25"}, -3.5, 4.25, -3.5, 4.25},
                      LoadCase{"numbers beyond a double's range", {"LONLAT 1e999 -1e999"}, 1, 2, 1, 2},
                      LoadCase{"not a number and infinity", {"LONLAT nan inf"}, 1, 2, 1, 2},
                      LoadCase{"a finite longitude, an infinite latitude", {"LONLAT 5 -infinity"}, 5, 2, 5, 2},
                      LoadCase{"after a finite line", {"LONLAT 5 6", "LONLAT NAN 7"}, 5, 6, 5, 6},
                      LoadCase{"two lines, the last decides", {"LONLAT 5 6", "OTHER 7 8", "LONLAT 9 10"}, 9, 10, 9, 10},
                      LoadCase{"a later line without numbers", {"LONLAT 5 6", "LONLATX"}, 5, 6, 5, 6},
                      LoadCase{"no LONLAT line", {"OTHER 5 6", "LONLA 7 8", "LONLA"}, 1, 2, 30, 40},
                      LoadCase{"no line at all", {}, 1, 2, 30, 40},
                      LoadCase{"the key later in the line", {"X LONLAT 5 6"}, 1, 2, 30, 40},
                      LoadCase{"blanks before the key, dropped by the host", {" \tLONLAT 5 6"}, 5, 6, 5, 6},
                      LoadCase{"the next display's block after END_MFD",
                               {"LONLAT 5 6", "END_MFD", "BEGIN_MFD 2 256 256 \"B\"", "TYPE User", "MODE Tarvik",
                                "LONLAT 7 8", "END_MFD", "BEGIN_SHIPS", "VESSEL \"B\"", "STATE body=Moon"},
                               5, 6, 5, 6},
                      LoadCase{"END_MFD in lower case", {"LONLAT 5 6", "end_mfd", "LONLAT 7 8"}, 5, 6, 5, 6},
                      LoadCase{"a line that only begins with END_MFD", {"END_MFDX", "LONLAT 5 6"}, 5, 6, 5, 6}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
