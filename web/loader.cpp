// The page's loader. The plug-in is linked into the page's WebAssembly
// image, so "loading" it is what a system loader does for a library that is
// already mapped: run its entry point for process attach on the first open,
// hand out its exports by name, and run process detach on the last close.
// The simulator's platform layer (dlopen, dlsym, dlclose) and the module's
// own lookup of ExitModule both come here; dlerror is the C library's.
#include <dlfcn.h>
#include <string.h>

#include "module/module.h"

// The C library's record of the loader's last error, which dlerror reports.
extern "C" void __dl_seterr(const char* format, ...);

namespace {

// The file name under which the page offers the plug-in.
const char* const PluginName = "TarvikMFD.dll";

// The plug-in's image: its address is the handle the loader gives out.
struct Image {
    int references = 0;
} Plugin;

struct Export {
    const char* name;
    void* address;
};

const Export Exports[] = {
    {"InitModule", reinterpret_cast<void*>(&InitModule)},
    {"ExitModule", reinterpret_cast<void*>(&ExitModule)},
    {"ModuleDate", reinterpret_cast<void*>(&ModuleDate)},
    {"GetModuleVersion", reinterpret_cast<void*>(&GetModuleVersion)},
};

}  // namespace

extern "C" void* dlopen(const char* path, int)
{
    const char* name = path != nullptr ? strrchr(path, '/') : nullptr;
    name = name != nullptr ? name + 1 : path;
    if (name == nullptr || strcmp(name, PluginName) != 0) {
        __dl_seterr("%s: no such plug-in in this page", path != nullptr ? path : "(null)");
        return nullptr;
    }
    if (Plugin.references++ == 0) ModuleEntry(reinterpret_cast<HINSTANCE>(&Plugin), 1);  // process attach
    return &Plugin;
}

extern "C" void* dlsym(void* handle, const char* name)
{
    if (handle != &Plugin || Plugin.references == 0 || name == nullptr) {
        __dl_seterr("not a loaded plug-in");
        return nullptr;
    }
    for (const Export& entry : Exports)
        if (strcmp(entry.name, name) == 0) return entry.address;
    __dl_seterr("no export %s", name);
    return nullptr;
}

extern "C" int dlclose(void* handle)
{
    if (handle != &Plugin || Plugin.references == 0) {
        __dl_seterr("not a loaded plug-in");
        return 1;
    }
    if (--Plugin.references == 0) ModuleEntry(reinterpret_cast<HINSTANCE>(&Plugin), 0);  // process detach
    return 0;
}
