// The typed target: any bytes, with or without a target-table entry for the
// vessel. A refusal changes nothing; an accepted target lies on the body.
#include <math.h>

#include "fuzz/fuzz_world.h"
#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::World& world = fuzz::TheWorld();
    world.Reset();
    fuzz::Input input(data, size);
    // First byte: whether the vessel has a table entry, and an old target.
    const uint8_t setup = input.Byte();
    if (setup & 1) PutVesselTarget(world.instance->Vessel, 12.5, -7.25);
    if (setup & 2) {
        world.instance->TargetLon = -80.5;
        world.instance->TargetLat = 28.5;
    }
    std::string text = input.Rest();  // the host hands it over terminated

    VesselTarget targets_before[VesselTargetCount];
    memcpy(targets_before, VesselTargets, sizeof targets_before);
    MemoryPosition memory_before[MemoryPositionCount];
    memcpy(memory_before, MemoryPositions, sizeof memory_before);
    const double lon_before = world.instance->TargetLon, lat_before = world.instance->TargetLat;
    const std::string settings_before = world.SettingsBytes();

    const bool accepted = OnTargetEntry(nullptr, &text[0], world.instance);

    FUZZ_CHECK(memcmp(memory_before, MemoryPositions, sizeof memory_before) == 0);
    FUZZ_CHECK(world.SettingsBytes() == settings_before);
    if (accepted) {
        const double lon = world.instance->TargetLon, lat = world.instance->TargetLat;
        FUZZ_CHECK(fabs(lon) <= 180 && fabs(lat) <= 90);
        const VesselTarget* entry = FindVesselTarget(world.instance->Vessel);
        if (setup & 1) {
            FUZZ_CHECK(entry != nullptr && entry->lon == lon && entry->lat == lat);
        } else {
            FUZZ_CHECK(memcmp(targets_before, VesselTargets, sizeof targets_before) == 0);
        }
    } else {
        FUZZ_CHECK(memcmp(&lon_before, &world.instance->TargetLon, sizeof lon_before) == 0);
        FUZZ_CHECK(memcmp(&lat_before, &world.instance->TargetLat, sizeof lat_before) == 0);
        FUZZ_CHECK(memcmp(targets_before, VesselTargets, sizeof targets_before) == 0);
    }
    world.CheckHost();
    return 0;
}
