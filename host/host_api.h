// The host simulator's interface as the Tarvik module sees it.
//
// These declarations are written from what the module relies on: the host's
// names, argument meanings and the layouts that cross the module boundary.
// The host side (the simulator in sim/, or any other host) implements the
// free functions and the MFD, MFD2 and VESSEL members declared here; the
// module implements nothing of this header and includes nothing else of the
// host.
#ifndef TARVIK_HOST_HOST_API_H
#define TARVIK_HOST_HOST_API_H

#include <stdint.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef NOGDI
#define NOGDI
#endif
#include <windows.h>  // DWORD, HINSTANCE, HDC
#else
typedef uint32_t DWORD;
typedef void* HINSTANCE;
typedef void* HDC;
#endif

// Symbols that the host exports to plug-ins, and that plug-ins export to the
// host. On Windows the host executable exports its interface and the module
// imports it; on ELF systems default visibility does both jobs.
#if defined(_WIN32)
#if defined(TARVIK_BUILDING_HOST)
#define HOSTAPI __declspec(dllexport)
#else
#define HOSTAPI __declspec(dllimport)
#endif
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

struct VECTOR3 {
    double x, y, z;
};

// A display point as the surface's polygon operation takes it.
struct IVECTOR2 {
    int32_t x, y;
};

namespace oapi {
class Font;
class Pen;
class Brush;
}  // namespace oapi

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
// Drawing surface handed to a display's DrawDisplay. Integer pixels, x to the
// right, y downward, origin top left. Colours are 0x00BBGGRR.

class DrawSurface {
public:
    enum TAlign_horizontal { LEFT = 0, CENTER = 1, RIGHT = 2 };
    enum TAlign_vertical { TOP = 0, BASELINE = 1, BOTTOM = 2 };

    virtual ~DrawSurface() {}
    // Each Set* returns what was selected before. A null brush draws shapes
    // as outlines only.
    virtual oapi::Font* SetFont(oapi::Font* font) = 0;
    virtual oapi::Pen* SetPen(oapi::Pen* pen) = 0;
    virtual oapi::Brush* SetBrush(oapi::Brush* brush) = 0;
    virtual void SetTextAlign(TAlign_horizontal horizontal, TAlign_vertical vertical = TOP) = 0;
    virtual DWORD SetTextColor(DWORD colour) = 0;
    // Low 16 bits: the height of a text line in pixels.
    virtual DWORD GetCharSize() = 0;
    virtual bool Text(int x, int y, const char* text, int length) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Line(int x0, int y0, int x1, int y1) = 0;
    virtual void Rectangle(int x0, int y0, int x1, int y1) = 0;
    virtual void Ellipse(int x0, int y0, int x1, int y1) = 0;
    virtual void Polygon(const IVECTOR2* points, int count) = 0;
};

// ---------------------------------------------------------------------------
// Vessels.

enum AltitudeMode { ALTMODE_MEANRAD = 0, ALTMODE_GROUND = 1 };
enum REFFRAME { FRAME_GLOBAL = 0, FRAME_LOCAL = 1, FRAME_REFLOCAL = 2, FRAME_HORIZON = 3 };

class HOSTAPI VESSEL {
public:
    explicit VESSEL(OBJHANDLE handle);
    ~VESSEL();
    OBJHANDLE GetHandle() const;
    // Longitude and latitude in radians, and the distance from the body's
    // centre; returns the reference body, or null when there is no position.
    OBJHANDLE GetEquPos(double& longitude, double& latitude, double& radius) const;
    OBJHANDLE GetSurfaceRef() const;
    // Mode ALTMODE_GROUND: altitude above the ground below the vessel.
    double GetAltitude(AltitudeMode mode = ALTMODE_MEANRAD, int* resolution = 0) const;
    double GetCOG_elev() const;
    double GetPitch() const;
    double GetBank() const;
    // FRAME_HORIZON: ground-relative velocity, x east, y up, z north, m/s.
    bool GetGroundspeedVector(REFFRAME frame, VECTOR3& velocity) const;

private:
    OBJHANDLE handle_;
};

// ---------------------------------------------------------------------------
// Display modes.

// One button's menu entry, read by the host in this layout: two text pointers
// and the selection character, entries back to back without padding.
#pragma pack(push, 1)
struct ButtonMenuEntry {
    const char* line1;
    const char* line2;  // null when the entry has one line
    char selchar;       // the key the entry stands for, 0 for none
};
#pragma pack(pop)

class HOSTAPI MFD {
public:
    MFD(DWORD width, DWORD height, VESSEL* vessel);
    virtual ~MFD();
    virtual void Update(HDC hdc);
    virtual bool ConsumeKey(DWORD key);
    virtual bool ConsumeKeyImmediate(char* keystate);
    virtual bool ButtonPressed(int button, int event);
    virtual const char* GetButtonLabel(int button);
    virtual int GetButtonMenu(const ButtonMenuEntry** menu) const;
    virtual void SaveState(FILEHANDLE scenario);
    virtual void LoadState(FILEHANDLE scenario);
    virtual void StoreStatus() const;
    virtual void RecallStatus();

