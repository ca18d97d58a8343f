// Module frame: the exports and entry point the host and the system loader
// call, the mode's registration, the module-wide table of vessel targets
// that outlives any one display, and every module-wide value, declared once.
#ifndef TARVIK_MODULE_MODULE_H
#define TARVIK_MODULE_MODULE_H

#include "host/host_api.h"
#include "module/tarvik_access.h"
#include "storage/storage.h"

class HostSurface;
class MFDTarvik;

// ---- Registration and exports ---------------------------------------------

// The name under which the display mode is registered; also the title line.
extern const char* const ModeName;
// Key code that selects the mode (G).
enum : DWORD { ModeKey = OAPI_KEY_G };

DLLCLBK int InitModule(HINSTANCE module);
DLLCLBK void ExitModule(HINSTANCE module);
DLLCLBK const char* ModuleDate();
DLLCLBK int GetModuleVersion();

// The mode's message procedure: message 1 creates a display instance. It is
// defined beside the instance's constructor (display/mfd_tarvik.cpp); the
// frame only registers it.
OAPI_MSGTYPE ModeMessage(UINT message, UINT display, WPARAM wparam, LPARAM lparam);
#ifdef TARVIK_LINUX_PORT
// The host's Linux port's message procedure, which calls ModeMessage.
OAPI_MSGTYPE PortModeMessage(MFD_msg message, MfdId display, MFDMODEOPENSPEC* open, VESSEL* vessel);
#endif

// The entry point's work, for each loader reason (0 detach, 1 attach, 2 and
// 3 thread attach and detach); the platform's entry point calls it.
int ModuleEntry(HINSTANCE module, DWORD reason);

// Whether a host of that version (oapiGetOrbiterVersion()) lays out its
// surfaces as the 2024 release does.
bool HostHas2024Surface(int host_version);

// Build date, fixed when the module is built.
enum { BuildYear = TARVIK_BUILD_YEAR, BuildMonth = TARVIK_BUILD_MONTH, BuildDay = TARVIK_BUILD_DAY };

// ---- Vessel target table ----------------------------------------------------

// Longitude or latitude value meaning "no target", as other add-ons see it.
#define NO_TARGET TARVIK_NO_TARGET

struct VesselTarget {
    VESSEL* vessel;  // null marks a free entry; an identity, never dereferenced
    double lon;      // degrees, east positive
    double lat;      // degrees, north positive
};

// A display instance's own target: MFDTarvik holds it, and only the
// operations below write it.
struct InstanceTarget {
    // Null only for an inert instance made without a vessel.
    VESSEL* Vessel = nullptr;
    double TargetLon = NO_TARGET;  // degrees
    double TargetLat = NO_TARGET;
};

VesselTarget* FindVesselTarget(const VESSEL* vessel);

// The ways a display's target is set; each sets the instance's target and the
// vessel's entry together.
// A typed target, or a memory position taken as the target: the entry is
// updated when the vessel has one, never claimed.
void SetVesselTarget(InstanceTarget& display, double lon, double lat);
// The craft's current position taken as the target, or a scenario's item:
// the vessel's entry is claimed when it has none.
void PutVesselTarget(InstanceTarget& display, double lon, double lat);
// A new display adopting the vessel's target; a vessel without an entry
// gets one holding the display's (no target).
void AdoptVesselTarget(InstanceTarget& display);
// A landing display taking up a target another add-on set: when
// TargetChanged is 1 it re-reads its own vessel's entry, and clears the flag.
void TakeChangedTarget(InstanceTarget& display);

// The mode's context: other add-ons read (set = 0) or set a vessel's target.
// Returns 1 when the vessel has an entry, 0 otherwise.
int AccessVesselTarget(VESSEL* vessel, int set, double* lon, double* lat);

// ---- Module-wide state --------------------------------------------------------
//
// Every value the module keeps between the host's calls, all used on the
// host's one simulation thread (defined in module/module.cpp).

// What oapiRegisterMFDMode returned; read only by ExitModule.
extern int ModeId;
// The module's exit function, found by name in its own image at process
// attach; null when neither name is exported.
extern ExitModuleFunc ModuleExitFunction;
// Date2Int of the host interface date, 0 until first computed.
extern int ModuleVersionCache;
// Yes (true) when the host that loaded the module lays out its surfaces as
// the 2024 release does; set at start.
extern bool SurfaceHas2024Slots;

enum { VesselTargetCount = 100 };
extern VesselTarget VesselTargets[VesselTargetCount];
// A yes/no flag (0 or 1): raised by AccessVesselTarget on a set, consumed by
// the first landing display to draw.
extern int TargetChanged;

// The four memory positions, with their built-in values until the settings
// file is read.
extern MemoryPosition MemoryPositions[MemoryPositionCount];
// A yes/no switch (0 or 1), kept in the settings file: 1 never shows the
// low-resolution warning page.
extern int DontWarnLowRes;
// A key code: the SET key (OAPI_KEY_1 to OAPI_KEY_4, codes 2 to 5) of the
// memory slot that the open memory box fills; 0 before the first.
extern int PendingMemorySlot;

// The surface of the latest draw; null until the first one.
extern HostSurface* CurrentSurface;
enum { LineBufferSize = 1024 };
// One display line, formatted just before it is drawn.
extern char LineBuffer[LineBufferSize];

// Every instance that exists now, kept by the constructor and destructor:
// the host's input box outlives the instance that opened it, so a handler
// must learn from its user data whether that instance is still there. Null
// marks a free place. More displays than this at once are not expected; an
// instance without a place takes no typed entry.
enum { LiveInstanceCount = 64 };
extern MFDTarvik* LiveInstances[LiveInstanceCount];
bool IsLiveInstance(const void* instance);

// Every value above back to what it is when the module is loaded, but those
// that tie it to the host now (the mode's id, the exit function, the
// release's surface order, the live instances): for tests, fuzzers and
// benchmarks that run many cases in one process, between cases or between a
// stop and the next start. The module itself never resets its state while
// it is loaded.
void ResetModuleState();

#endif
