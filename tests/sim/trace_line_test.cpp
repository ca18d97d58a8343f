// The trace's line of one operation: the operation's word, its numbers, and
// a text's counted bytes escaped.
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "sim/sim.h"

namespace {

// An operation of that kind with the state, numbers, bytes and points.
drawing::Op MakeOp(drawing::OpKind kind, const drawing::DrawState& state, std::initializer_list<int> numbers = {},
                   const char* text = nullptr, int count = 0, const IVECTOR2* points = nullptr)
{
    // Numbers not given stay 0. The list may hold at most four, as the loop below does not check
    // the index.
    int n[4] = {0, 0, 0, 0};
    int i = 0;
    for (int value : numbers) n[i++] = value;
    // The one count argument serves two fields: it is the number of bytes for a text and the
    // number of points for any other kind, and the field not meant gets 0.
    const bool is_text = kind == drawing::OpKind::Text;
    // The operation keeps the state's address, not a copy, so the state must outlive it. The test
    // therefore passes named local variables, never a temporary.
    return {kind, n[0], n[1], n[2], n[3], text, is_text ? count : 0, points, is_text ? 0 : count, &state};
}

struct Line {
    // Printed when a line differs, to tell which entry of the table failed.
    const char* what;
    drawing::Op op;
    const char* line;
};

TEST(TraceLine, EachOperationsLine)
{
    // host_font keeps the id it is constructed with and must be traced as "host"; font gets the id
    // 3 and must be traced as F3.
    oapi::Font host_font, font;
    font.id = 3;
    oapi::Pen pen;
    pen.id = 2;
    oapi::Brush brush;
    brush.id = 1;
    // One state with everything set serves most operations, which also shows that each line prints
    // just its own part: the Font operation gives "font F3" and nothing of the pen or brush.
    drawing::DrawState selected;
    selected.font = &font;
    selected.pen = &pen;
    selected.brush = &brush;
    // CENTER and BASELINE are traced as their numbers, giving "align 1 1".
    selected.align_horizontal = DrawSurface::CENTER;
    selected.align_vertical = DrawSurface::BASELINE;
    selected.text_colour = 0x0000A0FF;
    drawing::DrawState host_state;
    host_state.font = &host_font;
    const drawing::DrawState none;
    const IVECTOR2 points[2] = {{-1, 2}, {30, 40}};
    using drawing::OpKind;

    // Odd counts are printed as given, while the content is what can be shown: -1 comes with empty
    // quotes, 4 bytes of a null text with the bare word null, and 3 points at a null address with
    // no coordinates. In the polygon of 2, the points {-1, 2} and {30, 40} follow the count as x y
    // pairs.
    const Line lines[] = {
        {"font", MakeOp(OpKind::Font, selected), "font F3"},
        {"host font", MakeOp(OpKind::Font, host_state), "font host"},
        {"no font", MakeOp(OpKind::Font, none), "font 0"},
        {"pen", MakeOp(OpKind::Pen, selected), "pen P2"},
        {"brush", MakeOp(OpKind::Brush, selected), "brush B1"},
        {"no brush", MakeOp(OpKind::Brush, none), "brush 0"},
        {"align", MakeOp(OpKind::Align, selected), "align 1 1"},
        {"colour", MakeOp(OpKind::TextColour, selected), "color 0x0000A0FF"},
        {"charsize", MakeOp(OpKind::CharSize, selected), "charsize"},
        // Only the bytes counted, a zero byte among them; quotes, backslashes
        // and bytes outside 0x20 to 0x7E escaped.
        {"text", MakeOp(OpKind::Text, selected, {5, -6}, "a\"b\\\xB0\0zzz", 6),
         "text 5 -6 6 \"a\\\"b\\\\\\xB0\\x00\""},
        {"negative count", MakeOp(OpKind::Text, selected, {1, 2}, "abc", -1), "text 1 2 -1 \"\""},
        {"null text", MakeOp(OpKind::Text, selected, {1, 2}, nullptr, 4), "text 1 2 4 null"},
        {"moveto", MakeOp(OpKind::MoveTo, selected, {7, 8}), "moveto 7 8"},
        {"lineto", MakeOp(OpKind::LineTo, selected, {-7, 8}), "lineto -7 8"},
        {"line", MakeOp(OpKind::Line, selected, {1, 2, 3, 4}), "line 1 2 3 4"},
        {"rect", MakeOp(OpKind::Rectangle, selected, {5, 6, 7, 8}), "rect 5 6 7 8"},
        {"ellipse", MakeOp(OpKind::Ellipse, selected, {9, 10, 11, 12}), "ellipse 9 10 11 12"},
        {"polygon", MakeOp(OpKind::Polygon, selected, {}, nullptr, 2, points), "polygon 2 -1 2 30 40"},
        {"polygon without points", MakeOp(OpKind::Polygon, selected, {}, nullptr, 3, nullptr), "polygon 3"},
        {"polygon of no points", MakeOp(OpKind::Polygon, selected, {}, nullptr, 0, points), "polygon 0"},
    };
    for (const Line& l : lines) EXPECT_EQ(sim::TraceLine(l.op), l.line) << l.what;
}

}  // namespace
