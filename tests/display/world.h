// The host world the display tests stand in, set through the host
// simulator: vessels in a known state, the cockpit mode and the Sun.
#ifndef TARVIK_TESTS_DISPLAY_WORLD_H
#define TARVIK_TESTS_DISPLAY_WORLD_H

#include "sim/sim.h"

// Degrees, metres and m/s; alt is the radar altitude.
using VesselState = sim::VesselState;

// A fresh world: no live vessels, the Sun present, cockpit mode 1.
inline void ResetWorld() { sim::Host::Get().Reset(); }

// Creates the vessel or changes its state; the VESSEL stays the same object.
inline VESSEL* PutVessel(const char* name, const VesselState& state)
{
    std::string error;
    sim::Vessel* vessel = sim::Host::Get().MakeVessel(name, error);
    if (vessel == nullptr) return nullptr;
    vessel->state = state;
    return vessel->object;
}

inline void DeleteVessel(const char* name) { sim::Host::Get().DeleteVessel(name); }
inline void SetCockpitMode(int mode) { sim::Host::Get().SetCockpitMode(mode); }
inline void SetSun(bool present) { sim::Host::Get().SetSun(present); }

#endif
