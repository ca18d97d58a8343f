// The plug-in's entry point's work; the platform's entry point (DllMain on
// Windows, the image's constructor and destructor elsewhere) is the one
// Tarvik's DLL has, module/dll_entry.cpp, built into this plug-in too.
// Attach calls the host's InitLib, which calls InitModule; detach calls
// ExitModule.
#include "autoland/autoland.h"
#include "module/module.h"

extern "C" MODULE_EXPORT void ExitModule(HINSTANCE);

int ModuleEntry(HINSTANCE module, DWORD reason)
{
    if (reason == 1) InitLib(module);
    if (reason == 0) ExitModule(module);
    return 1;
}
