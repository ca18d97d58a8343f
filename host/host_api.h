// The host simulator's interface as the Tarvik module sees it.
//
// These declarations are written from what the module relies on and from
// the host's binary interface: compiled for the Microsoft C++ ABI they give
// the host's decorated names for every function the module calls, the
// host's vtable slots for MFD, MFD2 and the drawing surface, and the host's
// record layouts (module/layout_checks.cpp holds them to it). The host side
// (the simulator in sim/, or the host itself) implements the free functions
// and the MFD, MFD2 and VESSEL members declared here; the module implements
// nothing of this header and includes nothing else of the host.
//
// Types are the ones the host's names fix: DWORD is unsigned long on
// Windows, OBJHANDLE and FILEHANDLE are void*, HINSTANCE and HDC point to the
// structs HINSTANCE__ and HDC__, VECTOR3 is a union, and several texts the
// host only reads are passed as char*, not const char*.
#ifndef TARVIK_HOST_HOST_API_H
#define TARVIK_HOST_HOST_API_H

// The host's Linux port is built against its own SDK headers instead, with
// the module's names on top of them.
#ifdef TARVIK_LINUX_PORT
#include "host/linux_port_api.h"
#else

#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
typedef unsigned long DWORD;
#else
typedef uint32_t DWORD;
#endif
typedef unsigned int UINT;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
struct HDC__;
typedef HDC__* HDC;

// The module imports the host's interface by name from the host's
// executable (an import library made from the host's list of names), and
// exports its own entry points by plain name. On ELF systems default
// visibility does both jobs.
#if defined(_WIN32)
#define HOSTAPI
#define MODULE_EXPORT __declspec(dllexport)
#else
#define HOSTAPI __attribute__((visibility("default")))
#define MODULE_EXPORT __attribute__((visibility("default")))
#endif

// A function that the host finds in a plug-in by its plain name.
#define DLLCLBK extern "C" MODULE_EXPORT

// Opaque host objects: a vessel or celestial body, an open file.
typedef void* OBJHANDLE;
typedef void* FILEHANDLE;

union VECTOR3 {
    struct {
        double x, y, z;
    };
    double data[3];
};

namespace oapi {
class Font;
class Pen;
class Brush;

// A display point as the surface's polygon operations take it: two 32-bit
// integers (the host's longs) on every platform.
struct IVECTOR2 {
    int32_t x, y;
};
}  // namespace oapi
using oapi::IVECTOR2;

// ---------------------------------------------------------------------------
// Key codes (the host's keyboard numbering) and button events.

enum : DWORD {
    OAPI_KEY_1 = 0x02,
    OAPI_KEY_2 = 0x03,
    OAPI_KEY_3 = 0x04,
    OAPI_KEY_4 = 0x05,
    OAPI_KEY_5 = 0x06,
    OAPI_KEY_6 = 0x07,
    OAPI_KEY_7 = 0x08,
    OAPI_KEY_8 = 0x09,
    OAPI_KEY_9 = 0x0A,
    OAPI_KEY_0 = 0x0B,
    OAPI_KEY_Q = 0x10,
    OAPI_KEY_W = 0x11,
    OAPI_KEY_E = 0x12,
    OAPI_KEY_R = 0x13,
    OAPI_KEY_T = 0x14,
    OAPI_KEY_Y = 0x15,
    OAPI_KEY_U = 0x16,
    OAPI_KEY_I = 0x17,
    OAPI_KEY_O = 0x18,
    OAPI_KEY_P = 0x19,
    OAPI_KEY_A = 0x1E,
    OAPI_KEY_S = 0x1F,
    OAPI_KEY_D = 0x20,
    OAPI_KEY_F = 0x21,
    OAPI_KEY_G = 0x22,
    OAPI_KEY_H = 0x23,
    OAPI_KEY_J = 0x24,
    OAPI_KEY_K = 0x25,
    OAPI_KEY_L = 0x26,
    OAPI_KEY_Z = 0x2C,
    OAPI_KEY_X = 0x2D,
    OAPI_KEY_C = 0x2E,
    OAPI_KEY_V = 0x2F,
    OAPI_KEY_B = 0x30,
    OAPI_KEY_N = 0x31,
    OAPI_KEY_M = 0x32,
};

