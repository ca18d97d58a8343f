// Flights in the host simulator: an autopilot that lands a vessel on its
// Tarvik target, the fixed-step flight loop around it, and the built-in
// landing demo with its pictures (frames, animation, plot, summary).
//
// The autopilot is an add-on like any other in the host's process: it finds
// the vessel's target through the mode's context function (the host's
// record of the mode named "Tarvik"), it measures the vessel with the host's
// own VESSEL and object queries, and it commands thrust accelerations
// through the world (Host::SetThrust), a thrust only this simulator has: it
// flies the window's and the web page's vessel, which move by such thrust.
// It never looks inside the module. The demo is flown by TarvikAutoland
// instead, on the lander's own engines as in the real hosts.
#ifndef TARVIK_FLIGHT_FLIGHT_H
#define TARVIK_FLIGHT_FLIGHT_H

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "host/host_api.h"
#include "sim/sim.h"

namespace sim {
namespace flight {

// ---- Target access, as another add-on reaches it ------------------------------

// The vessel's target in degrees through the mode's context. False when no
// mode "Tarvik" is registered, it has no context, the vessel is unknown to
// the mode, or the vessel has no target yet (9999).
bool ReadTarget(VESSEL* vessel, double& lon, double& lat);
// Sets the vessel's target through the context; false when the mode is
// missing or the vessel is unknown to it.
bool SetTarget(VESSEL* vessel, double lon, double lat);

// ---- Surface geometry (degrees in, metres out) ----------------------------------

// Great-circle distance between two surface points on a sphere (the host
// simulator's).
using ::sim::SurfaceDistance;
// Initial bearing from point 1 to point 2, degrees 0 to 360 (0 north, 90 east).
double SurfaceBearing(double lon1, double lat1, double lon2, double lat2);
// The point distance metres from (lon, lat) along the bearing (degrees).
void SurfaceDestination(double lon, double lat, double distance, double bearing, double radius, double& to_lon,
                        double& to_lat);

// The gravity the vessel feels at its altitude, as the host's flight applies
// it, m/s^2 (0 with no body).
double LocalGravity(const Host& host, const Vessel& vessel);

// ---- Guidance ---------------------------------------------------------------------

// Gains and limits of the guidance law; speeds in m/s, accelerations in m/s^2.
struct GuidanceLimits {
    // Horizontal: the wanted velocity points at the target with the speed
    // min(max_speed, position_gain * d, sqrt(2 * braking * d)); thrust turns
    // the velocity toward it with velocity_gain, at most max_accel.
    double max_horizontal_speed = 60;
    double position_gain = 0.4;   // 1/s
    double braking = 1.0;         // planned deceleration, below max_horizontal_accel
    double velocity_gain = 0.8;   // 1/s
    double max_horizontal_accel = 2.0;
    // Vertical: descend at descent_gain * sqrt(altitude), at most
    // max_descent_speed, braking (descent_braking) onto caution_speed for
    // the last caution_altitude metres, and never slower than
    // touchdown_speed; but slow down on reaching the cone altitude =
    // cone_slope * (distance - cone_radius) and hold height below it: a
    // vessel far from the target flies level until the cone comes down to
    // it, so it reaches the ground only within cone_radius. The caution
    // speed keeps the display's vertical-speed bar out of the red.
    double descent_gain = 0.8;  // m^0.5/s
    double max_descent_speed = 15;
    double caution_altitude = 200;
    double caution_speed = 2.8;
    double descent_braking = 0.5;
    double touchdown_speed = 0.3;
    double cone_slope = 0.5;
    double cone_radius = 0.8;  // m
    double cone_gain = 0.5;    // 1/s: how fast the descent eases onto the cone
    double vertical_gain = 2.0;  // 1/s
    double max_vertical_margin = 5.0;  // thrust up to gravity plus this
};

// What the autopilot measures in one update.
struct Observation {
    bool has_target = false;
    double target_lon = 0, target_lat = 0;  // degrees
    double lon = 0, lat = 0;                // degrees
    double radius = 0;                      // the body's, m
    double altitude = 0;                    // radar altitude, m
    double east = 0, up = 0, north = 0;     // ground-relative velocity, m/s
    // Target minus vessel on the local level plane, metres; zero without a target.
    double east_error = 0, north_error = 0;
    double distance = 0;  // great-circle distance to the target, m
};

struct Thrust {
    double east = 0, up = 0, north = 0;  // acceleration, m/s^2
};

// What the vessel's own host queries and its target through the context
// tell: position, radar altitude, ground-relative velocity and the target.
Observation Observe(VESSEL* vessel);

// The guidance law for one observation under gravity g (m/s^2). Without a
// target the vessel hovers: horizontal and vertical speed brought to zero.
Thrust Guide(const Observation& seen, double gravity, const GuidanceLimits& limits);
// About how long the guidance law takes from here to touchdown, seconds (for
// progress shown to people, not for control); -1 without a target.
double TimeToLand(const Observation& seen, const GuidanceLimits& limits);

class Autopilot {
public:
    Autopilot(Host& host, Vessel& vessel, const GuidanceLimits& limits = GuidanceLimits());
    // Measures the vessel through the host's queries and reads its target.
    Observation Observe() const;
    // Observe, Guide, and command the thrust; returns what it measured.
    Observation Update();
    // LocalGravity of the vessel.
    double Gravity() const;
    const Thrust& Commanded() const { return thrust_; }
    const GuidanceLimits& Limits() const { return limits_; }

private:
    Host& host_;
    Vessel& vessel_;
    GuidanceLimits limits_;
    Thrust thrust_;
};

// ---- The flight loop ---------------------------------------------------------------

struct FlightOptions {
    double step = 0.05;      // s, fixed
    double max_time = 900;   // s: a flight that has not landed by then fails
};

struct Touchdown {
    bool landed = false;
    double time = 0;  // s since the flight began
    double lon = 0, lat = 0;
    // The velocity with which the vessel met the ground (the host zeroes it
    // on contact), m/s; vertical negative downward.
    double vertical_speed = 0, horizontal_speed = 0;
    double distance = 0;  // from the target read after touchdown, m (-1 without one)
};

// Called after each step with the time flown; returns false to stop early.
typedef std::function<bool(double time)> StepObserver;

// Flies the vessel with the autopilot at a fixed step until the vessel
// touches the ground (altitude 0 after having flown) or max_time passes. The
// autopilot is updated before each step, then the world steps, then the
// observer (if any) runs, after the touchdown step too. The flight's clock
// starts at time_begin.
Touchdown Fly(Host& host, Vessel& vessel, Autopilot& autopilot, const FlightOptions& options,
              const StepObserver& observer = StepObserver(), double time_begin = 0);

// ---- The landing demo --------------------------------------------------------------
//
// A fresh host (a fresh configuration folder), the module and TarvikAutoland
// started, a vessel "Lander" placed with the engines of the real hosts'
// TarvikLander, a display of the mode and one of the autoland's opened for
// it. The first frame shows the welcome page; at 1 s the pilot presses M
// (the memory page) and at 2 s the GET button of slot 1, or with a given
// target T and then types it; at 3 s E on the autoland's display engages
// it, which lands the vessel on its own engines from the host's steps.
// Frames of Tarvik's display are taken every interval of simulated time, at
// each key press and at touchdown. The output folder then holds:
//   frames/frame-NNNN.png   the display in its frame (unless keep_frames is off)
//   landing.webp            the frames as an animation
//   plot.png                altitude, vertical speed and distance against time
//   first-frame.trace, last-frame.trace   those frames' draws on the trace surface
//   summary.txt             FormatSummary

// The demo's vessel, and the one a pilot flies from the demo's start.
const char* const DemoVesselName = "Lander";

// The demo's lander on a body: the configuration keys of the real hosts'
// TarvikLander (host/world/Config/Vessels/TarvikLander.cfg), whose hover
// thrust lifts it at 1.73 times its weight on the Moon; on another body the
// hover thrust and the exhaust velocity grow with the gravity there, so
// that it flies and burns as on the Moon.
CraftConfig DemoLander(const Body& body);

struct DemoOptions {
    std::string out_dir = "demo-output";
    int size = 512;  // display width and height, pixels
    std::string body = "Moon";
    // The target: typed into the display (key T) when given, else memory
    // slot 1 taken with its GET button.
    bool target_given = false;
    double target_lon = 0, target_lat = 0;
    // The start: a position, or distance (m) and bearing (degrees) from the
    // target with an altitude.
    bool start_given = false;
    double start_lon = 0, start_lat = 0;
    double start_distance = 3000, start_bearing = 250, start_altitude = 600;
    double start_east = 12, start_up = -5, start_north = 28;  // m/s
    double interval = 0.5;  // simulated seconds between frames
    double fps = 15;        // frames per second of the animation
    bool keep_frames = true;  // PNG frames in frames/
    int animation_quality = 70;  // WebP, 0 to 100
    bool animation_lossless = false;
    double hold = 2.0;  // s the animation rests on the last frame
    // Steps of a host at 50 frames a second: the autoland stops its engines
    // centimetres above the ground, and a longer step would add its fall.
    FlightOptions flight{0.02, 900};
    // Loads the module into the host (the program loads the plug-in, tests
    // a linked one); false with a reason.
    std::function<bool(Host& host, std::string& error)> start_module;
    // Then the autoland beside it, the same way.
    std::function<bool(Host& host, std::string& error)> start_autoland;
    // Where the progress goes (null: nowhere); a bar when it is a terminal.
    std::ostream* progress = nullptr;
    bool progress_bar = false;
};

struct DemoSummary {
    std::string body;
    double target_lon = 0, target_lat = 0;
    double start_lon = 0, start_lat = 0, start_altitude = 0, start_distance = 0;
    Touchdown touchdown;
    int frames = 0;
    double interval = 0;
    int size = 0;
    bool target_typed = false;  // typed into the display, not memory slot 1
    // The pages the frames showed, in order, each once per run of frames:
    // "welcome", "memory", "landing", "warning" or "other".
    std::vector<std::string> pages;
    bool on_target_last = false;  // the last frame's draw showed "ON TARGET"
    // The autoland's page after E was pressed, and at the end: its phase
    // ("APPROACH", ..., "TOUCHDOWN", "OFF") and the reason it gave, if any.
    std::string autoland_engaged, autoland_phase, autoland_reason;
    double propellant_used = 0;  // kg
    std::vector<std::string> files;  // what the output folder holds, relative to it
    std::vector<std::string> host_errors;  // faults the host saw during the demo
    double wall_seconds = 0;
};

// The demo's vessel at its start, nose toward the target: from the options,
// and memory slot 1 as the started module wrote it into the configuration
// folder unless a target is given. False with a reason when the body is
// unknown or slot 1 cannot be read.
bool DemoStartState(Host& host, const DemoOptions& options, VesselState& state, double& target_lon,
                    double& target_lat, std::string& error);

// Flies the demo and writes its output folder. False with a reason when the
// demo could not run or its files could not be written; a flight that does
// not end on target still returns true (the summary tells).
bool RunDemo(Host& host, const DemoOptions& options, DemoSummary& summary, std::string& error);
// The summary as summary.txt holds it.
std::string FormatSummary(const DemoSummary& summary);

}  // namespace flight
}  // namespace sim

#endif
