// TarvikClient: a small graphics client for the host's Windows core.
//
// Loaded like any plug-in (listed in the master configuration's ACTIVE_MODULES), it registers itself from
// InitModule as the host's graphics client. It draws with Windows GDI only: every surface is a 32-bit
// top-down BGRX DIB section with its own memory DC, the drawing surface (oapi::Sketchpad) is GDI on that DC,
// and each frame goes to the host's default render window through one back-buffer DIB. Of the 3-D world it
// draws nothing (the scene is black); of the 2-D overlay it draws what the core hands it: the glass
// cockpit's textured quads (displays, buttons and their labels, from Textures\Cockpit\Glasspit.dds), the HUD
// and notices drawn on the back buffer, and the inline dialogs the core blits to it.
//
// TarvikClient.log (in the host's folder) records what the core drew on its surfaces, for exact read-back;
// README.md beside this file describes its lines.
//
// One source for three generations of the host's headers, told apart by what the headers define:
//   the first import (2016-era SDK) has no OAPI_MSGTYPE: const SetFont/SetPen/SetBrush, oapi::Font::Style;
//   the development head defines OAPINOTIF_INFO and has the ImGui callbacks: its dialogs (the input box among
//   them) are ImGui windows, whose draw data the client rasterises into the back buffer itself.
#define STRICT
#define ORBITER_MODULE
#include "Orbitersdk.h"
#include "GraphicsAPI.h"
#include <windows.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>

#ifndef OAPI_MSGTYPE
#define TC_SDK2016 1
#else
#define TC_SDK2016 0
#endif
#ifdef OAPINOTIF_INFO
#define TC_IMGUI 1
#include "imgui.h"
#include "imgui_internal.h"
#else
#define TC_IMGUI 0
#endif

#if TC_SDK2016
typedef oapi::Font::Style TcFontStyle;
#define TC_TOOL_CONST const
#else
typedef FontStyle TcFontStyle;
#define TC_TOOL_CONST
#endif

namespace {

// The viewport the client offers (the client area of the render window).
const DWORD kViewW = 1280, kViewH = 800;
// Frames are presented at most this often; the core renders as fast as it can otherwise.
const DWORD kFrameMs = 15;
// Texture indices the host's mesh code reserves above the display indices (its Mesh.h).
const DWORD kSpecDefault = (DWORD)(-1), kSpecInherit = (DWORD)(-2);

// ---------------------------------------------------------------------------------------------------------
// log

const long kLogLimit = 16L * 1024 * 1024;
FILE* g_log = nullptr;
long g_log_bytes = 0;
bool g_log_full = false;

void LogV(const char* fmt, va_list ap)
{
    if (!g_log || g_log_full) return;
    char line[1024];
    int n = vsnprintf(line, sizeof line, fmt, ap);
    if (n < 0) return;
    if (n >= (int)sizeof line) n = (int)sizeof line - 1;
    if (g_log_bytes + n + 1 > kLogLimit) {
        fputs("LOG FULL\n", g_log);
        fflush(g_log);
        g_log_full = true;
        return;
    }
    fwrite(line, 1, (size_t)n, g_log);
    fputc('\n', g_log);
    g_log_bytes += n + 1;
}

void Log(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    LogV(fmt, ap);
    va_end(ap);
}

// Appends text bytes as they are, except control bytes, DEL and the backslash, which become \xNN, so that
// every Text call stays on one line and its bytes can be read back exactly.
int EscapeBytes(char* out, int cap, const char* s, int len)
{
    int n = 0;
    for (int i = 0; i < len && n + 5 < cap; i++) {
        unsigned char c = (unsigned char)s[i];
        if (c < 0x20 || c == 0x7F || c == '\\') n += snprintf(out + n, (size_t)(cap - n), "\\x%02X", c);
        else out[n++] = (char)c;
    }
    out[n] = '\0';
    return n;
}

// ---------------------------------------------------------------------------------------------------------
// surfaces

// The Text calls of one drawing pass on a surface.
struct TextRecord {
    static const int kMaxTexts = 160, kPool = 12288, kMaxLen = 512;
    int count = 0, dropped = 0, used = 0;
    struct Entry { int x, y, offset, len; } entry[kMaxTexts];
    char pool[kPool];

    void Clear() { count = dropped = used = 0; }
    void Add(int x, int y, const char* s, int len)
    {
        if (len > kMaxLen) len = kMaxLen;
        if (count == kMaxTexts || used + len > kPool) { dropped++; return; }
        entry[count] = {x, y, used, len};
        memcpy(pool + used, s, (size_t)len);
        used += len;
        count++;
    }
    bool Same(const TextRecord& o) const
    {
        if (count != o.count || dropped != o.dropped || used != o.used) return false;
        for (int i = 0; i < count; i++)
            if (entry[i].x != o.entry[i].x || entry[i].y != o.entry[i].y || entry[i].len != o.entry[i].len)
                return false;
        return memcmp(pool, o.pool, (size_t)used) == 0;
    }
};

struct Surface {
    int id = 0;
    DWORD w = 0, h = 0, attrib = 0;
    int refs = 1;
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old_bmp = nullptr;
    DWORD* px = nullptr;         // w*h pixels, top row first, 0x00RRGGBB (premultiplied alpha in the top byte)
    bool alpha = false;          // pixels carry alpha (textures loaded from file)
    char file[128] = "";         // loaded textures are shared by file name
    int display = -1;            // the display whose texture this is, as the glass cockpit shows it
    Surface* copied_to = nullptr;// the surface this one was last copied into whole
    bool on_screen = false;      // last blitted onto the back buffer, at screen_x, screen_y
    int screen_x = 0, screen_y = 0;
    int draws = 0;               // drawing passes (Sketchpads) so far
    TextRecord* cur = nullptr;   // this pass's text, then pending until written
    TextRecord* last = nullptr;  // the text last written to the log
    bool pending = false;
    int pending_draw = 0;
    Surface* next = nullptr;
};

Surface* g_surfaces = nullptr;   // every live surface but the back buffer
Surface* g_back = nullptr;       // the render window's back buffer (SURFHANDLE 0)
int g_next_id = 1;
long g_frame = 0;

Surface* NewSurface(DWORD w, DWORD h, DWORD attrib)
{
    if (w == 0) w = 1;
    if (h == 0) h = 1;
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = (LONG)w;
    bi.bmiHeader.biHeight = -(LONG)h; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp || !bits) {
        Log("ERROR CreateDIBSection %lux%lu failed", (unsigned long)w, (unsigned long)h);
        return nullptr;
    }
    Surface* s = new Surface;
    s->w = w;
    s->h = h;
    s->attrib = attrib;
    s->bmp = bmp;
    s->px = (DWORD*)bits;
    s->dc = CreateCompatibleDC(nullptr);
    s->old_bmp = SelectObject(s->dc, bmp);
    memset(s->px, 0, (size_t)w * h * 4);
    return s;
}