    void InvalidateDisplay();
    void InvalidateButtons();

protected:
    DWORD DisplayWidth;
    DWORD DisplayHeight;
    VESSEL* pV;
};

class HOSTAPI MFD2 : public MFD {
public:
    MFD2(DWORD width, DWORD height, VESSEL* vessel);
    ~MFD2() override;
    virtual bool DrawDisplay(DrawSurface* surface);
};

// A mode's message procedure. Message 1 asks for a display instance:
// wparam holds width | height << 16, lparam the VESSEL pointer; the result is
// the new MFD2's address.
typedef intptr_t OAPI_MSGTYPE;
typedef OAPI_MSGTYPE (*MFD_MSGPROC)(uintptr_t message, uintptr_t display, uintptr_t wparam, uintptr_t lparam);
enum : uintptr_t { OAPI_MSG_MFD_OPENEDEX = 1 };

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

enum FileAccessMode { FILE_OUT = 1, FILE_APP = 2, FILE_IN = 3 };
enum PathRoot { ROOT = 0, CONFIG = 1, SCENARIOS = 2 };

// ---------------------------------------------------------------------------
// Free functions the host implements.

// Start-up glue.
HOSTAPI void InitLib(HINSTANCE module);
HOSTAPI int Date2Int(const char* date);

// Mode registration. The host keeps the record's values; the record itself
// need not outlive the call.
HOSTAPI int oapiRegisterMFDMode(MFDMODESPECEX& record);
HOSTAPI bool oapiUnregisterMFDMode(int mode);
// For other add-ons: the record of a registered mode, by name; returns the
// mode's identifier, or 0 when no such mode is registered.
HOSTAPI int oapiGetMFDModeSpecEx(const char* name, MFDMODESPECEX** record);

// Objects.
HOSTAPI OBJHANDLE oapiGetObjectByName(const char* name);
HOSTAPI bool oapiIsVessel(OBJHANDLE handle);
HOSTAPI double oapiGetSize(OBJHANDLE handle);
HOSTAPI bool oapiGetHeading(OBJHANDLE handle, double* heading);
HOSTAPI int oapiCockpitMode();

// Configuration files: items are KEY = value lines. A boolean is read by its
// first letters, true or false in any case.
HOSTAPI FILEHANDLE oapiOpenFile(const char* name, FileAccessMode mode, PathRoot root = ROOT);
HOSTAPI void oapiCloseFile(FILEHANDLE file, FileAccessMode mode);
HOSTAPI bool oapiReadItem_bool(FILEHANDLE file, const char* key, bool& value);
// Copies the value whole, with no bound: up to 509 bytes and a terminator,
// so value must hold 512 bytes. A `;` starts a comment, keys match in any
// case, and an empty value is not found.
HOSTAPI bool oapiReadItem_string(FILEHANDLE file, const char* key, char* value);
HOSTAPI void oapiWriteItem_bool(FILEHANDLE file, const char* key, bool value);
HOSTAPI void oapiWriteItem_string(FILEHANDLE file, const char* key, const char* value);

// Scenario state of a display: lines beginning with their key, written as
// two blanks, the key, a blank and the value.
HOSTAPI void oapiWriteScenario_string(FILEHANDLE scenario, const char* key, const char* value);
// Sets line to the scenario stream's next line, of any length, its `;`
// comment and outer blanks dropped; valid until the next call. False only at
// a line END or the end of the file: the display's block ends at END_MFD,
// which the reader itself must look for.
HOSTAPI bool oapiReadScenario_nextline(FILEHANDLE scenario, char*& line);

// Drawing resources.
HOSTAPI oapi::Font* oapiCreateFont(int height, bool proportional, const char* face, int style = 0);
HOSTAPI oapi::Pen* oapiCreatePen(int style, int width, DWORD colour);
HOSTAPI oapi::Brush* oapiCreateBrush(DWORD colour);
HOSTAPI void oapiReleaseFont(oapi::Font* font);
HOSTAPI void oapiReleasePen(oapi::Pen* pen);
HOSTAPI void oapiReleaseBrush(oapi::Brush* brush);

// The text input box; initial may be null.
HOSTAPI void oapiOpenInputBox(const char* title, Input_Clbk handler, const char* initial, int length, void* user_data);

// ---------------------------------------------------------------------------
// The functions a plug-in exports, by plain name.
typedef int (*InitModuleFunc)(HINSTANCE module);
typedef void (*ExitModuleFunc)(HINSTANCE module);
typedef const char* (*ModuleDateFunc)();
typedef int (*GetModuleVersionFunc)();

#endif
