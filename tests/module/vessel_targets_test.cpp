// The vessel target table and the mode's context function. Vessels are only
// identities here, so distinct addresses stand in for them.
#include <string.h>

#include <limits>

#include <gtest/gtest.h>

#include "module/module.h"
#include "tests/support/targets.h"

namespace {

using testing_support::PutEntry;
using testing_support::SetEntry;

// The pointers stand for vessels by address alone and must not be dereferenced, since each one
// points at a single byte of static storage. Valid n runs from 0 to VesselTargetCount + 9, which
// leaves ten identities beyond a full table. None of them is null, so none can be mistaken for a
// free entry.
VESSEL* FakeVessel(int n)
{
    static char storage[VesselTargetCount + 10];
    return reinterpret_cast<VESSEL*>(&storage[n]);
}

// The table and TargetChanged are globals shared by the tests, so each test starts from a module
// reset and does not depend on the order in which they run.
class VesselTargetTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetModuleState();
    }
    static int ClaimedEntries()
    {
        int claimed = 0;
        // A null vessel marks a free entry; the comparison adds 1 for each claimed one.
        for (const VesselTarget& entry : VesselTargets) claimed += entry.vessel != nullptr;
        return claimed;
    }
};

TEST_F(VesselTargetTable, PutClaimsTheFirstFreeEntryThenOverwritesTheVesselsOwn)
{
    PutEntry(FakeVessel(1), 1, 2);
    PutEntry(FakeVessel(2), 3, 4);
    // The second put for vessel 1 has to find its earlier entry before looking for a free one.
    // Claiming entry 2 instead would leave 1, 2 in entry 0 and raise the count to three.
    PutEntry(FakeVessel(1), 5, 6);
    EXPECT_EQ(VesselTargets[0].vessel, FakeVessel(1));
    EXPECT_EQ(VesselTargets[0].lon, 5);
    EXPECT_EQ(VesselTargets[0].lat, 6);
    EXPECT_EQ(VesselTargets[1].vessel, FakeVessel(2));
    EXPECT_EQ(ClaimedEntries(), 2);
}

TEST_F(VesselTargetTable, SetChangesOnlyAnExistingEntry)
{
    // Unlike a put, a set for an unknown vessel is dropped and claims nothing.
    SetEntry(FakeVessel(1), 1, 2);
    EXPECT_EQ(ClaimedEntries(), 0);
    EXPECT_EQ(FindVesselTarget(FakeVessel(1)), nullptr);

    PutEntry(FakeVessel(1), 9999, 9999);
    SetEntry(FakeVessel(1), 10, 20);
    ASSERT_NE(FindVesselTarget(FakeVessel(1)), nullptr);
    EXPECT_EQ(FindVesselTarget(FakeVessel(1))->lon, 10);
    EXPECT_EQ(FindVesselTarget(FakeVessel(1))->lat, 20);
}

TEST_F(VesselTargetTable, AFullTableStoresNothingForANewVessel)
{
    // Each vessel gets its own pair, for example 3, -3, so an entry overwritten by a later put
    // would show in its values.
    for (int i = 0; i < VesselTargetCount; ++i) PutEntry(FakeVessel(i), i, -i);
    ASSERT_EQ(ClaimedEntries(), VesselTargetCount);

    // The fill used identities 0 to VesselTargetCount - 1, so this is the first one without an
    // entry.
    VESSEL* late = FakeVessel(VesselTargetCount);
    PutEntry(late, 1, 1);
    EXPECT_EQ(FindVesselTarget(late), nullptr);
    double lon = 7, lat = 8;
    // A second argument of 1 asks for a write. With no entry to write to, the call returns 0 and
    // leaves the change flag down.
    EXPECT_EQ(AccessVesselTarget(late, 1, &lon, &lat), 0);
    EXPECT_EQ(TargetChanged, 0);
    // The last vessel in still has its own entry.
    ASSERT_NE(FindVesselTarget(FakeVessel(VesselTargetCount - 1)), nullptr);
    EXPECT_EQ(FindVesselTarget(FakeVessel(VesselTargetCount - 1))->lon, VesselTargetCount - 1);
}

TEST_F(VesselTargetTable, AccessReadsAndSetsKnownVesselsOnly)
{
    // These values differ from anything in the table, so a failed read that touched the caller's
    // variables would be noticed.
    double lon = 1.25, lat = -2.5;
    EXPECT_EQ(AccessVesselTarget(FakeVessel(3), 0, &lon, &lat), 0);
    EXPECT_EQ(lon, 1.25);
    EXPECT_EQ(lat, -2.5);
    EXPECT_EQ(TargetChanged, 0);

    PutEntry(FakeVessel(3), 9999, 9999);
    // A second argument of 0 reads: the entry's values are copied out through the pointers and 1
    // is returned.
    EXPECT_EQ(AccessVesselTarget(FakeVessel(3), 0, &lon, &lat), 1);
    EXPECT_EQ(lon, 9999);
    EXPECT_EQ(lat, 9999);
    EXPECT_EQ(TargetChanged, 0);  // a read raises nothing

    lon = 10.5;
    lat = -20.5;
    EXPECT_EQ(AccessVesselTarget(FakeVessel(3), 1, &lon, &lat), 1);
    EXPECT_EQ(FindVesselTarget(FakeVessel(3))->lon, 10.5);
    EXPECT_EQ(FindVesselTarget(FakeVessel(3))->lat, -20.5);
    EXPECT_EQ(TargetChanged, 1);
    EXPECT_EQ(ClaimedEntries(), 1);  // access never claims
}