void FreeSurface(Surface* s)
{
    SelectObject(s->dc, s->old_bmp);
    DeleteDC(s->dc);
    DeleteObject(s->bmp);
    delete s->cur;
    delete s->last;
    delete s;
}

Surface* Back()
{
    if (!g_back) {
        g_back = NewSurface(kViewW, kViewH, OAPISURFACE_RENDERTARGET);
        if (g_back) g_back->id = 0;
    }
    return g_back;
}

// SURFHANDLE 0 is the render window's back buffer everywhere.
Surface* Surf(SURFHANDLE h) { return h ? (Surface*)h : Back(); }

Surface* Register(Surface* s)
{
    if (!s) return nullptr;
    s->id = g_next_id++;
    s->next = g_surfaces;
    g_surfaces = s;
    return s;
}

void Unlink(Surface* s)
{
    for (Surface** p = &g_surfaces; *p; p = &(*p)->next)
        if (*p == s) { *p = s->next; return; }
}

void WritePending(Surface* s)
{
    if (!s->pending) return;
    s->pending = false;
    char role[48];
    Surface* shown = s->copied_to;
    if (s->display >= 0) snprintf(role, sizeof role, "display%d", s->display);
    else if (shown && shown->display >= 0) snprintf(role, sizeof role, "display%d", shown->display);
    else if (s->on_screen) snprintf(role, sizeof role, "screen@%d,%d", s->screen_x, s->screen_y);
    else snprintf(role, sizeof role, "-");
    const TextRecord& r = *s->cur;
    Log("DRAW surface=%d size=%lux%lu role=%s draw=%d frame=%ld texts=%d dropped=%d", s->id, (unsigned long)s->w,
        (unsigned long)s->h, role, s->pending_draw, g_frame, r.count, r.dropped);
    for (int i = 0; i < r.count; i++) {
        char text[TextRecord::kMaxLen * 4 + 8];
        EscapeBytes(text, (int)sizeof text, r.pool + r.entry[i].offset, r.entry[i].len);
        Log("TEXT %d %d %d %s", r.entry[i].x, r.entry[i].y, r.entry[i].len, text);
    }
    Log("END");
    if (g_log) fflush(g_log);
    if (!s->last) s->last = new TextRecord;
    *s->last = *s->cur;
}

void WriteAllPending()
{
    for (Surface* s = g_surfaces; s; s = s->next) WritePending(s);
}

void ReleaseSurfaceRef(Surface* s)
{
    if (!s || s == g_back) return;
    if (--s->refs > 0) return;
    WritePending(s);
    Log("RELEASE surface=%d", s->id);
    for (Surface* o = g_surfaces; o; o = o->next)
        if (o->copied_to == s) o->copied_to = nullptr;
    Unlink(s);
    FreeSurface(s);
}

void Fill(Surface* s, DWORD x, DWORD y, DWORD w, DWORD h, DWORD col)
{
    if (x >= s->w || y >= s->h) return;
    if (w > s->w - x) w = s->w - x;
    if (h > s->h - y) h = s->h - y;
    GdiFlush();
    DWORD v = col & 0x00FFFFFF;
    for (DWORD j = 0; j < h; j++) {
        DWORD* row = s->px + (size_t)(y + j) * s->w + x;
        for (DWORD i = 0; i < w; i++) row[i] = v;
    }
    s->alpha = false;
}

// ---------------------------------------------------------------------------------------------------------
// textures from file: DirectDraw surfaces (DDS) with uncompressed pixels, as the host's cockpit texture is

unsigned Channel(unsigned v, unsigned mask)
{
    if (!mask) return 0;
    unsigned shift = 0;
    while (!((mask >> shift) & 1)) shift++;
    unsigned max = mask >> shift;
    return (((v & mask) >> shift) * 255 + max / 2) / max;
}

unsigned ReadLE(const unsigned char* p, int n)
{
    unsigned v = 0;
    for (int i = 0; i < n; i++) v |= (unsigned)p[i] << (8 * i);
    return v;
}

