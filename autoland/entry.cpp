// The plug-in's entry point. On Windows the loader calls DllMain itself
// (the DLL carries no C runtime: nothing runs before it, and no global may
// need a constructor); on ELF systems the image's constructor and
// destructor stand in for process attach and detach. Attach calls the
// host's InitLib, which calls InitModule; detach calls ExitModule.
#include "autoland/autoland.h"

extern "C" MODULE_EXPORT void ExitModule(HINSTANCE);

#ifdef _WIN32

#include <stdlib.h>

extern "C" int __stdcall DllMain(HINSTANCE module, DWORD reason, void*)
{
    if (reason == 1) InitLib(module);
    if (reason == 0) ExitModule(module);
    return 1;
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
    // The handle of this image, so that the host finds this image's exports.
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&ProcessAttach), &info) != 0 && info.dli_fname != nullptr)
        OwnImage = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_LOCAL);
    InitLib(static_cast<HINSTANCE>(OwnImage));
    if (OwnImage != nullptr) dlclose(OwnImage);
}

__attribute__((destructor)) static void ProcessDetach()
{
    ExitModule(static_cast<HINSTANCE>(OwnImage));
}

#endif
