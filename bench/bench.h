// Benchmarks of what a draw, an entry and a raster frame cost: the counting
// hooks the benchmark program links in, the surface that does nothing, the
// world the instances live in, and the summary printed at the end.
//
// Counting. The program replaces the global allocation functions (operator
// new and delete, malloc and its kin) and, by the linker's symbol wrapping,
// every host function the module calls. An allocation is the host's while a
// host call (or a host frame) is running, else the module's. Host calls are
// counted when the module makes them, not when the host calls itself.
//
// Replayed host. With the replay on, the host queries of a draw answer what
// the simulator answered the first time they were asked since the last
// ClearReplay: the draw then costs what the module itself costs, without the
// simulator's call log bookkeeping.
#ifndef TARVIK_BENCH_BENCH_H
#define TARVIK_BENCH_BENCH_H

#include <sstream>
#include <string>

#include "display/display.h"
#include "drawing/drawing.h"
#include "sim/sim.h"

namespace benchmark {
class State;
}

namespace bench {

// ---- Counting -----------------------------------------------------------------

struct Counts {
    long long module_allocations = 0;
    long long host_allocations = 0;
    long long host_calls = 0;  // made by the module
};
// Running totals since the program started.
Counts CurrentCounts();
Counts operator-(const Counts& a, const Counts& b);

// Marks the code it spans as the host's: allocations in it are the host's,
// host functions it calls are not counted as the module's calls.
class HostScope {
public:
    HostScope();
    ~HostScope();
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;
};

// Marks the code it spans as the module's again, inside a HostScope (the
// host calling into the module).
class ModuleScope {
public:
    ModuleScope();
    ~ModuleScope();
    ModuleScope(const ModuleScope&) = delete;
    ModuleScope& operator=(const ModuleScope&) = delete;

private:
    int saved_depth_;
};

// False when the allocation functions are not replaced in this build.
bool AllocationsCounted();
// Called by each host hook on entry, before its HostScope: counts the call
// when the module (not the host) makes it.
void NoteHostCall();

// ---- Replayed host ------------------------------------------------------------

void SetReplay(bool on);
// Forgets every recorded answer; the next query of each kind asks the
// simulator again.
void ClearReplay();

// ---- Surfaces -----------------------------------------------------------------

// A surface that draws nothing and counts its operations. Its selections
// answer what was selected before, as a host's do.
class NullSurface : public drawing::OpSurface {
public:
    long long operations = 0;

protected:
    DWORD Take(const drawing::Op& op) override;
};

// Hands every operation on to another surface inside a HostScope, so that
// what the host's surface does counts as the host's; counts them too.
class HostSurface : public drawing::OpSurface {
public:
    explicit HostSurface(DrawSurface& inner) : inner_(inner) {}
    long long operations = 0;

protected:
    DWORD Take(const drawing::Op& op) override;

private:
    DrawSurface& inner_;
};

// ---- The world ----------------------------------------------------------------

// The pages a draw can show, each with the world that brings it up.
enum class Page { Warning, Welcome, Memory, Approach, OnTarget };
enum { PageCount = 5 };
const char* PageName(Page page);  // warning, welcome, ...

// The module started in the simulator (linked into this program), a vessel
// on the Moon and its displays, opened through the mode's message procedure.
class World {
public:
    // The first call starts the module; the settings file goes to a folder
    // on tmpfs when there is one.
    static World& Get();
    // Stops the module and removes the settings folder.
    void Stop();

    // The 512 x 512 display the draws and entries use.
    MFDTarvik& Main() { return *main_; }
    // The 1024 x 1024 display of the larger raster frame.
    MFDTarvik& Large() { return *large_; }
    sim::Vessel& Lander() { return *lander_; }

    // Sets the vessel, the instances and the module-wide state so that the
    // next draw of either display shows the page.
    void Show(Page page);
    const std::string& SettingsFolder() const { return folder_; }
    bool OnTmpfs() const { return on_tmpfs_; }
    // What the simulator printed (its resource lines, any error).
    std::string HostOutput() const { return host_output_.str(); }

private:
    World();
    sim::Vessel* lander_ = nullptr;
    MFDTarvik* main_ = nullptr;
    MFDTarvik* large_ = nullptr;
    std::string folder_;
    bool on_tmpfs_ = false;
    std::ostringstream host_output_;
    bool stopped_ = false;
};

// ---- Benchmarks and summary -----------------------------------------------------

void RegisterDrawBenchmarks();
void RegisterEntryBenchmarks();
void RegisterRasterBenchmarks();  // nothing when the raster surface is not built

// Counter names every benchmark reports, per iteration.
extern const char* const ModuleAllocationsCounter;
extern const char* const HostAllocationsCounter;
extern const char* const HostCallsCounter;
extern const char* const SurfaceOpsCounter;
// Sets the four counters from what a benchmark's timed loop used.
void ReportCounts(benchmark::State& state, const Counts& used, long long surface_ops);

}  // namespace bench

#endif