// Mouse-event flags of a display-button event.
enum : int {
    PANEL_MOUSE_LBDOWN = 0x01,
    PANEL_MOUSE_RBDOWN = 0x02,
    PANEL_MOUSE_LBUP = 0x04,
    PANEL_MOUSE_RBUP = 0x08,
    PANEL_MOUSE_LBPRESSED = 0x10,
    PANEL_MOUSE_RBPRESSED = 0x20,
};

// ---------------------------------------------------------------------------
// The drawing surface handed to a display's DrawDisplay (the host's
// oapi::Sketchpad). Integer pixels, x to the right, y downward, origin top
// left. Colours are 0x00BBGGRR. Each Set* returns what was selected before;
// a null brush draws shapes as outlines only. GetCharSize answers the height
// of a text line in pixels in its low 16 bits and the average character
// width in its high 16 bits.
//
// The virtual operations stand in the host's slot order, one slot each, the
// destructor at 0. The host's 2016 release and its 2024 release (and every
// later build) lay them out alike up to Text (slot 12); then the 2016
// release has TextW and the rest from TextBox on, the 2024 release the rest
// one slot lower and TextW last. The operations are written once, in the
// three runs below (each entry: the name, then the declaration), and each
// release's order once, as its order of the runs; the two declarations and
// the slot numbers (Slots2016, Slots2024) are made from that. The module
// calls only some; the others are declared so that the slots line up, with
// bodies that do nothing for the surfaces that need none of them.
#define TARVIK_SURFACE_UP_TO_TEXT(X)                                                                       \
    X(SetFont, virtual oapi::Font* SetFont(oapi::Font* font) = 0;)                                         \
    X(SetPen, virtual oapi::Pen* SetPen(oapi::Pen* pen) = 0;)                                              \
    X(SetBrush, virtual oapi::Brush* SetBrush(oapi::Brush* brush) = 0;)                                    \
    X(SetTextAlign, virtual void SetTextAlign(oapi::Sketchpad::TAlign_horizontal horizontal,               \
                                              oapi::Sketchpad::TAlign_vertical vertical = oapi::Sketchpad::TOP) = 0;) \
    X(SetTextColor, virtual DWORD SetTextColor(DWORD colour) = 0;)                                         \
    X(SetBackgroundColor, virtual DWORD SetBackgroundColor(DWORD) { return 0; })                           \
    X(SetBackgroundMode, virtual void SetBackgroundMode(oapi::Sketchpad::BkgMode) {})                      \
    X(GetCharSize, virtual DWORD GetCharSize() = 0;)                                                       \
    X(GetTextWidth, virtual DWORD GetTextWidth(const char*, int = 0) { return 0; })                        \
    X(SetOrigin, virtual void SetOrigin(int, int) {})                                                      \
    X(GetOrigin, virtual void GetOrigin(int* x, int* y) const { *x = *y = 0; })                            \
    X(Text, virtual bool Text(int x, int y, const char* text, int length) = 0;)
