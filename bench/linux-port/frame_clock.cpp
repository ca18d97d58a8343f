// A plug-in for the host's Linux port that clocks its frames: the time at
// the start of each simulation step (the host steps once a frame while the
// session runs), kept in a fixed table and written when the plug-in is
// unloaded, to the file TARVIK_FRAME_TIMES names: one line per frame, the
// nanoseconds since the frame before it. Loaded in every run of the host's
// benchmark alike, so that its own small cost is in each of them.
#define ORBITER_MODULE
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "OrbiterAPI.h"
#include "ModuleAPI.h"

namespace {

const int MostFrames = 200000;
long long FrameStarts[MostFrames];
int FrameCount = 0;

long long Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class FrameClock : public oapi::Module {
public:
    explicit FrameClock(MODULEHANDLE handle) : oapi::Module(handle) {}
    void clbkPreStep(double, double, double) override
    {
        if (FrameCount < MostFrames) FrameStarts[FrameCount++] = Now();
    }
};

__attribute__((destructor)) void WriteFrames()
{
    const char* path = getenv("TARVIK_FRAME_TIMES");
    if (path == nullptr || *path == '\0') return;
    FILE* file = fopen(path, "w");
    if (file == nullptr) return;
    for (int i = 1; i < FrameCount; ++i) fprintf(file, "%lld\n", FrameStarts[i] - FrameStarts[i - 1]);
    fclose(file);
}

}  // namespace

DLLCLBK void InitModule(MODULEHANDLE handle)
{
    oapiRegisterModule(new FrameClock(handle));
}

DLLCLBK void ExitModule(MODULEHANDLE) {}
