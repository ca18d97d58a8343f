// Pictures: the host's raster surface, the display as the host presents it,
// and the files made of pictures (runs of frames with their animation, the
// flight plot).
//
// RasterSurface is a surface (a drawing::OpSurface) that paints with Cairo
// into an RGB image (black background) and saves it as PNG. DisplayRenderer draws a display
// instance onto one, either the screen alone or the screen set in a frame
// with its twelve buttons and their labels, the way a pilot sees it.
//
// How the surface reads the module's drawing calls:
// - Colours are 0x00BBGGRR: red in the low byte.
// - Text is 8-bit Windows-1252; bytes that code page leaves undefined, and
//   control bytes, show as U+FFFD so that a stray byte is visible.
// - The host's own font (selected before every draw, Host::DisplayFont) has
//   no face and is drawn as Liberation Mono; text with no font selected at
//   all uses the same face with a line HostLineHeight() pixels high
//   (display height / 24, at least 8). Module fonts are looked up by face
//   ("Arial" is drawn as Liberation Sans, "Courier New" as Liberation Mono,
//   "Times New Roman" as Liberation Serif); a font's height is the height of
//   its line (ascent plus descent) in pixels. GetCharSize reports the
//   current font's line height in the low 16 bits and its character width
//   in the high 16 bits.
// - Alignment: horizontal 0 left, 1 centre, 2 right of x, by the text's
//   advance width; vertical 0 puts the top of the line at y, 1 the baseline,
//   2 the bottom.
// - Pens: style 0 draws nothing, 1 solid, 2 dashed; width 0 counts as 1.
//   With no pen selected the host pen is used: solid, 1 pixel, pale green
//   0x00A0FFA0 (DefaultPenColour).
// - Lines run between pixel centres with square ends: both end pixels are
//   inked. Rectangles and ellipses keep their ink inside the box's pixels
//   x0 .. x1 - 1 and y0 .. y1 - 1 (the order of corners does not matter);
//   with a brush they are filled with its colour and outlined with the pen,
//   with no brush only outlined. Polygons join their points (pixel centres)
//   and close, filled (even-odd) when a brush is selected.
// - Clear() hands the surface over as the host does for every draw: black,
//   no font, pen or brush, alignment left and top, text colour white.
#ifndef TARVIK_PICTURES_PICTURES_H
#define TARVIK_PICTURES_PICTURES_H

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host_api.h"
#include "sim/sim.h"

namespace sim {

struct Rgb {
    uint8_t r, g, b;
};

class RasterSurface : public drawing::OpSurface {
public:
    enum : DWORD { DefaultPenColour = 0x00A0FFA0, DefaultTextColour = 0x00FFFFFF };
    // Sides beyond this are drawn at this size.
    enum { MaxSide = 16384 };

    RasterSurface(int width, int height);
    ~RasterSurface() override;
    RasterSurface(const RasterSurface&) = delete;
    RasterSurface& operator=(const RasterSurface&) = delete;

    int Width() const;
    int Height() const;
    // Black, with the state a display's draw starts from.
    void Clear();
    // Line height of the host display font; the default follows the height.
    int HostLineHeight() const;
    void SetHostLineHeight(int pixels);

    Rgb PixelAt(int x, int y) const;
    // Rows of 32-bit pixels 0x00RRGGBB in native byte order, Stride() bytes
    // apart.
    const unsigned char* Data() const;
    int Stride() const;
    // False when the file cannot be written.
    bool SavePng(const std::string& path) const;
    // Copies another surface's picture with its top left corner at (x, y).
    void DrawImage(const RasterSurface& image, int x, int y);

protected:
    DWORD Take(const drawing::Op& op) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Where the frame puts the screen and the buttons, for a screen of a size.
struct FrameLayout {
    int width = 0, height = 0;      // the whole picture
    int screen_x = 0, screen_y = 0;  // top left of the screen
    int screen_width = 0, screen_height = 0;
    int button_width = 0, button_height = 0;
    int label_height = 0;  // line height of the label font
    // Top left of button 0 to 11: 0 to 5 down the left side, 6 to 11 down
    // the right, each centred on a seventh of the screen's height.
    int ButtonX(int button) const;
    int ButtonY(int button) const;
};
FrameLayout LayoutFrame(int screen_width, int screen_height);

// Draws displays, keeping its surfaces from one frame to the next so that a
// run of frames costs no allocation.
class DisplayRenderer {
public:
    // Draws a frame of the screen: draw gets the cleared surface.
    typedef std::function<void(DrawSurface& surface)> DrawFunction;
    // The label of a button, null for none.
    typedef std::function<const char*(int button)> LabelFunction;

