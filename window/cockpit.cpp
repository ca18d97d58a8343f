// The cockpit: the pilot's input turned into host calls and the controls,
// and the window's picture painted.
#include <stdint.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "window/window.h"

namespace sim {
namespace window {

namespace {

// 0x00BBGGRR.
const DWORD BoxColour = 0x00402010;
const DWORD BoxEdgeColour = 0x00C0C0C0;
const DWORD FieldColour = 0x00000000;
const DWORD FieldEdgeColour = 0x00808080;
const DWORD StatusColour = 0x00181818;
const DWORD TitleTextColour = 0x00FFFFFF;
// Red is the low byte, so this value is full red and full green, which is yellow; read as RRGGBB
// it would look like cyan.
const DWORD FieldTextColour = 0x0000FFFF;
const DWORD HintTextColour = 0x00A0A0A0;
const DWORD RefusedTextColour = 0x004040FF;
const DWORD StatusTextColour = 0x0080FF80;
// Red FF, green C0, blue 00: amber, used by DrawStatus while the autopilot is on or the flight is
// paused.
const DWORD AlertTextColour = 0x0000C0FF;

void PutText(RasterSurface& surface, int x, int y, const std::string& text)
{
    surface.Text(x, y, text.data(), static_cast<int>(text.size()));
}

}  // namespace

// ---- Pieces without state -------------------------------------------------------

char KeyCharacter(SDL_Scancode scancode)
{
    // SDL numbers the letters and the digits 1 to 9, then 0, in order.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<char>('A' + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
    // SDL puts 0 after 9, so it cannot share the formula above. A result of 0 means the key
    // carries no letter or digit.
    return scancode == SDL_SCANCODE_0 ? '0' : 0;
}

// The button under a window point, or -1 when there is none. The right and bottom edges are
// outside: a button at x 10 with width 20 covers 10 to 29.
int ButtonAt(const FrameLayout& layout, int x, int y)
{
    for (int button = 0; button < 12; ++button) {
        const int left = layout.ButtonX(button), top = layout.ButtonY(button);
        if (x >= left && x < left + layout.button_width && y >= top && y < top + layout.button_height)
            return button;
    }
    return -1;
}

// Greedy wrapping in bytes; a run of blanks between words counts as one. With width 5, "aa bbb
// cccccc" gives "aa", "bbb", "ccccc", "c": "aa bbb" would need 6, and the last word is cut.
std::vector<std::string> WrapText(const std::string& text, size_t width)
{
    std::vector<std::string> lines;
    // With a width of 0 the cutting loop below would erase nothing from the word and never end.
    if (width == 0) width = 1;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        i = end;
        // The word is empty only when trailing blanks have brought i to the end of the text.
        if (word.empty()) break;
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ' + word;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        while (word.size() > width) {  // a word wider than a line is cut
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        line = word;
    }
    // An empty or all-blank text still gives one empty line, so callers never get an empty list.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// Tries prefix-1, prefix-2 and so on until a name is not taken. Nothing is created here, so the
// name is reserved only once the caller writes the file.
std::string FreeFileName(const std::string& prefix, const std::string& extension)
{
    for (int number = 1;; ++number) {
        const std::string name = prefix + "-" + std::to_string(number) + "." + extension;
        std::error_code ignored;
        if (!std::filesystem::exists(name, ignored)) return name;
    }
}

// ---- The cockpit ----------------------------------------------------------------

Cockpit::Cockpit(Host& host) : host_(host), controls_(host)
{
    // DrawBox fits text by one character width, which holds because this face is fixed-pitch. The
    // heights are left to Render, which derives them from the screen width on every call.
    text_font_.face = small_font_.face = "Courier New";
    box_pen_.style = field_pen_.style = 1;
    box_pen_.width = field_pen_.width = 1;
    box_pen_.colour = BoxEdgeColour;
    field_pen_.colour = FieldEdgeColour;
    no_pen_.style = 0;
    box_brush_.colour = BoxColour;
    field_brush_.colour = FieldColour;
    status_brush_.colour = StatusColour;
}

Cockpit::~Cockpit() {}

// Needs a started host. An empty scenario name sets up the demo's vessel and a display of the
// given size; otherwise the scenario is loaded, and size matters only if it opens no display
// itself.
bool Cockpit::Begin(const std::string& scenario, int size, std::string& error)
{
    if (!host_.Started()) {
        error = "the module is not started";
        return false;
    }
    Display* display = nullptr;
    if (scenario.empty()) {
        VesselState start;
        if (!controls::DemoStart(host_, start, error)) return false;
        Vessel* vessel = host_.MakeVessel(flight::DemoVesselName, error);
        if (vessel == nullptr) return false;
        // Set before the display opens, so the display never starts on a vessel that has yet to be
        // placed.
        vessel->state = start;
        display = host_.OpenDisplay(size, size, *vessel, error);
        if (display == nullptr) return false;
    } else {
        if (!host_.LoadScenario(scenario, error)) return false;
        display = host_.CurrentDisplay();
        if (display == nullptr) {
            std::vector<Vessel*> vessels = host_.Vessels();
            if (vessels.empty()) {
                error = scenario + " holds no vessel";
                return false;
            }
            display = host_.OpenDisplay(size, size, *vessels.front(), error);
            if (display == nullptr) return false;
        }
    }
    // Checked for both ways of starting, since a scenario's display may bring its own size. Sides
    // of 1 and 4096 pass, 0 and 4097 do not, which also keeps Frame's casts to int in range.
    if (display->width < 1 || display->height < 1 || display->width > 4096 || display->height > 4096) {
        error = "display " + std::to_string(display->number) + " is too large or empty to show";
        return false;
    }
    controls_.Begin(display->number);
    host_.SelectDisplay(display->number);
    return true;
}

// Without a display this falls back to the layout of a 1 by 1 screen, so Render can still paint
// the status lines and the box.
FrameLayout Cockpit::Frame()
{
    Display* display = Screen();
    if (display == nullptr) return LayoutFrame(1, 1);
    return LayoutFrame(static_cast<int>(display->width), static_cast<int>(display->height));
}

// Reading the request clears it, so it is acted on once; several presses before the next call
// count as one.
bool Cockpit::TakeSaveRequest()
{
    const bool requested = save_request_;
    save_request_ = false;
    return requested;
}

bool Cockpit::TakeScreenshotRequest()
{
    const bool requested = screenshot_request_;
    screenshot_request_ = false;
    return requested;
}

// ---- Input ---------------------------------------------------------------------------

void Cockpit::HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        // SDL sends SDL_QUIT when the last window closes, so the closing of a window is caught by
        // itself as well.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        break;
    case SDL_KEYDOWN:
        KeyDown(event.key);
        break;
    case SDL_TEXTINPUT: {
        // Comes before the append: if the box is a new opening, the old text must be dropped first
        // or the typed character would be lost with it.
        FollowBox();
        if (!host_.Box().open) break;
        if (key_opened_box_) {  // the character of the key that opened the box
            key_opened_box_ = false;
            break;
        }
        // SDL delivers UTF-8; in Windows-1252 each character is one byte, which lets Backspace
        // remove a character by dropping one byte.
        box_text_ += Utf8ToWindows1252(event.text.text);
        refused_ = false;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        Mouse(event.button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    default:
        break;
    }
}

// The window's view of the box follows the host's: a new opening starts with
// no text, a closed box keeps none. The box is the host's, so it stays on the
// screen when the display that opened it closes.
void Cockpit::FollowBox()
{
    if (!host_.Box().open) {
        box_serial_ = 0;
        box_text_.clear();
        refused_ = false;
    } else if (host_.Box().serial != box_serial_) {
        // The serial tells openings apart even when the box never looks closed between two calls:
        // if box 3 is confirmed and box 4 opens at once, open stays true but the text must still
        // be emptied.
        box_serial_ = host_.Box().serial;
        box_text_.clear();
        refused_ = false;
    }
}

// The order of the tests sets who gets a key: saving and screenshots work even while the box is
// open, then the box takes everything, then Escape quits, then the display's mode keys come before
// the flight keys.
void Cockpit::KeyDown(const SDL_KeyboardEvent& key)
{
    FollowBox();
    Display* display = Screen();
    if (display == nullptr) return;
    const SDL_Scancode scancode = key.keysym.scancode;
    const Uint16 modifiers = key.keysym.mod;
    // A key that opened the box may produce no text event. Without this reset the flag would live
    // on and swallow the first character typed afterwards.
    key_opened_box_ = false;
    if (scancode == SDL_SCANCODE_F5 || (scancode == SDL_SCANCODE_S && (modifiers & KMOD_CTRL))) {
        save_request_ = true;
        return;
    }
    if (scancode == SDL_SCANCODE_F12) {
        screenshot_request_ = true;
        return;
    }
    if (host_.Box().open) {
        BoxKey(key);
        return;
    }
    if (scancode == SDL_SCANCODE_ESCAPE) {
        quit_ = true;
        return;
    }
    // With Ctrl or Alt held no mode key is looked up, and the key goes on to FlightKey by its
    // scancode alone.
    const DWORD mode_key = (modifiers & (KMOD_CTRL | KMOD_ALT)) == 0
                               ? controls::ModeKeyOf(KeyCharacter(scancode), (modifiers & KMOD_SHIFT) != 0)
                               : 0;
    if (mode_key != 0) {
        // Auto-repeat is dropped for mode keys, while a held thrust key such as W keeps adding
        // thrust.
        if (key.repeat == 0) PressKey(mode_key);
    } else {
        FlightKey(scancode);
    }
    // The box was closed when the test above let this key through, so an open box here was opened
    // by this very key. SDL sends the key's text event after its key event, and HandleEvent drops
    // that character.
    if (host_.Box().open) {
        key_opened_box_ = true;
        FollowBox();
    }
}

// Handles only the editing keys; typed characters reach the box text through SDL_TEXTINPUT in
// HandleEvent.
void Cockpit::BoxKey(const SDL_KeyboardEvent& key)
{
    switch (key.keysym.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: {
        // A held Enter confirms once; its repeats could otherwise confirm the same entry again or
        // a box opened by the first.
        if (key.repeat != 0) break;
        bool accepted = false;
        host_.ConfirmInput(box_text_, accepted);
        FollowBox();
        // Set after FollowBox, which clears the mark whenever the serial has changed. The text
        // stays as typed while the same opening is still up, so the pilot can mend it.
        if (!accepted && host_.Box().open) refused_ = true;
        break;
    }
    case SDL_SCANCODE_ESCAPE:
        host_.CancelInput();
        FollowBox();
        break;
    case SDL_SCANCODE_BACKSPACE:
        if (!box_text_.empty()) box_text_.pop_back();
        refused_ = false;
        break;
    case SDL_SCANCODE_V:
        // SDL's clipboard belongs to its video subsystem, so it is asked only when that is
        // running.
        if ((key.keysym.mod & KMOD_CTRL) != 0 && SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_HasClipboardText()) {
            char* pasted = SDL_GetClipboardText();
            if (pasted != nullptr) {
                std::string text = pasted;
                // SDL hands over ownership of the clipboard text; it is copied into a string first
                // and then released with SDL's own call.
                SDL_free(pasted);
                // Only the first line is pasted: "12.5W 3N", a line break and more text gives
                // "12.5W 3N". Without a line break the search yields npos and the whole text is
                // kept.
                text = text.substr(0, text.find_first_of("\r\n"));
                box_text_ += Utf8ToWindows1252(text);
                refused_ = false;
            }
        }
        break;
    default:
        break;
    }
}

void Cockpit::PressKey(DWORD key)
{
    Display* display = Screen();
    if (display != nullptr) host_.PressKey(*display, key);
    FollowBox();
}

// True when the key is a flight key and there is a vessel to fly. AddThrust takes forward, right
// and up steps in that order, so J, to the left, passes -1 in second place.
bool Cockpit::FlightKey(SDL_Scancode scancode)
{
    if (Pilot() == nullptr) return false;
    switch (scancode) {
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_UP:
        controls_.AddThrust(0, 0, 1);
        return true;
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_DOWN:
        controls_.AddThrust(0, 0, -1);
        return true;
    case SDL_SCANCODE_I:
    case SDL_SCANCODE_KP_8:
        controls_.AddThrust(1, 0, 0);
        return true;
    case SDL_SCANCODE_K:
    case SDL_SCANCODE_KP_2:
        controls_.AddThrust(-1, 0, 0);
        return true;
    case SDL_SCANCODE_J:
    case SDL_SCANCODE_KP_4:
        controls_.AddThrust(0, -1, 0);
        return true;
    case SDL_SCANCODE_L:
    case SDL_SCANCODE_KP_6:
        controls_.AddThrust(0, 1, 0);
        return true;
    case SDL_SCANCODE_X:
    case SDL_SCANCODE_KP_5:
        controls_.NoSideThrust();
        return true;
    case SDL_SCANCODE_H:
        controls_.Hover();
        return true;
    case SDL_SCANCODE_A:
        controls_.SetAutopilot(!controls_.Autopilot());
        return true;
    case SDL_SCANCODE_P:
    case SDL_SCANCODE_SPACE:
        controls_.SetPaused(!controls_.Paused());
        return true;
    default:
        return false;
    }
}

void Cockpit::Mouse(const SDL_MouseButtonEvent& button, bool down)
{
    FollowBox();
    Display* display = Screen();
    if (display == nullptr) return;
    int event = 0;
    if (button.button == SDL_BUTTON_LEFT) event = down ? PANEL_MOUSE_LBDOWN : PANEL_MOUSE_LBUP;
    if (button.button == SDL_BUTTON_RIGHT) event = down ? PANEL_MOUSE_RBDOWN : PANEL_MOUSE_RBUP;
    // Buttons other than left and right leave the event at 0 and must not disturb the button being
    // held.
    if (event == 0) return;
    // A release goes to the button that was pressed, wherever the pointer is
    // now, as a held panel button keeps the mouse.
    int target = ButtonAt(Frame(), button.x, button.y);
    if (down) {
        // A press beside the buttons stores -1, so its release is ignored too, even if the pointer
        // has moved onto a button by then.
        pressed_button_ = target;
        held_event_ = event == PANEL_MOUSE_LBDOWN ? PANEL_MOUSE_LBPRESSED : PANEL_MOUSE_RBPRESSED;
    } else {
        target = pressed_button_;
        pressed_button_ = -1;
        held_event_ = 0;
    }
    if (target < 0) return;
    // If this click opens the box, no key's character is on its way, and the first one typed
    // belongs to the entry.
    key_opened_box_ = false;
    host_.PressButton(*display, target, event);
    FollowBox();
}

// Sends one held event per call for the button that took the press, wherever the pointer is now.
// The caller's rate is therefore the repeat rate.
void Cockpit::RepeatHeldButton()
{
    Display* display = Screen();
    if (display == nullptr || pressed_button_ < 0 || held_event_ == 0) return;
    host_.PressButton(*display, pressed_button_, held_event_);
    FollowBox();
}

// ---- Output -------------------------------------------------------------------------------

void Cockpit::PrintTrace()
{
    Display* display = Screen();
    if (display == nullptr) return;
    // Printed before Draw runs, so that whatever the drawing prints falls between this line and
    // the end line.
    host_.Print("draw " + std::to_string(display->number));
    TraceSurface surface = TraceSurface::ForHost(host_);
    const bool result = host_.Draw(*display, surface);
    host_.Print(std::string("end ") + (result ? "1" : "0"));
}

bool Cockpit::SaveScenario(const std::string& file, std::string& error)
{
    return host_.SaveScenario(file, error);
}

// Paints from back to front: the framed display, the status lines, then the box on top. The
// reference stays valid until a later call needs another size and replaces the picture.
RasterSurface& Cockpit::Render()
{
    Display* display = Screen();
    FrameLayout frame = Frame();
    // Scales with the screen: 512 pixels wide gives 16 for text and 13 for small text; 256 gives 8
    // and 6, raised to 11 and 9 to stay readable.
    const int text_height = std::max(11, frame.screen_width * 16 / 512);
    const int small_height = std::max(9, text_height * 13 / 16);
    // Two lines of each font plus one text height of padding: at 16 and 13 that is 32 + 26 + 16 =
    // 74. DrawStatus spends the padding as half above, a quarter between the pairs and the rest
    // below.
    const int status_height = 2 * text_height + 2 * small_height + text_height;
    const int width = frame.width, height = frame.height + status_height;
    if (!picture_ || picture_->Width() != width || picture_->Height() != height)
        picture_.reset(new RasterSurface(width, height));
    picture_->Clear();
    if (display != nullptr && display->instance != nullptr) {
        RasterSurface& framed = renderer_.RenderFramed(
            frame.screen_width, frame.screen_height, [&](DrawSurface& surface) { host_.Draw(*display, surface); },
            [&](int button) { return host_.ButtonLabel(*display, button); });
        picture_->DrawImage(framed, 0, 0);
    }
    // Must come before DrawStatus and DrawBox, which take their line spacing from these heights.
    text_font_.height = text_height;
    small_font_.height = small_height;
    DrawStatus(*picture_, frame);
    // The draw above calls into the module, so the box is looked at again before it is painted.
    FollowBox();
    if (host_.Box().open) DrawBox(*picture_, frame);
    return *picture_;
}

void Cockpit::DrawStatus(RasterSurface& picture, const FrameLayout& frame)
{
    picture.SetPen(&no_pen_);
    picture.SetBrush(&status_brush_);
    picture.Rectangle(0, frame.height, picture.Width(), picture.Height());
    picture.SetTextAlign(DrawSurface::LEFT, DrawSurface::TOP);
    const int left = frame.screen_x / 4;
    int y = frame.height + text_font_.height / 2;
    picture.SetFont(&text_font_);
    picture.SetTextColor(controls_.Autopilot() || controls_.Paused() ? AlertTextColour : StatusTextColour);
    PutText(picture, left, y, StatusLine());
    y += text_font_.height;
    picture.SetTextColor(StatusTextColour);
    PutText(picture, left, y, ThrustLine());
    y += text_font_.height + text_font_.height / 4;
    picture.SetFont(&small_font_);
    picture.SetTextColor(HintTextColour);
    PutText(picture, left, y, "W/S thrust up, down  I/K fwd, back  J/L left, right  X no side thrust  H hover");
    y += small_font_.height;
    PutText(picture, left, y, "A autopilot  P pause  F5 save  F12 picture  Esc quit  Display: T C M B 1-8");
}

void Cockpit::DrawBox(RasterSurface& picture, const FrameLayout& frame)
{
    const int pad = std::max(4, text_font_.height / 2);
    const int left = frame.screen_x + frame.screen_width / 16;
    const int right = frame.screen_x + frame.screen_width - frame.screen_width / 16;
    picture.SetFont(&text_font_);
    // Measures the font selected just above, so the order matters. The width is in the upper 16
    // bits: 0x000A0010 gives 10. At least 1 keeps the division below from dividing by zero.
    const int char_width = std::max(1, static_cast<int>(picture.GetCharSize() >> 16));
    const int line = text_font_.height;
    // Text is inset by two pads on each side. For a 512 pixel screen the box is 448 wide; with a
    // pad of 8 and characters of 10 that leaves 416 / 10 = 41 columns.
    const size_t columns = static_cast<size_t>(std::max(4, (right - left - 4 * pad) / char_width));
    const std::vector<std::string> title = WrapText(host_.Box().title, columns);
    // Title lines, the text field, the hint line, with padding between.
    const int title_height = static_cast<int>(title.size()) * line;
    // These terms must match the steps y takes below. One title line at heights 16 and 13 gives 8
    // + 16 + 8 + 24 + 8 + 13 + 8 = 85.
    const int height = pad + title_height + pad + (line + pad) + pad + small_font_.height + pad;
    // A box taller than the screen starts at the screen's top edge instead of above it.
    const int top = frame.screen_y + std::max(0, (frame.screen_height - height) / 2);

    picture.SetPen(&box_pen_);
    picture.SetBrush(&box_brush_);
    picture.Rectangle(left, top, right, top + height);
    picture.SetTextAlign(DrawSurface::LEFT, DrawSurface::TOP);
    picture.SetTextColor(TitleTextColour);
    int y = top + pad;
    for (const std::string& text : title) {
        PutText(picture, left + 2 * pad, y, text);
        y += line;
    }
    y += pad;
    picture.SetPen(&field_pen_);
    picture.SetBrush(&field_brush_);
    picture.Rectangle(left + pad, y, right - pad, y + line + pad);
    // The end of a long entry stays in view, with the caret after it.
    const size_t shown = columns > 1 ? columns - 1 : 1;
    // One column is kept for the caret: with 41 columns an entry of 45 characters shows its last
    // 40, from offset 5.
    std::string text = box_text_.size() > shown ? box_text_.substr(box_text_.size() - shown) : box_text_;
    text += '_';
    picture.SetTextColor(FieldTextColour);
    PutText(picture, left + 2 * pad, y + pad / 2, text);
    // Past the field, which is line + pad high, and the gap beneath it.
    y += line + pad + pad;
    picture.SetFont(&small_font_);
    // Typing, pasting or Backspace clears the mark, and the usual hint comes back.
    if (refused_) {
        picture.SetTextColor(RefusedTextColour);
        PutText(picture, left + 2 * pad, y, "Not taken: mend the entry, or Esc");
    } else {
        picture.SetTextColor(HintTextColour);
        PutText(picture, left + 2 * pad, y, "Enter: confirm   Esc: cancel   Backspace: delete");
    }
}

}  // namespace window
}  // namespace sim
