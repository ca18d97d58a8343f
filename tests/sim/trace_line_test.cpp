// The trace's line of one operation: the operation's word, its numbers, and
// a text's counted bytes escaped.
#include <string>

#include <gtest/gtest.h>

#include "drawing/drawing.h"
#include "sim/sim.h"

namespace {

struct Line {
    const char* what;
    drawing::Op op;
    const char* line;
};

TEST(TraceLine, EachOperationsLine)
{
    oapi::Font host_font, font;
    font.id = 3;
    oapi::Pen pen;
    pen.id = 2;
    oapi::Brush brush;
    brush.id = 1;
    drawing::DrawState selected;
    selected.font = &font;
    selected.pen = &pen;
    selected.brush = &brush;
    selected.align_horizontal = DrawSurface::CENTER;
    selected.align_vertical = DrawSurface::BASELINE;
    selected.text_colour = 0x0000A0FF;
    drawing::DrawState host_state;
    host_state.font = &host_font;
    const drawing::DrawState none;
    const IVECTOR2 points[2] = {{-1, 2}, {30, 40}};
    using drawing::OpKind;

    const Line lines[] = {
        {"font", {OpKind::Font, 0, 0, 0, 0, nullptr, 0, nullptr, 0, &selected}, "font F3"},
        {"host font", {OpKind::Font, 0, 0, 0, 0, nullptr, 0, nullptr, 0, &host_state}, "font host"},
        {"no font", {OpKind::Font, 0, 0, 0, 0, nullptr, 0, nullptr, 0, &none}, "font 0"},
        {"pen", {OpKind::Pen, 0, 0, 0, 0, nullptr, 0, nullptr, 0, &selected}, "pen P2"},
        {"brush", {OpKind::Brush, 0, 0, 0, 0, nullptr, 0, nullptr, 0, &selected}, "brush B1"},
        {"no brush", {OpKind::Brush, 0, 0, 0, 0, nullptr, 0, nullptr, 0, &none}, "brush 0"},
        {"align", {OpKind::Align, 0, 0, 0, 0, nullptr, 0, nullptr, 0, &selected}, "align 1 1"},
        {"colour", {OpKind::TextColour, 0, 0, 0, 0, nullptr, 0, nullptr, 0, &selected}, "color 0x0000A0FF"},
        {"charsize", {OpKind::CharSize, 0, 0, 0, 0, nullptr, 0, nullptr, 0, &selected}, "charsize"},
        // Only the bytes counted, a zero byte among them; quotes, backslashes
        // and bytes outside 0x20 to 0x7E escaped.
        {"text", {OpKind::Text, 5, -6, 0, 0, "a\"b\\\xB0\0zzz", 6, nullptr, 0, &selected},
         "text 5 -6 6 \"a\\\"b\\\\\\xB0\\x00\""},
        {"negative count", {OpKind::Text, 1, 2, 0, 0, "abc", -1, nullptr, 0, &selected}, "text 1 2 -1 \"\""},
        {"null text", {OpKind::Text, 1, 2, 0, 0, nullptr, 4, nullptr, 0, &selected}, "text 1 2 4 null"},
        {"moveto", {OpKind::MoveTo, 7, 8, 0, 0, nullptr, 0, nullptr, 0, &selected}, "moveto 7 8"},
        {"lineto", {OpKind::LineTo, -7, 8, 0, 0, nullptr, 0, nullptr, 0, &selected}, "lineto -7 8"},
        {"line", {OpKind::Line, 1, 2, 3, 4, nullptr, 0, nullptr, 0, &selected}, "line 1 2 3 4"},
        {"rect", {OpKind::Rectangle, 5, 6, 7, 8, nullptr, 0, nullptr, 0, &selected}, "rect 5 6 7 8"},
        {"ellipse", {OpKind::Ellipse, 9, 10, 11, 12, nullptr, 0, nullptr, 0, &selected}, "ellipse 9 10 11 12"},
        {"polygon", {OpKind::Polygon, 0, 0, 0, 0, nullptr, 0, points, 2, &selected}, "polygon 2 -1 2 30 40"},
        {"polygon without points", {OpKind::Polygon, 0, 0, 0, 0, nullptr, 0, nullptr, 3, &selected}, "polygon 3"},
        {"polygon of no points", {OpKind::Polygon, 0, 0, 0, 0, nullptr, 0, points, 0, &selected}, "polygon 0"},
    };
    for (const Line& l : lines) EXPECT_EQ(sim::TraceLine(l.op), l.line) << l.what;
}

}  // namespace
