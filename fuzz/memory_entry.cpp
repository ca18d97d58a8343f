// The typed memory position: any bytes, into any pending slot, with the
// vessel somewhere or nowhere. A refusal changes nothing, the settings file
// included; an accepted entry stores a sound name and a position on the
// body, and touches no other slot and no target.
#include <math.h>

#include "fuzz/fuzz_world.h"
#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::World& world = fuzz::TheWorld();
    world.Reset();
    fuzz::Input input(data, size);
    // First byte: the pending slot (mostly 2 to 5, sometimes anything);
    // second: where the vessel is, for "current".
    const uint8_t slot_byte = input.Byte();
    PendingMemorySlot = (slot_byte & 0x80) ? static_cast<int8_t>(slot_byte << 1) : 2 + (slot_byte & 3);
    const uint8_t place = input.Byte();
    if (place & 1) world.vessel->state.body = "none";  // no position to take
    if (place & 2) {
        world.vessel->state.lon = input.Double();
        world.vessel->state.lat = input.Double();
    }
    if (place & 4) fuzz::PutEntry(world.instance->Vessel, 12.5, -7.25);
    std::string text = input.Rest();

    const fuzz::Snapshot before(world);
    const std::string settings_before = world.SettingsBytes();

    const bool accepted = OnMemoryEntry(nullptr, &text[0], world.instance);

    FUZZ_CHECK(before.TargetTableKept());
    FUZZ_CHECK(before.InstanceTargetKept());
    const int slot = PendingMemorySlot - 2;
    for (int i = 0; i < MemoryPositionCount; ++i) {
        const MemoryPosition& memory = MemoryPositions[i];
        FUZZ_CHECK(fuzz::NameFieldSound(memory));
        if (accepted && i == slot) {
            const size_t length = strlen(memory.name);
            FUZZ_CHECK(length >= 2 && length <= MemoryNameLength);
            FUZZ_CHECK(fabs(memory.lon) <= 180 && fabs(memory.lat) <= 90);
        } else {
            FUZZ_CHECK(memcmp(&before.memory[i], &memory, sizeof memory) == 0);
        }
    }
    if (accepted) {
        FUZZ_CHECK(world.display->invalidate_display == before.invalidations + 1);
        // The file was written anew and gives the positions back (unless a
        // name holds a line break, which the host's item lines cannot keep).
        const fuzz::Snapshot stored(world);
        bool one_line_names = true;
        for (const MemoryPosition& memory : stored.memory) one_line_names = one_line_names && !strchr(memory.name, '\n');
        FUZZ_CHECK(LoadSettings(MemoryPositions, DontWarnLowRes) == 1);
        for (int i = 0; i < MemoryPositionCount && one_line_names; ++i) {
            FUZZ_CHECK(fabs(MemoryPositions[i].lon - stored.memory[i].lon) <= 1e-7);
            FUZZ_CHECK(fabs(MemoryPositions[i].lat - stored.memory[i].lat) <= 1e-7);
        }
    } else {
        FUZZ_CHECK(world.display->invalidate_display == before.invalidations);
        FUZZ_CHECK(world.SettingsBytes() == settings_before);
    }
    world.CheckHost();
    return 0;
}
