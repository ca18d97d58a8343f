// The module-wide table of vessel targets, the ways a display's target is
// set, and the mode's context function.
#include <math.h>

#include "module/module.h"

VesselTarget* FindVesselTarget(const VESSEL* vessel)
{
    // A free entry does not end the scan: entries are identities only.
    for (int i = 0; i < VesselTargetCount; ++i) {
        if (VesselTargets[i].vessel == vessel) return &VesselTargets[i];
    }
    return nullptr;
}

void SetVesselTarget(InstanceTarget& display, double lon, double lat)
{
    display.TargetLon = lon;
    display.TargetLat = lat;
    VesselTarget* entry = FindVesselTarget(display.Vessel);
    if (entry == nullptr) return;
    entry->lon = lon;
    entry->lat = lat;
}

void PutVesselTarget(InstanceTarget& display, double lon, double lat)
{
    display.TargetLon = lon;
    display.TargetLat = lat;
    for (int i = 0; i < VesselTargetCount; ++i) {
        VesselTarget& entry = VesselTargets[i];
        if (entry.vessel == nullptr || entry.vessel == display.Vessel) {
            entry.vessel = display.Vessel;
            entry.lon = lon;
            entry.lat = lat;
            return;
        }
    }
}

void AdoptVesselTarget(InstanceTarget& display)
{
    for (int i = 0; i < VesselTargetCount; ++i) {
        VesselTarget& entry = VesselTargets[i];
        if (entry.vessel == nullptr) {
            entry.vessel = display.Vessel;
            entry.lon = display.TargetLon;
            entry.lat = display.TargetLat;
            return;
        }
        if (entry.vessel == display.Vessel) {
            display.TargetLon = entry.lon;
            display.TargetLat = entry.lat;
            return;
        }
    }
}

void TakeChangedTarget(InstanceTarget& display)
{
    if (TargetChanged != 1) return;
    const VesselTarget* entry = FindVesselTarget(display.Vessel);
    if (entry != nullptr) {
        display.TargetLon = entry->lon;
        display.TargetLat = entry->lat;
    }
    TargetChanged = 0;
}

int AccessVesselTarget(VESSEL* vessel, int set, double* lon, double* lat)
{
    // A null vessel would match the first free entry; it has no target.
    if (vessel == nullptr || lon == nullptr || lat == nullptr) return 0;
    VesselTarget* entry = FindVesselTarget(vessel);
    if (entry == nullptr) return 0;
    if (set == 0) {
        *lon = entry->lon;
        *lat = entry->lat;
    } else {
        // As a scenario's item is read: a value that is not finite is no
        // place and leaves its field as it was, and the latitude is taken
        // only after the longitude.
        if (isfinite(*lon)) {
            entry->lon = *lon;
            if (isfinite(*lat)) entry->lat = *lat;
        }
        TargetChanged = 1;
    }
    return 1;
}
