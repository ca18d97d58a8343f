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
    if (setup & 1) fuzz::PutEntry(world.instance->Vessel, 12.5, -7.25);
    if (setup & 2) {
        world.instance->TargetLon = -80.5;
        world.instance->TargetLat = 28.5;
    }
    std::string text = input.Rest();  // the host hands it over terminated

    const fuzz::Snapshot before(world);
    const std::string settings_before = world.SettingsBytes();

    const bool accepted = OnTargetEntry(nullptr, &text[0], world.instance);

    FUZZ_CHECK(before.MemoryKept());
    FUZZ_CHECK(world.SettingsBytes() == settings_before);
    if (accepted) {
        const double lon = world.instance->TargetLon, lat = world.instance->TargetLat;
        FUZZ_CHECK(fabs(lon) <= 180 && fabs(lat) <= 90);
        const VesselTarget* entry = FindVesselTarget(world.instance->Vessel);
        if (setup & 1) {
            FUZZ_CHECK(entry != nullptr && entry->lon == lon && entry->lat == lat);
        } else {
            FUZZ_CHECK(before.TargetTableKept());
        }
    } else {
        FUZZ_CHECK(before.InstanceTargetKept());
        FUZZ_CHECK(before.TargetTableKept());
    }
    world.CheckHost();
    return 0;
}
