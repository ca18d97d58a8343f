// A drawing surface that records every operation together with the drawing
// state in force at that moment (colour, alignment, font, pen, brush), so a
// test can ask what was drawn, where and how.
#ifndef TARVIK_TESTS_DISPLAY_RECORDING_SURFACE_H
#define TARVIK_TESTS_DISPLAY_RECORDING_SURFACE_H

#include <string>
#include <vector>

#include "host/host_api.h"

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

class RecordingSurface : public DrawSurface {
public:
    DWORD char_size = 16;
    std::vector<SurfaceOp> ops;

    oapi::Font* SetFont(oapi::Font* f) override
    {
        oapi::Font* old = font_;
        font_ = f;
        return old;
    }
    oapi::Pen* SetPen(oapi::Pen* p) override
    {
        oapi::Pen* old = pen_;
        pen_ = p;
        return old;
    }
    oapi::Brush* SetBrush(oapi::Brush* b) override
    {
        oapi::Brush* old = brush_;
        brush_ = b;
        return old;
    }
    void SetTextAlign(TAlign_horizontal horizontal, TAlign_vertical) override { align_ = horizontal; }
    DWORD SetTextColor(DWORD c) override
    {
        DWORD old = colour_;
        colour_ = c;
        return old;
    }
    DWORD GetCharSize() override
    {
        Record("charsize", {});
        return char_size;
    }
    bool Text(int x, int y, const char* text, int length) override
    {
        Record("text", {x, y, length}).text.assign(text, static_cast<size_t>(length));
        return true;
    }
    void MoveTo(int x, int y) override { Record("moveto", {x, y}); }
    void LineTo(int x, int y) override { Record("lineto", {x, y}); }
    void Line(int x0, int y0, int x1, int y1) override { Record("line", {x0, y0, x1, y1}); }
    void Rectangle(int x0, int y0, int x1, int y1) override { Record("rect", {x0, y0, x1, y1}); }
    void Ellipse(int x0, int y0, int x1, int y1) override { Record("ellipse", {x0, y0, x1, y1}); }
    void Polygon(const IVECTOR2* points, int count) override
    {
        std::vector<int> args;
        for (int i = 0; i < count; ++i) {
            args.push_back(points[i].x);
            args.push_back(points[i].y);
        }
        Record("polygon", args);
    }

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

private:
    SurfaceOp& Record(const char* kind, std::vector<int> args)
    {
        SurfaceOp op;
        op.kind = kind;
        op.args = std::move(args);
        op.colour = colour_;
        op.align = align_;
        op.font = font_;
        op.pen = pen_;
        op.brush = brush_;
        ops.push_back(op);
        return ops.back();
    }

    DWORD colour_ = 0;
    int align_ = 0;
    oapi::Font* font_ = nullptr;
    oapi::Pen* pen_ = nullptr;
    oapi::Brush* brush_ = nullptr;
};

#endif