#define TARVIK_SURFACE_TEXTW(X) X(TextW, virtual bool TextW(int, int, const wchar_t*, int) { return false; })
#define TARVIK_SURFACE_FROM_TEXTBOX(X)                                                                     \
    X(TextBox, virtual bool TextBox(int, int, int, int, const char*, int) { return false; })               \
    X(Pixel, virtual void Pixel(int, int, DWORD) {})                                                       \
    X(MoveTo, virtual void MoveTo(int x, int y) = 0;)                                                      \
    X(LineTo, virtual void LineTo(int x, int y) = 0;)                                                      \
    X(Line, virtual void Line(int x0, int y0, int x1, int y1) = 0;)                                        \
    X(Rectangle, virtual void Rectangle(int x0, int y0, int x1, int y1) = 0;)                              \
    X(Ellipse, virtual void Ellipse(int x0, int y0, int x1, int y1) = 0;)                                  \
    X(Polygon, virtual void Polygon(const oapi::IVECTOR2* points, int count) = 0;)                         \
    X(Polyline, virtual void Polyline(const oapi::IVECTOR2*, int) {})                                      \
    X(PolyPolygon, virtual void PolyPolygon(const oapi::IVECTOR2*, const int*, int) {})                    \
    X(PolyPolyline, virtual void PolyPolyline(const oapi::IVECTOR2*, const int*, int) {})                  \
    X(GetDC, virtual HDC GetDC() { return nullptr; })

// Each release's slot order, from slot 1.
#define TARVIK_SURFACE_SLOTS_2016(X) TARVIK_SURFACE_UP_TO_TEXT(X) TARVIK_SURFACE_TEXTW(X) TARVIK_SURFACE_FROM_TEXTBOX(X)
#define TARVIK_SURFACE_SLOTS_2024(X) TARVIK_SURFACE_UP_TO_TEXT(X) TARVIK_SURFACE_FROM_TEXTBOX(X) TARVIK_SURFACE_TEXTW(X)

// What an entry becomes: its declaration, or its name as a slot number.
#define TARVIK_SURFACE_DECLARATION(name, ...) __VA_ARGS__
#define TARVIK_SURFACE_SLOT(name, ...) name,

namespace oapi {
class Sketchpad {
public:
    enum TAlign_horizontal { LEFT = 0, CENTER = 1, RIGHT = 2 };
    enum TAlign_vertical { TOP = 0, BASELINE = 1, BOTTOM = 2 };
    enum BkgMode { BK_TRANSPARENT = 0, BK_OPAQUE = 1 };

    virtual ~Sketchpad() {}
    TARVIK_SURFACE_SLOTS_2016(TARVIK_SURFACE_DECLARATION)
};
}  // namespace oapi

// The module's name for the host's surface.
typedef oapi::Sketchpad DrawSurface;

// The same surface as a host of the 2024 release lays out its vtable. A host
// whose oapiGetOrbiterVersion() is FirstVersionWith2024Surface or later
// hands its surfaces in this layout; the object is the same oapi::Sketchpad,
// only the slots differ.
enum { FirstVersionWith2024Surface = 240000 };

class Sketchpad2024 {
public:
    typedef oapi::Sketchpad::TAlign_horizontal TAlign_horizontal;
    typedef oapi::Sketchpad::TAlign_vertical TAlign_vertical;
    typedef oapi::Sketchpad::BkgMode BkgMode;

    virtual ~Sketchpad2024() {}
    TARVIK_SURFACE_SLOTS_2024(TARVIK_SURFACE_DECLARATION)
};

// Each operation's slot in each release: Slots2016::TextW is 13,
// Slots2024::TextW 25.
struct Slots2016 {
    enum : int { Destructor, TARVIK_SURFACE_SLOTS_2016(TARVIK_SURFACE_SLOT) Count };
};
struct Slots2024 {
    enum : int { Destructor, TARVIK_SURFACE_SLOTS_2024(TARVIK_SURFACE_SLOT) Count };
};

// The host's tables, held to at compile time on every width: a slot off by
// one would only show at run time, as one operation drawn for another (an
// ellipse where a rectangle belongs). The module reads either release's
// slots from the same object, so both declarations are a vtable pointer and
// nothing else.
static_assert(sizeof(oapi::Sketchpad) == sizeof(void*) && sizeof(Sketchpad2024) == sizeof(void*),
              "a surface is its vtable pointer alone");