Surface* LoadDDS(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) return nullptr;
    unsigned char hdr[128];
    Surface* s = nullptr;
    if (fread(hdr, 1, sizeof hdr, f) == sizeof hdr && memcmp(hdr, "DDS ", 4) == 0) {
        unsigned h = ReadLE(hdr + 12, 4), w = ReadLE(hdr + 16, 4);
        unsigned pf_flags = ReadLE(hdr + 80, 4), bits = ReadLE(hdr + 88, 4);
        unsigned rm = ReadLE(hdr + 92, 4), gm = ReadLE(hdr + 96, 4), bm = ReadLE(hdr + 100, 4), am = ReadLE(hdr + 104, 4);
        bool rgb = (pf_flags & 0x40) != 0, has_alpha = (pf_flags & 0x1) != 0 && am != 0;
        int bytes = (int)bits / 8;
        if (!rgb || (bytes != 2 && bytes != 3 && bytes != 4) || w == 0 || h == 0 || w > 8192 || h > 8192) {
            char cc[5] = {(char)hdr[84], (char)hdr[85], (char)hdr[86], (char)hdr[87], 0};
            Log("TEXTURE %s: pixel format not drawn (flags 0x%x, fourcc %s, %u bits)", path, pf_flags,
                (pf_flags & 0x4) ? cc : "-", bits);
        } else {
            size_t n = (size_t)w * h * (size_t)bytes;
            unsigned char* data = (unsigned char*)malloc(n);
            if (data && fread(data, 1, n, f) == n && (s = NewSurface(w, h, OAPISURFACE_TEXTURE))) {
                for (size_t i = 0; i < (size_t)w * h; i++) {
                    unsigned v = ReadLE(data + i * bytes, bytes);
                    unsigned a = has_alpha ? Channel(v, am) : 255;
                    unsigned r = Channel(v, rm) * a / 255, g = Channel(v, gm) * a / 255, b = Channel(v, bm) * a / 255;
                    s->px[i] = (a << 24) | (r << 16) | (g << 8) | b;
                }
                s->alpha = has_alpha;
            }
            free(data);
        }
    }
    fclose(f);
    return s;
}

// ---------------------------------------------------------------------------------------------------------
// drawing tools

// The host's clients accept the generic faces and the three core faces; any other face becomes the
// proportional or the fixed core face. Where the core faces are missing (Wine without Microsoft's fonts),
// the metric-compatible Liberation faces stand in for them.
bool FaceInstalled(const char* face)
{
    struct Probe { static int CALLBACK Found(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found)
        { *(bool*)found = true; return 0; } };
    bool found = false;
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExA(dc, &lf, (FONTENUMPROCA)Probe::Found, (LPARAM)&found, 0);
    ReleaseDC(nullptr, dc);
    return found;
}

const char* InstalledFace(const char* core_face)
{
    static const struct { const char* core; const char* stand_in; } kFaces[] = {
        {"Courier New", "Liberation Mono"}, {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}};
    static int installed[3] = {-1, -1, -1};
    for (int i = 0; i < 3; i++) {
        if (strcmp(core_face, kFaces[i].core) != 0) continue;
        if (installed[i] < 0) installed[i] = FaceInstalled(core_face) ? 1 : 0;
        return installed[i] ? core_face : kFaces[i].stand_in;
    }
    return core_face;
}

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

int g_font_count = 0;

