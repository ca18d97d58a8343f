// Buttons, menus and keys.
#include "display/display.h"
#include "geometry/geometry.h"
#include "text/text.h"

// Each page's buttons, one row a button: its label, its key (0 for none),
// and its menu's two lines and selection character. The page's label, key
// and menu arrays below are drawn from these rows (the host reads the menu
// as an array of its own records).
#define MAIN_PAGE_BUTTONS(BUTTON)                                   \
    BUTTON("TGT", OAPI_KEY_T, "Set Target", nullptr, 'T')           \
    BUTTON("CUR", OAPI_KEY_C, "Current position", "as Target", 'C') \
    BUTTON("MEM", OAPI_KEY_M, "Store/Recall", "4 positions", 'M')

#define MEMORY_PAGE_BUTTONS(BUTTON)                                 \
    BUTTON("", 0, "", nullptr, 0)                                   \
    BUTTON("BCK", OAPI_KEY_B, "Return to Tarvik", nullptr, 'B')     \
    BUTTON("SET", OAPI_KEY_1, "Set Mem pos 1", nullptr, '1')        \
    BUTTON("SET", OAPI_KEY_2, "Set Mem pos 2", nullptr, '2')        \
    BUTTON("SET", OAPI_KEY_3, "Set Mem pos 3", nullptr, '3')        \
    BUTTON("SET", OAPI_KEY_4, "Set Mem pos 4", nullptr, '4')        \
    BUTTON("", 0, "", nullptr, 0)                                   \
    BUTTON("", 0, "", nullptr, 0)                                   \
    BUTTON("GET", OAPI_KEY_5, "Get Mem pos 1", nullptr, '5')        \
    BUTTON("GET", OAPI_KEY_6, "Get Mem pos 2", nullptr, '6')        \
    BUTTON("GET", OAPI_KEY_7, "Get Mem pos 3", nullptr, '7')        \
    BUTTON("GET", OAPI_KEY_8, "Get Mem pos 4", nullptr, '8')

#define BUTTON_LABEL(label, key, line1, line2, selchar) label,
#define BUTTON_KEY(label, key, line1, line2, selchar) key,
#define BUTTON_MENU(label, key, line1, line2, selchar) {line1, line2, selchar},

const char* const MainPageLabels[] = {MAIN_PAGE_BUTTONS(BUTTON_LABEL)};
const DWORD MainPageKeys[] = {MAIN_PAGE_BUTTONS(BUTTON_KEY)};
const ButtonMenuEntry MainPageMenu[] = {MAIN_PAGE_BUTTONS(BUTTON_MENU)};
const char* const MemoryPageLabels[] = {MEMORY_PAGE_BUTTONS(BUTTON_LABEL)};
const DWORD MemoryPageKeys[] = {MEMORY_PAGE_BUTTONS(BUTTON_KEY)};
const ButtonMenuEntry MemoryPageMenu[] = {MEMORY_PAGE_BUTTONS(BUTTON_MENU)};

static_assert(sizeof MainPageMenu / sizeof MainPageMenu[0] == MainPageButtons, "a row for each main page button");
static_assert(sizeof MemoryPageMenu / sizeof MemoryPageMenu[0] == MemoryPageButtons,
              "a row for each memory page button");

const char* MFDTarvik::GetButtonLabel(int button)
{
    if (MemoryPage == 0) return button >= 0 && button < MainPageButtons ? MainPageLabels[button] : nullptr;
    return button >= 0 && button < MemoryPageButtons ? MemoryPageLabels[button] : nullptr;
}

int MFDTarvik::GetButtonMenu(const ButtonMenuEntry** menu) const
{
    if (MemoryPage == 0) {
        if (menu != nullptr) *menu = MainPageMenu;
        return MainPageButtons;
    }
    if (menu != nullptr) *menu = MemoryPageMenu;
    return MemoryPageButtons;
}

bool MFDTarvik::ButtonPressed(int button, int event)
{
    // Only the press itself acts; releases and held buttons do nothing.
    if ((event & PANEL_MOUSE_LBDOWN) == 0) return false;
    if (MemoryPage == 0) {
        if (button < 0 || button >= MainPageButtons) return false;
        return ConsumeKey(MainPageKeys[button]);
    }
    if (button < 0 || button >= MemoryPageButtons || MemoryPageKeys[button] == 0) return false;
    return ConsumeKey(MemoryPageKeys[button]);
}

bool MFDTarvik::ConsumeKey(DWORD key)
{
    if (Vessel == nullptr) return false;  // inert instance

    if (key >= OAPI_KEY_1 && key <= OAPI_KEY_4) {  // SET: type memory slot 1 to 4
        PendingMemorySlot = static_cast<int>(key);
        oapiOpenInputBox(HostText(MemoryEntryTitle), OnMemoryEntry, nullptr, MemoryEntryLength, this);
        return true;
    }
    if (key >= OAPI_KEY_5 && key <= OAPI_KEY_8) {  // GET: memory slot 1 to 4 as the target
        // Taken as stored, even from a slot the memory page shows as empty.
        const MemoryPosition& memory = MemoryPositions[key - OAPI_KEY_5];
        SetVesselTarget(*this, memory.lon, memory.lat);
        MemoryPage = 0;
        InvalidateButtons();
        InvalidateDisplay();
        return true;
    }
    switch (key) {
    case OAPI_KEY_T:
        if (LowResWarning == 1) return true;
        oapiOpenInputBox(HostText(TargetEntryTitle), OnTargetEntry, nullptr, TargetEntryLength, this);
        return true;
    case OAPI_KEY_C:
        if (LowResWarning == 1) {  // keep the low resolution, for good
            DontWarnLowRes = 1;
            SaveSettings(MemoryPositions, DontWarnLowRes);
            InvalidateDisplay();
            return true;
        } else {
            double lon = 0, lat = 0, third = 0;
            if (Vessel->GetEquPos(lon, lat, third) == nullptr) return false;
            PutVesselTarget(*this, lon * DegreesPerRadian, lat * DegreesPerRadian);
            InvalidateDisplay();
            return true;
        }
    case OAPI_KEY_B:
    case OAPI_KEY_M:
        if (LowResWarning == 1) return true;
        MemoryPage = MemoryPage == 0 ? 1 : 0;
        InvalidateButtons();
        InvalidateDisplay();
        return true;
    default:
        return false;
    }
}