TEST_F(VesselTargetTable, AccessIgnoresNullArguments)
{
    // A null vessel would otherwise match the first free entry.
    double lon = 3, lat = 4;
    EXPECT_EQ(AccessVesselTarget(nullptr, 1, &lon, &lat), 0);
    EXPECT_EQ(AccessVesselTarget(nullptr, 0, &lon, &lat), 0);
    // Still 3, so the refused read copied nothing out of a free entry.
    EXPECT_EQ(lon, 3);
    EXPECT_EQ(TargetChanged, 0);

    PutEntry(FakeVessel(1), 5, 6);
    EXPECT_EQ(AccessVesselTarget(FakeVessel(1), 0, nullptr, &lat), 0);
    // lon holds 3 here. If the write took the longitude before testing the other pointer, the
    // entry would read 3 instead of 5.
    EXPECT_EQ(AccessVesselTarget(FakeVessel(1), 1, &lon, nullptr), 0);
    EXPECT_EQ(FindVesselTarget(FakeVessel(1))->lon, 5);
}

TEST_F(VesselTargetTable, ValuesAreStoredWithoutARangeTest)
{
    PutEntry(FakeVessel(1), 0, 0);
    double lon = 1e300, lat = -1e300;
    EXPECT_EQ(AccessVesselTarget(FakeVessel(1), 1, &lon, &lat), 1);
    double read_lon = 0, read_lat = 0;
    AccessVesselTarget(FakeVessel(1), 0, &read_lon, &read_lat);
    EXPECT_EQ(read_lon, 1e300);
    EXPECT_EQ(read_lat, -1e300);
}

}  // namespace

TEST_F(VesselTargetTable, AccessSetsNoValueThatIsNotFinite)
{
    // As a scenario's item reads: such a value leaves its field as it was,
    // and the latitude is taken only after the longitude; finite values are
    // taken untested for range.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case gives the values passed in, then what the entry must hold afterwards, starting
    // from 1, 2. With {nan, 5} the refused longitude also stops the 5, leaving 1, 2; with {5, nan}
    // the longitude is taken and the latitude stays 2.
    const struct {
        double lon, lat;
        double entry_lon, entry_lat;
    } cases[] = {
        {nan, inf, 1, 2}, {inf, -inf, 1, 2}, {nan, 5, 1, 2}, {5, nan, 5, 2}, {5, -inf, 5, 2}, {1e300, -1e300, 1e300, -1e300},
    };
    for (const auto& c : cases) {
        PutEntry(FakeVessel(1), 1, 2);
        // The flag stays up after a write, so without this the previous case's write would satisfy
        // the check at the end of the loop.
        TargetChanged = 0;
        double lon = c.lon, lat = c.lat;
        // The result is 1 and the flag goes up even when neither value was taken: both report that
        // the vessel has an entry, not that its target moved.
        EXPECT_EQ(AccessVesselTarget(FakeVessel(1), 1, &lon, &lat), 1);
        EXPECT_EQ(FindVesselTarget(FakeVessel(1))->lon, c.entry_lon) << c.lon << " " << c.lat;
        EXPECT_EQ(FindVesselTarget(FakeVessel(1))->lat, c.entry_lat) << c.lon << " " << c.lat;
        EXPECT_EQ(TargetChanged, 1);
    }
}

TEST_F(VesselTargetTable, EachWaySetsTheDisplayAndTheEntryTogether)
{
    InstanceTarget display;
    display.Vessel = FakeVessel(1);
    SetVesselTarget(display, 1, 2);  // no entry yet: the display alone
    EXPECT_EQ(display.TargetLon, 1);
    EXPECT_EQ(display.TargetLat, 2);
    EXPECT_EQ(ClaimedEntries(), 0);

    AdoptVesselTarget(display);  // claims an entry holding the display's
    ASSERT_NE(FindVesselTarget(FakeVessel(1)), nullptr);
    EXPECT_EQ(FindVesselTarget(FakeVessel(1))->lon, 1);

    PutVesselTarget(display, 3, 4);
    SetVesselTarget(display, 5, 6);
    EXPECT_EQ(display.TargetLon, 5);
    EXPECT_EQ(FindVesselTarget(FakeVessel(1))->lat, 6);

    InstanceTarget opened_later;  // adopts the vessel's
    opened_later.Vessel = FakeVessel(1);
    // The vessel already has an entry, so this time the values go from the entry to the display,
    // the reverse of the first adoption.
    AdoptVesselTarget(opened_later);
    EXPECT_EQ(opened_later.TargetLon, 5);
    EXPECT_EQ(opened_later.TargetLat, 6);
    EXPECT_EQ(ClaimedEntries(), 1);

    double lon = 7, lat = 8;
    // Context access writes the entry alone and raises TargetChanged; the display keeps 5, 6 until
    // it takes the change.
    ASSERT_EQ(AccessVesselTarget(FakeVessel(1), 1, &lon, &lat), 1);
    TakeChangedTarget(display);
    EXPECT_EQ(display.TargetLon, 7);
    EXPECT_EQ(display.TargetLat, 8);
    EXPECT_EQ(TargetChanged, 0);
    TakeChangedTarget(opened_later);  // the flag is consumed: nothing taken
    EXPECT_EQ(opened_later.TargetLon, 5);
}