static_assert(Slots2016::SetFont == 1 && Slots2016::Text == 12 && Slots2016::TextW == 13 &&
                  Slots2016::TextBox == 14 && Slots2016::MoveTo == 16 && Slots2016::Polygon == 21 &&
                  Slots2016::GetDC == 25 && Slots2016::Count == 26,
              "the 2016 release's surface slots");
static_assert(Slots2024::SetFont == 1 && Slots2024::Text == 12 && Slots2024::TextBox == 13 &&
                  Slots2024::MoveTo == 15 && Slots2024::Polygon == 20 && Slots2024::GetDC == 24 &&
                  Slots2024::TextW == 25 && Slots2024::Count == 26,
              "the 2024 release's surface slots: from TextBox on one lower, TextW last");

// ---------------------------------------------------------------------------
// Vessels.

enum AltitudeMode { ALTMODE_MEANRAD = 0, ALTMODE_GROUND = 1 };

// Thruster groups, as the host numbers them. A vessel's frame has x to the
// right, y up (the hover engines push along +y) and z forward; like the
// horizon frame (x east, y up, z north) it is left-handed, and the host
// gives a thruster's torque as F x r, so a positive angular velocity about
// x pitches the nose up. Thrust is in newtons, mass in kilograms, Isp in
// m/s, and a thruster handle is the host's pointer.
enum THGROUP_TYPE {
    THGROUP_MAIN = 0,
    THGROUP_RETRO,
    THGROUP_HOVER,
    THGROUP_ATT_PITCHUP,
    THGROUP_ATT_PITCHDOWN,
    THGROUP_ATT_YAWLEFT,
    THGROUP_ATT_YAWRIGHT,
    THGROUP_ATT_BANKLEFT,
    THGROUP_ATT_BANKRIGHT,
    THGROUP_ATT_RIGHT,
    THGROUP_ATT_LEFT,
    THGROUP_ATT_UP,
    THGROUP_ATT_DOWN,
    THGROUP_ATT_FORWARD,
    THGROUP_ATT_BACK,
    THGROUP_USER = 0x40
};
typedef void* THRUSTER_HANDLE;
typedef void* PROPELLANT_HANDLE;
// A point where the vessel meets the ground, vessel frame, with the
// suspension and friction the host gives it there (the host's layout).
struct TOUCHDOWNVTX {
    VECTOR3 pos;
    double stiffness;
    double damping;
    double mu;
    double mu_lng;
};
static_assert(sizeof(TOUCHDOWNVTX) == 56, "TOUCHDOWNVTX: a vector and four doubles, no padding");
// GetFlightStatus: bit 0 set while the vessel rests landed.
enum : DWORD { FLIGHTSTATUS_LANDED = 1 };
enum REFFRAME { FRAME_GLOBAL = 0, FRAME_LOCAL = 1, FRAME_REFLOCAL = 2, FRAME_HORIZON = 3 };

// The host returns some handles as `void* const`, and its decorated names
// say so; compilers warn that the qualifier means nothing to a caller.
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
#endif

class HOSTAPI VESSEL {
public:
    explicit VESSEL(OBJHANDLE handle);
    ~VESSEL();
    const OBJHANDLE GetHandle() const;
    // Longitude and latitude in radians, and the distance from the body's
    // centre; returns the reference body, or null when there is no position.
    OBJHANDLE GetEquPos(double& longitude, double& latitude, double& radius) const;
    const OBJHANDLE GetSurfaceRef() const;
    // Mode ALTMODE_GROUND: altitude above the ground below the vessel.
    double GetAltitude(AltitudeMode mode = ALTMODE_MEANRAD, int* resolution = 0);
    double GetCOG_elev() const;
    double GetPitch() const;
    double GetBank() const;
    // FRAME_HORIZON: ground-relative velocity, x east, y up, z north, m/s.
    bool GetGroundspeedVector(REFFRAME frame, VECTOR3& velocity) const;

