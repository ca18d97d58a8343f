// CanvasSurface: the module's drawing calls handed to the page's canvas.
#include "web/canvas_surface.h"

#include <stdint.h>

// Implemented by web/canvas.js. Resources cross as their host names (F1,
// P2, B3, or 0 for none) with what the canvas needs to draw with them.
extern "C" {
void canvas_font(const char* name, int height, int proportional, const char* face, int style);
void canvas_pen(const char* name, int style, int width, uint32_t colour);
void canvas_brush(const char* name, uint32_t colour);
void canvas_align(int horizontal, int vertical);
void canvas_text_colour(uint32_t colour);
uint32_t canvas_char_size();
void canvas_text(int x, int y, const char* bytes, int length);
void canvas_move_to(int x, int y);
void canvas_line_to(int x, int y);
void canvas_line(int x0, int y0, int x1, int y1);
void canvas_rectangle(int x0, int y0, int x1, int y1);
void canvas_ellipse(int x0, int y0, int x1, int y1);
void canvas_polygon(const int32_t* points, int count);
}

namespace web {

namespace {

DWORD ToCanvas(const drawing::Op& op)
{
    using drawing::OpKind;
    const drawing::DrawState& state = *op.state;
    switch (op.kind) {
    case OpKind::Font:
        if (state.font != nullptr)
            canvas_font(sim::ResourceName(state.font).c_str(), state.font->height, state.font->proportional ? 1 : 0,
                        state.font->face.c_str(), state.font->style);
        else
            canvas_font("0", 0, 0, "", 0);
        return 0;
    case OpKind::Pen:
        if (state.pen != nullptr)
            canvas_pen(sim::ResourceName(state.pen).c_str(), state.pen->style, state.pen->width, state.pen->colour);
        else
            canvas_pen("0", 0, 0, 0);
        return 0;
    case OpKind::Brush:
        if (state.brush != nullptr)
            canvas_brush(sim::ResourceName(state.brush).c_str(), state.brush->colour);
        else
            canvas_brush("0", 0);
        return 0;
    case OpKind::Align:
        canvas_align(static_cast<int>(state.align_horizontal), static_cast<int>(state.align_vertical));
        return 0;
    case OpKind::TextColour:
        canvas_text_colour(state.text_colour);
        return 0;
    case OpKind::CharSize:
        return canvas_char_size();
    case OpKind::Text:
        // The canvas reads exactly the bytes the caller counted.
        canvas_text(op.x0, op.y0, op.text, op.length);
        return op.text != nullptr && op.length >= 0 ? 1 : 0;
    case OpKind::MoveTo:
        canvas_move_to(op.x0, op.y0);
        return 0;
    case OpKind::LineTo:
        canvas_line_to(op.x0, op.y0);
        return 0;
    case OpKind::Line:
        canvas_line(op.x0, op.y0, op.x1, op.y1);
        return 0;
    case OpKind::Rectangle:
        canvas_rectangle(op.x0, op.y0, op.x1, op.y1);
        return 0;
    case OpKind::Ellipse:
        canvas_ellipse(op.x0, op.y0, op.x1, op.y1);
        return 0;
    case OpKind::Polygon:
        // IVECTOR2 is two 32-bit integers, back to back.
        canvas_polygon(op.points != nullptr && op.count > 0 ? &op.points[0].x : nullptr, op.count);
        return 0;
    }
    return 0;
}

}  // namespace

// Every operation is written down first as tarvik-sim's trace writes it (a
// host line for the page's record), then painted.
DWORD CanvasSurface::Take(const drawing::Op& op)
{
    return sim::WithObjections(op, [&] {
        sim::Host::Get().Print(sim::TraceLine(op));
        return ToCanvas(op);
    });
}

}  // namespace web
