// Exports and the registration of the display mode; every module-wide value,
// and the one reset of them.
#include <string.h>

#include "module/module.h"

namespace {

// Constant: the memory positions start from it, at load and at a reset,
// with nothing run at load.
constexpr MemoryPosition BuiltInMemoryPositions[MemoryPositionCount] = {
    {"Brighton/Moon", -33.4375, 41.1184069},
    {"Olympus/Mars", -135.43, 12.74},
    {"Canaveral/Earth", -80.67547199, 28.518909},
    {"Edwards/Earth", -117.898708, 34.910339},
};

}  // namespace

int ModeId = 0;
ExitModuleFunc ModuleExitFunction = nullptr;
int ModuleVersionCache = 0;
bool SurfaceHas2024Slots = false;

VesselTarget VesselTargets[VesselTargetCount];
int TargetChanged = 0;

MemoryPosition MemoryPositions[MemoryPositionCount] = {
    BuiltInMemoryPositions[0],
    BuiltInMemoryPositions[1],
    BuiltInMemoryPositions[2],
    BuiltInMemoryPositions[3],
};
int DontWarnLowRes = 0;
int PendingMemorySlot = 0;

HostSurface* CurrentSurface = nullptr;
char LineBuffer[LineBufferSize];

MFDTarvik* LiveInstances[LiveInstanceCount] = {};

bool IsLiveInstance(const void* instance)
{
    if (instance == nullptr) return false;
    for (MFDTarvik* live : LiveInstances) {
        if (live == instance) return true;
    }
    return false;
}

void ResetModuleState()
{
    ModuleVersionCache = 0;
    memset(VesselTargets, 0, sizeof VesselTargets);
    TargetChanged = 0;
    memcpy(MemoryPositions, BuiltInMemoryPositions, sizeof MemoryPositions);
    DontWarnLowRes = 0;
    PendingMemorySlot = 0;
    CurrentSurface = nullptr;
    memset(LineBuffer, 0, sizeof LineBuffer);
}

const char* const ModeName = "Tarvik";

#ifdef TARVIK_LINUX_PORT
// The port's surface is declared by its own headers; its version answer is
// its build date, which says nothing of slots.
bool HostHas2024Surface(int)
{
    return false;
}
#else
bool HostHas2024Surface(int host_version)
{
    return host_version >= FirstVersionWith2024Surface;
}
#endif

DLLCLBK int InitModule(HINSTANCE)
{
    // One build serves the host's 2016 and 2024 releases: their surfaces
    // differ only in slot order, which the host's version tells.
    SurfaceHas2024Slots = HostHas2024Surface(oapiGetOrbiterVersion());
    // No file yet: write the defaults.
    if (LoadSettings(MemoryPositions, DontWarnLowRes) == 0) SaveSettings(MemoryPositions, DontWarnLowRes);
    MFDMODESPECEX record;
    record.name = ModeName;
    record.key = ModeKey;
    record.context = reinterpret_cast<void*>(&AccessVesselTarget);
#ifdef TARVIK_LINUX_PORT
    record.msgproc = &PortModeMessage;
#else
    record.msgproc = &ModeMessage;
#endif
    ModeId = oapiRegisterMFDMode(record);
    return ModeId;
}

DLLCLBK void ExitModule(HINSTANCE)
{
    oapiUnregisterMFDMode(ModeId);
}

DLLCLBK const char* ModuleDate()
{
    return TARVIK_MODULE_DATE;
}

#ifndef TARVIK_LINUX_PORT  // the port's SDK library has its own
DLLCLBK int GetModuleVersion()
{
    // The host interface version the module is built for; 0 is not a value,
    // so the host is asked again until it gives one.
    if (ModuleVersionCache == 0) ModuleVersionCache = Date2Int(HostText("Aug 28 2016"));
    return ModuleVersionCache;
}
#endif