    DisplayRenderer();
    ~DisplayRenderer();

    RasterSurface& RenderScreen(int width, int height, const DrawFunction& draw);
    RasterSurface& RenderFramed(int width, int height, const DrawFunction& draw, const LabelFunction& label);
    // The same for an instance: its DrawDisplay and GetButtonLabel.
    RasterSurface& RenderScreen(MFD2& instance, int width, int height);
    RasterSurface& RenderFramed(MFD2& instance, int width, int height);

private:
    std::unique_ptr<RasterSurface> screen_;
    std::unique_ptr<RasterSurface> framed_;
    oapi::Font label_font_;
    oapi::Pen frame_pen_, button_pen_;
    oapi::Brush frame_brush_, bezel_brush_, button_brush_;
};

// One renderer shared by the calls below (the host runs on one thread).
DisplayRenderer& SharedRenderer();
// The instance's display drawn and saved as PNG: in its frame, or the
// screen alone. False when the file cannot be written.
bool RenderFramedDisplay(MFD2& instance, int width, int height, const std::string& png_path);
bool RenderPlainDisplay(MFD2& instance, int width, int height, const std::string& png_path);

// The host's `png` command: the display in its frame, drawn through the
// host so that the draw is served like any other.
inline PngWriter FramedPngWriter(Host& host)
{
    return [&host](Display& display, const std::string& file, std::string& error) {
        if (!display.instance) {
            error = "display " + std::to_string(display.number) + " has no instance";
            return false;
        }
        if (display.width < 1 || display.height < 1 || display.width > RasterSurface::MaxSide ||
            display.height > RasterSurface::MaxSide) {
            error = "display " + std::to_string(display.number) + " is too large or empty to draw";
            return false;
        }
        RasterSurface& picture = SharedRenderer().RenderFramed(
            static_cast<int>(display.width), static_cast<int>(display.height),
            [&](DrawSurface& surface) { host.Draw(display, surface); },
            [&](int button) { return host.ButtonLabel(display, button); });
        if (!picture.SavePng(file)) {
            error = "cannot write " + file;
            return false;
        }
        return true;
    };
}

// ---- Runs of pictures and the plot ------------------------------------------------------

// Writes a run of pictures as numbered PNG files (frames/frame-0000.png ...)
// and as one animated WebP, on worker threads, so that the flight goes on
// while earlier frames are encoded. Every picture must have the size of the
// first one.
class FrameRecorder {
public:
    // frame_folder empty: no PNG files. quality 0 to 100 of lossy WebP, or
    // lossless WebP (exact, and many times larger).
    FrameRecorder(const std::string& frame_folder, const std::string& animation_path, int quality,
                  bool lossless = false);
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;
    // Copies the picture, shown from timestamp_ms in the animation; waits
    // while too many frames are still being encoded.
    void Add(const RasterSurface& picture, int timestamp_ms);
    // Waits for the workers and writes the animation, whose last frame lasts
    // until end_ms. False with a reason when a file could not be written.
    bool Finish(int end_ms, std::string& error);
    int Count() const;
    // The file name of frame index (from 0), below the frame folder.
    static std::string FrameName(int index);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One sample of the flight for the plot.
struct FlightSample {
    double time = 0;
    double altitude = 0, vertical_speed = 0, distance = 0;
};

// Radar altitude and distance (m) and vertical speed (m/s) against time, as
// a PNG drawn with Cairo: two panels with axes, labels and a legend.
bool WritePlot(const std::vector<FlightSample>& samples, const std::string& path, std::string& error);

}  // namespace sim

#endif
