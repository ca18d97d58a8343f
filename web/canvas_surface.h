// The page's drawing surface: every operation the module makes is written
// down as tarvik-sim's trace writes it (a host line for the page's record)
// and goes to the page's canvas (web/canvas.js hands it to the page script,
// which paints it on the canvas's 2D context).
#ifndef TARVIK_WEB_CANVAS_SURFACE_H
#define TARVIK_WEB_CANVAS_SURFACE_H

#include "host/host_api.h"
#include "sim/sim.h"

namespace web {

class CanvasSurface : public DrawSurface {
public:
    // A fresh surface for each draw, as the host hands one over: no font,
    // pen or brush selected.
    CanvasSurface();
    oapi::Font* SetFont(oapi::Font* font) override;
    oapi::Pen* SetPen(oapi::Pen* pen) override;
    oapi::Brush* SetBrush(oapi::Brush* brush) override;
    void SetTextAlign(TAlign_horizontal horizontal, TAlign_vertical vertical = TOP) override;
    DWORD SetTextColor(DWORD colour) override;
    DWORD GetCharSize() override;
    bool Text(int x, int y, const char* text, int length) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Line(int x0, int y0, int x1, int y1) override;
    void Rectangle(int x0, int y0, int x1, int y1) override;
    void Ellipse(int x0, int y0, int x1, int y1) override;
    void Polygon(const IVECTOR2* points, int count) override;

private:
    sim::TraceSurface trace_;
    oapi::Font* font_ = nullptr;
    oapi::Pen* pen_ = nullptr;
    oapi::Brush* brush_ = nullptr;
    DWORD text_colour_ = 0;
};

}  // namespace web

#endif
