// The host behind the web page: the simulator's own host, world and
// autopilot, run in the page, with the plug-in linked in (web/loader.cpp)
// and the display drawn on the page's canvas (web/canvas_surface.cpp).
//
// The page acts as a pilot at a host: every key, button and entry it passes
// on is a command of the simulator's scripts, run by the simulator's own
// command runner, so that what the page does and what the host prints can
// be replayed with tarvik-sim line for line. The page script calls the
// exported page_* functions below.
#include <emscripten.h>
#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "flight/flight.h"
#include "host/host_api.h"
#include "pictures/pictures.h"
#include "sim/sim.h"
#include "web/canvas_surface.h"

// Implemented by web/canvas.js: lines for the page's transcript.
extern "C" {
void page_host_line(const char* line);  // a line the host printed
void page_command_line(const char* line);  // a command the page ran
}

namespace {

const char* const ConfigFolder = "/config";  // the page's own, in memory
const char* const PluginFile = "TarvikMFD.dll";
const char* const VesselName = "Lander";
const int DisplaySize = 512;  // the screen's side, in pixels
const int ButtonCount = 12;   // six a side
const double Pi = 3.14159265358979323846;

// The window's thrust keys: a step per press and the limits, m/s^2.
const double ThrustStep = 0.1;
const double HorizontalThrustLimit = 5;
const double VerticalThrustLimit = 12;

// Whole lines of the host's output, handed to the page as they end.
class PageOutput : public std::streambuf {
protected:
    int overflow(int c) override
    {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (c == '\n') {
            page_host_line(line_.c_str());
            line_.clear();
        } else {
            line_ += static_cast<char>(c);
        }
        return c;
    }

private:
    std::string line_;
};

struct Page {
    PageOutput buffer;
    std::ostream out{&buffer};
    int display = 0;
    int size = DisplaySize;
    double time = 0, pending = 0;
    double step = sim::flight::FlightOptions().step;
    bool paused = false;
    std::unique_ptr<sim::flight::Autopilot> autopilot;
    std::string text;  // what the last page_* call that returns text gave out
};

Page& ThePage()
{
    static Page page;
    return page;
}

sim::Host& TheHost() { return sim::Host::Get(); }

bool Run(const std::string& line)
{
    page_command_line(line.c_str());
    return sim::RunCommand(TheHost(), line);
}

sim::Display* Screen()
{
    return ThePage().display != 0 ? TheHost().FindDisplay(ThePage().display) : nullptr;
}

sim::Vessel* Pilot()
{
    sim::Display* display = Screen();
    return display != nullptr ? display->vessel : nullptr;
}

double Round(double value)
{
    return std::round(value * 1000) / 1000 + 0.0;  // + 0.0: no negative zero
}

double Gravity(sim::Vessel& vessel)
{
    return sim::flight::Autopilot(TheHost(), vessel).Gravity();
}

const char* Hand(const std::string& text)
{
    ThePage().text = text;
    return ThePage().text.c_str();
}

std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0)
{
    char text[256];
    snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

}  // namespace