class TcFont : public oapi::Font {
public:
    TcFont(int height, bool prop, const char* face, TcFontStyle style, int orientation)
        : oapi::Font(height, prop, face, style, orientation)
    {
        const char* core = HostFace(face, prop);
        const char* installed = InstalledFace(core);
        int st = (int)style;
        // As the host's GDI client: cell height as given (negative: character height), ANSI character set.
        font = CreateFontA(height, 0, orientation, orientation, (st & 1) ? FW_BOLD : FW_NORMAL, (st & 2) ? TRUE : FALSE,
                           (st & 4) ? TRUE : FALSE, (st & 8) ? TRUE : FALSE, ANSI_CHARSET, OUT_STROKE_PRECIS,
                           CLIP_STROKE_PRECIS, DRAFT_QUALITY, FIXED_PITCH | FF_MODERN, installed);
        id = ++g_font_count;
        if (id <= 200) {
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICA tm;
            GetTextMetricsA(dc, &tm);
            char real[LF_FACESIZE] = "";
            GetTextFaceA(dc, LF_FACESIZE, real);
            SelectObject(dc, old);
            DeleteDC(dc);
            Log("FONT id=%d height=%d prop=%d face=\"%s\" style=%d orientation=%d -> \"%s\" (asked \"%s\") cell=%ld "
                "char=%ld avewidth=%ld charset=%d",
                id, height, prop ? 1 : 0, face ? face : "", st, orientation, real, installed, (long)tm.tmHeight,
                (long)(tm.tmHeight - tm.tmInternalLeading), (long)tm.tmAveCharWidth, (int)tm.tmCharSet);
        }
    }
    ~TcFont() { DeleteObject(font); }
    HFONT GetGDIFont() const override { return font; }
    HFONT font;
    int id;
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

// ---------------------------------------------------------------------------------------------------------
// the drawing surface: GDI on the surface's memory DC

class TcPad : public oapi::Sketchpad {
public:
    TcPad(SURFHANDLE handle, Surface* s) : oapi::Sketchpad(handle), surf(s), dc(s->dc)
    {
        saved = SaveDC(dc); // every pass starts from the DC's defaults, as a fresh surface DC would
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        SelectObject(dc, GetStockObject(NULL_PEN));
        font0 = (HFONT)GetCurrentObject(dc, OBJ_FONT);
        logged = (s != g_back);
        if (logged) {
            if (s->pending) WritePending(s);
            if (!s->cur) s->cur = new TextRecord;
            s->cur->Clear();
        }
        s->draws++;
    }
    ~TcPad()
    {
        RestoreDC(dc, saved);
        if (logged) {
            const TextRecord* cur = surf->cur;
            bool changed = surf->last ? !cur->Same(*surf->last) : (cur->count > 0 || cur->dropped > 0);
            if (changed) {
                surf->pending = true;
                surf->pending_draw = surf->draws;
            }
        }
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
        if (logged) surf->cur->Add(x, y, str, len);
        return TextOutA(dc, x, y, str, len) != FALSE;
    }
    bool TextW(int x, int y, const LPWSTR str, int len) override { return TextOutW(dc, x, y, str, len) != FALSE; }
    bool TextBox(int x1, int y1, int x2, int y2, const char* str, int len) override
    {
        RECT r = {x1, y1, x2, y2};
        if (logged) surf->cur->Add(x1, y1, str, len);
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
        size->cx = (LONG)surf->w;
        size->cy = (LONG)surf->h;
    }
#endif

private:
    Surface* surf;
    HDC dc;
    int saved;
    HFONT font0;
    bool logged;
    mutable oapi::Font* font = nullptr;
    mutable oapi::Pen* pen = nullptr;
    mutable oapi::Brush* brush = nullptr;
};

#if TC_IMGUI
// ---------------------------------------------------------------------------------------------------------
// ImGui's draw data, rasterised in software into the back buffer: textured, coloured triangles, alpha-blended,
// clipped to each command's rectangle. Textures are ImGui's own (kept as RGBA copies) or surfaces (handed out
// by clbkImGuiSurfaceTexture with the low bit set).

struct ImTex {
    int w = 0, h = 0;
    unsigned char* rgba = nullptr;
};

void UpdateImGuiTextures(ImDrawData* dd)
{
    if (!dd || !dd->Textures) return;
    for (ImTextureData* t : *dd->Textures) {
        if (t->Status == ImTextureStatus_WantCreate || t->Status == ImTextureStatus_WantUpdates) {
            ImTex* x = (ImTex*)t->BackendUserData;
            if (!x) {
                x = new ImTex;
                t->BackendUserData = x;
            }
            if (x->w != t->Width || x->h != t->Height) {
                free(x->rgba);
                x->rgba = (unsigned char*)malloc((size_t)t->Width * t->Height * 4);
                x->w = t->Width;
                x->h = t->Height;
            }
            const unsigned char* src = (const unsigned char*)t->GetPixels();
            size_t n = (size_t)t->Width * t->Height;
            if (x->rgba && t->BytesPerPixel == 4) memcpy(x->rgba, src, n * 4);
            else if (x->rgba)
                for (size_t i = 0; i < n; i++) {
                    x->rgba[i * 4] = x->rgba[i * 4 + 1] = x->rgba[i * 4 + 2] = 255;
                    x->rgba[i * 4 + 3] = src[i];
                }
            t->SetTexID((ImTextureID)(uintptr_t)x);
            t->SetStatus(ImTextureStatus_OK);
        } else if (t->Status == ImTextureStatus_WantDestroy && t->UnusedFrames > 0) {
            ImTex* x = (ImTex*)t->BackendUserData;
            if (x) {
                free(x->rgba);
                delete x;
            }
            t->BackendUserData = nullptr;
            t->SetTexID(ImTextureID_Invalid);
            t->SetStatus(ImTextureStatus_Destroyed);
        }
    }
}

// The texel at (u, v) as 0xAABBGGRR, nearest sampling; no texture: opaque white.
unsigned Texel(ImTextureID id, float u, float v)
{
    if (!id) return 0xFFFFFFFFu;
    int w, h;
    if (id & 1) {
        Surface* s = (Surface*)(uintptr_t)(id & ~(ImTextureID)1);
        w = (int)s->w, h = (int)s->h;
        int x = (int)(u * w), y = (int)(v * h);
        x = x < 0 ? 0 : x >= w ? w - 1 : x;
        y = y < 0 ? 0 : y >= h ? h - 1 : y;
        unsigned p = s->px[(size_t)y * w + x];
        return 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    }
    ImTex* t = (ImTex*)(uintptr_t)id;
    if (!t->rgba) return 0xFFFFFFFFu;
    w = t->w, h = t->h;
    int x = (int)(u * w), y = (int)(v * h);
    x = x < 0 ? 0 : x >= w ? w - 1 : x;
    y = y < 0 ? 0 : y >= h ? h - 1 : y;
    const unsigned char* p = t->rgba + ((size_t)y * w + x) * 4;
    return (unsigned)p[0] | ((unsigned)p[1] << 8) | ((unsigned)p[2] << 16) | ((unsigned)p[3] << 24);
}

void RasterTriangle(Surface* b, const ImDrawVert* v0, const ImDrawVert* v1, const ImDrawVert* v2, float ox, float oy,
                    int cx0, int cy0, int cx1, int cy1, ImTextureID tex)
{
    float x0 = v0->pos.x - ox, y0 = v0->pos.y - oy, x1 = v1->pos.x - ox, y1 = v1->pos.y - oy;
    float x2 = v2->pos.x - ox, y2 = v2->pos.y - oy;
    float area = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    if (fabsf(area) < 1e-6f) return;
    int minx = (int)floorf(fminf(x0, fminf(x1, x2))), maxx = (int)ceilf(fmaxf(x0, fmaxf(x1, x2)));
    int miny = (int)floorf(fminf(y0, fminf(y1, y2))), maxy = (int)ceilf(fmaxf(y0, fmaxf(y1, y2)));
    if (minx < cx0) minx = cx0;
    if (miny < cy0) miny = cy0;
    if (maxx > cx1) maxx = cx1;
    if (maxy > cy1) maxy = cy1;
    bool flat = v0->col == v1->col && v0->col == v2->col;
    for (int y = miny; y < maxy; y++) {
        // sample points slightly off the pixel centre, so that an edge shared by two triangles never
        // passes exactly through one and no pixel is blended twice
        float py = (float)y + 0.5002f;
        for (int x = minx; x < maxx; x++) {
            float px = (float)x + 0.5001f;
            float w0 = ((x1 - px) * (y2 - py) - (y1 - py) * (x2 - px)) / area;
            float w1 = ((x2 - px) * (y0 - py) - (y2 - py) * (x0 - px)) / area;
            float w2 = 1.0f - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            unsigned c = v0->col;
            if (!flat) {
                unsigned r = 0;
                for (int k = 0; k < 32; k += 8) {
                    float f = w0 * ((v0->col >> k) & 0xFF) + w1 * ((v1->col >> k) & 0xFF) + w2 * ((v2->col >> k) & 0xFF);
                    r |= (unsigned)(f + 0.5f) << k;
                }
                c = r;
            }
            unsigned t = Texel(tex, w0 * v0->uv.x + w1 * v1->uv.x + w2 * v2->uv.x,
                               w0 * v0->uv.y + w1 * v1->uv.y + w2 * v2->uv.y);
            unsigned sr = (c & 0xFF) * (t & 0xFF) / 255, sg = ((c >> 8) & 0xFF) * ((t >> 8) & 0xFF) / 255;
            unsigned sb = ((c >> 16) & 0xFF) * ((t >> 16) & 0xFF) / 255, sa = (c >> 24) * (t >> 24) / 255;
            if (!sa) continue;
            DWORD* d = b->px + (size_t)y * b->w + x;
            unsigned dr = (*d >> 16) & 0xFF, dg = (*d >> 8) & 0xFF, db = *d & 0xFF;
            dr = (sr * sa + dr * (255 - sa)) / 255;
            dg = (sg * sa + dg * (255 - sa)) / 255;
            db = (sb * sa + db * (255 - sa)) / 255;
            *d = (dr << 16) | (dg << 8) | db;
        }
    }
}

void RasterDrawData(ImDrawData* dd, Surface* b)
{
    if (!dd || !b) return;
    GdiFlush();
    float ox = dd->DisplayPos.x, oy = dd->DisplayPos.y;
    for (int n = 0; n < dd->CmdListsCount; n++) {
        const ImDrawList* cl = dd->CmdLists[n];
        const ImDrawVert* vtx = cl->VtxBuffer.Data;
        const ImDrawIdx* idx = cl->IdxBuffer.Data;
        for (int c = 0; c < cl->CmdBuffer.Size; c++) {
            const ImDrawCmd* cmd = &cl->CmdBuffer[c];
            if (cmd->UserCallback) continue; // no render state to reset
            int cx0 = (int)(cmd->ClipRect.x - ox), cy0 = (int)(cmd->ClipRect.y - oy);
            int cx1 = (int)(cmd->ClipRect.z - ox), cy1 = (int)(cmd->ClipRect.w - oy);
            if (cx0 < 0) cx0 = 0;
            if (cy0 < 0) cy0 = 0;
            if (cx1 > (int)b->w) cx1 = (int)b->w;
            if (cy1 > (int)b->h) cy1 = (int)b->h;
            if (cx1 <= cx0 || cy1 <= cy0) continue;
            ImTextureID tex = cmd->GetTexID();
            for (unsigned i = 0; i + 2 < cmd->ElemCount; i += 3) {
                const ImDrawIdx* ix = idx + cmd->IdxOffset + i;
                RasterTriangle(b, vtx + cmd->VtxOffset + ix[0], vtx + cmd->VtxOffset + ix[1],
                               vtx + cmd->VtxOffset + ix[2], ox, oy, cx0, cy0, cx1, cy1, tex);
            }
        }
    }
}

// The open popup's name and the text of the active input field, into the log when they change. ImGui keeps text
// in UTF-8: the bytes are written as they are.
void LogImGuiState()
{
    static char last[600] = "";
    ImGuiContext& g = *GImGui;
    const char* popup = "";
    if (g.OpenPopupStack.Size > 0 && g.OpenPopupStack.back().Window) popup = g.OpenPopupStack.back().Window->Name;
    const char* text = "";
    if (g.InputTextState.ID != 0 && g.ActiveId == g.InputTextState.ID && g.InputTextState.TextA.Data)
        text = g.InputTextState.TextA.Data;
    char p[260], t[260], now[600];
    EscapeBytes(p, (int)sizeof p, popup, (int)strnlen(popup, 64));
    EscapeBytes(t, (int)sizeof t, text, (int)strnlen(text, 64));
    snprintf(now, sizeof now, "popup=\"%s\" input=\"%s\"", p, t);
    if (strcmp(now, last) == 0) return;
    snprintf(last, sizeof last, "%s", now);
    Log("IMGUI frame=%ld %s", g_frame, now);
}
#endif

// ---------------------------------------------------------------------------------------------------------
// the client

class TarvikClient : public oapi::GraphicsClient {
public:
    explicit TarvikClient(HINSTANCE h) : oapi::GraphicsClient(h) {}

