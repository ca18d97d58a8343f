// The autoland's display mode: a status page with the buttons ENG and OFF,
// its registration, and the plug-in's exports.
#include <math.h>

#include "autoland/autoland.h"

namespace {

int ModeId = 0;

// The line being made, and its length; every append is bounded by it. The
// plug-in formats its own numbers: the host's process offers no C library
// formatter it could rely on alike on every platform.
char Line[96];
int LineLength = 0;

void Start()
{
    LineLength = 0;
    Line[0] = 0;
}

void Add(const char* text)
{
    while (*text != 0 && LineLength < static_cast<int>(sizeof Line) - 1) Line[LineLength++] = *text++;
    Line[LineLength] = 0;
}

// A number in fixed point with up to three decimals, at least width digits
// before the point (zeros in front); beyond a billion, or not a number,
// "---". Whole parts and fractions are counted in 32 bits: a 32-bit
// Windows image has no 64-bit division of its own.
void AddNumber(double value, int decimals, int width = 1)
{
    if (!(value > -1e9 && value < 1e9)) return Add("---");
    double scale = 1;
    for (int i = 0; i < decimals && i < 3; ++i) scale *= 10;
    const bool negative = value < 0;
    const double rounded = floor((negative ? -value : value) * scale + 0.5);
    const unsigned long whole = static_cast<unsigned long>(rounded / scale);
    unsigned long fraction = static_cast<unsigned long>(rounded - whole * scale);
    if (negative && rounded > 0) Add("-");
    char text[24];
    int length = 0;
    unsigned long rest = whole;
    do {
        text[length++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0 || length < width);
    // The whole part was written backwards.
    for (int i = 0; i < length / 2; ++i) {
        const char swap = text[i];
        text[i] = text[length - 1 - i];
        text[length - 1 - i] = swap;
    }
    if (scale > 1) {
        text[length++] = '.';
        for (unsigned long digit = static_cast<unsigned long>(scale) / 10; digit > 0; digit /= 10) {
            text[length++] = static_cast<char>('0' + fraction / digit);
            fraction %= digit;
        }
    }
    text[length] = 0;
    Add(text);
}

// The nearest of the eight compass points to a bearing, degrees.
const char* CompassPoint(double bearing)
{
    static const char* const points[8] = {"north", "north-east", "east", "south-east",
                                          "south", "south-west", "west", "north-west"};
    const int index = static_cast<int>(floor(bearing / 45 + 0.5)) % 8;
    return points[index < 0 ? index + 8 : index];
}

const char* const ButtonLabels[2] = {"ENG", "OFF"};
const MFDBUTTONMENU MenuEntries[2] = {
    {"Engage the autoland", 0, 'E'},
    {"Let go", 0, 'X'},
};

}  // namespace

// The page draws only with the surface operations the host's releases
// share (Text and SetTextColor stand in the same slots in both). Outside
// any unnamed namespace: the host's cast reads its type's name.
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
        if (menu != 0) *menu = MenuEntries;
        return 2;
    }

    // Nothing of the autoland goes into a scenario: a loaded flight starts
    // with it off.
    void SaveState(FILEHANDLE) override {}
    void LoadState(FILEHANDLE) override {}

    bool DrawDisplay(DrawSurface* surface) override
    {
        const int height = static_cast<int>(ch > 0 ? ch : DisplayHeight / 20);
        int y = height / 2;
        const int x = static_cast<int>(cw > 0 ? cw : DisplayWidth / 40);
        auto put = [&](DWORD colour) {
            surface->SetTextColor(colour);
            surface->Text(x, y, Line, LineLength);
            y += height;
            Start();
        };
        const DWORD green = 0x0000FF00;
        Start();
        Add("Tarvik Autoland");
        put(0x00FFFFFF);
        AutolandStatus* s = AutolandStatusOf(pV);
        if (s == 0) {
            Add("No vessel");
            put(0x000000FF);
            return true;
        }
        Add("Phase: ");
        Add(PhaseName(s->phase));
        put(green);
        if (s->reason != NoReason) {
            Add(ReasonText(s->reason));
            put(0x0000FFFF);
        }
        if (s->note != NoNote) {
            Add(NoteText(s->note));
            if (s->note == NoteHardContact) {
                Add(" at ");
                AddNumber(s->touchdown_vertical, 1);
                Add(" m/s");
            }
            if (s->note == NoteSlopeLanding) {
                // Where, on a line of its own: the whole would not fit the
                // display's width.
                put(0x0000FFFF);
                AddNumber(s->spot_offset, 0);
                Add(" m ");
                Add(CompassPoint(s->spot_offset_bearing));
            }
            put(0x0000FFFF);
        }
        if (s->phase == PhaseOff && s->distance == 0 && s->height == 0) return true;
        // Over relief: the ground at the target, its height and its slope.
        if (s->spot_ground != 0 || s->target_slope != 0) {
            Add("Target ground ");
            AddNumber(s->target_ground, 1);
            Add(" m, slope ");
            AddNumber(s->target_slope, 1);
            put(green);
        }
        Add("Target: ");
        AddNumber(s->distance, 0);
        Add(" m at ");
        AddNumber(s->bearing, 0, 3);
        put(green);
        Add("Height: ");
        AddNumber(s->height, 1);
        Add(" m");
        put(green);
        Add("V speed: ");
        AddNumber(s->vertical_speed, 2);
        Add(" m/s");
        put(green);
        Add("H speed: ");
        AddNumber(s->horizontal_speed, 2);
        Add(" m/s");
        put(green);
        Add("Propellant: ");
        AddNumber(s->propellant, 0);
        Add(" kg");
        put(green);
        Add("Hover ");
        AddNumber(100 * s->commanded_hover, 0);
        Add("%  tilt ");
        AddNumber(s->commanded_tilt, 1);
        Add("  down ");
        AddNumber(s->commanded_descent, 1);
        Add(" m/s");
        put(green);
        if (s->phase == PhaseTouchdown && s->landed_by_autoland) {
            Add("Touchdown after ");
            AddNumber(s->flight_time, 1);
            Add(" s");
            put(green);
            Add("V ");
            AddNumber(s->touchdown_vertical, 2);
            Add(" H ");
            AddNumber(s->touchdown_horizontal, 3);
            Add(" m/s tilt ");
            AddNumber(s->touchdown_tilt, 1);
            put(green);
        }
        return true;
    }
};

namespace {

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
    MFDMODESPECEX record;
    record.name = name;
    record.key = OAPI_KEY_K;
    record.context = 0;
#ifdef TARVIK_LINUX_PORT
    record.msgproc = &PortMessage<AutolandMessage>;
#else
    record.msgproc = AutolandMessage;
#endif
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
