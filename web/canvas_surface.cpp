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

// Every operation is written down first by the simulator's own trace surface
// (its line goes out as a host line, as tarvik-sim's draw prints it, and it
// objects to a released resource), then painted.
CanvasSurface::CanvasSurface() {}

oapi::Font* CanvasSurface::SetFont(oapi::Font* font)
{
    trace_.SetFont(font);
    if (font != nullptr)
        canvas_font(sim::ResourceName(font).c_str(), font->height, font->proportional ? 1 : 0, font->face.c_str(),
                    font->style);
    else
        canvas_font("0", 0, 0, "", 0);
    oapi::Font* previous = font_;
    font_ = font;
    return previous;
}

oapi::Pen* CanvasSurface::SetPen(oapi::Pen* pen)
{
    trace_.SetPen(pen);
    if (pen != nullptr)
        canvas_pen(sim::ResourceName(pen).c_str(), pen->style, pen->width, pen->colour);
    else
        canvas_pen("0", 0, 0, 0);
    oapi::Pen* previous = pen_;
    pen_ = pen;
    return previous;
}

oapi::Brush* CanvasSurface::SetBrush(oapi::Brush* brush)
{
    trace_.SetBrush(brush);
    if (brush != nullptr)
        canvas_brush(sim::ResourceName(brush).c_str(), brush->colour);
    else
        canvas_brush("0", 0);
    oapi::Brush* previous = brush_;
    brush_ = brush;
    return previous;
}

void CanvasSurface::SetTextAlign(TAlign_horizontal horizontal, TAlign_vertical vertical)
{
    trace_.SetTextAlign(horizontal, vertical);
    canvas_align(static_cast<int>(horizontal), static_cast<int>(vertical));
}

DWORD CanvasSurface::SetTextColor(DWORD colour)
{
    trace_.SetTextColor(colour);
    canvas_text_colour(colour);
    const DWORD previous = text_colour_;
    text_colour_ = colour;
    return previous;
}

DWORD CanvasSurface::GetCharSize()
{
    trace_.GetCharSize();  // its line only: the canvas measures the face it draws
    return canvas_char_size();
}

bool CanvasSurface::Text(int x, int y, const char* text, int length)
{
    // The canvas reads exactly the bytes the caller counted.
    trace_.Text(x, y, text, length);
    canvas_text(x, y, text, length);
    return text != nullptr && length >= 0;
}

void CanvasSurface::MoveTo(int x, int y)
{
    trace_.MoveTo(x, y);
    canvas_move_to(x, y);
}

void CanvasSurface::LineTo(int x, int y)
{
    trace_.LineTo(x, y);
    canvas_line_to(x, y);
}

void CanvasSurface::Line(int x0, int y0, int x1, int y1)
{
    trace_.Line(x0, y0, x1, y1);
    canvas_line(x0, y0, x1, y1);
}

void CanvasSurface::Rectangle(int x0, int y0, int x1, int y1)
{
    trace_.Rectangle(x0, y0, x1, y1);
    canvas_rectangle(x0, y0, x1, y1);
}

void CanvasSurface::Ellipse(int x0, int y0, int x1, int y1)
{
    trace_.Ellipse(x0, y0, x1, y1);
    canvas_ellipse(x0, y0, x1, y1);
}

void CanvasSurface::Polygon(const IVECTOR2* points, int count)
{
    trace_.Polygon(points, count);  // objects to a count without points
    if (count > 0 && points == nullptr) return;
    // IVECTOR2 is two 32-bit integers, back to back.
    canvas_polygon(count > 0 ? &points[0].x : nullptr, count);
}

}  // namespace web
