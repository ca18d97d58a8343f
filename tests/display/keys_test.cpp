// Keys and buttons where the table of what they do has its corners: vessels
// without a table entry, a host that has no position, a full table.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/module_host.h"
#include "tests/support/targets.h"
#include "text/text.h"

namespace {

using testing_support::ModuleHost;

// Fixture for tests that need a started module but open their own displays, because the vessel,
// its position and the state of the target table differ from test to test.
class Keys : public ModuleHost {
protected:
    void SetUp() override
    {
        // The host is set up before the module is started on it. KeyTable does not inherit this
        // and calls Start in its own test body.
        ModuleHost::SetUp();
        Start();
    }
};

// The count comes back whether or not the caller passes a pointer for the menu, and both follow
// the page: 3 buttons on the main page, 12 on the memory page.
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
    // Button 0 of the memory page exists without a text, so its label is an empty string. Null is
    // the answer for an index outside the menu: 12 is one past the last button, -1 is below the
    // first.
    EXPECT_STREQ(d->GetButtonLabel(0), "");
    EXPECT_EQ(d->GetButtonLabel(12), nullptr);
    EXPECT_EQ(d->GetButtonLabel(-1), nullptr);
}

// With no body there is no position to take, so C is reported as not taken and neither the
// instance nor the entry changes. A longitude of 9999 stands for no target.
TEST_F(Keys, TheCurrentPositionNeedsOneFromTheHost)
{
    sim::Display* display = Open(256, 256, Vessel("Drifter", "body=none"));
    MFDTarvik* d = Instance(display);
    EXPECT_FALSE(d->ConsumeKey(OAPI_KEY_C));
    EXPECT_EQ(d->TargetLon, 9999);
    EXPECT_EQ(VesselTargets[0].lon, 9999);
    EXPECT_EQ(display->invalidate_display, 0);
}

// The position has to reach the instance even when there is no entry to copy it to; the display
// then works from its own target alone.
TEST_F(Keys, TheCurrentPositionIsKeptEvenWhenTheTableIsFull)
{
    sim::Vessel* a = Vessel("A", "body=Moon lon=10 lat=-20");
    // The address of each char serves as a distinct vessel handle. The test uses the addresses and
    // not the bytes behind them.
    static char others[VesselTargetCount];
    // The table is filled before the display is opened, so that opening finds no free entry for A.
    for (int i = 0; i < VesselTargetCount; ++i) testing_support::PutEntry(reinterpret_cast<VESSEL*>(&others[i]), 1, 2);
    sim::Display* display = Open(256, 256, a);
    MFDTarvik* d = Instance(display);
    EXPECT_TRUE(d->ConsumeKey(OAPI_KEY_C));
    // GetEquPos gives radians, so the 10 degrees come back with a rounding error.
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
    // Opening claims an entry for A, so the wipe has to come after Open.
    memset(VesselTargets, 0, sizeof VesselTargets);  // as if the table had been full at opening
    EXPECT_TRUE(d->ConsumeKey(OAPI_KEY_6));
    // Keys 5 to 8 recall slots 0 to 3, so 6 reads slot 1.
    EXPECT_EQ(d->TargetLon, MemoryPositions[1].lon);
    EXPECT_EQ(FindVesselTarget(a->object), nullptr);
    EXPECT_TRUE(d->ConsumeKey(OAPI_KEY_C));
    // ASSERT ends the test on null, because the next line dereferences the result.
    ASSERT_NE(FindVesselTarget(a->object), nullptr);
    EXPECT_NEAR(FindVesselTarget(a->object)->lon, 10, 1e-12);
}

