// Drawing as a list of operations.
//
// A display draws through the thirteen operations of the host's surface
// (DrawSurface in host/host_api.h) that it calls. On the host's side they
// are implemented once, by OpSurface: each call becomes one Op, a plain
// value that names the operation, holds its arguments and points at the
// drawing state in force, and is handed to the surface's Take. Every surface
// of the host stand-in is then one function of an Op: the trace writes its
// line (sim/), a test keeps it, a benchmark counts it, the raster paints it
// (pictures/), the web page's canvas draws it (web/).
//
// The operations the module never calls (TextW, Pixel, ...) keep the
// surface's own do-nothing bodies and reach no Take.
#ifndef TARVIK_DRAWING_DRAWING_H
#define TARVIK_DRAWING_DRAWING_H

#include "host/host_api.h"

namespace drawing {

// The operations, in the order of the surface's declaration.
enum class OpKind {
    Font,        // SetFont
    Pen,         // SetPen
    Brush,       // SetBrush
    Align,       // SetTextAlign
    TextColour,  // SetTextColor
    CharSize,    // GetCharSize
    Text,
    MoveTo,
    LineTo,
    Line,
    Rectangle,
    Ellipse,
    Polygon,
};
enum { OpKindCount = static_cast<int>(OpKind::Polygon) + 1 };

// The operation's word in the trace: font, pen, brush, align, color,
// charsize, text, moveto, lineto, line, rect, ellipse, polygon.
const char* OpName(OpKind kind);
// The five that select (font, pen, brush, alignment, text colour) rather
// than draw or ask.
bool IsSelection(OpKind kind);

// What the surface has selected. A Set* operation answers the value before.
struct DrawState {
    oapi::Font* font = nullptr;
    oapi::Pen* pen = nullptr;
    oapi::Brush* brush = nullptr;
    DrawSurface::TAlign_horizontal align_horizontal = DrawSurface::LEFT;
    DrawSurface::TAlign_vertical align_vertical = DrawSurface::TOP;
    DWORD text_colour = 0;
};

// One operation. Only the fields of its kind mean anything; the pointers are
// the caller's and valid during the call only.
struct Op {
    OpKind kind;
    // MoveTo, LineTo, Text: x0 y0; Line, Rectangle, Ellipse: all four.
    int x0, y0, x1, y1;
    // Text: the bytes and the count the caller gave (null, or any count).
    const char* text;
    int length;
    // Polygon: the points and their count (null, or any count).
    const IVECTOR2* points;
    int count;
    // The state in force, a selection's new value included.
    const DrawState* state;
};

// The host's surface implemented once. The answers of the selections (the
// value before) come from the state kept here; Take answers GetCharSize
// (the character size) and Text (non-zero when the text was drawn).
class OpSurface : public DrawSurface {
public:
    explicit OpSurface(const DrawState& start = DrawState()) : state_(start) {}

    // The state a draw starts from, as the host hands its surface over.
    void Reset(const DrawState& start) { state_ = start; }
    const DrawState& State() const { return state_; }

    oapi::Font* SetFont(oapi::Font* font) final;
    oapi::Pen* SetPen(oapi::Pen* pen) final;
    oapi::Brush* SetBrush(oapi::Brush* brush) final;
    void SetTextAlign(TAlign_horizontal horizontal, TAlign_vertical vertical = TOP) final;
    DWORD SetTextColor(DWORD colour) final;
    DWORD GetCharSize() final;
    bool Text(int x, int y, const char* text, int length) final;
    void MoveTo(int x, int y) final;
    void LineTo(int x, int y) final;
    void Line(int x0, int y0, int x1, int y1) final;
    void Rectangle(int x0, int y0, int x1, int y1) final;
    void Ellipse(int x0, int y0, int x1, int y1) final;
    void Polygon(const IVECTOR2* points, int count) final;

protected:
    // Carries out one operation; what it answers is read for GetCharSize
    // and Text only.
    virtual DWORD Take(const Op& op) = 0;

private:
    DWORD Pass(OpKind kind, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0);

    DrawState state_;
};

// The operation as the call of another surface that it stands for, with
// the answer Take gives (the selections answer 0).
DWORD Replay(const Op& op, DrawSurface& surface);

}  // namespace drawing

#endif
