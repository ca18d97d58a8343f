// The settings file, any bytes: LoadSettings takes what it finds (values of
// up to 509 bytes, copied whole by the host into the module's buffers),
// keeps every name field sound, and what it loaded survives a save and a
// load again.
#include <math.h>

#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::World& world = fuzz::TheWorld();
    world.Reset();
    world.WriteSettings(std::string(reinterpret_cast<const char*>(data), size));

    FUZZ_CHECK(LoadSettings(MemoryPositions, DontWarnLowRes) == 1);
    FUZZ_CHECK(DontWarnLowRes == 0 || DontWarnLowRes == 1);
    for (const MemoryPosition& memory : MemoryPositions) FUZZ_CHECK(fuzz::NameFieldSound(memory));
    world.CheckHost();

    // Written back and read again: a slot within the limits comes back
    // (positions to the seven decimals written); any other slot comes back
    // empty at 0, 0.
    const fuzz::Snapshot loaded(world);
    SaveSettings(MemoryPositions, DontWarnLowRes);
    world.CheckHost();
    FUZZ_CHECK(LoadSettings(MemoryPositions, DontWarnLowRes) == 1);
    FUZZ_CHECK(DontWarnLowRes == loaded.dont_warn);
    for (int i = 0; i < MemoryPositionCount; ++i) {
        const MemoryPosition& before = loaded.memory[i];
        const MemoryPosition& after = MemoryPositions[i];
        FUZZ_CHECK(fuzz::NameFieldSound(after));
        if (fabs(before.lon) < 180.001 && fabs(before.lat) < 90.01) {
            FUZZ_CHECK(fabs(after.lon - before.lon) <= 5.1e-8 && fabs(after.lat - before.lat) <= 5.1e-8);
        } else {
            FUZZ_CHECK(after.name[0] == '\0' && fuzz::SameBits(after.lon, 0.0) && fuzz::SameBits(after.lat, 0.0));
        }
    }
    world.CheckHost();
    return 0;
}