TEST_F(Keys, RecallingAnEmptySlotCanBringBackTheWelcomePage)
{
    sim::Display* display = Open(256, 256, Vessel("A", "body=Moon"));
    MFDTarvik* d = Instance(display);
    // A longitude of 9999 marks the slot as empty. The latitude is an ordinary one, so the
    // longitude alone has to bring back the welcome page.
    MemoryPositions[3].lon = 9999;
    MemoryPositions[3].lat = 5;
    d->ConsumeKey(OAPI_KEY_M);
    EXPECT_TRUE(d->ConsumeKey(OAPI_KEY_8));
    EXPECT_EQ(d->MemoryPage, 0);
    EXPECT_EQ(d->TargetLon, 9999);
    // One request comes from M, which opens the memory page, and one from 8, which closes it
    // again.
    EXPECT_EQ(display->invalidate_buttons, 2);
    EXPECT_EQ(display->invalidate_display, 2);
    std::ostringstream trace;
    // The host's output goes to a stream of its own, so the search below sees this one draw and
    // nothing logged earlier.
    host.SetOutput(&trace);
    sim::TraceSurface surface(0x10);
    d->DrawDisplay(&surface);
    // The fixture's stream is put back before trace goes out of scope, or the host would be left
    // with a dangling pointer.
    host.SetOutput(&output);
    EXPECT_NE(trace.str().find("Welcome to Tarvik MFD"), std::string::npos) << trace.str();
}

TEST_F(Keys, MemoryKeysRememberTheSlotForTheBox)
{
    sim::Display* display = Open(256, 256, Vessel("A", "body=Moon"));
    MFDTarvik* d = Instance(display);
    // The pending slot is the key's number plus one: key 1 gives 2 and key 4 gives 5. That leaves
    // 0 free for no slot, as the key table below expects.
    const struct {
        DWORD key;
        int slot;
    } cases[] = {{OAPI_KEY_1, 2}, {OAPI_KEY_4, 5}, {OAPI_KEY_2, 3}};
    // The box is not closed between the keys, so each key also has to replace the request of the
    // one before.
    for (const auto& c : cases) {
        EXPECT_TRUE(d->ConsumeKey(c.key));
        EXPECT_EQ(PendingMemorySlot, c.slot);
        EXPECT_TRUE(host.Box().open);
        EXPECT_EQ(host.Box().title, MemoryEntryTitle);
        EXPECT_EQ(host.Box().length, 50);
        EXPECT_EQ(host.Box().handler, &OnMemoryEntry);
        // The handler gets the display through user_data, so the instance itself must be passed.
        EXPECT_EQ(host.Box().user_data, d);
    }
    EXPECT_EQ(d->MemoryPage, 0);  // the page is not consulted
    EXPECT_TRUE(d->ConsumeKey(OAPI_KEY_T));
    EXPECT_EQ(host.Box().title, TargetEntryTitle);
    EXPECT_EQ(host.Box().length, 30);
    EXPECT_EQ(host.Box().handler, &OnTargetEntry);
}

// The size holds only if the struct is packed: 2 x 4 + 1 = 9 bytes with 4-byte pointers, 17 with
// 8-byte ones. With normal alignment it would be padded to 12 or 24.
TEST(ButtonMenus, EntriesAreNineBytesBackToBackWhereTheHostIs32Bit)
{
    // On a 32-bit host each entry is two 4-byte pointers and one character.
    EXPECT_EQ(sizeof(ButtonMenuEntry), 2 * sizeof(void*) + 1);
    EXPECT_EQ(sizeof(MemoryPageMenu), 12 * sizeof(ButtonMenuEntry));
    EXPECT_EQ(MainPageMenu[0].selchar, 'T');
    // A null second line means that the label has one line.
    EXPECT_EQ(MainPageMenu[0].line2, nullptr);
    // Entry 6 has no key; the button test below expects a press on it to be refused.
    EXPECT_EQ(MemoryPageMenu[6].selchar, 0);
}

// Every row of the key table, on the main page, the memory page and the
// low-resolution warning page: the result, the host calls in their order and
// what the instance and the module hold afterwards. The vessel stands at
// 10 E 20 S; the instance and its entry hold the target 1, 2 before the key.
struct KeyCase {
    const char* what;
    int memory_page, low_res_warning;
    DWORD key;
    // What ConsumeKey returns. It can be true with no calls at all: T on the warning page is
    // swallowed without effect.
    bool taken;
    // The names are separated by one space, and the string is empty when the key must not reach
    // the host.
    const char* calls;  // names of the host calls, in order
    Input_Clbk box;     // handler of the box opened, or none
    int memory_page_after;
    double lon, lat;    // the target afterwards, in the instance and its entry
    int pending_slot;   // PendingMemorySlot afterwards
    int dont_warn;      // DontWarnLowRes afterwards
};

