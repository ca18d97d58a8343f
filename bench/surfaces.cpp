// The surface that does nothing, and the one that hands on to a host surface.
#include "bench/bench.h"

namespace bench {

// ---- NullSurface ------------------------------------------------------------------

oapi::Font* NullSurface::SetFont(oapi::Font* font)
{
    ++operations;
    oapi::Font* before = font_;
    font_ = font;
    return before;
}

oapi::Pen* NullSurface::SetPen(oapi::Pen* pen)
{
    ++operations;
    oapi::Pen* before = pen_;
    pen_ = pen;
    return before;
}

oapi::Brush* NullSurface::SetBrush(oapi::Brush* brush)
{
    ++operations;
    oapi::Brush* before = brush_;
    brush_ = brush;
    return before;
}

void NullSurface::SetTextAlign(TAlign_horizontal, TAlign_vertical) { ++operations; }

DWORD NullSurface::SetTextColor(DWORD colour)
{
    ++operations;
    DWORD before = colour_;
    colour_ = colour;
    return before;
}

// The simulator's trace surface reports the same 16-pixel line.
DWORD NullSurface::GetCharSize()
{
    ++operations;
    return 0x10;
}

bool NullSurface::Text(int, int, const char*, int)
{
    ++operations;
    return true;
}

void NullSurface::MoveTo(int, int) { ++operations; }
void NullSurface::LineTo(int, int) { ++operations; }
void NullSurface::Line(int, int, int, int) { ++operations; }
void NullSurface::Rectangle(int, int, int, int) { ++operations; }
void NullSurface::Ellipse(int, int, int, int) { ++operations; }
void NullSurface::Polygon(const IVECTOR2*, int) { ++operations; }

// ---- HostSurface --------------------------------------------------------------------

oapi::Font* HostSurface::SetFont(oapi::Font* font)
{
    ++operations;
    HostScope host;
    return inner_.SetFont(font);
}

oapi::Pen* HostSurface::SetPen(oapi::Pen* pen)
{
    ++operations;
    HostScope host;
    return inner_.SetPen(pen);
}

oapi::Brush* HostSurface::SetBrush(oapi::Brush* brush)
{
    ++operations;
    HostScope host;
    return inner_.SetBrush(brush);
}

void HostSurface::SetTextAlign(TAlign_horizontal horizontal, TAlign_vertical vertical)
{
    ++operations;
    HostScope host;
    inner_.SetTextAlign(horizontal, vertical);
}

DWORD HostSurface::SetTextColor(DWORD colour)
{
    ++operations;
    HostScope host;
    return inner_.SetTextColor(colour);
}

DWORD HostSurface::GetCharSize()
{
    ++operations;
    HostScope host;
    return inner_.GetCharSize();
}

bool HostSurface::Text(int x, int y, const char* text, int length)
{
    ++operations;
    HostScope host;
    return inner_.Text(x, y, text, length);
}

void HostSurface::MoveTo(int x, int y)
{
    ++operations;
    HostScope host;
    inner_.MoveTo(x, y);
}

void HostSurface::LineTo(int x, int y)
{
    ++operations;
    HostScope host;
    inner_.LineTo(x, y);
}

void HostSurface::Line(int x0, int y0, int x1, int y1)
{
    ++operations;
    HostScope host;
    inner_.Line(x0, y0, x1, y1);
}

void HostSurface::Rectangle(int x0, int y0, int x1, int y1)
{
    ++operations;
    HostScope host;
    inner_.Rectangle(x0, y0, x1, y1);
}

void HostSurface::Ellipse(int x0, int y0, int x1, int y1)
{
    ++operations;
    HostScope host;
    inner_.Ellipse(x0, y0, x1, y1);
}

void HostSurface::Polygon(const IVECTOR2* points, int count)
{
    ++operations;
    HostScope host;
    inner_.Polygon(points, count);
}

}  // namespace bench
