// The drawing surface (oapi::Sketchpad) on the client's surfaces and its tools. Where the core's source has
// the host's own GDI client (the 2024 release), the surface is the host's GDIPad and the tools its GDIFont,
// GDIPen and GDIBrush, built from the host's source with the client (drawing_host.cpp); for the other cores,
// which have no such client, the client's own GDI surface and tools (drawing_own.cpp) do as GDIPad does.
// Either way each pass starts from the DC's defaults, as a DirectDraw surface's fresh DC would, and its texts
// go to the record.
#pragma once
#include "headers.h"

struct Surface;

// The DC's state kept for the length of one pass, so that nothing a pass selects outlives it.
class SavedDC {
public:
    explicit SavedDC(HDC dc) : saved_dc(dc), saved(SaveDC(dc)) {}
    ~SavedDC() { RestoreDC(saved_dc, saved); }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;
private:
    HDC saved_dc;
    int saved;
};

oapi::Sketchpad* OpenPad(SURFHANDLE handle, Surface* s);
void ClosePad(oapi::Sketchpad* pad);

#if !TC_HOST_GDI
oapi::Font* MakeFont(int height, bool prop, const char* face, TcFontStyle style, int orientation);
oapi::Pen* MakePen(int style, int width, DWORD col);
oapi::Brush* MakeBrush(DWORD col);
void FreeFont(oapi::Font* f);
void FreePen(oapi::Pen* p);
void FreeBrush(oapi::Brush* b);
#endif
