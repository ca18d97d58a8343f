// The benchmarks' build of the plug-in for the host's Linux port: each
// Update the host makes (the module's whole draw, with the surface calls it
// makes into the host) timed, in thread CPU time and in wall time, into a
// fixed table; the table is written when the plug-in is unloaded, to the
// file TARVIK_UPDATE_TIMES names: one line per call, "cpu_ns wall_ns".
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "host/host_api.h"

namespace {

// Ten a second at most, the host's fastest refresh: a run of an hour.
const int MostCalls = 36000;

struct Call {
    long long cpu_ns;
    long long wall_ns;
};
Call Calls[MostCalls];
int CallCount = 0;

long long Nanoseconds(clockid_t clock)
{
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

__attribute__((destructor)) void WriteCalls()
{
    const char* path = getenv("TARVIK_UPDATE_TIMES");
    if (path == nullptr || *path == '\0') return;
    FILE* file = fopen(path, "w");
    if (file == nullptr) return;
    for (int i = 0; i < CallCount; ++i) fprintf(file, "%lld %lld\n", Calls[i].cpu_ns, Calls[i].wall_ns);
    fclose(file);
}

}  // namespace

bool TimedUpdate(DisplayModeBase& display, oapi::Sketchpad* surface)
{
    const long long cpu = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
    const long long wall = Nanoseconds(CLOCK_MONOTONIC);
    const bool drawn = display.DrawDisplay(surface);
    if (CallCount < MostCalls) {
        Calls[CallCount].cpu_ns = Nanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
        Calls[CallCount].wall_ns = Nanoseconds(CLOCK_MONOTONIC) - wall;
        ++CallCount;
    }
    return drawn;
}
