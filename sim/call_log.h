// Part of sim/sim.h: the host's output and its call log.
#ifndef TARVIK_SIM_CALL_LOG_H
#define TARVIK_SIM_CALL_LOG_H

#ifndef TARVIK_SIM_SIM_H
#error "include sim/sim.h, which includes this part in its place"
#endif

#include <iosfwd>
#include <map>
#include <string>

namespace sim {

// A receiver of the host's output, a whole line at a time (without its
// line end).
class LineSink {
public:
    virtual void Line(const std::string& line) = 0;

protected:
    ~LineSink() = default;
};

// What the host prints, in the one order it happens: the trace, the call
// log and the commands' lines, and the errors that fail a run.
class CallLog {
public:
    CallLog() {}
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    // Where the lines go: a sink, a stream, or (neither set) standard
    // output; setting one unsets the other. The stream's side is in
    // sim/streams.cpp, which a program without C++ streams leaves out (the
    // web page: the streams' locale machinery is a third of its image).
    void SetSink(LineSink* sink);
    void SetOutput(std::ostream* out);
    std::ostream& Out();  // the stream set, else standard output's
    void Print(const std::string& line);
    // "error: <why>", and the run fails (the module did something no host
    // allows, or a command could not be carried out).
    void Error(const std::string& why);
    bool Failed() const { return failed_; }
    void ClearFailed() { failed_ = false; }
    // Whether every host call the module makes is printed. Callers test
    // Logging() first, so that a call the log does not show costs nothing
    // to describe.
    bool Logging() const { return logging_; }
    void SetLogging(bool on) { logging_ = on; }
    void LogCall(const std::string& name, const std::string& args, const std::string& result);
    // handler1, handler2 ... in the order first named, or null.
    std::string HandlerName(const void* handler);

protected:
    // Log off, no handler named, the run not failed; the output stays.
    void ResetLog();

private:
    LineSink* sink_ = nullptr;
    std::ostream* out_ = nullptr;
    // Set with out_, by SetOutput: writes a line on it.
    void (*write_line_)(std::ostream& out, const std::string& line) = nullptr;
    bool failed_ = false;
    bool logging_ = false;
    std::map<const void*, int> handlers_;
};

}  // namespace sim

#endif
