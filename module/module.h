// Module frame: the exports and entry point the host and the system loader
// call, the mode's registration, and the module-wide table of vessel targets
// that outlives any one display.
#ifndef TARVIK_MODULE_MODULE_H
#define TARVIK_MODULE_MODULE_H

#include "host/host_api.h"

class MFDTarvik;

// ---- Registration and exports ---------------------------------------------

// The name under which the display mode is registered; also the title line.
extern const char* const ModeName;
// Key code that selects the mode (G).
enum : DWORD { ModeKey = OAPI_KEY_G };

// What oapiRegisterMFDMode returned; read only by ExitModule.
extern int ModeId;
// The module's exit function, found by name in its own image at process
// attach; null when neither name is exported.
extern ExitModuleFunc ModuleExitFunction;
// Date2Int of the host interface date, 0 until first computed.
extern int ModuleVersionCache;

DLLCLBK int InitModule(HINSTANCE module);
DLLCLBK void ExitModule(HINSTANCE module);
DLLCLBK const char* ModuleDate();
DLLCLBK int GetModuleVersion();

// The mode's message procedure: message 1 creates a display instance.
OAPI_MSGTYPE ModeMessage(UINT message, UINT display, WPARAM wparam, LPARAM lparam);
#ifdef TARVIK_LINUX_PORT
// The host's Linux port's message procedure, which calls ModeMessage.
OAPI_MSGTYPE PortModeMessage(MFD_msg message, MfdId display, MFDMODEOPENSPEC* open, VESSEL* vessel);
#endif

// The entry point's work, for each loader reason (0 detach, 1 attach, 2 and
// 3 thread attach and detach); the platform's entry point calls it.
int ModuleEntry(HINSTANCE module, DWORD reason);

// Build date, fixed when the module is built.
enum { BuildYear = TARVIK_BUILD_YEAR, BuildMonth = TARVIK_BUILD_MONTH, BuildDay = TARVIK_BUILD_DAY };

// ---- Vessel target table ----------------------------------------------------

// Longitude or latitude value meaning "no target".
#define NO_TARGET 9999.0

struct VesselTarget {
    VESSEL* vessel;  // null marks a free entry; an identity, never dereferenced
    double lon;      // degrees, east positive
    double lat;      // degrees, north positive
};

enum { VesselTargetCount = 100 };
extern VesselTarget VesselTargets[VesselTargetCount];
// Raised by AccessVesselTarget on a set; consumed by the landing display.
extern int TargetChanged;

VesselTarget* FindVesselTarget(const VESSEL* vessel);
void SetVesselTarget(VESSEL* vessel, double lon, double lat);
void PutVesselTarget(VESSEL* vessel, double lon, double lat);
void AdoptVesselTarget(MFDTarvik* instance);

// The mode's context: other add-ons read (set = 0) or set a vessel's target.
// Returns 1 when the vessel has an entry, 0 otherwise.
int AccessVesselTarget(VESSEL* vessel, int set, double* lon, double* lat);

#endif
