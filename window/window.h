// The interactive window: a pilot flies a landing with the display.
//
// The window shows one display in its frame (the raster surface's framed
// picture), with the twelve buttons clickable, the host's input box drawn
// over the screen when the mode opens one, and two lines of flight status
// and keys below the frame. The world and physics are the host's, started as
// the landing demo starts (a vessel near the first memory position, on the
// Moon), or from a saved scenario.
//
// Cockpit holds everything but the SDL window itself: it takes SDL events,
// hands them to the mode or to the pilot's controls (controls/, which step
// the world at a fixed step), and paints the window's picture on a raster
// surface. RunWindow puts that picture on the screen.
//
// Keys (while no input box is open):
//   T, C, M, B, 1 to 8      the mode's keys (Host::PressKey)
//   Shift + letter or digit  that key to the mode, as the host's display keys
//   W / Up, S / Down         vertical thrust up, down
//   I, K, J, L (keypad 8, 2, 4, 6)  horizontal thrust forward, back, left, right
//   X (keypad 5)             no horizontal thrust
//   H                        hover: vertical thrust equal to gravity
//   A                        autopilot on or off (any thrust key turns it off)
//   P, Space                 pause
//   F5, Ctrl+S               save a scenario (its name goes to standard output)
//   F12                      save a screenshot
//   Esc                      quit
// While the box is open, typed text goes into it: Backspace deletes, Enter
// confirms (Host::ConfirmInput), Esc cancels, Ctrl+V pastes.
#ifndef TARVIK_WINDOW_WINDOW_H
#define TARVIK_WINDOW_WINDOW_H

#include <SDL.h>

#include <memory>
#include <string>

#include "controls/controls.h"
#include "host/host_api.h"
#include "pictures/pictures.h"
#include "sim/sim.h"

namespace sim {
namespace window {

// ---- Pieces without state -------------------------------------------------------

// The letter (upper case) or digit a key of the main rows carries, 0 for
// any other key.
char KeyCharacter(SDL_Scancode scancode);
// The button (0 to 11) under a point of the framed picture, -1 for none.
int ButtonAt(const FrameLayout& layout, int x, int y);
// The title split into lines of at most width characters, at blanks where
// it can be.
std::vector<std::string> WrapText(const std::string& text, size_t width);

// ---- The cockpit -------------------------------------------------------------------

class Cockpit {
public:
    explicit Cockpit(Host& host);
    ~Cockpit();
    Cockpit(const Cockpit&) = delete;
    Cockpit& operator=(const Cockpit&) = delete;

    // With the module started: the demo's world (controls::DemoStart) with a
    // display of side size open on its vessel, or the world of a scenario file (the display shown
    // is the current one after the load; a scenario without displays gets
    // one on its first vessel). False with a reason.
    bool Begin(const std::string& scenario, int size, std::string& error);

    // One event of the window: keys, typed text, mouse buttons, quit.
    void HandleEvent(const SDL_Event& event);
    // Real seconds have passed: Controls::Advance.
    void Advance(double seconds) { controls_.Advance(seconds); }
    // Once a frame: a display button held down gets its held event
    // (PANEL_MOUSE_LBPRESSED or RBPRESSED), as the host repeats it.
    void RepeatHeldButton();
    // The window's picture: the framed display, the box when open, the status.
    RasterSurface& Render();
    // The same draw on the trace surface, printed (draw N ... end 1).
    void PrintTrace();
    // Writes the world to a file; false with a reason.
    bool SaveScenario(const std::string& file, std::string& error);

    Display* Screen() { return controls_.Screen(); }  // the display shown, null before Begin
    Vessel* Pilot() { return controls_.Pilot(); }      // its vessel
    FrameLayout Frame();
    double Time() const { return controls_.Time(); }
    double Step() const { return controls_.Step(); }
    bool Paused() const { return controls_.Paused(); }
    void SetPaused(bool paused) { controls_.SetPaused(paused); }
    bool Autopilot() const { return controls_.Autopilot(); }
    bool QuitRequested() const { return quit_; }
    const std::string& BoxText() const { return box_text_; }
    bool EntryRefused() const { return refused_; }
    // Requests the keys made, for the window to carry out.
    bool TakeSaveRequest();
    bool TakeScreenshotRequest();

    std::string StatusLine() { return controls_.StatusLine(); }
    std::string ThrustLine() { return controls_.ThrustLine(controls::Charset::Windows1252); }

private:
    void KeyDown(const SDL_KeyboardEvent& key);
    void BoxKey(const SDL_KeyboardEvent& key);
    bool FlightKey(SDL_Scancode scancode);
    void Mouse(const SDL_MouseButtonEvent& button, bool down);
    void PressKey(DWORD key);
    void FollowBox();
    void DrawBox(RasterSurface& picture, const FrameLayout& frame);
    void DrawStatus(RasterSurface& picture, const FrameLayout& frame);

    Host& host_;
    controls::Controls controls_;
    bool quit_ = false;
    bool save_request_ = false, screenshot_request_ = false;

    // The box as the window shows it: which opening, the text typed so far,
    // and whether the last Enter was refused.
    int box_serial_ = 0;
    std::string box_text_;
    bool refused_ = false;
    // The last key pressed opened the box: its own typed character is not
    // part of the entry.
    bool key_opened_box_ = false;
    int pressed_button_ = -1;
    int held_event_ = 0;

    DisplayRenderer renderer_;
    std::unique_ptr<RasterSurface> picture_;
    oapi::Font text_font_, small_font_;
    oapi::Pen box_pen_, field_pen_, no_pen_;
    oapi::Brush box_brush_, field_brush_, status_brush_;
};

// ---- The window ----------------------------------------------------------------------

struct WindowOptions {
    std::string scenario;  // empty: the demo's start
    int size = 512;        // display side, pixels
    double scale = 1;      // window pixels per picture pixel
    std::string module;    // the plug-in; empty: the one beside the program
    std::string config;    // configuration folder; empty: a fresh one
    // After frames frames the window writes the screenshot (when a file is
    // given) and closes; each frame then moves the world on by exactly
    // 1/60 s, so that the picture is the same on every run. 0: until closed.
    int frames = 0;
    std::string screenshot;  // F12, SIGUSR1 and the end of --frames write here
    bool paused = false;
};

// Opens the window and flies until it closes; the exit status: 0, or 1 with
// error set when the window or the world could not be made, or when the
// module did something no host allows (Host::Error) during the flight.
int RunWindow(Host& host, const WindowOptions& options, std::string& error);

// The first name PREFIX-N.EXTENSION (N from 1) that no file has yet.
std::string FreeFileName(const std::string& prefix, const std::string& extension);

}  // namespace window
}  // namespace sim

#endif
