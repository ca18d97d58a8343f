// TarvikAutoland: a plug-in that lands a vessel on its Tarvik target with
// the vessel's own engines.
//
// It reads the target through Tarvik's access function (the context of the
// mode named "Tarvik"), and flies from the host's per-step callback
// opcPreStep: the hover engines hold the vertical, the attitude thrusters
// tilt the vessel for the horizontal. Phases: from the ground a vertical
// lift-off, approach at a safe height, braking, hover above the target,
// vertical descent, touchdown, engines off. Over terrain (the host's
// oapiSurfaceElevation) it keeps clear of the highest ground ahead within
// its stopping distance and holds its height over the target from the
// target's own ground; on ground steeper than it can stand on it lands on
// the nearest level spot and says where. Tilted past a limit it stops its
// engines rather than push the wrong way.
// What the craft can do (hover thrust, mass, each attitude axis's turning,
// the propellant its hover engines draw) is read from the host each step,
// and the loops are set from it: any craft with hover engines and attitude
// thrusters that can hold its weight is flown. It refuses to engage, or
// lets go, when it cannot land safely, and says why; it keeps the
// propellant to land from where it is, and lands there when the rest is
// spent; contact with the ground ends the flight in any phase. Every gain
// and threshold is in limits.h. Its display mode "Tarvik Autoland" (key K)
// shows the status and has the buttons ENG (key E) and OFF (key X).
//
// Plain and small: module-wide fixed tables and free functions, one class
// (the display), no exceptions, no allocation but the display instances.
#ifndef TARVIK_AUTOLAND_AUTOLAND_H
#define TARVIK_AUTOLAND_AUTOLAND_H

#include "host/host_api.h"

#define AUTOLAND_MODE_NAME "Tarvik Autoland"

enum AutolandPhase {
    PhaseOff,        // not engaged
    PhaseLiftoff,    // from the ground straight up to a safe height
    PhaseApproach,   // toward the target at a safe height
    PhaseBraking,    // slowing onto the target
    PhaseHover,      // holding above the target
    PhaseDescent,    // slow vertical descent
    PhaseTouchdown,  // on the ground: engines off
};

// Why the autoland refused to engage or let go; NoReason while it flies or
// after a landing.
enum AutolandReason {
    NoReason,
    ReasonNoTarvik,
    ReasonNoTarget,
    ReasonNoHoverEngines,
    ReasonNoAttitudeThrusters,
    ReasonHoverTooWeak,
    ReasonNoHoverPropellant,  // no propellant in the tanks the hover engines draw from
    ReasonTooLittlePropellant,
    ReasonNoHoverThrust,      // the host gives no thrust for the hover engines' level
    ReasonBeyondReach,
    ReasonNoLevelSpot,   // the target on a slope, no level ground near it
    ReasonGroundTooHigh, // the ground ahead needs more climbing than the propellant allows
    ReasonUpset,         // tilted past the limit in flight: engines off
    ReasonOtherBody,
    ReasonPilot,  // the pilot let go
    ReasonNoVessel,
};

// What the flight has to say beside its phase: it lands short of the target
// on its reserve, it cannot hold over the target, it met the ground hard,
// it lands beside a target on a slope.
enum AutolandNote {
    NoNote,
    NoteReserveLanding,
    NoteCannotHold,
    NoteHardContact,
    NoteSlopeLanding,
};

// What the autoland knows of one vessel, measured and commanded.
struct AutolandStatus {
    VESSEL* vessel;
    OBJHANDLE handle;
    OBJHANDLE body;  // the body it engaged over
    AutolandPhase phase;
    AutolandReason reason;
    AutolandNote note;
    bool landed_by_autoland;
    double target_lon, target_lat;   // degrees, Tarvik's
    // Where it lands, degrees: the target, or the level spot beside it; the
    // spot's ground (m above the mean radius) and slope (degrees); the
    // target's slope, and the spot's distance (m) and bearing from it.
    double spot_lon, spot_lat;
    double spot_ground, spot_slope;
    double spot_gradient_east, spot_gradient_north;  // m up per m
    double target_ground, target_slope, spot_offset, spot_offset_bearing;
    double distance, bearing;        // m, degrees, to where it lands
    double spot_for_lon, spot_for_lat;  // degrees: the target the spot was chosen for
    double ground_ahead;             // m, the highest ground ahead above the mean radius
    double liftoff_altitude;         // m above the mean radius its lowest point lifts off to
    double height;                   // m of the lowest touchdown point above the ground
    double vertical_speed, horizontal_speed;  // m/s
    double propellant;               // kg the hover engines can draw
    double reserve;                  // kg kept to land from where it is
    double commanded_hover;          // 0 to 1
    double commanded_tilt;           // degrees from vertical
    double commanded_descent;        // m/s, down positive
    double hover_time;               // s held steady above the target
    double phase_time;               // s in this phase
    double no_thrust_time;           // s the hover engines gave too little
    double tilt;                     // degrees of the vessel's y axis from the vertical
    double flight_time;              // s flown since engaged
    // At touchdown, the worse of its last two readings: m/s down (with the
    // fall from where the engines stopped) and across, degrees of tilt.
    double touchdown_vertical, touchdown_horizontal, touchdown_tilt;
};

// The text of a phase, a reason and a note, for the display.
const char* PhaseName(AutolandPhase phase);
const char* ReasonText(AutolandReason reason);
const char* NoteText(AutolandNote note);

// Engages the vessel's autoland: true when it flies, false with the reason
// in its status when it refused. LetGo ends it at once, engines off.
bool EngageAutoland(VESSEL* vessel);
void LetGoAutoland(VESSEL* vessel, AutolandReason reason);
// The vessel's status; its entry is made (off) on first asking; null when
// the table is full.
AutolandStatus* AutolandStatusOf(VESSEL* vessel);
// One step of every engaged vessel: simdt is the coming step, seconds.
void AutolandStep(double simdt);
// Every vessel off and forgotten (start of the module, and tests).
void ResetAutoland();

// The plug-in's start, stop and per-step callback, which its exports
// InitModule, ExitModule and opcPreStep call: start registers the display
// mode and returns its id.
int AutolandInit(HINSTANCE module);
void AutolandExit(HINSTANCE module);
void AutolandPreStep(double simt, double simdt, double mjd);

#endif
