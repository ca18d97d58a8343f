// A drawing surface that records every operation together with the drawing
// state in force at that moment (colour, alignment, font, pen, brush), so a
// test can ask what was drawn, where and how.
#ifndef TARVIK_TESTS_DISPLAY_RECORDING_SURFACE_H
#define TARVIK_TESTS_DISPLAY_RECORDING_SURFACE_H

#include <string>
#include <vector>

#include "drawing/drawing.h"

struct SurfaceOp {
    std::string kind;  // text, moveto, lineto, line, rect, ellipse, polygon, charsize
    std::vector<int> args;
    std::string text;  // text operations only
    DWORD colour = 0;
    int align = 0;  // horizontal alignment
    oapi::Font* font = nullptr;
    oapi::Pen* pen = nullptr;
    oapi::Brush* brush = nullptr;
};

// Keeps the drawing operations and GetCharSize, not the selections: their
// effect is in each operation's state.
class RecordingSurface : public drawing::OpSurface {
public:
    DWORD char_size = 16;
    std::vector<SurfaceOp> ops;

    // The texts drawn, in order.
    std::vector<SurfaceOp> Texts() const { return OfKind("text"); }
    std::vector<SurfaceOp> OfKind(const std::string& kind) const
    {
        std::vector<SurfaceOp> found;
        for (const SurfaceOp& op : ops)
            if (op.kind == kind) found.push_back(op);
        return found;
    }
    // The first text that begins with prefix, or null.
    const SurfaceOp* FindText(const std::string& prefix) const
    {
        for (const SurfaceOp& op : ops)
            if (op.kind == "text" && op.text.compare(0, prefix.size(), prefix) == 0) return &op;
        return nullptr;
    }
    bool HasText(const std::string& prefix) const { return FindText(prefix) != nullptr; }

protected:
    DWORD Take(const drawing::Op& op) override
    {
        using drawing::OpKind;
        if (drawing::IsSelection(op.kind)) return 0;
        SurfaceOp kept;
        kept.kind = drawing::OpName(op.kind);
        switch (op.kind) {
        case OpKind::Text:
            kept.args = {op.x0, op.y0, op.length};
            kept.text.assign(op.text, static_cast<size_t>(op.length));
            break;
        case OpKind::MoveTo:
        case OpKind::LineTo:
            kept.args = {op.x0, op.y0};
            break;
        case OpKind::Line:
        case OpKind::Rectangle:
        case OpKind::Ellipse:
            kept.args = {op.x0, op.y0, op.x1, op.y1};
            break;
        case OpKind::Polygon:
            for (int i = 0; i < op.count; ++i) {
                kept.args.push_back(op.points[i].x);
                kept.args.push_back(op.points[i].y);
            }
            break;
        default:
            break;
        }
        kept.colour = op.state->text_colour;
        kept.align = op.state->align_horizontal;
        kept.font = op.state->font;
        kept.pen = op.state->pen;
        kept.brush = op.state->brush;
        ops.push_back(kept);
        return op.kind == OpKind::CharSize ? char_size : 1;
    }
};

#endif