    // Mass and propellant, kg; flight status (FLIGHTSTATUS_LANDED).
    double GetMass() const;
    double GetTotalPropellantMass() const;
    // One propellant resource's mass, kg (0 for a null handle).
    double GetPropellantMass(PROPELLANT_HANDLE tank) const;
    DWORD GetFlightStatus() const;
    // The gravity force on the vessel in its own frame, N.
    bool GetWeightVector(VECTOR3& weight) const;
    // Principal moments of inertia per unit mass (m^2), angular velocity
    // about the vessel's axes (rad/s).
    void GetPMI(VECTOR3& pmi) const;
    void GetAngularVel(VECTOR3& velocity) const;
    // Where the vessel meets the ground: its touchdown points (at least
    // three), and one of them; false for an index past the last.
    DWORD GetTouchdownPointCount() const;
    bool GetTouchdownPoint(TOUCHDOWNVTX& point, DWORD index) const;
    // The thrust of all engines in the vessel's frame, N: what the host
    // applied in the last step; false when there was none.
    bool GetThrustVector(VECTOR3& thrust) const;
    // A direction from the vessel's frame into the horizon frame, and back.
    void HorizonRot(const VECTOR3& vessel_frame, VECTOR3& horizon_frame) const;
    void HorizonInvRot(const VECTOR3& horizon_frame, VECTOR3& vessel_frame) const;
    // Thruster groups: their members, and one level (0 to 1) for all of them.
    DWORD GetGroupThrusterCount(THGROUP_TYPE group) const;
    THRUSTER_HANDLE GetGroupThruster(THGROUP_TYPE group, DWORD index) const;
    double GetThrusterGroupLevel(THGROUP_TYPE group) const;
    void SetThrusterGroupLevel(THGROUP_TYPE group, double level) const;
    // One thruster: vacuum thrust and Isp at full level, its place and
    // direction in the vessel's frame, and the force and torque it makes
    // now (at its level; none once its propellant is gone).
    double GetThrusterMax0(THRUSTER_HANDLE thruster) const;
    double GetThrusterIsp0(THRUSTER_HANDLE thruster) const;
    void GetThrusterRef(THRUSTER_HANDLE thruster, VECTOR3& position) const;
    void GetThrusterDir(THRUSTER_HANDLE thruster, VECTOR3& direction) const;
    void GetThrusterMoment(THRUSTER_HANDLE thruster, VECTOR3& force, VECTOR3& torque) const;
    // Its level now (0 to 1; the host drops it to 0 when its tank runs
    // dry) and the tank it draws from (null: none).
    double GetThrusterLevel(THRUSTER_HANDLE thruster) const;
    PROPELLANT_HANDLE GetThrusterResource(THRUSTER_HANDLE thruster) const;

private:
    OBJHANDLE handle_;
};

#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif

// ---------------------------------------------------------------------------
// Display modes.

// One button's menu entry (the host's MFDBUTTONMENU), read by the host in
// this layout: two text pointers and the selection character, entries back
// to back without padding (9 bytes on 32-bit Windows).
#pragma pack(push, 1)
struct MFDBUTTONMENU {
    const char* line1;
    const char* line2;  // null when the entry has one line
    char selchar;       // the key the entry stands for, 0 for none
};
#pragma pack(pop)
typedef MFDBUTTONMENU ButtonMenuEntry;