    bool clbkInitialise() override { return GraphicsClient::clbkInitialise(); }
    bool clbkFullscreenMode() const override { return false; }
    void clbkGetViewportSize(DWORD* w, DWORD* h) const override
    {
        *w = kViewW;
        *h = kViewH;
    }
    bool clbkGetRenderParam(DWORD prm, DWORD* value) const override
    {
        switch (prm) {
        case RP_COLOURDEPTH: *value = 32; return true;
        case RP_REQUIRETEXPOW2: *value = 0; return true;
        }
        return false;
    }

    // --- window and frame
    HWND clbkCreateRenderWindow() override
    {
        // the default window, sized so that its client area is the viewport
        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        RECT r = {0, 0, (LONG)kViewW, (LONG)kViewH};
        AdjustWindowRect(&r, style, FALSE);
        GetVideoData()->fullscreen = false;
        GetVideoData()->winw = r.right - r.left;
        GetVideoData()->winh = r.bottom - r.top;
        HWND wnd = GraphicsClient::clbkCreateRenderWindow();
        if (wnd) SetWindowPos(wnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
        RECT cr = {0, 0, 0, 0};
        if (wnd) GetClientRect(wnd, &cr);
        Back();
        Log("WINDOW %p client=%ldx%ld viewport=%lux%lu", (void*)wnd, (long)cr.right, (long)cr.bottom,
            (unsigned long)kViewW, (unsigned long)kViewH);
        return wnd;
    }
    void clbkDestroyRenderWindow(bool fastclose) override
    {
        WriteAllPending();
        GraphicsClient::clbkDestroyRenderWindow(fastclose);
    }
    void clbkCloseSession(bool) override
    {
        WriteAllPending();
        Log("CLOSE frames=%ld", g_frame);
        if (g_log) fflush(g_log);
    }
    void clbkRenderScene() override
    {
        Surface* b = Back();
        if (!b) return;
        Fill(b, 0, 0, b->w, b->h, 0);
        Render2DOverlay(); // the glass cockpit through clbkRender2DPanel
    }
    bool clbkDisplayFrame() override
    {
        g_frame++;
        WriteAllPending();
        Surface* b = Back();
        HWND wnd = GetRenderWindow();
        if (b && wnd) {
            DWORD now = GetTickCount();
            if (last_present && now - last_present < kFrameMs) Sleep(kFrameMs - (now - last_present));
            last_present = GetTickCount();
            HDC wdc = ::GetDC(wnd);
            if (wdc) {
                BitBlt(wdc, 0, 0, (int)b->w, (int)b->h, b->dc, 0, 0, SRCCOPY);
                ReleaseDC(wnd, wdc);
            }
        }
        return true;
    }

    // --- the 2-D overlay: axis-aligned textured quads, two triangles each
    void clbkRender2DPanel(SURFHANDLE* hSurf, MESHHANDLE hMesh, MATRIX3* T, bool additive) override
    {
        DrawPanel(hSurf, hMesh, T, 1.0f, additive);
    }
    void clbkRender2DPanel(SURFHANDLE* hSurf, MESHHANDLE hMesh, MATRIX3* T, float alpha, bool additive) override
    {
        DrawPanel(hSurf, hMesh, T, alpha, additive);
    }

    // --- surfaces
    SURFHANDLE clbkCreateSurfaceEx(DWORD w, DWORD h, DWORD attrib) override
    {
        Surface* s = Register(NewSurface(w, h, attrib));
        if (s) Log("SURFACE id=%d size=%lux%lu attrib=0x%lx", s->id, (unsigned long)w, (unsigned long)h,
                   (unsigned long)attrib);
        return (SURFHANDLE)s;
    }
    SURFHANDLE clbkCreateSurface(DWORD w, DWORD h, SURFHANDLE) override
    {
        return clbkCreateSurfaceEx(w, h, OAPISURFACE_RENDERTARGET | OAPISURFACE_GDI);
    }
    SURFHANDLE clbkCreateSurface(HBITMAP bmp) override { return GraphicsClient::clbkCreateSurface(bmp); }
    SURFHANDLE clbkCreateTexture(DWORD w, DWORD h) override { return clbkCreateSurfaceEx(w, h, OAPISURFACE_TEXTURE); }
    void clbkIncrSurfaceRef(SURFHANDLE s) override
    {
        if (s) ((Surface*)s)->refs++;
    }
    bool clbkReleaseSurface(SURFHANDLE s) override
    {
        if (!s) return false;
        ReleaseSurfaceRef((Surface*)s);
        return true;
    }
    void clbkReleaseTexture(SURFHANDLE s) override
    {
        if (s) ReleaseSurfaceRef((Surface*)s);
    }
    bool clbkGetSurfaceSize(SURFHANDLE s, DWORD* w, DWORD* h) override
    {
        if (!s) {
            *w = kViewW;
            *h = kViewH;
            return true;
        }
        *w = ((Surface*)s)->w;
        *h = ((Surface*)s)->h;
        return true;
    }
    SURFHANDLE clbkLoadTexture(const char* fname, DWORD) override { return Load(fname); }
#if TC_SDK2016
    SURFHANDLE clbkLoadSurface(const char* fname, DWORD) override { return Load(fname); }
#else
    SURFHANDLE clbkLoadSurface(const char* fname, DWORD, bool) override { return Load(fname); }
#endif
    bool clbkFillSurface(SURFHANDLE s, DWORD col) const override
    {
        Surface* t = Surf(s);
        if (!t) return false;
        Fill(t, 0, 0, t->w, t->h, col);
        return true;
    }
    bool clbkFillSurface(SURFHANDLE s, DWORD x, DWORD y, DWORD w, DWORD h, DWORD col) const override
    {
        Surface* t = Surf(s);
        if (!t) return false;
        Fill(t, x, y, w, h, col);
        return true;
    }
    bool clbkBlt(SURFHANDLE tgt, DWORD tx, DWORD ty, SURFHANDLE src, DWORD flag) const override
    {
        if (!src) return false;
        Surface* s = (Surface*)src;
        return Copy(tgt, (int)tx, (int)ty, (int)s->w, (int)s->h, s, 0, 0, (int)s->w, (int)s->h, flag);
    }
    bool clbkBlt(SURFHANDLE tgt, DWORD tx, DWORD ty, SURFHANDLE src, DWORD sx, DWORD sy, DWORD w, DWORD h,
                 DWORD flag) const override
    {
        if (!src) return false;
        return Copy(tgt, (int)tx, (int)ty, (int)w, (int)h, (Surface*)src, (int)sx, (int)sy, (int)w, (int)h, flag);
    }
    bool clbkScaleBlt(SURFHANDLE tgt, DWORD tx, DWORD ty, DWORD tw, DWORD th, SURFHANDLE src, DWORD sx, DWORD sy,
                      DWORD sw, DWORD sh, DWORD flag) const override
    {
        if (!src) return false;
        return Copy(tgt, (int)tx, (int)ty, (int)tw, (int)th, (Surface*)src, (int)sx, (int)sy, (int)sw, (int)sh, flag);
    }
    HDC clbkGetSurfaceDC(SURFHANDLE s) override
    {
        Surface* t = Surf(s);
        return t ? t->dc : nullptr;
    }
    void clbkReleaseSurfaceDC(SURFHANDLE, HDC) override { GdiFlush(); }

    // --- drawing tools
    oapi::Sketchpad* clbkGetSketchpad(SURFHANDLE s) override
    {
        Surface* t = Surf(s);
        return t ? new TcPad(s, t) : nullptr;
    }
    void clbkReleaseSketchpad(oapi::Sketchpad* sp) override
    {
        delete (TcPad*)sp;
        GdiFlush();
    }
    oapi::Font* clbkCreateFont(int height, bool prop, const char* face, TcFontStyle style, int orientation) const override
    {
        return new TcFont(height, prop, face, style, orientation);
    }
    void clbkReleaseFont(oapi::Font* f) const override { delete (TcFont*)f; }
    oapi::Pen* clbkCreatePen(int style, int width, DWORD col) const override { return new TcPen(style, width, col); }
    void clbkReleasePen(oapi::Pen* p) const override { delete (TcPen*)p; }
    oapi::Brush* clbkCreateBrush(DWORD col) const override { return new TcBrush(col); }
    void clbkReleaseBrush(oapi::Brush* b) const override { delete (TcBrush*)b; }

#if TC_IMGUI
    // --- ImGui (the development head's dialogs and notices)
    void clbkImGuiInit() override
    {
        ImGuiIO& io = ImGui::GetIO();
        io.BackendRendererName = "TarvikClient";
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures | ImGuiBackendFlags_RendererHasVtxOffset;
    }
    void clbkImGuiNewFrame() override { ImGui::GetIO().DisplaySize = ImVec2((float)kViewW, (float)kViewH); }
    void clbkImGuiRenderDrawData() override
    {
        ImGui::Render();
        ImDrawData* dd = ImGui::GetDrawData();
        UpdateImGuiTextures(dd);
        RasterDrawData(dd, Back());
        LogImGuiState();
        if (ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_ViewportsEnable) ImGui::UpdatePlatformWindows();
    }
    void clbkImGuiShutdown() override {}
    uint64_t clbkImGuiSurfaceTexture(SURFHANDLE surf) override { return surf ? ((uint64_t)(uintptr_t)surf | 1) : 0; }
#endif

private:
    DWORD last_present = 0;
    char labels[MAXMFD][12][4];
    bool labels_known[MAXMFD] = {};
    unsigned labels_hash[MAXMFD] = {};
    int shown[MAXMFD] = {}; // surface ids (a freed surface's memory may come back as a new one)

    SURFHANDLE Load(const char* fname)
    {
        if (!fname) return nullptr;
        for (Surface* s = g_surfaces; s; s = s->next)
            if (s->file[0] && !_stricmp(s->file, fname)) {
                s->refs++;
                return (SURFHANDLE)s;
            }
        char path[512];
        if (!TexturePath(fname, path)) {
            Log("TEXTURE %s: not found", fname);
            return nullptr;
        }
        Surface* s = Register(LoadDDS(path));
        if (!s) return nullptr;
        lstrcpynA(s->file, fname, (int)sizeof s->file);
        Log("TEXTURE id=%d %s size=%lux%lu alpha=%d", s->id, fname, (unsigned long)s->w, (unsigned long)s->h,
            s->alpha ? 1 : 0);
        return (SURFHANDLE)s;
    }

    static bool Copy(SURFHANDLE tgt, int tx, int ty, int tw, int th, Surface* s, int sx, int sy, int sw, int sh, DWORD)
    {
        Surface* t = Surf(tgt);
        if (!t || tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return false;
        GdiFlush();
        bool ok = (tw == sw && th == sh) ? BitBlt(t->dc, tx, ty, tw, th, s->dc, sx, sy, SRCCOPY) != FALSE
                                         : StretchBlt(t->dc, tx, ty, tw, th, s->dc, sx, sy, sw, sh, SRCCOPY) != FALSE;
        GdiFlush();
        if (t == g_back) {
            s->on_screen = true;
            s->screen_x = tx;
            s->screen_y = ty;
        } else if (tx == 0 && ty == 0 && sx == 0 && sy == 0 && sw == (int)s->w && sh == (int)s->h) {
            s->copied_to = t;
            t->alpha = s->alpha;
        }
        return ok;
    }

    void DrawPanel(SURFHANDLE* hSurf, MESHHANDLE hMesh, MATRIX3* T, float alpha, bool)
    {
        Surface* b = Back();
        if (!b || !hMesh || !T) return;
        const float sx = (float)T->m11, dx = (float)T->m13, sy = (float)T->m22, dy = (float)T->m23;
        SetStretchBltMode(b->dc, COLORONCOLOR);
        Surface* tex = nullptr;
        DWORD ngrp = oapiMeshGroupCount(hMesh);
        for (DWORD g = 0; g < ngrp; g++) {
            MESHGROUP* grp = oapiMeshGroup(hMesh, g);
            if (!grp || (grp->UsrFlag & 0x2)) continue; // hidden group
            if (grp->TexIdx == kSpecDefault) tex = nullptr;
            else if (grp->TexIdx == kSpecInherit) {
            } else if (grp->TexIdx >= TEXIDX_MFD0) {
                int n = (int)(grp->TexIdx - TEXIDX_MFD0);
                tex = (Surface*)GetMFDSurface(n);
                // the glass cockpit puts each display's button group right after the display
                MESHGROUP* buttons = g + 1 < ngrp ? oapiMeshGroup(hMesh, g + 1) : nullptr;
                NoteDisplay(n, tex, buttons);
            } else if (hSurf) tex = (Surface*)hSurf[grp->TexIdx];
            else tex = (Surface*)oapiGetTextureHandle(hMesh, grp->TexIdx + 1);
            if (!tex) continue; // untextured groups are not drawn
            for (DWORD k = 0; k + 5 < grp->nIdx; k += 6) DrawQuad(b, tex, grp, k, sx, dx, sy, dy, alpha);
        }
        GdiFlush();
    }

    static void DrawQuad(Surface* b, Surface* tex, const MESHGROUP* grp, DWORD k, float sx, float dx, float sy,
                         float dy, float alpha)
    {
        const NTVERTEX* tl = nullptr;
        const NTVERTEX* br = nullptr;
        for (DWORD i = 0; i < 6; i++) {
            WORD idx = grp->Idx[k + i];
            if (idx >= grp->nVtx) return;
            const NTVERTEX* v = grp->Vtx + idx;
            if (!tl || v->x + v->y < tl->x + tl->y) tl = v;
            if (!br || v->x + v->y > br->x + br->y) br = v;
        }
        int x0 = (int)floorf(tl->x * sx + dx + 0.5f), y0 = (int)floorf(tl->y * sy + dy + 0.5f);
        int x1 = (int)floorf(br->x * sx + dx + 0.5f), y1 = (int)floorf(br->y * sy + dy + 0.5f);
        float u0 = tl->tu < br->tu ? tl->tu : br->tu, u1 = tl->tu < br->tu ? br->tu : tl->tu;
        float v0 = tl->tv < br->tv ? tl->tv : br->tv, v1 = tl->tv < br->tv ? br->tv : tl->tv;
        int su = (int)floorf(u0 * tex->w + 0.5f), sv = (int)floorf(v0 * tex->h + 0.5f);
        int sw = (int)floorf(u1 * tex->w + 0.5f) - su, sh = (int)floorf(v1 * tex->h + 0.5f) - sv;
        if (x1 <= x0 || y1 <= y0 || sw <= 0 || sh <= 0) return;
        if (tex->alpha || alpha < 1.0f) {
            BLENDFUNCTION bf = {AC_SRC_OVER, 0, (BYTE)(alpha >= 1.0f ? 255 : alpha <= 0.0f ? 0 : (int)(alpha * 255.0f)),
                                (BYTE)(tex->alpha ? AC_SRC_ALPHA : 0)};
            GdiAlphaBlend(b->dc, x0, y0, x1 - x0, y1 - y0, tex->dc, su, sv, sw, sh, bf);
        } else if (x1 - x0 == sw && y1 - y0 == sh) {
            BitBlt(b->dc, x0, y0, sw, sh, tex->dc, su, sv, SRCCOPY);
        } else {
            StretchBlt(b->dc, x0, y0, x1 - x0, y1 - y0, tex->dc, su, sv, sw, sh, SRCCOPY);
        }
    }

    // Which texture each display shows, and its button labels, into the log when they change. The labels are
    // asked of the core only when the glyph quads the core placed for them have changed, so that the mode is not
    // asked for its labels more often than the core itself asks.
    void NoteDisplay(int n, Surface* tex, const MESHGROUP* buttons)
    {
        if (n < 0 || n >= MAXMFD) return;
        if (tex) tex->display = n;
        int id = tex ? tex->id : -1;
        if (shown[n] != id) {
            shown[n] = id;
            Log("DISPLAY %d texture=%d frame=%ld", n, id, g_frame);
        }
        unsigned hash = 2166136261u;
        if (buttons && buttons->Vtx) {
            const unsigned char* p = (const unsigned char*)buttons->Vtx;
            for (size_t i = 0; i < (size_t)buttons->nVtx * sizeof(NTVERTEX); i++) hash = (hash ^ p[i]) * 16777619u;
        }
        if (labels_known[n] && hash == labels_hash[n]) return;
        labels_hash[n] = hash;
        char now[12][4];
        memset(now, 0, sizeof now);
        for (int bt = 0; bt < 12; bt++) {
            const char* l = oapiMFDButtonLabel(n, bt);
            snprintf(now[bt], sizeof now[bt], "%s", l ? l : "");
        }
        if (labels_known[n] && memcmp(now, labels[n], sizeof now) == 0) return;
        memcpy(labels[n], now, sizeof now);
        labels_known[n] = true;
        char line[160];
        int len = snprintf(line, sizeof line, "LABELS display=%d frame=%ld", n, g_frame);
        for (int bt = 0; bt < 12 && len < (int)sizeof line; bt++) {
            char esc[20];
            EscapeBytes(esc, (int)sizeof esc, now[bt], (int)strlen(now[bt]));
            len += snprintf(line + len, sizeof line - (size_t)len, " |%s", esc);
        }
        Log("%s", line);
    }
};

TarvikClient* g_client = nullptr;

} // namespace

DLLCLBK void InitModule(HINSTANCE hDLL)
{
    g_log = fopen("TarvikClient.log", "wb");
    g_log_bytes = 0;
    g_log_full = false;
    Log("TarvikClient headers=%s width=%d acp=%u oemcp=%u", TC_SDK2016 ? "2016" : TC_IMGUI ? "head" : "2024",
        (int)(sizeof(void*) * 8), GetACP(), GetOEMCP());
    g_client = new TarvikClient(hDLL);
    bool ok = oapiRegisterGraphicsClient(g_client);
    Log("REGISTER %d", ok ? 1 : 0);
    if (!ok) {
        delete g_client;
        g_client = nullptr;
    }
}

DLLCLBK void ExitModule(HINSTANCE)
{
    if (g_client) {
        oapiUnregisterGraphicsClient(g_client);
        delete g_client;
        g_client = nullptr;
    }
    while (g_surfaces) {
        Surface* s = g_surfaces;
        g_surfaces = s->next;
        FreeSurface(s);
    }
    if (g_back) {
        FreeSurface(g_back);
        g_back = nullptr;
    }
    Log("EXIT");
    if (g_log) {
        fclose(g_log);
        g_log = nullptr;
    }
}
