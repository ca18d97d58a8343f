// The autoland's display mode: a status page with the buttons ENG and OFF,
// its registration, and the plug-in's exports.
#include <stdio.h>

#include "autoland/autoland.h"

namespace {

int ModeId = 0;
char Line[128];

const char* const ButtonLabels[2] = {"ENG", "OFF"};
const MFDBUTTONMENU ButtonMenu[2] = {
    {"Engage the autoland", 0, 'E'},
    {"Let go", 0, 'X'},
};

// The page draws only with the surface operations the host's releases
// share (Text and SetTextColor stand in the same slots in both).
class MFDAutoland : public DisplayModeBase {
public:
    MFDAutoland(DWORD width, DWORD height, VESSEL* vessel) : DisplayModeBase(width, height, vessel) {}

    bool ConsumeKey(DWORD key) override
    {
        if (key == OAPI_KEY_E) {
            EngageAutoland(pV);
        } else if (key == OAPI_KEY_X) {
            LetGoAutoland(pV, ReasonPilot);
        } else {
            return false;
        }
        InvalidateDisplay();
        return true;
    }

    bool ButtonPressed(int button, int event) override
    {
        if ((event & PANEL_MOUSE_LBDOWN) == 0) return false;
        if (button == 0) return ConsumeKey(OAPI_KEY_E);
        if (button == 1) return ConsumeKey(OAPI_KEY_X);
        return false;
    }

    const char* GetButtonLabel(int button) override
    {
        return button >= 0 && button < 2 ? ButtonLabels[button] : 0;
    }

    int GetButtonMenu(const ButtonMenuEntry** menu) const override
    {
        if (menu != 0) *menu = ButtonMenu;
        return 2;
    }

    bool DrawDisplay(DrawSurface* surface) override
    {
        const int height = static_cast<int>(ch > 0 ? ch : DisplayHeight / 20);
        int y = height / 2;
        const int x = static_cast<int>(cw > 0 ? cw : DisplayWidth / 40);
        auto put = [&](DWORD colour) {
            surface->SetTextColor(colour);
            int length = 0;
            while (Line[length] != 0) ++length;
            surface->Text(x, y, Line, length);
            y += height;
        };
        snprintf(Line, sizeof Line, "Tarvik Autoland");
        put(0x00FFFFFF);
        AutolandStatus* s = AutolandStatusOf(pV);
        if (s == 0) {
            snprintf(Line, sizeof Line, "No vessel");
            put(0x000000FF);
            return true;
        }
        snprintf(Line, sizeof Line, "Phase: %s", PhaseName(s->phase));
        put(0x0000FF00);
        if (s->reason != NoReason) {
            snprintf(Line, sizeof Line, "%s", ReasonText(s->reason));
            put(0x0000FFFF);
        }
        if (s->phase == PhaseOff && s->distance == 0 && s->height == 0) return true;
        snprintf(Line, sizeof Line, "Target: %.0f m at %03.0f", s->distance, s->bearing);
        put(0x0000FF00);
        snprintf(Line, sizeof Line, "Height: %.1f m", s->height);
        put(0x0000FF00);
        snprintf(Line, sizeof Line, "V speed: %.2f m/s", s->vertical_speed);
        put(0x0000FF00);
        snprintf(Line, sizeof Line, "H speed: %.2f m/s", s->horizontal_speed);
        put(0x0000FF00);
        snprintf(Line, sizeof Line, "Propellant: %.0f kg", s->propellant);
        put(0x0000FF00);
        snprintf(Line, sizeof Line, "Hover %.0f%%  tilt %.1f  down %.1f m/s", 100 * s->commanded_hover,
                 s->commanded_tilt, s->commanded_descent);
        put(0x0000FF00);
        return true;
    }
};

OAPI_MSGTYPE AutolandMessage(UINT message, UINT, WPARAM wparam, LPARAM lparam)
{
    if (message != OAPI_MSG_MFD_OPENED) return 0;
    const DWORD width = static_cast<DWORD>(wparam & 0xFFFF);
    const DWORD height = static_cast<DWORD>((wparam >> 16) & 0xFFFF);
    return reinterpret_cast<OAPI_MSGTYPE>(new MFDAutoland(width, height, reinterpret_cast<VESSEL*>(lparam)));
}

}  // namespace

int AutolandInit(HINSTANCE)
{
    ResetAutoland();
    char name[] = AUTOLAND_MODE_NAME;
    MFDMODESPECEX record = {name, OAPI_KEY_K, 0, AutolandMessage};
    ModeId = oapiRegisterMFDMode(record);
    return ModeId;
}

void AutolandExit(HINSTANCE)
{
    if (ModeId != 0) oapiUnregisterMFDMode(ModeId);
    ModeId = 0;
}

void AutolandPreStep(double, double simdt, double)
{
    AutolandStep(simdt);
}