// The display-mode base classes. The virtual operations stand in the host's
// slot order, one slot each on the Microsoft ABI (the destructor included);
// those the module overrides carry the module's names, with the host's in
// the comment. The fields lie where the host puts them: the size at 4 and 8
// (32-bit) after the vtable pointer, then the character size the host sets
// after construction, the vessel and the host's own pointer.
class HOSTAPI MFD {
public:
    MFD(DWORD width, DWORD height, VESSEL* vessel);
    virtual ~MFD();                                                 // slot 0
    virtual void Update(HDC hdc) = 0;                               // 1
    virtual bool ConsumeKey(DWORD key);                             // 2 ConsumeKeyBuffered
    virtual bool ConsumeKeyImmediate(char* keystate);               // 3
    virtual bool ButtonPressed(int button, int event);              // 4 ConsumeButton
    virtual const char* GetButtonLabel(int button);                 // 5 ButtonLabel
    virtual int GetButtonMenu(const ButtonMenuEntry** menu) const;  // 6 ButtonMenu
    virtual void SaveState(FILEHANDLE scenario);                    // 7 WriteStatus
    virtual void LoadState(FILEHANDLE scenario);                    // 8 ReadStatus
    virtual void StoreStatus() const;                               // 9
    virtual void RecallStatus();                                    // 10

    void InvalidateDisplay();
    void InvalidateButtons();

protected:
    DWORD DisplayWidth;   // the host's W
    DWORD DisplayHeight;  // the host's H
    DWORD cw, ch;         // the host's font's character width and height
    VESSEL* pV;

private:
    void* host_;  // the host's own record of the display
    friend struct HostLayout;  // the module's checks of this layout
    friend struct HostFields;  // the host side, which fills the fields
};

class HOSTAPI MFD2 : public MFD {
public:
    MFD2(DWORD width, DWORD height, VESSEL* vessel);
    ~MFD2() override;
    void Update(HDC hdc) override;                                  // slot 1: nothing
    virtual bool DrawDisplay(DrawSurface* surface);                 // 11 Update(Sketchpad*)
};

// The class a display mode derives from: here MFD2 itself, whose slots
// carry the module's names.
typedef MFD2 DisplayModeBase;

// A mode's message procedure. Message 1 asks for a display instance:
// wparam holds width | height << 16, lparam the VESSEL pointer; the result is
// the new instance's address, pointer-sized.
typedef uintptr_t WPARAM;
#if defined(_WIN32) && !defined(_WIN64)
typedef long LPARAM;  // as Windows has it: 32 bits, a long
#else
typedef intptr_t LPARAM;
#endif
typedef intptr_t OAPI_MSGTYPE;
typedef OAPI_MSGTYPE (*MFD_MSGPROC)(UINT message, UINT display, WPARAM wparam, LPARAM lparam);
enum : UINT { OAPI_MSG_MFD_OPENED = 1, OAPI_MSG_MFD_CLOSED = 2, OAPI_MSG_MFD_OPENEDEX = 4 };

// The registration record: four pointer-sized fields.
struct MFDMODESPECEX {
    const char* name;
    DWORD key;
    void* context;
    MFD_MSGPROC msgproc;
};

// ---------------------------------------------------------------------------
// Input box. The host calls the handler once the pilot confirms the entry.

typedef bool (*Input_Clbk)(void* id, char* text, void* user_data);

// ---------------------------------------------------------------------------
// Files: access modes and path roots of oapiOpenFile.

enum FileAccessMode {
    FILE_IN = 0,             // reading; a handle even for a missing file
    FILE_OUT = 1,            // writing anew
    FILE_APP = 2,            // appending
    FILE_IN_ZEROONFAIL = 3,  // reading; null for a missing file
};
enum PathRoot { ROOT = 0, CONFIG = 1, SCENARIOS = 2 };
enum FontStyle { FONT_NORMAL = 0, FONT_BOLD = 1, FONT_ITALIC = 2, FONT_UNDERLINE = 4 };

// ---------------------------------------------------------------------------
// Free functions the host implements.

// Start-up glue: the entry point's process attach calls InitLib, which
// calls the module's InitModule export.
HOSTAPI void InitLib(HINSTANCE module);
HOSTAPI int Date2Int(char* date);
// The host's build date as YYMMDD.
HOSTAPI int oapiGetOrbiterVersion();

