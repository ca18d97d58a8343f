// The simulator's C++ streams, for the programs that have them: the host's
// output on a stream, and a script read from one. The web page links the
// simulator without this file.
#include <iostream>
#include <string>

#include "sim/sim.h"

namespace sim {

namespace {

void WriteLine(std::ostream& out, const std::string& line)
{
    out << line << '\n';
    out.flush();
}

}  // namespace

void CallLog::SetOutput(std::ostream* out)
{
    sink_ = nullptr;
    out_ = out;
    write_line_ = out != nullptr ? &WriteLine : nullptr;
}

std::ostream& CallLog::Out()
{
    return out_ != nullptr ? *out_ : std::cout;
}

int RunScript(Host& host, std::istream& in)
{
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        RunCommand(host, line);
    }
    // A module still loaded is stopped as the command would, before the
    // program's own end tears anything down.
    if (host.Started()) RunCommand(host, "stop");
    return host.Failed() ? 1 : 0;
}

}  // namespace sim