// GoogleTest finds this by argument-dependent lookup and prints the row's text in a failure
// instead of the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

// A change of page needs both calls, because the button labels change along with the picture.
const char* const Redraw = "MFD::InvalidateButtons MFD::InvalidateDisplay";
// One flag and eight strings are written between opening and closing the file. Each literal but
// the last ends in a space, which keeps the joined names apart.
const char* const SaveAndRedraw =
    "oapiOpenFile oapiWriteItem_bool oapiWriteItem_string oapiWriteItem_string oapiWriteItem_string "
    "oapiWriteItem_string oapiWriteItem_string oapiWriteItem_string oapiWriteItem_string oapiWriteItem_string "
    "oapiCloseFile MFD::InvalidateDisplay";

class KeyTable : public ModuleHost, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, TakesTheKeyAsTheTableSays)
{
    const KeyCase& c = GetParam();
    Start();
    sim::Display* display = Open(256, 256, Vessel("A", "body=Moon lon=10 lat=-20"));
    MFDTarvik* d = Instance(display);
    // This sets the instance and its entry together, so the comparisons at the end start from
    // equal values.
    SetVesselTarget(*d, 1, 2);
    // The page is set directly rather than by keys, so that no other key's effects mix with those
    // of the row.
    d->MemoryPage = c.memory_page;
    d->LowResWarning = c.low_res_warning;

    host.SetLogging(true);
    // Output up to here belongs to opening the display; the text after this offset belongs to the
    // key.
    const size_t before = output.str().size();
    EXPECT_EQ(d->ConsumeKey(c.key), c.taken);
    host.SetLogging(false);
    std::istringstream lines(output.str().substr(before));
    std::string line, calls;
    while (std::getline(lines, line)) {
        if (line.compare(0, 5, "call ") != 0) continue;
        if (!calls.empty()) calls += " ";
        // The name runs from column 5 to the next space. If nothing follows the name, find returns
        // npos and substr takes the rest of the line.
        calls += line.substr(5, line.find(' ', 5) - 5);
    }
    // Comparing the whole string catches a missing call, an extra one and a wrong order alike.
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(host.Box().open, c.box != nullptr);
    if (c.box != nullptr) {
        EXPECT_EQ(host.Box().handler, c.box);
        EXPECT_EQ(host.Box().user_data, d);
    }
    EXPECT_EQ(d->MemoryPage, c.memory_page_after);
    EXPECT_NEAR(d->TargetLon, c.lon, 1e-9);
    EXPECT_NEAR(d->TargetLat, c.lat, 1e-9);
    // These are exact, unlike the two checks above: instance and entry must hold the same double,
    // however it was rounded.
    EXPECT_EQ(FindVesselTarget(d->Vessel)->lon, d->TargetLon);
    EXPECT_EQ(FindVesselTarget(d->Vessel)->lat, d->TargetLat);
    EXPECT_EQ(PendingMemorySlot, c.pending_slot);
    EXPECT_EQ(DontWarnLowRes, c.dont_warn);
    EXPECT_EQ(d->LowResWarning, c.low_res_warning);  // only a draw changes it
}

