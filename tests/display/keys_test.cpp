// Keys and buttons where the table of what they do has its corners: vessels
// without a table entry, a host that has no position, a full table.
#include <gtest/gtest.h>

#include "tests/support/module_host.h"
#include "text/text.h"

namespace {

using testing_support::ModuleHost;

class Keys : public ModuleHost {
protected:
    void SetUp() override
    {
        ModuleHost::SetUp();
        Start();
    }
};

TEST_F(Keys, MenusAreGivenWithOrWithoutAPlaceForThem)
{
    sim::Display* display = Open(256, 256, Vessel("A", "body=Moon"));
    MFDTarvik* d = Instance(display);
    const ButtonMenuEntry* menu = nullptr;
    EXPECT_EQ(d->GetButtonMenu(nullptr), 3);
    EXPECT_EQ(d->GetButtonMenu(&menu), 3);
    EXPECT_EQ(menu, MainPageMenu);
    d->ConsumeKey(OAPI_KEY_M);
    EXPECT_EQ(d->GetButtonMenu(nullptr), 12);
    EXPECT_EQ(d->GetButtonMenu(&menu), 12);
    EXPECT_EQ(menu, MemoryPageMenu);
    EXPECT_STREQ(d->GetButtonLabel(0), "");
    EXPECT_EQ(d->GetButtonLabel(12), nullptr);
    EXPECT_EQ(d->GetButtonLabel(-1), nullptr);
}

TEST_F(Keys, TheCurrentPositionNeedsOneFromTheHost)
{
    sim::Display* display = Open(256, 256, Vessel("Drifter", "body=none"));
    MFDTarvik* d = Instance(display);
    EXPECT_FALSE(d->ConsumeKey(OAPI_KEY_C));
    EXPECT_EQ(d->TargetLon, 9999);
    EXPECT_EQ(VesselTargets[0].lon, 9999);
    EXPECT_EQ(display->invalidate_display, 0);
}

TEST_F(Keys, TheCurrentPositionIsKeptEvenWhenTheTableIsFull)
{
    sim::Vessel* a = Vessel("A", "body=Moon lon=10 lat=-20");
    static char others[VesselTargetCount];
    for (int i = 0; i < VesselTargetCount; ++i) PutVesselTarget(reinterpret_cast<VESSEL*>(&others[i]), 1, 2);
    sim::Display* display = Open(256, 256, a);
    MFDTarvik* d = Instance(display);
    EXPECT_TRUE(d->ConsumeKey(OAPI_KEY_C));
    EXPECT_NEAR(d->TargetLon, 10, 1e-12);
    EXPECT_NEAR(d->TargetLat, -20, 1e-12);
    EXPECT_EQ(FindVesselTarget(a->object), nullptr);
    EXPECT_EQ(display->invalidate_display, 1);
}

TEST_F(Keys, CurrentPositionClaimsAnEntryButMemoryRecallDoesNot)
{
    // Keys 5 to 8 only update an entry the vessel has; C also claims one.
    sim::Vessel* a = Vessel("A", "body=Moon lon=10 lat=-20");
    sim::Display* display = Open(256, 256, a);
    MFDTarvik* d = Instance(display);
    memset(VesselTargets, 0, sizeof VesselTargets);  // as if the table had been full at opening
    EXPECT_TRUE(d->ConsumeKey(OAPI_KEY_6));
    EXPECT_EQ(d->TargetLon, MemoryPositions[1].lon);
    EXPECT_EQ(FindVesselTarget(a->object), nullptr);
    EXPECT_TRUE(d->ConsumeKey(OAPI_KEY_C));
    ASSERT_NE(FindVesselTarget(a->object), nullptr);
    EXPECT_NEAR(FindVesselTarget(a->object)->lon, 10, 1e-12);
}

TEST_F(Keys, RecallingAnEmptySlotCanBringBackTheWelcomePage)
{
    sim::Display* display = Open(256, 256, Vessel("A", "body=Moon"));
    MFDTarvik* d = Instance(display);
    MemoryPositions[3].lon = 9999;
    MemoryPositions[3].lat = 5;
    d->ConsumeKey(OAPI_KEY_M);
    EXPECT_TRUE(d->ConsumeKey(OAPI_KEY_8));
    EXPECT_EQ(d->MemoryPage, 0);
    EXPECT_EQ(d->TargetLon, 9999);
    EXPECT_EQ(display->invalidate_buttons, 2);
    EXPECT_EQ(display->invalidate_display, 2);
    std::ostringstream trace;
    host.SetOutput(&trace);
    sim::TraceSurface surface(0x10);
    d->DrawDisplay(&surface);
    host.SetOutput(&output);
    EXPECT_NE(trace.str().find("Welcome to Tarvik MFD"), std::string::npos) << trace.str();
}

TEST_F(Keys, MemoryKeysRememberTheSlotForTheBox)
{
    sim::Display* display = Open(256, 256, Vessel("A", "body=Moon"));
    MFDTarvik* d = Instance(display);
    const struct {
        DWORD key;
        int slot;
    } cases[] = {{OAPI_KEY_1, 2}, {OAPI_KEY_4, 5}, {OAPI_KEY_2, 3}};
    for (const auto& c : cases) {
        EXPECT_TRUE(d->ConsumeKey(c.key));
        EXPECT_EQ(PendingMemorySlot, c.slot);
        EXPECT_TRUE(display->box.open);
        EXPECT_EQ(display->box.title, MemoryEntryTitle);
        EXPECT_EQ(display->box.length, 50);
        EXPECT_EQ(display->box.handler, &OnMemoryEntry);
        EXPECT_EQ(display->box.user_data, d);
    }
    EXPECT_EQ(d->MemoryPage, 0);  // the page is not consulted
    EXPECT_TRUE(d->ConsumeKey(OAPI_KEY_T));
    EXPECT_EQ(display->box.title, TargetEntryTitle);
    EXPECT_EQ(display->box.length, 30);
    EXPECT_EQ(display->box.handler, &OnTargetEntry);
}

TEST(ButtonMenus, EntriesAreNineBytesBackToBackWhereTheHostIs32Bit)
{
    // On a 32-bit host each entry is two 4-byte pointers and one character.
    EXPECT_EQ(sizeof(ButtonMenuEntry), 2 * sizeof(void*) + 1);
    EXPECT_EQ(sizeof(MemoryPageMenu), 12 * sizeof(ButtonMenuEntry));
    EXPECT_EQ(MainPageMenu[0].selchar, 'T');
    EXPECT_EQ(MainPageMenu[0].line2, nullptr);
    EXPECT_EQ(MemoryPageMenu[6].selchar, 0);
}

}  // namespace
