// OpSurface: every operation of the host's surface as one Op.
#include "drawing/drawing.h"

namespace drawing {

namespace {

// The trace's word for each operation, in OpKind's order.
const char* const OpNames[] = {
    "font", "pen", "brush", "align", "color", "charsize", "text",
    "moveto", "lineto", "line", "rect", "ellipse", "polygon",
};
// A kind added before Polygon without its word stops the build here, instead of letting OpName
// read past the table. Only the count is checked, so the order must be kept by hand.
static_assert(sizeof OpNames / sizeof OpNames[0] == OpKindCount, "a trace word for each operation");

}  // namespace

const char* OpName(OpKind kind)
{
    return OpNames[static_cast<int>(kind)];
}

// Relies on the five selections standing first in OpKind with TextColour last among them;
// reordering the enum changes the answer.
bool IsSelection(OpKind kind)
{
    return kind <= OpKind::TextColour;
}

// The Op points at the live state_, not at a copy, so a Take that keeps operations for later must
// copy the state as well.
DWORD OpSurface::Pass(OpKind kind, int x0, int y0, int x1, int y1)
{
    const Op op = {kind, x0, y0, x1, y1, nullptr, 0, nullptr, 0, &state_};
    return Take(op);
}

// The new font is stored before Pass so that Take sees it in force; the old one is saved first for
// the caller to restore. Take's own answer is dropped. The other selections follow the same order.
oapi::Font* OpSurface::SetFont(oapi::Font* font)
{
    oapi::Font* const before = state_.font;
    state_.font = font;
    Pass(OpKind::Font);
    return before;
}

oapi::Pen* OpSurface::SetPen(oapi::Pen* pen)
{
    oapi::Pen* const before = state_.pen;
    state_.pen = pen;
    Pass(OpKind::Pen);
    return before;
}

// Selecting the brush already in force still produces an Op, so Take sees repeated selections too.
oapi::Brush* OpSurface::SetBrush(oapi::Brush* brush)
{
    oapi::Brush* const before = state_.brush;
    state_.brush = brush;
    Pass(OpKind::Brush);
    return before;
}

// Both directions are replaced together: leaving out the vertical one selects TOP rather than
// keeping the earlier value.
void OpSurface::SetTextAlign(TAlign_horizontal horizontal, TAlign_vertical vertical)
{
    state_.align_horizontal = horizontal;
    state_.align_vertical = vertical;
    Pass(OpKind::Align);
}

DWORD OpSurface::SetTextColor(DWORD colour)
{
    const DWORD before = state_.text_colour;
    state_.text_colour = colour;
    Pass(OpKind::TextColour);
    return before;
}

DWORD OpSurface::GetCharSize()
{
    return Pass(OpKind::CharSize);
}

// Built here because Pass has no parameters for text. Null text or an odd length goes through
// unchecked, so Take must cope with it.
bool OpSurface::Text(int x, int y, const char* text, int length)
{
    const Op op = {OpKind::Text, x, y, 0, 0, text, length, nullptr, 0, &state_};
    return Take(op) != 0;
}

// DrawState holds no current position; a Take that draws LineTo must remember where the last move
// or line ended.
void OpSurface::MoveTo(int x, int y)
{
    Pass(OpKind::MoveTo, x, y);
}

void OpSurface::LineTo(int x, int y)
{
    Pass(OpKind::LineTo, x, y);
}

void OpSurface::Line(int x0, int y0, int x1, int y1)
{
    Pass(OpKind::Line, x0, y0, x1, y1);
}

void OpSurface::Rectangle(int x0, int y0, int x1, int y1)
{
    Pass(OpKind::Rectangle, x0, y0, x1, y1);
}

void OpSurface::Ellipse(int x0, int y0, int x1, int y1)
{
    Pass(OpKind::Ellipse, x0, y0, x1, y1);
}

void OpSurface::Polygon(const IVECTOR2* points, int count)
{
    const Op op = {OpKind::Polygon, 0, 0, 0, 0, nullptr, 0, points, count, &state_};
    Take(op);
}

// A selection's argument is read from op.state, so replay it before the source surface's state
// changes. Drawing operations do not carry their selections along: the target needs those replayed
// too, in order.
DWORD Replay(const Op& op, DrawSurface& surface)
{
    const DrawState& state = *op.state;
    switch (op.kind) {
    case OpKind::Font:
        surface.SetFont(state.font);
        return 0;
    case OpKind::Pen:
        surface.SetPen(state.pen);
        return 0;
    case OpKind::Brush:
        surface.SetBrush(state.brush);
        return 0;
    case OpKind::Align:
        surface.SetTextAlign(state.align_horizontal, state.align_vertical);
        return 0;
    case OpKind::TextColour:
        surface.SetTextColor(state.text_colour);
        return 0;
    case OpKind::CharSize:
        return surface.GetCharSize();
    case OpKind::Text:
        // The target's bool becomes 1 or 0, which OpSurface::Text turns back into the same bool
        // when a Take forwards through here.
        return surface.Text(op.x0, op.y0, op.text, op.length) ? 1 : 0;
    case OpKind::MoveTo:
        surface.MoveTo(op.x0, op.y0);
        return 0;
    case OpKind::LineTo:
        surface.LineTo(op.x0, op.y0);
        return 0;
    case OpKind::Line:
        surface.Line(op.x0, op.y0, op.x1, op.y1);
        return 0;
    case OpKind::Rectangle:
        surface.Rectangle(op.x0, op.y0, op.x1, op.y1);
        return 0;
    case OpKind::Ellipse:
        surface.Ellipse(op.x0, op.y0, op.x1, op.y1);
        return 0;
    case OpKind::Polygon:
        surface.Polygon(op.points, op.count);
        return 0;
    }
    return 0;
}

}  // namespace drawing
