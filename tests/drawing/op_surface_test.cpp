// Each call of the surface becomes the one operation it names, with its own
// arguments and the selections in force; and an operation replayed on
// another surface is the same call again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/drawing.h"

namespace {

// An operation written out whole: kind, numbers, bytes or points, and the
// state it carries.
std::string Describe(const drawing::Op& op)
{
    // The result is plain text, so a recorded operation stays as it was when later calls change
    // the surface's selections. Numbers that a call does not use are printed too, which shows that
    // they stay 0.
    std::string text = drawing::OpName(op.kind);
    for (int value : {op.x0, op.y0, op.x1, op.y1}) text += " " + std::to_string(value);
    // A length of zero or less gives empty quotes here, while the raw length still appears after
    // "#" below. "abcdef" with length 3 becomes "abc" and #3.
    if (op.kind == drawing::OpKind::Text)
        text += op.text == nullptr ? " null" : " \"" + std::string(op.text, op.length > 0 ? op.length : 0) + "\"";
    if (op.kind == drawing::OpKind::Text || op.kind == drawing::OpKind::Polygon)
        text += " #" + std::to_string(op.kind == drawing::OpKind::Text ? op.length : op.count);
    // A null array prints no points but keeps its count, so a polygon of 4 without points reads
    // "#4".
    if (op.points != nullptr)
        for (int i = 0; i < op.count; ++i)
            text += " (" + std::to_string(op.points[i].x) + "," + std::to_string(op.points[i].y) + ")";
    const drawing::DrawState& state = *op.state;
    text += " | font " + std::to_string(reinterpret_cast<uintptr_t>(state.font)) + " pen " +
            std::to_string(reinterpret_cast<uintptr_t>(state.pen)) + " brush " +
            std::to_string(reinterpret_cast<uintptr_t>(state.brush)) + " align " +
            std::to_string(state.align_horizontal) + "/" + std::to_string(state.align_vertical) + " colour " +
            std::to_string(state.text_colour);
    return text;
}

// Keeps each operation's description; answers 0x00070011 to GetCharSize
// and, for Text, whether the text had bytes.
class Recorder : public drawing::OpSurface {
public:
    std::vector<std::string> ops;

protected:
    // The description is stored before the answer is chosen, so operations that answer 0 are
    // recorded as well. The two other answers let a test see whether a result travels back through
    // Replay.
    DWORD Take(const drawing::Op& op) override
    {
        ops.push_back(Describe(op));
        if (op.kind == drawing::OpKind::CharSize) return 0x00070011;
        return op.kind == drawing::OpKind::Text ? op.length > 0 : 0;
    }
};

// Replays every operation on a recorder of its own.
class Replayer : public drawing::OpSurface {
public:
    Recorder replayed;

protected:
    // The inner recorder holds selections of its own. Its descriptions match the table only if
    // selection calls are replayed as well as drawing calls, and its answer is returned to the
    // original caller.
    DWORD Take(const drawing::Op& op) override { return drawing::Replay(op, replayed); }
};

// These handles point to no object and must not be dereferenced. The tests only compare them or
// print them as numbers: 0x10, 0x20 and 0x30 appear as 16, 32 and 48 in the expected descriptions.
oapi::Font* const FontA = reinterpret_cast<oapi::Font*>(0x10);
oapi::Pen* const PenA = reinterpret_cast<oapi::Pen*>(0x20);
oapi::Brush* const BrushA = reinterpret_cast<oapi::Brush*>(0x30);
const IVECTOR2 Points[3] = {{1, 2}, {3, 4}, {-5, 6}};

// One row of the table below: a label for failure messages, the call to make, and the exact text
// Describe must give for it. A change to Describe's format means changing every row.
struct Call {
    const char* what;
    std::function<void(DrawSurface&)> call;
    const char* op;  // its description
};

// Every operation, with arguments that tell each one apart; each call after
// the selections sees them.
const Call Calls[] = {
    {"font", [](DrawSurface& s) { s.SetFont(FontA); }, "font 0 0 0 0 | font 16 pen 0 brush 0 align 0/0 colour 0"},
    {"pen", [](DrawSurface& s) { s.SetPen(PenA); }, "pen 0 0 0 0 | font 16 pen 32 brush 0 align 0/0 colour 0"},
    {"brush", [](DrawSurface& s) { s.SetBrush(BrushA); }, "brush 0 0 0 0 | font 16 pen 32 brush 48 align 0/0 colour 0"},
    {"align", [](DrawSurface& s) { s.SetTextAlign(DrawSurface::RIGHT, DrawSurface::BOTTOM); },
     "align 0 0 0 0 | font 16 pen 32 brush 48 align 2/2 colour 0"},
    {"colour", [](DrawSurface& s) { s.SetTextColor(0x00123456); },
     "color 0 0 0 0 | font 16 pen 32 brush 48 align 2/2 colour 1193046"},
    {"charsize", [](DrawSurface& s) { s.GetCharSize(); },
     "charsize 0 0 0 0 | font 16 pen 32 brush 48 align 2/2 colour 1193046"},
    {"text", [](DrawSurface& s) { s.Text(7, -8, "abcdef", 3); },
     "text 7 -8 0 0 \"abc\" #3 | font 16 pen 32 brush 48 align 2/2 colour 1193046"},
    {"null text", [](DrawSurface& s) { s.Text(1, 2, nullptr, 5); },
     "text 1 2 0 0 null #5 | font 16 pen 32 brush 48 align 2/2 colour 1193046"},
    {"moveto", [](DrawSurface& s) { s.MoveTo(11, 12); },
     "moveto 11 12 0 0 | font 16 pen 32 brush 48 align 2/2 colour 1193046"},
    {"lineto", [](DrawSurface& s) { s.LineTo(13, 14); },
     "lineto 13 14 0 0 | font 16 pen 32 brush 48 align 2/2 colour 1193046"},
    {"line", [](DrawSurface& s) { s.Line(1, 2, 3, 4); },
     "line 1 2 3 4 | font 16 pen 32 brush 48 align 2/2 colour 1193046"},
    {"rect", [](DrawSurface& s) { s.Rectangle(5, 6, 7, 8); },
     "rect 5 6 7 8 | font 16 pen 32 brush 48 align 2/2 colour 1193046"},
    {"ellipse", [](DrawSurface& s) { s.Ellipse(9, 10, 11, 12); },
     "ellipse 9 10 11 12 | font 16 pen 32 brush 48 align 2/2 colour 1193046"},
    {"polygon", [](DrawSurface& s) { s.Polygon(Points, 3); },
     "polygon 0 0 0 0 #3 (1,2) (3,4) (-5,6) | font 16 pen 32 brush 48 align 2/2 colour 1193046"},
    {"polygon without points", [](DrawSurface& s) { s.Polygon(nullptr, 4); },
     "polygon 0 0 0 0 #4 | font 16 pen 32 brush 48 align 2/2 colour 1193046"},
};

TEST(OpSurface, EachCallIsItsOperation)
{
    // One surface takes all the calls in table order, because selections accumulate: the pen row
    // already expects font 16 from the row before it. Moving a selection row changes what the
    // later rows must say.
    Recorder surface;
    for (const Call& c : Calls) c.call(surface);
    // The sizes must agree before the loop, which uses the recorder's index to read the table. A
    // call that produced no operation, or two, stops the test here.
    ASSERT_EQ(surface.ops.size(), sizeof Calls / sizeof Calls[0]);
    for (size_t i = 0; i < surface.ops.size(); ++i) EXPECT_EQ(surface.ops[i], Calls[i].op) << Calls[i].what;
}

TEST(OpSurface, ReplayIsTheSameCall)
{
    // The same table and the same expected texts as in the direct test, so any argument or
    // selection lost in the replay shows up as a difference.
    Replayer surface;
    for (const Call& c : Calls) c.call(surface);
    ASSERT_EQ(surface.replayed.ops.size(), sizeof Calls / sizeof Calls[0]);
    for (size_t i = 0; i < surface.replayed.ops.size(); ++i)
        EXPECT_EQ(surface.replayed.ops[i], Calls[i].op) << Calls[i].what;
    // The answers come back through the replay.
    EXPECT_EQ(surface.GetCharSize(), 0x00070011u);
    // The recorder answers by length alone: 1 gives true and 0 gives false, though both calls pass
    // the same text.
    EXPECT_TRUE(surface.Text(0, 0, "x", 1));
    EXPECT_FALSE(surface.Text(0, 0, "x", 0));
}

TEST(OpSurface, SelectionsAnswerWhatWasSelectedBefore)
{
    // Only the colour is given a value, and it is not 0, so the first SetTextColor below shows
    // that its answer comes from the state handed to Reset.
    drawing::DrawState start;
    start.text_colour = 0x00FFFFFF;
    Recorder surface;
    surface.Reset(start);
    oapi::Font* const font_b = reinterpret_cast<oapi::Font*>(0x11);
    EXPECT_EQ(surface.SetFont(FontA), nullptr);
    // The answer is the handle being replaced, not the one passed in. Two different fonts are
    // needed to tell these apart.
    EXPECT_EQ(surface.SetFont(font_b), FontA);
    EXPECT_EQ(surface.SetPen(PenA), nullptr);
    // Null is a selection like any other: it replaces the pen, and the old pen is still returned.
    EXPECT_EQ(surface.SetPen(nullptr), PenA);
    EXPECT_EQ(surface.SetBrush(BrushA), nullptr);
    EXPECT_EQ(surface.SetTextColor(0x00000001), 0x00FFFFFFu);
    EXPECT_EQ(surface.SetTextColor(0x00000002), 0x00000001u);
    EXPECT_EQ(surface.State().font, font_b);
    // A new draw starts from the state it is handed.
    surface.Reset(start);
    // The font selected before the second Reset is forgotten: the answer is null, not font_b.
    EXPECT_EQ(surface.SetFont(FontA), nullptr);
    EXPECT_EQ(surface.SetTextColor(0), 0x00FFFFFFu);
}

}  // namespace
