// The host's output and its call log.
#include <cstdio>
#include <string>

#include "sim/sim.h"

namespace sim {

void CallLog::SetSink(LineSink* sink)
{
    sink_ = sink;
    out_ = nullptr;
    write_line_ = nullptr;
}

void CallLog::Print(const std::string& line)
{
    if (sink_ != nullptr) {
        sink_->Line(line);
    } else if (out_ != nullptr && write_line_ != nullptr) {
        write_line_(*out_, line);
    } else {
        // Standard output's C++ stream writes through to this same file
        // unbuffered (it is synchronised with the C library's), so lines
        // from both come out in the order written.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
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
