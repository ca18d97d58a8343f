// The pilot's controls: keys, the start, thrust, the clock and the status.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/controls.h"

namespace sim {
namespace controls {

namespace {

// Thrust as the controls set it: to a thousandth of a m/s^2.
double Round(double value)
{
    // Thousandths keep repeated 0.1 steps from gathering binary error: 0.1 + 0.2 is stored as 0.3,
    // not 0.30000000000000004.
    return std::round(value * 1000) / 1000 + 0.0;  // + 0.0: no negative zero
}

// The format may take up to four doubles and nothing else; surplus arguments are ignored, and text
// past 255 characters is cut off.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0)
{
    char text[256];
    snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

}  // namespace

// ---- Keys ------------------------------------------------------------------------------

bool IsModeKey(char key)
{
    const char upper = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
    return upper == 'T' || upper == 'C' || upper == 'M' || upper == 'B' || (upper >= '1' && upper <= '8');
}

DWORD ModeKeyOf(char key, bool shift)
{
    const DWORD code = HostKeyOf(key);
    return code != 0 && (shift || IsModeKey(key)) ? code : 0;
}

// ---- The start ---------------------------------------------------------------------------

bool DemoStart(Host& host, VesselState& state, std::string& error)
{
    double target_lon = 0, target_lat = 0;
    if (!flight::DemoStartState(host, flight::DemoOptions(), state, target_lon, target_lat, error)) return false;
    Vessel probe;  // the gravity at the start, held by the vertical thrust
    probe.state = state;
    state.thrust_u = Round(flight::LocalGravity(host, probe));
    return true;
}

// ---- The controls --------------------------------------------------------------------------

Controls::Controls(Host& host) : host_(host), step_(flight::FlightOptions().step) {}

Controls::~Controls() {}

// The autopilot is bound to the vessel it was made for, so it goes before the display changes.
// Clearing the pending time keeps a leftover fraction of the last flight out of this one.
void Controls::Begin(int display_number)
{
    autopilot_.reset();
    display_number_ = display_number;
    time_ = pending_ = 0;
    paused_ = false;
}

Display* Controls::Screen()
{
    // Looked up by number at each call, so no display pointer is held between calls.
    return display_number_ != 0 ? host_.FindDisplay(display_number_) : nullptr;
}

Vessel* Controls::Pilot()
{
    Display* display = Screen();
    return display != nullptr ? display->vessel : nullptr;
}

void Controls::AddThrust(int forward_steps, int right_steps, int up_steps)
{
    Vessel* vessel = Pilot();
    if (vessel == nullptr) return;
    // Otherwise Advance would go on updating the autopilot before each step.
    SetAutopilot(false);
    const VesselState& s = vessel->state;
    const double heading = s.heading * Pi / 180;
    const double forward = forward_steps * ThrustStep, right = right_steps * ThrustStep;
    // Heading runs clockwise from north, so forward is (sin, cos) and right is (cos, -sin) in east
    // and north. At heading 90, a forward step adds 0.1 east and a right step takes 0.1 from
    // north.
    double east = s.thrust_e + forward * std::sin(heading) + right * std::cos(heading);
    double north = s.thrust_n + forward * std::cos(heading) - right * std::sin(heading);
    const double horizontal = std::hypot(east, north);
    // The limit holds for the length of the vector, and scaling both parts keeps its direction: 4
    // east and 4 north (5.66) become 3.54 each.
    if (horizontal > HorizontalThrustLimit) {
        east *= HorizontalThrustLimit / horizontal;
        north *= HorizontalThrustLimit / horizontal;
    }
    // Held to 0..12, so the vertical thrust never pushes down; a step up from 11.95 gives 12.
    const double vertical = std::max(0.0, std::min<double>(VerticalThrustLimit, s.thrust_u + up_steps * ThrustStep));
    Host::SetThrust(*vessel, Round(east), Round(vertical), Round(north));
}

void Controls::NoSideThrust()
{
    Vessel* vessel = Pilot();
    if (vessel == nullptr) return;
    SetAutopilot(false);
    Host::SetThrust(*vessel, 0, vessel->state.thrust_u, 0);
}

void Controls::Hover()
{
    Vessel* vessel = Pilot();
    if (vessel == nullptr) return;
    SetAutopilot(false);
    // Gravity is sampled once, here, and any vertical speed the vessel already has is not
    // cancelled.
    Host::SetThrust(*vessel, vessel->state.thrust_e, Round(flight::LocalGravity(host_, *vessel)),
                    vessel->state.thrust_n);
}

void Controls::SetAutopilot(bool on)
{
    Vessel* vessel = Pilot();
    if (on && vessel != nullptr) {
        // Switching on twice keeps the running autopilot and its state.
        if (!autopilot_) autopilot_.reset(new flight::Autopilot(host_, *vessel));
    } else {
        autopilot_.reset();
    }
}

void Controls::Advance(double seconds)
{
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (paused_ || !(seconds > 0)) return;
    pending_ += std::min(seconds, 0.25);
    // The tolerance lets a sum that rounding left just short of a step still count. With a step of
    // 0.1, 0.25 pending runs two steps and leaves 0.05.
    while (pending_ + 1e-9 >= step_) {
        pending_ -= step_;
        if (autopilot_) autopilot_->Update();
        host_.Step(step_);
        time_ += step_;
    }
}

std::string Controls::StatusLine()
{
    Vessel* vessel = Pilot();
    if (vessel == nullptr) return "no vessel";
    const VesselState& s = vessel->state;
    std::string line = Format("Alt %.1f m   VS %.2f m/s   HS %.2f m/s   t %.1f s", s.alt, s.vu,
                              std::hypot(s.ve, s.vn), time_);
    if (autopilot_) line += "   AUTOPILOT";
    if (paused_) line += "   PAUSED";
    return line;
}

std::string Controls::ThrustLine(Charset charset)
{
    Vessel* vessel = Pilot();
    if (vessel == nullptr) return "";
    const VesselState& s = vessel->state;
    const double heading = s.heading * Pi / 180;
    // The inverse of the rotation in AddThrust: at heading 90, 0.5 east reads as 0.5 forward and 0
    // right.
    const double forward = s.thrust_e * std::sin(heading) + s.thrust_n * std::cos(heading);
    const double right = s.thrust_e * std::cos(heading) - s.thrust_n * std::sin(heading);
    const char* const squared = charset == Charset::Utf8 ? "\xC2\xB2" : "\xB2";  // the superscript two
    // Rounding first clears the tiny residue of sin and cos, which could otherwise print as -0.00.
    return Format("Thrust up %.2f  fwd %.2f  right %.2f m/s", s.thrust_u, Round(forward), Round(right)) + squared +
           Format("   gravity %.2f", flight::LocalGravity(host_, *vessel));
}

}  // namespace controls
}  // namespace sim
