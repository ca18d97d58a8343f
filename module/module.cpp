// Exports, registration of the display mode and its message procedure.
#include "module/module.h"

#include "display/display.h"
#include "storage/storage.h"

const char* const ModeName = "Tarvik";
int ModeId = 0;
ExitModuleFunc ModuleExitFunction = nullptr;
int ModuleVersionCache = 0;

DLLCLBK int InitModule(HINSTANCE)
{
    // One build serves the host's 2016 and 2024 releases: their surfaces
    // differ only in slot order, which the host's version tells.
    SurfaceHas2024Slots = HostHas2024Surface(oapiGetOrbiterVersion());
    if (LoadSettings() == 0) SaveSettings();  // no file yet: write the defaults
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

OAPI_MSGTYPE ModeMessage(UINT message, UINT, WPARAM wparam, LPARAM lparam)
{
    if (message != OAPI_MSG_MFD_OPENED) return 0;
    DWORD width = static_cast<DWORD>(wparam & 0xFFFF);
    DWORD height = static_cast<DWORD>((wparam >> 16) & 0xFFFF);
    VESSEL* vessel = reinterpret_cast<VESSEL*>(lparam);
    return reinterpret_cast<OAPI_MSGTYPE>(new MFDTarvik(width, height, vessel));
}
