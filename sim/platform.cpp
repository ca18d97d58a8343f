// The OS-specific part of the host: loading a plug-in, the program's own
// path, the process id and binary standard output.
#include <filesystem>

#include "sim/sim.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <stdio.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace sim {

namespace {

// When the path can't be found out the answer is ".", not an empty path or an exception.
// DefaultModulePath then looks in the current directory: the parent of "." is empty, so it tries
// plugin/NAME and after that ./NAME.
fs::path ProgramFolder()
{
#ifdef _WIN32
    char buffer[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A path too long for the buffer is cut and its returned length equals the buffer's size, so
    // that case counts as a failure like 0.
    if (length == 0 || length >= sizeof buffer) return fs::path(".");
    return fs::path(std::string(buffer, length)).parent_path();
#else
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::path(".");
    return self.parent_path();
#endif
}

}  // namespace

#ifdef _WIN32

void* LoadLibraryFile(const std::string& path, std::string& error)
{
    HMODULE library = LoadLibraryA(path.c_str());  // DllMain's process attach runs here
    if (library == nullptr) error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<void*>(library);
}

void* FindSymbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void UnloadLibrary(void* library)
{
    FreeLibrary(static_cast<HMODULE>(library));  // process detach
}

void SetBinaryStdout()
{
    _setmode(_fileno(stdout), _O_BINARY);
}

int ProcessId()
{
    return _getpid();
}

#else

void* LoadLibraryFile(const std::string& path, std::string& error)
{
    // The image's constructor (its process attach) runs here.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror clears its message when read, so it is called once and the pointer kept; it may
        // also be null, which can't be appended to a string.
        const char* why = dlerror();
        error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown reason");
    }
    return library;
}

void* FindSymbol(void* library, const char* name)
{
    return dlsym(library, name);
}

void UnloadLibrary(void* library)
{
    dlclose(library);  // the image's destructor: process detach
}

// POSIX streams don't translate line ends, so there is nothing to switch.
void SetBinaryStdout() {}

int ProcessId()
{
    return static_cast<int>(getpid());
}

#endif

std::string DefaultModulePath(const std::string& file_name)
{
    const fs::path folder = ProgramFolder();
    std::error_code ec;
    const fs::path beside = folder.parent_path() / "plugin" / file_name;
    // With the error code, exists answers false instead of throwing. For a program in /a/bin this
    // tries /a/plugin/NAME, then gives /a/bin/NAME without testing that it exists.
    if (fs::exists(beside, ec)) return beside.string();
    return (folder / file_name).string();
}

}  // namespace sim
