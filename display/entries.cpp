// What a display does with what it is given to read: the input box's typed
// target and memory position, and its scenario item. text/ and storage/ read
// them; here they are stored.
#include <string.h>

#include "display/display.h"
#include "geometry/geometry.h"
#include "text/text.h"

namespace {

// An instance made without a vessel takes no entry: its vessel pointer
// would match the target table's free entries.
MFDTarvik* LiveInstance(void* user_data)
{
    MFDTarvik* instance = static_cast<MFDTarvik*>(user_data);
    if (instance == nullptr || instance->Vessel == nullptr) return nullptr;
    return instance;
}

// The host's box stays open when the display that opened it closes or
// changes mode, and Enter then still calls the handler with that instance's
// address. Such an entry is let go: nothing is read or stored, and true
// closes the box.
bool BoxOutlivedItsInstance(void* user_data)
{
    return user_data != nullptr && !IsLiveInstance(user_data);
}

}  // namespace

bool OnTargetEntry(void*, char* text, void* user_data)
{
    if (BoxOutlivedItsInstance(user_data)) return true;
    const TargetEntry entry = ReadTargetEntry(text);
    MFDTarvik* instance = LiveInstance(user_data);
    if (instance == nullptr || entry.refusal != EntryRead) return false;
    SetVesselTarget(*instance, entry.lon, entry.lat);
    // No redraw asked: the host redraws the display anyway.
    return true;
}

bool OnMemoryEntry(void*, char* text, void* user_data)
{
    if (BoxOutlivedItsInstance(user_data)) return true;
    MemoryEntry entry = ReadMemoryEntry(text);
    MFDTarvik* instance = LiveInstance(user_data);
    if (instance == nullptr || entry.refusal == EntryTooShortOrLong) return false;
    if (entry.at_current_position) {
        // The craft is asked before the name is judged, whatever the name.
        double lon_rad = 0, lat_rad = 0, radius = 0;
        if (instance->Vessel->GetEquPos(lon_rad, lat_rad, radius) == nullptr) return false;
        entry.lon = lon_rad * DegreesPerRadian;
        entry.lat = lat_rad * DegreesPerRadian;
        if (entry.refusal == EntryRead && !IsEnterablePosition(entry.lon, entry.lat)) entry.refusal = EntryOutOfRange;
    }
    if (entry.refusal != EntryRead) return false;

    // Keys 1 to 4 (codes 2 to 5) name memory slots 1 to 4.
    if (PendingMemorySlot >= 2 && PendingMemorySlot <= 5) {
        MemoryPosition& slot = MemoryPositions[PendingMemorySlot - 2];
        // Zero-padded to the name's 16 characters and terminator: the rest
        // of the field stays zero.
        memset(slot.name, 0, MemoryNameLength + 1);
        memcpy(slot.name, entry.name, BoundedLength(entry.name, MemoryNameLength));
        slot.lon = entry.lon;
        slot.lat = entry.lat;
    }
    SaveSettings(MemoryPositions, DontWarnLowRes);
    instance->InvalidateDisplay();
    return true;
}

void MFDTarvik::SaveState(FILEHANDLE scenario)
{
    WriteTargetItem(scenario, TargetLon, TargetLat);
}

void MFDTarvik::LoadState(FILEHANDLE scenario)
{
    if (Vessel == nullptr) return;  // inert instance
    // Each item read stores the instance's target in the vessel's entry,
    // whether its numbers were read or not; the last one decides.
    double lon = TargetLon, lat = TargetLat;
    while (ReadTargetItem(scenario, lon, lat)) PutVesselTarget(*this, lon, lat);
}
