// The host behind the web page: the simulator's own host, world, autopilot
// and pilot's controls (controls/), run in the page, with the plug-in linked in (web/loader.cpp)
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
#include <cstdio>
#include <string>

#include "controls/controls.h"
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
const int DisplaySize = 512;  // the screen's side, in pixels
const int ButtonCount = 12;   // six a side

// The host's output, handed to the page a line at a time.
class PageOutput : public sim::LineSink {
public:
    void Line(const std::string& line) override { page_host_line(line.c_str()); }
};

struct Page {
    PageOutput out;
    sim::controls::Controls controls{sim::Host::Get()};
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

sim::controls::Controls& Controls() { return ThePage().controls; }
sim::Display* Screen() { return Controls().Screen(); }
sim::Vessel* Pilot() { return Controls().Pilot(); }

const char* Hand(const std::string& text)
{
    ThePage().text = text;
    return ThePage().text.c_str();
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
    host.SetSink(&page.out);
    if (host.Started() && !Run("stop")) return 0;
    page.controls.Begin(0);
    host.Reset();
    // The settings file lives as long as the page: a restart reads back what
    // the pilot stored, as a host's configuration folder keeps it.
    host.SetConfigFolder(ConfigFolder);
    host.SetModulePath(PluginFile);
    if (!Run("start")) return 0;

    sim::VesselState state;
    std::string error;
    if (!sim::controls::DemoStart(host, state, error)) {
        host.Error(error);
        return 0;
    }
    const std::string vessel = sim::flight::DemoVesselName;
    if (!Run("vessel " + vessel + " " + sim::VesselKeys(state))) return 0;
    if (!Run("open " + std::to_string(DisplaySize) + " " + std::to_string(DisplaySize) + " " + vessel)) return 0;
    sim::Display* display = host.CurrentDisplay();
    if (display == nullptr) return 0;
    page.controls.Begin(display->number);
    return 1;
}

// The end of a run: the displays closed and the plug-in unloaded.
EMSCRIPTEN_KEEPALIVE void page_end()
{
    Controls().Begin(0);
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

// Real seconds have passed: Controls::Advance, while the display's vessel
// is there.
EMSCRIPTEN_KEEPALIVE void page_advance(double seconds)
{
    if (Pilot() != nullptr) Controls().Advance(seconds);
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
    const sim::InputBox& box = TheHost().Box();
    return box.open ? box.serial : 0;
}

EMSCRIPTEN_KEEPALIVE const char* page_box_title()
{
    const sim::InputBox& box = TheHost().Box();
    return Hand(box.open ? box.title : "");
}

EMSCRIPTEN_KEEPALIVE int page_box_length()
{
    const sim::InputBox& box = TheHost().Box();
    return box.open ? box.length : 0;
}

// The frame's layout as JSON, for the page to place the screen and the
// buttons: {"width", "height", "screen": {"x", "y", "width", "height"},
// "button": {"width", "height", "labelHeight"}, "buttons": [[x, y], ...] (one
// per button, from 0), "events": the mouse events a button's command takes}.
EMSCRIPTEN_KEEPALIVE const char* page_frame()
{
    const sim::FrameLayout layout = sim::LayoutFrame(DisplaySize, DisplaySize);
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
    return Hand(std::string("vessel ") + sim::flight::DemoVesselName + " " +
                (vessel != nullptr ? sim::VesselKeys(vessel->state) : ""));
}

// The status lines, as UTF-8.
EMSCRIPTEN_KEEPALIVE const char* page_status() { return Hand(Controls().StatusLine()); }
EMSCRIPTEN_KEEPALIVE const char* page_thrust_line()
{
    return Hand(Controls().ThrustLine(sim::controls::Charset::Utf8));
}

EMSCRIPTEN_KEEPALIVE void page_set_paused(int paused) { Controls().SetPaused(paused != 0); }
EMSCRIPTEN_KEEPALIVE int page_paused() { return Controls().Paused() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void page_set_autopilot(int on) { Controls().SetAutopilot(on != 0); }
EMSCRIPTEN_KEEPALIVE int page_autopilot() { return Controls().Autopilot() ? 1 : 0; }

// Manual thrust, as the window's keys give it: Controls::AddThrust.
EMSCRIPTEN_KEEPALIVE void page_add_thrust(int forward_steps, int right_steps, int up_steps)
{
    Controls().AddThrust(forward_steps, right_steps, up_steps);
}

// No horizontal thrust (X), or vertical thrust equal to gravity (H).
EMSCRIPTEN_KEEPALIVE void page_no_side_thrust() { Controls().NoSideThrust(); }
EMSCRIPTEN_KEEPALIVE void page_hover() { Controls().Hover(); }

// The host key a press of the key carrying character (a letter or digit)
// hands to the mode, 0 when the press is the pilot's: controls::ModeKeyOf.
EMSCRIPTEN_KEEPALIVE int page_mode_key(int character, int shift)
{
    if (character <= 0 || character > 127) return 0;
    return static_cast<int>(sim::controls::ModeKeyOf(static_cast<char>(character), shift != 0));
}

// True once the host saw the module do something no host allows.
EMSCRIPTEN_KEEPALIVE int page_host_failed() { return TheHost().Failed() ? 1 : 0; }

}  // extern "C"
