// The drawing surface and tools for cores without the host's GDI client (the first import, which predates it,
// and the development head, which has dropped it): plain GDI on the surface's DC, doing what the host's GDIPad
// and GDIFont do (the same faces, font parameters, pen styles and text calls).
#include "drawing.h"
#if !TC_HOST_GDI
#include "record.h"
#include "surface.h"
#include <cstring>

namespace {

// The host's GDI client accepts the generic faces and the three core faces; any other face becomes the
// proportional or the fixed core face. The face is asked of GDI as the host asks it, with fixed pitch for every
// face: where a core face is missing (Wine without Microsoft's fonts), the font mapper takes a fixed face for it,
// as it does for the host's own client.
const char* HostFace(const char* face, bool prop)
{
    if (!face) face = "";
    if (!_stricmp(face, "fixed")) return "Courier New";
    if (!_stricmp(face, "sans")) return "Arial";
    if (!_stricmp(face, "serif")) return "Times New Roman";
    if (!_stricmp(face, "Courier New")) return "Courier New";
    if (!_stricmp(face, "Arial")) return "Arial";
    if (!_stricmp(face, "Times New Roman")) return "Times New Roman";
    return prop ? "Arial" : "Courier New";
}

class TcFont : public oapi::Font {
public:
    TcFont(int height, bool prop, const char* face, TcFontStyle style, int orientation)
        : oapi::Font(height, prop, face, style, orientation)
    {
        int st = (int)style;
        // As the host's GDI client: cell height as given (negative: character height), ANSI character set.
        font = CreateFontA(height, 0, orientation, orientation, (st & 1) ? FW_BOLD : FW_NORMAL, (st & 2) ? TRUE : FALSE,
                           (st & 4) ? TRUE : FALSE, (st & 8) ? TRUE : FALSE, ANSI_CHARSET, OUT_STROKE_PRECIS,
                           CLIP_STROKE_PRECIS, DRAFT_QUALITY, FIXED_PITCH | FF_MODERN, HostFace(face, prop));
    }
    ~TcFont() { DeleteObject(font); }
    HFONT GetGDIFont() const override { return font; }
    HFONT font;
};

class TcPen : public oapi::Pen {
public:
    TcPen(int style, int width, DWORD col) : oapi::Pen(style, width, col)
    {
        // style 0 invisible, 2 dashed (GDI dots), anything else solid
        pen = CreatePen(style == 0 ? PS_NULL : style == 2 ? PS_DOT : PS_SOLID, width, (COLORREF)col);
    }
    ~TcPen() { DeleteObject(pen); }
    HPEN pen;
};

class TcBrush : public oapi::Brush {
public:
    explicit TcBrush(DWORD col) : oapi::Brush(col) { brush = CreateSolidBrush((COLORREF)col); }
    ~TcBrush() { DeleteObject(brush); }
    HBRUSH brush;
};

class TcPad : public oapi::Sketchpad {
public:
    TcPad(SURFHANDLE handle, Surface* s) : oapi::Sketchpad(handle), dc(s->dc), saved(s->dc), record(s)
    {
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        SelectObject(dc, GetStockObject(NULL_PEN));
        font0 = (HFONT)GetCurrentObject(dc, OBJ_FONT);
    }

