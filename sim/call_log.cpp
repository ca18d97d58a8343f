// The host's output and its call log.
#include <iostream>
#include <string>

#include "sim/sim.h"

namespace sim {

void CallLog::SetOutput(std::ostream* out)
{
    out_ = out;
}

std::ostream& CallLog::Out()
{
    return out_ != nullptr ? *out_ : std::cout;
}

void CallLog::Print(const std::string& line)
{
    std::ostream& out = Out();
    out << line << '\n';
    out.flush();
}

void CallLog::Error(const std::string& why)
{
    Print("error: " + why);
    failed_ = true;
}

void CallLog::LogCall(const std::string& name, const std::string& args, const std::string& result)
{
    if (!logging_) return;
    std::string line = "call " + name;
    if (!args.empty()) line += " " + args;
    line += " -> " + result;
    Print(line);
}

std::string CallLog::HandlerName(const void* handler)
{
    if (handler == nullptr) return "null";
    auto found = handlers_.find(handler);
    if (found == handlers_.end()) {
        const int number = static_cast<int>(handlers_.size()) + 1;
        found = handlers_.emplace(handler, number).first;
    }
    return "handler" + std::to_string(found->second);
}

void CallLog::ResetLog()
{
    logging_ = false;
    handlers_.clear();
    failed_ = false;
}

}  // namespace sim
