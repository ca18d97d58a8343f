// The display as the host presents it: the screen in a dark frame with six
// buttons down each side, each carrying its label.
#include <string.h>

#include <algorithm>

#include "pictures/pictures.h"

namespace sim {

namespace {

// Builds the picture in two passes: the caller's drawing goes onto one surface, which is then
// copied into a larger one that holds the frame and buttons. LayoutFrame derives the measures from
// the screen's size, and both the painting and the button positions read the same FrameLayout. The
// renderer keeps its two surfaces between calls, so a returned reference is good only until the
// next render overwrites or replaces that surface. The instance overloads wrap DrawDisplay and
// GetButtonLabel as functions, and the PNG calls at the end go through one shared renderer.
const DWORD kFrameColour = 0x00262626;
// These are greys with three equal bytes, so the byte order does not show; a tinted colour has to
// be written with red in the low byte.
const DWORD kFrameEdgeColour = 0x00404040;
const DWORD kBezelColour = 0x00080808;
const DWORD kButtonColour = 0x00484848;
const DWORD kButtonEdgeColour = 0x00787878;
const DWORD kLabelColour = 0x00E8E8E8;
const int kButtonsPerSide = 6;

// A surface of this size, made anew only when the size changes.
RasterSurface& SurfaceOfSize(std::unique_ptr<RasterSurface>& surface, int width, int height)
{
    if (!surface || surface->Width() != width || surface->Height() != height)
        surface.reset(new RasterSurface(width, height));
    // A reused surface still holds the last frame and its selected font, pen and brush, so it is
    // cleared on every call.
    surface->Clear();
    return *surface;
}

}  // namespace

// Integer arithmetic, with lower limits for small screens. A 480 by 480 screen gives margin 10,
// buttons 60 by 40, label height 18, the screen at (80, 20) and a picture of 640 by 520.
FrameLayout LayoutFrame(int screen_width, int screen_height)
{
    FrameLayout layout;
    layout.screen_width = std::max(1, screen_width);
    layout.screen_height = std::max(1, screen_height);
    const int margin = std::max(4, layout.screen_width / 48);
    layout.button_width = std::max(28, layout.screen_width / 8);
    layout.button_height = std::max(12, layout.screen_height / 12);
    layout.label_height = std::max(9, layout.button_height * 9 / 20);
    layout.screen_x = margin + layout.button_width + margin;
    layout.screen_y = 2 * margin;
    layout.width = 2 * layout.screen_x + layout.screen_width;
    layout.height = 2 * layout.screen_y + layout.screen_height;
    return layout;
}

int FrameLayout::ButtonX(int button) const
{
    // For a 480 pixel screen this is 80 - 60 = 20, so button 0 stands at x = 10 and button 6 at 80
    // + 480 + 10 = 570.
    const int margin = screen_x - button_width;  // twice the gap beside a button
    return button < kButtonsPerSide ? margin / 2 : screen_x + screen_width + margin / 2;
}

int FrameLayout::ButtonY(int button) const
{
    const int row = button % kButtonsPerSide;
    // The 7 is kButtonsPerSide + 1 and must change with it. On a 480 pixel screen row 0 is centred
    // at 20 + 68 = 88, so its top is at 68.
    return screen_y + screen_height * (row + 1) / 7 - button_height / 2;
}

DisplayRenderer::DisplayRenderer()
{
    label_font_.face = "Arial";
    label_font_.proportional = true;
    label_font_.style = 1;  // bold
    frame_pen_.style = button_pen_.style = 1;
    frame_pen_.width = button_pen_.width = 1;
    frame_pen_.colour = kFrameEdgeColour;
    button_pen_.colour = kButtonEdgeColour;
    frame_brush_.colour = kFrameColour;
    bezel_brush_.colour = kBezelColour;
    button_brush_.colour = kButtonColour;
}

DisplayRenderer::~DisplayRenderer() {}

RasterSurface& DisplayRenderer::RenderScreen(int width, int height, const DrawFunction& draw)
{
    RasterSurface& screen = SurfaceOfSize(screen_, width, height);
    draw(screen);
    return screen;
}

RasterSurface& DisplayRenderer::RenderFramed(int width, int height, const DrawFunction& draw,
                                             const LabelFunction& label)
{
    RasterSurface& screen = RenderScreen(width, height, draw);
    // Laid out from the surface's own size, which is smaller than the one asked for when a side
    // exceeds MaxSide.
    const FrameLayout layout = LayoutFrame(screen.Width(), screen.Height());
    RasterSurface& picture = SurfaceOfSize(framed_, layout.width, layout.height);

    picture.SetPen(&frame_pen_);
    picture.SetBrush(&frame_brush_);
    picture.Rectangle(0, 0, layout.width, layout.height);
    picture.SetBrush(&bezel_brush_);
    // The bezel is painted before the screen is copied over it, so only a rim of this width stays
    // visible.
    const int bezel = std::max(2, layout.screen_y / 3);
    picture.Rectangle(layout.screen_x - bezel, layout.screen_y - bezel, layout.screen_x + layout.screen_width + bezel,
                      layout.screen_y + layout.screen_height + bezel);
    picture.DrawImage(screen, layout.screen_x, layout.screen_y);

    label_font_.height = layout.label_height;
    picture.SetFont(&label_font_);
    picture.SetTextColor(kLabelColour);
    picture.SetTextAlign(DrawSurface::CENTER, DrawSurface::TOP);
    picture.SetPen(&button_pen_);
    picture.SetBrush(&button_brush_);
    for (int button = 0; button < 2 * kButtonsPerSide; ++button) {
        const int x = layout.ButtonX(button), y = layout.ButtonY(button);
        picture.Rectangle(x, y, x + layout.button_width, y + layout.button_height);
        // An empty label function leaves the buttons blank; calling it would throw.
        const char* text = label ? label(button) : nullptr;
        if (text && *text)
            picture.Text(x + layout.button_width / 2, y + (layout.button_height - layout.label_height) / 2, text,
                         static_cast<int>(strlen(text)));
    }
    return picture;
}

RasterSurface& DisplayRenderer::RenderScreen(MFD2& instance, int width, int height)
{
    return RenderScreen(width, height, [&instance](DrawSurface& surface) { instance.DrawDisplay(&surface); });
}

RasterSurface& DisplayRenderer::RenderFramed(MFD2& instance, int width, int height)
{
    return RenderFramed(
        width, height, [&instance](DrawSurface& surface) { instance.DrawDisplay(&surface); },
        [&instance](int button) { return instance.GetButtonLabel(button); });
}

DisplayRenderer& SharedRenderer()
{
    static DisplayRenderer renderer;
    return renderer;
}

bool RenderFramedDisplay(MFD2& instance, int width, int height, const std::string& png_path)
{
    return SharedRenderer().RenderFramed(instance, width, height).SavePng(png_path);
}

bool RenderPlainDisplay(MFD2& instance, int width, int height, const std::string& png_path)
{
    return SharedRenderer().RenderScreen(instance, width, height).SavePng(png_path);
}

}  // namespace sim
