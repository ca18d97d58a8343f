// The pilot's controls, as the window and the web page give them.
//
// Controls flies the vessel of one display: manual thrust in steps within
// limits, no side thrust, hover, the autopilot on and off, pause, the
// fixed-step clock that moves the world on, and the two status lines. Which
// keys go to the mode rather than to the flight is here too, for the window
// and the page alike; the host numbers the keys (sim::HostKeyOf).
#ifndef TARVIK_CONTROLS_CONTROLS_H
#define TARVIK_CONTROLS_CONTROLS_H

#include <memory>
#include <string>

#include "flight/flight.h"
#include "host/host_api.h"
#include "sim/sim.h"

namespace sim {
namespace controls {

// ---- Keys ------------------------------------------------------------------------------

// True for the keys that reach the mode without Shift: T, C, M, B, 1 to 8.
bool IsModeKey(char key);
// The host key a press hands to the mode: a key with a host code (HostKeyOf),
// with Shift
// held or a mode key; 0 when the press is the pilot's (or no key's at all).
DWORD ModeKeyOf(char key, bool shift);

// ---- The start ---------------------------------------------------------------------------

// Where a pilot starts: the landing demo's start (on the Moon, 3 km from
// memory position 1 as the settings file holds it, at bearing 250, 600 m
// up, nose toward it, moving and sinking), with the vertical thrust holding
// the vertical speed (hover). For the vessel flight::DemoVesselName. False
// with a reason when the demo's start cannot be read.
bool DemoStart(Host& host, VesselState& state, std::string& error);

// ---- The controls --------------------------------------------------------------------------

// The text of the status lines: the module's 8-bit text (Windows-1252), as
// the raster surface draws it, or UTF-8.
enum class Charset { Windows1252, Utf8 };

class Controls {
public:
    enum { HorizontalThrustLimit = 5, VerticalThrustLimit = 12 };  // m/s^2
    static constexpr double ThrustStep = 0.1;                        // m/s^2 a key press

    explicit Controls(Host& host);
    ~Controls();
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    // Flies the vessel of display number (0: none) from time 0, running,
    // with the autopilot off.
    void Begin(int display_number);
    Display* Screen();  // the display flown, null for none
    Vessel* Pilot();    // its vessel

    // Thrust steps forward, right (the vessel's own directions on the level
    // plane) and up, within the limits. Any manual thrust turns the
    // autopilot off, as do NoSideThrust and Hover.
    void AddThrust(int forward_steps, int right_steps, int up_steps);
    void NoSideThrust();
    // Vertical thrust equal to the gravity at the vessel.
    void Hover();
    void SetAutopilot(bool on);
    bool Autopilot() const { return autopilot_ != nullptr; }
    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }

    // Real seconds have passed: the world moves on in fixed steps (none while
    // paused), the autopilot (when on) updated before each. Steps left over
    // wait for the next call; a long stall counts as a quarter second.
    void Advance(double seconds);
    double Time() const { return time_; }
    double Step() const { return step_; }

    // Altitude, speeds and time, with AUTOPILOT and PAUSED when they are on.
    std::string StatusLine();
    // Thrust up, forward and right, and the gravity at the vessel.
    std::string ThrustLine(Charset charset);

private:
    Host& host_;
    int display_number_ = 0;
    double step_;
    double time_ = 0, pending_ = 0;
    bool paused_ = false;
    std::unique_ptr<flight::Autopilot> autopilot_;
};

}  // namespace controls
}  // namespace sim

#endif
