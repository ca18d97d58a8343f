// What the module does for each reason its entry point is called with.
#include "module/module.h"

ExitModuleFunc FindOwnExport(HINSTANCE module, const char* name);

int ModuleEntry(HINSTANCE module, DWORD reason)
{
    switch (reason) {
    case 1:  // process attach
        InitLib(module);
        ModuleExitFunction = FindOwnExport(module, "ExitModule");
        if (ModuleExitFunction == nullptr) ModuleExitFunction = FindOwnExport(module, "opcDLLExit");
        break;
    case 0:  // process detach
        if (ModuleExitFunction != nullptr) ModuleExitFunction(module);
        break;
    default:  // thread attach and detach
        break;
    }
    return 1;
}
