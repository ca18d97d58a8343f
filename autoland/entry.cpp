// The plug-in's entry: on ELF systems the image's constructor and
// destructor stand in for process attach and detach.
#include <dlfcn.h>

#include "autoland/autoland.h"

extern "C" void ExitModule(HINSTANCE);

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
