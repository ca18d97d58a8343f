// The module-wide table of vessel targets and the mode's context function.
#include <math.h>

#include "display/display.h"
#include "module/module.h"

VesselTarget VesselTargets[VesselTargetCount];
int TargetChanged = 0;

VesselTarget* FindVesselTarget(const VESSEL* vessel)
{
    // A free entry does not end the scan: entries are identities only.
    for (int i = 0; i < VesselTargetCount; ++i) {
        if (VesselTargets[i].vessel == vessel) return &VesselTargets[i];
    }
    return nullptr;
}

void SetVesselTarget(VESSEL* vessel, double lon, double lat)
{
    VesselTarget* entry = FindVesselTarget(vessel);
    if (entry == nullptr) return;
    entry->lon = lon;
    entry->lat = lat;
}

void PutVesselTarget(VESSEL* vessel, double lon, double lat)
{
    for (int i = 0; i < VesselTargetCount; ++i) {
        VesselTarget& entry = VesselTargets[i];
        if (entry.vessel == nullptr || entry.vessel == vessel) {
            entry.vessel = vessel;
            entry.lon = lon;
            entry.lat = lat;
            return;
        }
    }
}

void AdoptVesselTarget(MFDTarvik* instance)
{
    for (int i = 0; i < VesselTargetCount; ++i) {
        VesselTarget& entry = VesselTargets[i];
        if (entry.vessel == nullptr) {
            entry.vessel = instance->Vessel;
            entry.lon = instance->TargetLon;
            entry.lat = instance->TargetLat;
            return;
        }
        if (entry.vessel == instance->Vessel) {
            instance->TargetLon = entry.lon;
            instance->TargetLat = entry.lat;
            return;
        }
    }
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
