// The host interface for the host's Linux port, as host_api.h gives it to
// the module when TARVIK_LINUX_PORT is defined.
//
// The port has the host's names but a binary interface of its own (an ELF
// build with its own SDK headers), so a plug-in for it is built against
// those headers, from the port's source archive, as any add-on for it is.
// This file adds what the module calls the host's types and reconciles the
// few places where the port's declarations differ from the ones the module
// is written against:
//   - MFD has Update(oapi::Sketchpad*) itself, ConsumeKeyBuffered(int), a
//     const WriteStatus and int sizes W and H; DisplayModeBase maps them onto
//     the module's names.
//   - The message procedure takes (MFD_msg, MfdId, MFDMODEOPENSPEC*,
//     VESSEL*), with other message numbers; the module's entry translates,
//     and PortMessage does for other plug-ins' modes.
//   - The input box's handler takes a const text; this host's texts, typed
//     and drawn, are UTF-8, where the module's own bytes are Windows-1252.
#ifndef TARVIK_HOST_LINUX_PORT_API_H
#define TARVIK_HOST_LINUX_PORT_API_H

#include <stddef.h>
#include <stdint.h>

#include "OrbiterAPI.h"
#include "DrawAPI.h"
#include "VesselAPI.h"
#include "MFDAPI.h"

// The port's colours and key codes are 32-bit unsigned integers.
typedef uint32_t DWORD;
typedef unsigned int UINT;
// InitModule's argument: the plug-in's own dlopen handle.
typedef MODULEHANDLE HINSTANCE;

#define HOSTAPI
#define MODULE_EXPORT __attribute__((visibility("default")))

using oapi::IVECTOR2;
typedef oapi::Sketchpad DrawSurface;
typedef MFDBUTTONMENU ButtonMenuEntry;

// GetFlightStatus's bit 0, which the port's headers leave unnamed.
enum : DWORD { FLIGHTSTATUS_LANDED = 1 };

// The message procedure as the module writes it, in the numbering of the
// host's Windows releases: message 1 opens a display, with wparam holding
// width | height << 16 and lparam the vessel. The port's own procedure
// (module/port_entry.cpp) calls it so.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
enum : UINT { OAPI_MSG_MFD_OPENED = 1 };

// A mode's message procedure for this host, made from one written in that
// numbering: the port opens every display with OAPI_MSG_MFD_OPENEDEX and
// uses the result at once, unchecked, so an open always asks for an
// instance; closing needs nothing of the mode.
template <OAPI_MSGTYPE (*Message)(UINT, UINT, WPARAM, LPARAM)>
OAPI_MSGTYPE PortMessage(MFD_msg message, MfdId display, MFDMODEOPENSPEC* open, VESSEL* vessel)
{
    if (message != OAPI_MSG_MFD_OPENEDEX) return nullptr;
    const int width = open != nullptr && open->w > 0 ? open->w & 0xFFFF : 0;
    const int height = open != nullptr && open->h > 0 ? open->h & 0xFFFF : 0;
    const WPARAM size = static_cast<WPARAM>(width) | static_cast<WPARAM>(height) << 16;
    const UINT index = display.internal ? static_cast<UINT>(display.id) : 0;
    return Message(OAPI_MSG_MFD_OPENED, index, size, reinterpret_cast<LPARAM>(vessel));
}

class DisplayModeBase;
#ifdef TARVIK_TIMED_UPDATE
// The benchmarks' build of the plug-in times every Update the host makes
// (bench/linux-port/update_timer.cpp); the plug-in a pilot gets has no such
// hook.
bool TimedUpdate(DisplayModeBase& display, oapi::Sketchpad* surface);
#endif

// The display-mode base for this host: the port's MFD2, whose virtual
// operations are forwarded to the module's names (those of host_api.h).
// Each forwarder overrides the port's declaration, so a name or signature
// that does not match the port's headers stops the build.
class DisplayModeBase : public MFD2 {
public:
    DisplayModeBase(DWORD width, DWORD height, VESSEL* vessel)
        : MFD2(static_cast<int>(width), static_cast<int>(height), vessel), DisplayWidth(width),
          DisplayHeight(height)
    {
    }

    virtual bool ConsumeKey(DWORD) { return false; }
    virtual bool ButtonPressed(int, int) { return false; }
    virtual const char* GetButtonLabel(int) { return nullptr; }
    virtual int GetButtonMenu(const ButtonMenuEntry**) const { return 0; }
    virtual void SaveState(FILEHANDLE) {}
    virtual void LoadState(FILEHANDLE) {}
    virtual bool DrawDisplay(DrawSurface*) { return false; }

#ifdef TARVIK_TIMED_UPDATE
    bool Update(oapi::Sketchpad* surface) final { return TimedUpdate(*this, surface); }
#else
    bool Update(oapi::Sketchpad* surface) final { return DrawDisplay(surface); }
#endif
    bool ConsumeKeyBuffered(int key) final { return key >= 0 && ConsumeKey(static_cast<DWORD>(key)); }
    bool ConsumeButton(int button, int event) final { return ButtonPressed(button, event); }
    const char* ButtonLabel(int button) final { return GetButtonLabel(button); }
    int ButtonMenu(const MFDBUTTONMENU** menu) const final { return GetButtonMenu(menu); }
    // The port declares the save const; the module's save changes nothing
    // of the instance either.
    void WriteStatus(FILEHANDLE scenario) const final { const_cast<DisplayModeBase*>(this)->SaveState(scenario); }
    void ReadStatus(FILEHANDLE scenario) final { LoadState(scenario); }

protected:
    // The size the host opened the display with (the port's W and H, which
    // it does not change while the instance lives).
    DWORD DisplayWidth;
    DWORD DisplayHeight;
};

// ---------------------------------------------------------------------------
// The input box. The module's handlers take the text as the Windows releases
// hand it (char*, Windows-1252); this overload of the host's call keeps the
// handler and hands the host a handler of its own, which converts the typed
// UTF-8 text before it calls the module's (module/port_entry.cpp).
typedef bool (*Input_Clbk)(void* id, char* text, void* user_data);
void oapiOpenInputBox(char* title, Input_Clbk handler, char* initial, int length, void* user_data);

#endif