extern "C" {

// A fresh run: the plug-in loaded, the landing demo's vessel placed (a few
// kilometres from memory position 1 on the Moon, thrust holding it) and the
// display opened on it. 1 when all of it worked.
EMSCRIPTEN_KEEPALIVE int page_begin()
{
    Page& page = ThePage();
    sim::Host& host = TheHost();
    host.SetOutput(&page.out);
    if (host.Started() && !Run("stop")) return 0;
    page.autopilot.reset();
    page.display = 0;
    page.time = page.pending = 0;
    page.paused = false;
    host.Reset();
    // The settings file lives as long as the page: a restart reads back what
    // the pilot stored, as a host's configuration folder keeps it.
    host.SetConfigFolder(ConfigFolder);
    host.module_path = PluginFile;
    if (!Run("start")) return 0;

    sim::VesselState state;
    double target_lon = 0, target_lat = 0;
    std::string error;
    if (!sim::flight::DemoStartState(host, sim::flight::DemoOptions(), state, target_lon, target_lat, error)) {
        host.Error(error);
        return 0;
    }
    sim::Vessel probe;
    probe.state = state;
    state.thrust_u = Round(Gravity(probe));  // hover
    if (!Run(std::string("vessel ") + VesselName + " " + sim::VesselKeys(state))) return 0;
    if (!Run("open " + std::to_string(page.size) + " " + std::to_string(page.size) + " " + VesselName)) return 0;
    sim::Display* display = host.CurrentDisplay();
    if (display == nullptr) return 0;
    page.display = display->number;
    return 1;
}

// The end of a run: the displays closed and the plug-in unloaded.
EMSCRIPTEN_KEEPALIVE void page_end()
{
    ThePage().autopilot.reset();
    ThePage().display = 0;
    if (TheHost().Started()) Run("stop");
}

// The pilot's input, as a script command (key, button, cancel, ...).
EMSCRIPTEN_KEEPALIVE int page_command(const char* line)
{
    return Run(line) ? 1 : 0;
}

// Confirms the input box with the typed bytes (Windows-1252).
EMSCRIPTEN_KEEPALIVE int page_input(const char* bytes, int length)
{
    return Run("input " + sim::Quote(std::string(bytes, static_cast<size_t>(std::max(0, length))))) ? 1 : 0;
}

// Real seconds have passed: the world moves on in fixed steps, with the
// autopilot (when on) updated before each.
EMSCRIPTEN_KEEPALIVE void page_advance(double seconds)
{
    Page& page = ThePage();
    if (page.paused || !(seconds > 0) || Pilot() == nullptr) return;
    page.pending += std::min(seconds, 0.25);  // a stalled tab does not jump
    while (page.pending + 1e-9 >= page.step) {
        page.pending -= page.step;
        if (page.autopilot) page.autopilot->Update();
        TheHost().Step(page.step);
        page.time += page.step;
    }
}

// DrawDisplay on the canvas; its result, or -1 without a display.
EMSCRIPTEN_KEEPALIVE int page_draw()
{
    sim::Display* display = Screen();
    if (display == nullptr || display->instance == nullptr) return -1;
    web::CanvasSurface surface;
    return TheHost().Draw(*display, surface) ? 1 : 0;
}

// The button's label from the instance (bytes), or null.
EMSCRIPTEN_KEEPALIVE const char* page_label(int button)
{
    sim::Display* display = Screen();
    if (display == nullptr || display->instance == nullptr) return nullptr;
    return TheHost().ButtonLabel(*display, button);
}

// The input box: which opening it is (0 while none is open), its title and
// the length the module allows.
EMSCRIPTEN_KEEPALIVE int page_box_serial()
{
    const sim::InputBox& box = TheHost().box;
    return box.open ? box.serial : 0;
}

EMSCRIPTEN_KEEPALIVE const char* page_box_title()
{
    const sim::InputBox& box = TheHost().box;
    return Hand(box.open ? box.title : "");
}

EMSCRIPTEN_KEEPALIVE int page_box_length()
{
    const sim::InputBox& box = TheHost().box;
    return box.open ? box.length : 0;
}

// The frame's layout as JSON, for the page to place the screen and the
// buttons: {"width", "height", "screen": {"x", "y", "width", "height"},
// "button": {"width", "height", "labelHeight"}, "buttons": [[x, y], ...] (one
// per button, from 0), "events": the mouse events a button's command takes}.
EMSCRIPTEN_KEEPALIVE const char* page_frame()
{
    const sim::FrameLayout layout = sim::LayoutFrame(ThePage().size, ThePage().size);
    char head[512];
    snprintf(head, sizeof head,
             "{\"width\":%d,\"height\":%d,\"screen\":{\"x\":%d,\"y\":%d,\"width\":%d,\"height\":%d},"
             "\"button\":{\"width\":%d,\"height\":%d,\"labelHeight\":%d},"
             "\"events\":{\"leftDown\":%d,\"rightDown\":%d,\"leftUp\":%d,\"rightUp\":%d,\"leftHeld\":%d,"
             "\"rightHeld\":%d},\"buttons\":[",
             layout.width, layout.height, layout.screen_x, layout.screen_y, layout.screen_width, layout.screen_height,
             layout.button_width, layout.button_height, layout.label_height, PANEL_MOUSE_LBDOWN, PANEL_MOUSE_RBDOWN,
             PANEL_MOUSE_LBUP, PANEL_MOUSE_RBUP, PANEL_MOUSE_LBPRESSED, PANEL_MOUSE_RBPRESSED);
    std::string json = head;
    for (int button = 0; button < ButtonCount; ++button) {
        if (button > 0) json += ',';
        json += "[" + std::to_string(layout.ButtonX(button)) + "," + std::to_string(layout.ButtonY(button)) + "]";
    }
    return Hand(json + "]}");
}

// The script line that puts the pilot's vessel where it is now (vessel
// Lander body=... an=...), with no keys without one.
EMSCRIPTEN_KEEPALIVE const char* page_vessel_line()
{
    sim::Vessel* vessel = Pilot();
    return Hand(std::string("vessel ") + VesselName + " " + (vessel != nullptr ? sim::VesselKeys(vessel->state) : ""));
}

EMSCRIPTEN_KEEPALIVE const char* page_status()
{
    sim::Vessel* vessel = Pilot();
    if (vessel == nullptr) return Hand("no vessel");
    const sim::VesselState& s = vessel->state;
    std::string line = Format("Alt %.1f m   VS %.2f m/s   HS %.2f m/s   t %.1f s", s.alt, s.vu,
                              std::hypot(s.ve, s.vn), ThePage().time);
    if (ThePage().autopilot) line += "   AUTOPILOT";
    if (ThePage().paused) line += "   PAUSED";
    return Hand(line);
}

EMSCRIPTEN_KEEPALIVE const char* page_thrust_line()
{
    sim::Vessel* vessel = Pilot();
    if (vessel == nullptr) return Hand("");
    const sim::VesselState& s = vessel->state;
    const double heading = s.heading * Pi / 180;
    const double forward = s.thrust_e * std::sin(heading) + s.thrust_n * std::cos(heading);
    const double right = s.thrust_e * std::cos(heading) - s.thrust_n * std::sin(heading);
    return Hand(Format("Thrust up %.2f  fwd %.2f  right %.2f m/s\xC2\xB2   gravity %.2f", s.thrust_u, Round(forward),
                       Round(right), Gravity(*vessel)));
}

EMSCRIPTEN_KEEPALIVE void page_set_paused(int paused) { ThePage().paused = paused != 0; }
EMSCRIPTEN_KEEPALIVE int page_paused() { return ThePage().paused ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void page_set_autopilot(int on)
{
    sim::Vessel* vessel = Pilot();
    if (on != 0 && vessel != nullptr) {
        if (!ThePage().autopilot) ThePage().autopilot.reset(new sim::flight::Autopilot(TheHost(), *vessel));
    } else {
        ThePage().autopilot.reset();
    }
}

EMSCRIPTEN_KEEPALIVE int page_autopilot() { return ThePage().autopilot ? 1 : 0; }

// Manual thrust, as the window's keys give it: steps forward, right (the
// vessel's own directions on the level plane) and up, within the limits.
// Any manual thrust turns the autopilot off.
EMSCRIPTEN_KEEPALIVE void page_add_thrust(int forward_steps, int right_steps, int up_steps)
{
    sim::Vessel* vessel = Pilot();
    if (vessel == nullptr) return;
    page_set_autopilot(0);
    const sim::VesselState& s = vessel->state;
    const double heading = s.heading * Pi / 180;
    const double forward = forward_steps * ThrustStep, right = right_steps * ThrustStep;
    double east = s.thrust_e + forward * std::sin(heading) + right * std::cos(heading);
    double north = s.thrust_n + forward * std::cos(heading) - right * std::sin(heading);
    const double horizontal = std::hypot(east, north);
    if (horizontal > HorizontalThrustLimit) {
        east *= HorizontalThrustLimit / horizontal;
        north *= HorizontalThrustLimit / horizontal;
    }
    const double vertical = std::max(0.0, std::min(VerticalThrustLimit, s.thrust_u + up_steps * ThrustStep));
    sim::Host::SetThrust(*vessel, Round(east), Round(vertical), Round(north));
}

// No horizontal thrust (X), or vertical thrust equal to gravity (H).
EMSCRIPTEN_KEEPALIVE void page_no_side_thrust()
{
    sim::Vessel* vessel = Pilot();
    if (vessel == nullptr) return;
    page_set_autopilot(0);
    sim::Host::SetThrust(*vessel, 0, vessel->state.thrust_u, 0);
}

EMSCRIPTEN_KEEPALIVE void page_hover()
{
    sim::Vessel* vessel = Pilot();
    if (vessel == nullptr) return;
    page_set_autopilot(0);
    sim::Host::SetThrust(*vessel, vessel->state.thrust_e, Round(Gravity(*vessel)), vessel->state.thrust_n);
}

// True once the host saw the module do something no host allows.
EMSCRIPTEN_KEEPALIVE int page_host_failed() { return TheHost().Failed() ? 1 : 0; }

}  // extern "C"
