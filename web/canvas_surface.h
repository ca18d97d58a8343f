// The page's drawing surface: every operation the module makes is written
// down as tarvik-sim's trace writes it (a host line for the page's record)
// and goes to the page's canvas (web/canvas.js hands it to the page script,
// which paints it on the canvas's 2D context).
#ifndef TARVIK_WEB_CANVAS_SURFACE_H
#define TARVIK_WEB_CANVAS_SURFACE_H

#include "drawing/drawing.h"
#include "sim/sim.h"

namespace web {

// A fresh surface for each draw, as the host hands one over: no font, pen
// or brush selected. The host objects to what it objects to on every
// surface (sim::WithObjections).
class CanvasSurface : public drawing::OpSurface {
protected:
    DWORD Take(const drawing::Op& op) override;
};

}  // namespace web

#endif
