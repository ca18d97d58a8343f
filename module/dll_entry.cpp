// The plug-in's entry point and the lookup of its own exports by name.
//
// On Windows the loader calls DllMain itself: the DLL carries no C runtime
// start-up code, so nothing runs before it and no global may need a
// constructor. On ELF systems the image's constructor and destructor stand
// in for process attach and detach, and the module's own handle comes from
// the loader's record of this image.
#include "module/module.h"

#ifdef _WIN32

#include <stdlib.h>

extern "C" int __stdcall DllMain(HINSTANCE module, DWORD reason, void*)
{
    return ModuleEntry(module, reason);
}

// Code that uses floating point refers to this symbol, which a C runtime
// would define.
extern "C" int _fltused = 0;

// The display instances' memory, from the C library of the host's process.
void* operator new(size_t size)
{
    return malloc(size);
}

void operator delete(void* memory) noexcept
{
    free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    free(memory);
}

#else

#include <dlfcn.h>

static void* OwnImage = nullptr;

__attribute__((constructor)) static void ProcessAttach()
{
    // A handle to this very image, not to the process: the lookup must find
    // the module's own exports and nothing of the program that loaded it.
    // The extra reference it takes is given back at once, so that the
    // program's unload really unloads the image and runs the detach.
    Dl_info info;
    void* image = nullptr;
    if (dladdr(reinterpret_cast<void*>(&ProcessAttach), &info) != 0 && info.dli_fname != nullptr) {
        image = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_LOCAL);
    }
    OwnImage = image;
    ModuleEntry(static_cast<HINSTANCE>(OwnImage), 1);
    if (image != nullptr) dlclose(image);
}

__attribute__((destructor)) static void ProcessDetach()
{
    ModuleEntry(static_cast<HINSTANCE>(OwnImage), 0);
}

#endif
