// Part of sim/sim.h: the script runner (docs/hosting.md lists the
// commands).
#ifndef TARVIK_SIM_SCRIPT_H
#define TARVIK_SIM_SCRIPT_H

#ifndef TARVIK_SIM_SIM_H
#error "include sim/sim.h, which includes this part in its place"
#endif

#include <iosfwd>
#include <string>

namespace sim {

// Runs one command line; false when it failed. Lines that are blank or
// begin with # are skipped (true).
bool RunCommand(Host& host, const std::string& line);
// Runs every line; 1 when any command failed, else 0 (sim/streams.cpp).
int RunScript(Host& host, std::istream& in);

}  // namespace sim

#endif