    oapi::Font* SetFont(oapi::Font* f) TC_TOOL_CONST override
    {
        oapi::Font* prev = font;
        SelectObject(dc, f ? ((TcFont*)f)->font : font0);
        font = f;
        return prev;
    }
    oapi::Pen* SetPen(oapi::Pen* p) TC_TOOL_CONST override
    {
        oapi::Pen* prev = pen;
        SelectObject(dc, p ? (HGDIOBJ)((TcPen*)p)->pen : GetStockObject(NULL_PEN));
        pen = p;
        return prev;
    }
    oapi::Brush* SetBrush(oapi::Brush* b) TC_TOOL_CONST override
    {
        oapi::Brush* prev = brush;
        SelectObject(dc, b ? (HGDIOBJ)((TcBrush*)b)->brush : GetStockObject(NULL_BRUSH));
        brush = b;
        return prev;
    }
    void SetTextAlign(TAlign_horizontal tah, TAlign_vertical tav) override
    {
        UINT a = (tah == CENTER ? TA_CENTER : tah == RIGHT ? TA_RIGHT : TA_LEFT) |
                 (tav == BASELINE ? TA_BASELINE : tav == BOTTOM ? TA_BOTTOM : TA_TOP);
        ::SetTextAlign(dc, a);
    }
    DWORD SetTextColor(DWORD col) override { return (DWORD)::SetTextColor(dc, (COLORREF)col); }
    DWORD SetBackgroundColor(DWORD col) override { return (DWORD)SetBkColor(dc, (COLORREF)col); }
    void SetBackgroundMode(BkgMode mode) override { SetBkMode(dc, mode == BK_OPAQUE ? OPAQUE : TRANSPARENT); }
    DWORD GetCharSize() override
    {
        TEXTMETRICA tm;
        GetTextMetricsA(dc, &tm);
        return MAKELONG(tm.tmHeight - tm.tmInternalLeading, tm.tmAveCharWidth);
    }
    DWORD GetTextWidth(const char* str, int len) override
    {
        if (!len) len = (int)strlen(str);
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc, str, len, &size);
        return (DWORD)size.cx;
    }
    void SetOrigin(int x, int y) override { SetViewportOrgEx(dc, x, y, nullptr); }
    void GetOrigin(int* x, int* y) const override
    {
        POINT p = {0, 0};
        GetViewportOrgEx(dc, &p);
        *x = p.x;
        *y = p.y;
    }
    bool Text(int x, int y, const char* str, int len) override
    {
        if (len < 0) len = 0;
        record.Text(x, y, str, len);
        return TextOutA(dc, x, y, str, len) != FALSE;
    }
    bool TextW(int x, int y, const LPWSTR str, int len) override { return TextOutW(dc, x, y, str, len) != FALSE; }
    bool TextBox(int x1, int y1, int x2, int y2, const char* str, int len) override
    {
        RECT r = {x1, y1, x2, y2};
        record.Text(x1, y1, str, len);
        return DrawTextA(dc, str, len, &r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK) != 0;
    }
    void Pixel(int x, int y, DWORD col) override { SetPixel(dc, x, y, (COLORREF)col); }
    void MoveTo(int x, int y) override { MoveToEx(dc, x, y, nullptr); }
    void LineTo(int x, int y) override { ::LineTo(dc, x, y); }
    void Line(int x0, int y0, int x1, int y1) override
    {
        MoveToEx(dc, x0, y0, nullptr);
        ::LineTo(dc, x1, y1);
    }
    void Rectangle(int x0, int y0, int x1, int y1) override { ::Rectangle(dc, x0, y0, x1, y1); }
    void Ellipse(int x0, int y0, int x1, int y1) override { ::Ellipse(dc, x0, y0, x1, y1); }
    void Polygon(const oapi::IVECTOR2* pt, int npt) override { ::Polygon(dc, (const POINT*)pt, npt); }
    void Polyline(const oapi::IVECTOR2* pt, int npt) override { ::Polyline(dc, (const POINT*)pt, npt); }
    void PolyPolygon(const oapi::IVECTOR2* pt, const int* npt, const int nline) override
    {
        ::PolyPolygon(dc, (const POINT*)pt, npt, nline);
    }
    void PolyPolyline(const oapi::IVECTOR2* pt, const int* npt, const int nline) override
    {
        ::PolyPolyline(dc, (const POINT*)pt, (const DWORD*)npt, (DWORD)nline);
    }
    HDC GetDC() override { return dc; }
#if !TC_SDK2016
    void GetRenderSurfaceSize(LPSIZE size) override
    {
        Surface* s = Surf(GetSurface());
        size->cx = (LONG)s->w;
        size->cy = (LONG)s->h;
    }
#endif

private:
    HDC dc;
    SavedDC saved;  // every pass starts from the DC's defaults, as a fresh surface DC would
    PassRecord record;
    HFONT font0;
    mutable oapi::Font* font = nullptr;
    mutable oapi::Pen* pen = nullptr;
    mutable oapi::Brush* brush = nullptr;
};

} // namespace

oapi::Sketchpad* OpenPad(SURFHANDLE handle, Surface* s) { return new TcPad(handle, s); }

void ClosePad(oapi::Sketchpad* pad)
{
    delete (TcPad*)pad;
    GdiFlush();
}

oapi::Font* MakeFont(int height, bool prop, const char* face, TcFontStyle style, int orientation)
{
    return new TcFont(height, prop, face, style, orientation);
}
oapi::Pen* MakePen(int style, int width, DWORD col) { return new TcPen(style, width, col); }
oapi::Brush* MakeBrush(DWORD col) { return new TcBrush(col); }
void FreeFont(oapi::Font* f) { delete (TcFont*)f; }
void FreePen(oapi::Pen* p) { delete (TcPen*)p; }
void FreeBrush(oapi::Brush* b) { delete (TcBrush*)b; }
#endif
