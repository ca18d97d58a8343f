// A display's scenario stream, any bytes: LoadState reads only the lines of
// its own block as the host hands them (a `;` comment and outer blanks
// dropped; the stream ends at END), stops at END_MFD, takes a LONLAT line's
// target into the instance and the vessel's table entry, and leaves all else
// alone.
#include <ctype.h>
#include <string.h>

#include <vector>

#include "fuzz/fuzz_world.h"

namespace {

bool SameNoCase(const std::string& text, const char* word)
{
    if (text.size() != strlen(word)) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (tolower(static_cast<unsigned char>(text[i])) != tolower(static_cast<unsigned char>(word[i]))) return false;
    }
    return true;
}

// A line as the host hands it over: up to its first zero byte, without its
// comment and the blanks and tabs at both ends.
std::string HandedOver(const std::string& line)
{
    std::string text = line.substr(0, line.find('\0'));
    text = text.substr(0, text.find(';'));
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether the block holds a line that begins with the key in any case: the
// block ends at END_MFD, the stream at END.
bool BlockHasTargetLine(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        const std::string text = HandedOver(line);
        if (SameNoCase(text, "END") || SameNoCase(text, "END_MFD")) return false;
        if (text.size() >= 6 && SameNoCase(text.substr(0, 6), "lonlat")) return true;
    }
    return false;
}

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
        fuzz::PutEntry(world.instance->Vessel, world.instance->TargetLon, world.instance->TargetLat);
    }
    std::vector<std::string> lines;
    std::istringstream rest(input.Rest());
    for (std::string line; std::getline(rest, line);) lines.push_back(line);
    const bool any_target_line = BlockHasTargetLine(lines);

    const fuzz::Snapshot before(world);

    world.host.LoadDisplayState(*world.display, lines);

    FUZZ_CHECK(before.MemoryKept());
    const double lon = world.instance->TargetLon, lat = world.instance->TargetLat;
    if (!any_target_line) {
        FUZZ_CHECK(before.InstanceTargetKept());
        FUZZ_CHECK(before.TargetTableKept());
    } else if (setup & 2) {
        // No room: the instance alone holds the target.
        FUZZ_CHECK(before.TargetTableKept());
    } else {
        const VesselTarget* entry = FindVesselTarget(world.instance->Vessel);
        FUZZ_CHECK(entry != nullptr && fuzz::SameBits(entry->lon, lon) && fuzz::SameBits(entry->lat, lat));
        for (int i = 0; i < VesselTargetCount; ++i) {
            if (&VesselTargets[i] != entry) FUZZ_CHECK(memcmp(&VesselTargets[i], &before.targets[i], sizeof(VesselTarget)) == 0);
        }
    }
    world.CheckHost();
    return 0;
}
