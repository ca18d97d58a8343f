// A display's saved lines, any bytes: LoadState reads only what the host
// hands it (lines of at most 255 bytes), takes a LONLAT line's target into
// the instance and the vessel's table entry, and leaves all else alone.
#include <ctype.h>

#include <vector>

#include "fuzz/fuzz_world.h"

namespace {

// What the host hands over as a line: up to its first zero byte, at most
// 255 bytes. Matches when it begins with the key in any case.
bool TargetLine(const std::string& line)
{
    const char* key = "lonlat";
    for (size_t i = 0; i < 6; ++i) {
        if (i >= line.size() || i >= sim::ItemValueLimit || line[i] == '\0') return false;
        if (tolower(static_cast<unsigned char>(line[i])) != key[i]) return false;
    }
    return true;
}

// Bit for bit, so that a stored NaN compares equal to itself.
bool Same(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::World& world = fuzz::TheWorld();
    world.Reset();
    fuzz::Input input(data, size);
    // First byte: an adopted target, a table entry of the vessel, or a table
    // full of other vessels' entries.
    const uint8_t setup = input.Byte();
    static VESSEL* const others = reinterpret_cast<VESSEL*>(new char[VesselTargetCount]);
    if (setup & 1) {
        world.instance->TargetLon = 10;
        world.instance->TargetLat = 20;
    }
    if (setup & 2) {
        for (int i = 0; i < VesselTargetCount; ++i) VesselTargets[i] = {others + i, 1.0 * i, -1.0 * i};
    } else if (setup & 4) {
        PutVesselTarget(world.instance->Vessel, world.instance->TargetLon, world.instance->TargetLat);
    }
    std::vector<std::string> lines;
    std::istringstream rest(input.Rest());
    bool any_target_line = false;
    for (std::string line; std::getline(rest, line);) {
        lines.push_back(line);
        any_target_line = any_target_line || TargetLine(line);
    }

    VesselTarget targets_before[VesselTargetCount];
    memcpy(targets_before, VesselTargets, sizeof targets_before);
    MemoryPosition memory_before[MemoryPositionCount];
    memcpy(memory_before, MemoryPositions, sizeof memory_before);
    const double lon_before = world.instance->TargetLon, lat_before = world.instance->TargetLat;

    world.host.LoadDisplayState(*world.display, lines);

    FUZZ_CHECK(memcmp(memory_before, MemoryPositions, sizeof memory_before) == 0);
    const double lon = world.instance->TargetLon, lat = world.instance->TargetLat;
    if (!any_target_line) {
        FUZZ_CHECK(Same(lon, lon_before) && Same(lat, lat_before));
        FUZZ_CHECK(memcmp(targets_before, VesselTargets, sizeof targets_before) == 0);
    } else if (setup & 2) {
        // No room: the instance alone holds the target.
        FUZZ_CHECK(memcmp(targets_before, VesselTargets, sizeof targets_before) == 0);
    } else {
        const VesselTarget* entry = FindVesselTarget(world.instance->Vessel);
        FUZZ_CHECK(entry != nullptr && Same(entry->lon, lon) && Same(entry->lat, lat));
        for (int i = 0; i < VesselTargetCount; ++i) {
            if (&VesselTargets[i] != entry) FUZZ_CHECK(memcmp(&VesselTargets[i], &targets_before[i], sizeof(VesselTarget)) == 0);
        }
    }
    world.CheckHost();
    return 0;
}
