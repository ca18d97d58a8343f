// Module-wide state as it is when the module is loaded, for tests that run
// many cases in one process.
#ifndef TARVIK_TESTS_SUPPORT_MODULE_STATE_H
#define TARVIK_TESTS_SUPPORT_MODULE_STATE_H

#include <string.h>

#include "display/display.h"
#include "module/module.h"
#include "storage/storage.h"

namespace testing_support {

// The built-in memory positions, copied before any test changes them.
inline const MemoryPosition* BuiltInMemory()
{
    static MemoryPosition copy[MemoryPositionCount];
    static bool taken = false;
    if (!taken) {
        memcpy(copy, MemoryPositions, sizeof copy);
        taken = true;
    }
    return copy;
}
// Taken during static initialisation, before any test runs.
static const MemoryPosition* const BuiltInMemoryTaken = BuiltInMemory();

inline void ResetModuleState()
{
    memcpy(MemoryPositions, BuiltInMemory(), sizeof MemoryPositions);
    memset(VesselTargets, 0, sizeof VesselTargets);
    TargetChanged = 0;
    DontWarnLowRes = 0;
    PendingMemorySlot = 0;
    CurrentSurface = nullptr;
    SurfaceHas2024Slots = false;
    memset(LiveInstances, 0, sizeof LiveInstances);
    ModeId = 0;
    ModuleVersionCache = 0;
}

}  // namespace testing_support

#endif
