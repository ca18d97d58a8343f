// Buttons, menus and keys.
#include "display/display.h"

int PendingMemorySlot = 0;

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

bool MFDTarvik::ConsumeKey(DWORD) { return false; }
bool MFDTarvik::ButtonPressed(int, int) { return false; }
const char* MFDTarvik::GetButtonLabel(int) { return nullptr; }
int MFDTarvik::GetButtonMenu(const ButtonMenuEntry**) const { return 0; }