// Mode registration. The host keeps the record's values; the record itself
// need not outlive the call.
HOSTAPI int oapiRegisterMFDMode(MFDMODESPECEX& record);
HOSTAPI bool oapiUnregisterMFDMode(int mode);
// For other add-ons: the record of a registered mode, by name; returns the
// mode's identifier, or 0 when no such mode is registered.
HOSTAPI int oapiGetMFDModeSpecEx(char* name, MFDMODESPECEX** record);

// Objects.
HOSTAPI OBJHANDLE oapiGetObjectByName(char* name);
HOSTAPI bool oapiIsVessel(OBJHANDLE handle);
HOSTAPI double oapiGetSize(OBJHANDLE handle);
// Non-zero when the heading was found.
HOSTAPI int oapiGetHeading(OBJHANDLE handle, double* heading);
HOSTAPI int oapiCockpitMode();
// The ground's height above a body's mean radius at a place (radians), m;
// 0 where the body has no elevation data.
HOSTAPI double oapiSurfaceElevation(OBJHANDLE body, double longitude, double latitude);
// The host's VESSEL of a vessel's handle.
HOSTAPI VESSEL* oapiGetVesselInterface(OBJHANDLE handle);

// Configuration files: items are KEY = value lines. A boolean is read by its
// first letters, true or false in any case.
HOSTAPI FILEHANDLE oapiOpenFile(const char* name, FileAccessMode mode, PathRoot root = ROOT);
HOSTAPI void oapiCloseFile(FILEHANDLE file, FileAccessMode mode);
HOSTAPI bool oapiReadItem_bool(FILEHANDLE file, char* key, bool& value);
// Copies the value whole, with no bound: up to 509 bytes and a terminator,
// so value must hold 512 bytes. A `;` starts a comment, keys match in any
// case, and an empty value is not found.
HOSTAPI bool oapiReadItem_string(FILEHANDLE file, char* key, char* value);
HOSTAPI void oapiWriteItem_bool(FILEHANDLE file, char* key, bool value);
HOSTAPI void oapiWriteItem_string(FILEHANDLE file, char* key, char* value);

// Scenario state of a display: lines beginning with their key, written as
// two blanks, the key, a blank and the value.
HOSTAPI void oapiWriteScenario_string(FILEHANDLE scenario, char* key, char* value);
// Sets line to the scenario stream's next line, of any length, its `;`
// comment and outer blanks dropped; valid until the next call. False only at
// a line END or the end of the file: the display's block ends at END_MFD,
// which the reader itself must look for.
HOSTAPI bool oapiReadScenario_nextline(FILEHANDLE scenario, char*& line);

// Drawing resources.
HOSTAPI oapi::Font* oapiCreateFont(int height, bool proportional, char* face, FontStyle style = FONT_NORMAL);
HOSTAPI oapi::Pen* oapiCreatePen(int style, int width, DWORD colour);
HOSTAPI oapi::Brush* oapiCreateBrush(DWORD colour);
HOSTAPI void oapiReleaseFont(oapi::Font* font);
HOSTAPI void oapiReleasePen(oapi::Pen* pen);
HOSTAPI void oapiReleaseBrush(oapi::Brush* brush);

// The text input box; initial may be null.
HOSTAPI void oapiOpenInputBox(char* title, Input_Clbk handler, char* initial, int length, void* user_data);

#endif  // TARVIK_LINUX_PORT

// ---------------------------------------------------------------------------
// For every host.

// The host's signatures take char* for texts that it only reads.
inline char* HostText(const char* text)
{
    return const_cast<char*>(text);
}

// The functions a plug-in exports, by plain name.
typedef int (*InitModuleFunc)(HINSTANCE module);
typedef void (*ExitModuleFunc)(HINSTANCE module);
typedef const char* (*ModuleDateFunc)();
typedef int (*GetModuleVersionFunc)();
// Called by the host before each time step: simulated time, the step and
// the modified Julian date.
typedef void (*PreStepFunc)(double simt, double simdt, double mjd);

#endif
