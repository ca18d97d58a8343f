// Part of sim/sim.h: the one place with OS-specific code.
#ifndef TARVIK_SIM_PLATFORM_H
#define TARVIK_SIM_PLATFORM_H

#ifndef TARVIK_SIM_SIM_H
#error "include sim/sim.h, which includes this part in its place"
#endif

#include <string>

namespace sim {

// Loads a plug-in (its entry point runs); null with a reason on failure.
void* LoadLibraryFile(const std::string& path, std::string& error);
void* FindSymbol(void* library, const char* name);
void UnloadLibrary(void* library);
// The plug-in beside the program: ../plugin/NAME, else NAME in its folder.
std::string DefaultModulePath(const std::string& file_name);
// Output bytes exactly as written (no newline translation on Windows).
void SetBinaryStdout();
int ProcessId();

}  // namespace sim

#endif
