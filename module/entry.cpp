// What the module does for each reason its entry point is called with.
#include "module/module.h"

#ifdef _WIN32
extern "C" __declspec(dllimport) void* __stdcall GetProcAddress(HINSTANCE module, const char* name);
#else
#include <dlfcn.h>
#endif

namespace {

// An export of the module's own image, by name; null when there is none.
ExitModuleFunc FindOwnExport(HINSTANCE module, const char* name)
{
    if (module == nullptr) return nullptr;
#ifdef _WIN32
    return reinterpret_cast<ExitModuleFunc>(GetProcAddress(module, name));
#else
    return reinterpret_cast<ExitModuleFunc>(dlsym(module, name));
#endif
}

}  // namespace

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