// The tests are named by index, since the row texts hold spaces and commas that GoogleTest does
// not allow in names; a row added in the middle renumbers those after it. The warning page changes
// what T, C, M and B do, while keys 1 to 8 work there as elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        KeyCase{"1 on the main page", 0, 0, OAPI_KEY_1, true, "oapiOpenInputBox", OnMemoryEntry, 0, 1, 2, 2, 0},
        KeyCase{"4 on the memory page", 1, 0, OAPI_KEY_4, true, "oapiOpenInputBox", OnMemoryEntry, 1, 1, 2, 5, 0},
        KeyCase{"2 on the warning page", 0, 1, OAPI_KEY_2, true, "oapiOpenInputBox", OnMemoryEntry, 0, 1, 2, 3, 0},
        KeyCase{"5 on the main page", 0, 0, OAPI_KEY_5, true, Redraw, nullptr, 0, -33.4375, 41.1184069, 0, 0},
        KeyCase{"8 on the memory page", 1, 0, OAPI_KEY_8, true, Redraw, nullptr, 0, -117.898708, 34.910339, 0, 0},
        KeyCase{"6 on the warning page", 1, 1, OAPI_KEY_6, true, Redraw, nullptr, 0, -135.43, 12.74, 0, 0},
        KeyCase{"T on the main page", 0, 0, OAPI_KEY_T, true, "oapiOpenInputBox", OnTargetEntry, 0, 1, 2, 0, 0},
        KeyCase{"T on the memory page", 1, 0, OAPI_KEY_T, true, "oapiOpenInputBox", OnTargetEntry, 1, 1, 2, 0, 0},
        KeyCase{"T on the warning page", 0, 1, OAPI_KEY_T, true, "", nullptr, 0, 1, 2, 0, 0},
        KeyCase{"C on the main page", 0, 0, OAPI_KEY_C, true, "VESSEL::GetEquPos MFD::InvalidateDisplay", nullptr, 0,
                10, -20, 0, 0},
        KeyCase{"C on the memory page", 1, 0, OAPI_KEY_C, true, "VESSEL::GetEquPos MFD::InvalidateDisplay", nullptr, 1,
                10, -20, 0, 0},
        KeyCase{"C on the warning page", 0, 1, OAPI_KEY_C, true, SaveAndRedraw, nullptr, 0, 1, 2, 0, 1},
        KeyCase{"M on the main page", 0, 0, OAPI_KEY_M, true, Redraw, nullptr, 1, 1, 2, 0, 0},
        KeyCase{"B on the main page", 0, 0, OAPI_KEY_B, true, Redraw, nullptr, 1, 1, 2, 0, 0},
        KeyCase{"M on the memory page", 1, 0, OAPI_KEY_M, true, Redraw, nullptr, 0, 1, 2, 0, 0},
        KeyCase{"B on the memory page", 1, 0, OAPI_KEY_B, true, Redraw, nullptr, 0, 1, 2, 0, 0},
        KeyCase{"M on the warning page", 0, 1, OAPI_KEY_M, true, "", nullptr, 0, 1, 2, 0, 0},
        KeyCase{"B on the warning page over the memory page", 1, 1, OAPI_KEY_B, true, "", nullptr, 1, 1, 2, 0, 0},
        KeyCase{"9, past the memory keys", 0, 0, OAPI_KEY_9, false, "", nullptr, 0, 1, 2, 0, 0},
        KeyCase{"code 1, below them", 1, 0, 1, false, "", nullptr, 1, 1, 2, 0, 0},
        KeyCase{"G, the mode's own key", 0, 0, OAPI_KEY_G, false, "", nullptr, 0, 1, 2, 0, 0},
        KeyCase{"0", 0, 1, 0, false, "", nullptr, 0, 1, 2, 0, 0},
        KeyCase{"a code past any key", 0, 0, 0xFFFFFFFFu, false, "", nullptr, 0, 1, 2, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(Keys, EachButtonIsTheKeyOfItsPage)
{
    // A press must do exactly what its key does: the same result, host calls
    // and state afterwards, each on a fresh display.
    sim::Vessel* a = Vessel("A", "body=Moon lon=10 lat=-20");
    // Runs one action on a new display and puts all that can be observed into one string, so that
    // a press and a key compare in one step and a failure shows both sides.
    auto effect = [&](int memory_page, const std::function<bool(MFDTarvik*)>& action) {
        sim::Display* display = Open(256, 256, a);
        MFDTarvik* d = Instance(display);
        // Both runs use the same vessel, so the target is set by hand to start them alike.
        d->TargetLon = 1;
        d->TargetLat = 2;
        d->MemoryPage = memory_page;
        // This is module state that outlives a display, so a slot left by an earlier run has to be
        // cleared.
        PendingMemorySlot = 0;
        host.SetLogging(true);
        const size_t before = output.str().size();
        const bool taken = action(d);
        host.SetLogging(false);
        std::ostringstream seen;
        seen << "taken " << taken << " page " << d->MemoryPage << " target " << d->TargetLon << " " << d->TargetLat
             << " slot " << PendingMemorySlot << " box " << (host.Box().open ? host.HandlerName(
                                                                                    reinterpret_cast<const void*>(host.Box().handler))
                                                                              : "none")
             << " calls";
        std::istringstream lines(output.str().substr(before));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.compare(0, 5, "call ") == 0) seen << " " << line.substr(5, line.find(' ', 5) - 5);
        }
        // Logging is already off, so the calls made by closing do not get into the result.
        host.CloseDisplay(display->number);
        return seen.str();
    };
    // On the memory page, buttons 2 to 5 are keys 1 to 4 and buttons 8 to 11 are keys 5 to 8, with
    // 6 and 7 blank between them. The last rows vary the event: a held button without the press
    // itself does nothing.
    const struct {
        int memory_page, button, event;
        DWORD key;  // 0: no key, the press is refused
    } cases[] = {
        {0, 0, PANEL_MOUSE_LBDOWN, OAPI_KEY_T},  {0, 1, PANEL_MOUSE_LBDOWN, OAPI_KEY_C},
        {0, 2, PANEL_MOUSE_LBDOWN, OAPI_KEY_M},  {0, 3, PANEL_MOUSE_LBDOWN, 0},
        {0, 11, PANEL_MOUSE_LBDOWN, 0},          {0, -1, PANEL_MOUSE_LBDOWN, 0},
        {1, 0, PANEL_MOUSE_LBDOWN, 0},           {1, 1, PANEL_MOUSE_LBDOWN, OAPI_KEY_B},
        {1, 2, PANEL_MOUSE_LBDOWN, OAPI_KEY_1},  {1, 3, PANEL_MOUSE_LBDOWN, OAPI_KEY_2},
        {1, 4, PANEL_MOUSE_LBDOWN, OAPI_KEY_3},  {1, 5, PANEL_MOUSE_LBDOWN, OAPI_KEY_4},
        {1, 6, PANEL_MOUSE_LBDOWN, 0},           {1, 7, PANEL_MOUSE_LBDOWN, 0},
        {1, 8, PANEL_MOUSE_LBDOWN, OAPI_KEY_5},  {1, 9, PANEL_MOUSE_LBDOWN, OAPI_KEY_6},
        {1, 10, PANEL_MOUSE_LBDOWN, OAPI_KEY_7}, {1, 11, PANEL_MOUSE_LBDOWN, OAPI_KEY_8},
        {1, 12, PANEL_MOUSE_LBDOWN, 0},          {1, -1, PANEL_MOUSE_LBDOWN, 0},
        // Only an event that holds the press acts.
        {0, 0, PANEL_MOUSE_LBDOWN | PANEL_MOUSE_LBPRESSED, OAPI_KEY_T},
        {0, 0, PANEL_MOUSE_RBDOWN, 0},           {0, 0, PANEL_MOUSE_LBUP, 0},
        {1, 8, PANEL_MOUSE_LBPRESSED, 0},        {1, 8, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string pressed =
            effect(c.memory_page, [&](MFDTarvik* d) { return d->ButtonPressed(c.button, c.event); });
        const std::string expected = effect(c.memory_page, [&](MFDTarvik* d) {
            return c.key != 0 ? d->ConsumeKey(c.key) : false;  // refused: nothing at all
        });
        EXPECT_EQ(pressed, expected) << "page " << c.memory_page << " button " << c.button << " event " << c.event;
    }
}

}  // namespace
