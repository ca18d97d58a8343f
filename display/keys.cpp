// Buttons, menus and keys.
#include "display/display.h"
#include "geometry/geometry.h"
#include "text/text.h"

const char* const MainPageLabels[MainPageButtons] = {"TGT", "CUR", "MEM"};
const DWORD MainPageKeys[MainPageButtons] = {OAPI_KEY_T, OAPI_KEY_C, OAPI_KEY_M};
const char* const MemoryPageLabels[MemoryPageButtons] = {"", "BCK", "SET", "SET", "SET", "SET", "", "", "GET", "GET", "GET", "GET"};
const DWORD MemoryPageKeys[MemoryPageButtons] = {0, OAPI_KEY_B, OAPI_KEY_1, OAPI_KEY_2, OAPI_KEY_3, OAPI_KEY_4, 0, 0, OAPI_KEY_5, OAPI_KEY_6, OAPI_KEY_7, OAPI_KEY_8};
const ButtonMenuEntry MainPageMenu[MainPageButtons] = {
    {"Set Target", nullptr, 'T'},
    {"Current position", "as Target", 'C'},
    {"Store/Recall", "4 positions", 'M'},
};
const ButtonMenuEntry MemoryPageMenu[MemoryPageButtons] = {
    {"", nullptr, 0},
    {"Return to Tarvik", nullptr, 'B'},
    {"Set Mem pos 1", nullptr, '1'},
    {"Set Mem pos 2", nullptr, '2'},
    {"Set Mem pos 3", nullptr, '3'},
    {"Set Mem pos 4", nullptr, '4'},
    {"", nullptr, 0},
    {"", nullptr, 0},
    {"Get Mem pos 1", nullptr, '5'},
    {"Get Mem pos 2", nullptr, '6'},
    {"Get Mem pos 3", nullptr, '7'},
    {"Get Mem pos 4", nullptr, '8'},
};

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
