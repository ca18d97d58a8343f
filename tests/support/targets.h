// A vessel's entry in the target table set without a display of the test's:
// a stand-in instance of that vessel takes the target, as a display would.
#ifndef TARVIK_TESTS_SUPPORT_TARGETS_H
#define TARVIK_TESTS_SUPPORT_TARGETS_H

#include "module/module.h"

namespace testing_support {

// As the current-position key or a scenario's item: claims an entry.
inline void PutEntry(VESSEL* vessel, double lon, double lat)
{
    InstanceTarget stand_in;
    stand_in.Vessel = vessel;
    PutVesselTarget(stand_in, lon, lat);
}

// As a typed target: changes an entry the vessel has, claims none.
inline void SetEntry(VESSEL* vessel, double lon, double lat)
{
    InstanceTarget stand_in;
    stand_in.Vessel = vessel;
    SetVesselTarget(stand_in, lon, lat);
}

}  // namespace testing_support

#endif
