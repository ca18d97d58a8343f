// The plug-in's exports: start, stop, date, version and the host's
// per-step callback.
#include "autoland/autoland.h"

DLLCLBK int InitModule(HINSTANCE module)
{
    return AutolandInit(module);
}

DLLCLBK void ExitModule(HINSTANCE module)
{
    AutolandExit(module);
}

DLLCLBK const char* ModuleDate()
{
    return TARVIK_MODULE_DATE;
}

#ifndef TARVIK_LINUX_PORT  // the port's SDK library has its own
DLLCLBK int GetModuleVersion()
{
    return 2;
}
#endif

DLLCLBK void opcPreStep(double simt, double simdt, double mjd)
{
    AutolandPreStep(simt, simdt, mjd);
}
