// The client's surfaces: DIB sections with their own memory DCs; filling, copying, loading DDS textures.
#include "surface.h"
#include "record.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Makes, fills, copies and frees the 32-bit surfaces that both GDI and direct pixel access work
// on. NewSurface and LoadDDS return a surface with one reference that is on no list; Register
// gives it an id and links it into g_surfaces, where the record's WriteAllPending finds it. The
// back buffer stays outside that list and lives until FreeAllSurfaces. Copy also notes where a
// surface's picture went, which WritePending uses to name the surface's role.
Surface* g_surfaces = nullptr;
long g_frame = 0;

namespace {

Surface* g_back = nullptr;       // the render window's back buffer (SURFHANDLE 0)
int g_next_id = 1;

void FreeSurface(Surface* s)
{
    // GDI will not delete a bitmap still selected into a DC, so the DC's own bitmap goes back
    // first; px points into bmp and dies with it.
    SelectObject(s->dc, s->old_bmp);
    DeleteDC(s->dc);
    DeleteObject(s->bmp);
    delete s->cur;
    delete s->last;
    delete s;
}

void Unlink(Surface* s)
{
    for (Surface** p = &g_surfaces; *p; p = &(*p)->next)
        if (*p == s) { *p = s->next; return; }
}

unsigned Channel(unsigned v, unsigned mask)
{
    if (!mask) return 0;
    unsigned shift = 0;
    while (!((mask >> shift) & 1)) shift++;
    // For mask 0xF800 shift is 11 and max 31, so a field of 16 becomes (16 * 255 + 15) / 31 = 132;
    // adding half of max rounds to nearest.
    unsigned max = mask >> shift;
    return (((v & mask) >> shift) * 255 + max / 2) / max;
}

unsigned ReadLE(const unsigned char* p, int n)
{
    unsigned v = 0;
    for (int i = 0; i < n; i++) v |= (unsigned)p[i] << (8 * i);
    return v;
}

} // namespace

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
    // Rows of 32-bit pixels need no padding, so pixel (x, y) is px[y * w + x], which Fill relies
    // on.
    s->px = (DWORD*)bits;
    s->dc = CreateCompatibleDC(nullptr);
    s->old_bmp = SelectObject(s->dc, bmp);
    memset(s->px, 0, (size_t)w * h * 4);
    return s;
}

Surface* Back()
{
    if (!g_back) {
        g_back = NewSurface(kViewW, kViewH, OAPISURFACE_RENDERTARGET);
        if (g_back) g_back->id = 0;
    }
    return g_back;
}

// The null test matters before the back buffer exists, when a null s would equal g_back.
bool IsBack(const Surface* s) { return s && s == g_back; }

Surface* Register(Surface* s)
{
    if (!s) return nullptr;
    s->id = g_next_id++;
    s->next = g_surfaces;
    g_surfaces = s;
    return s;
}

void ReleaseSurfaceRef(Surface* s)
{
    if (!s || s == g_back) return;
    if (--s->refs > 0) return;
    WritePending(s);
    Log("RELEASE surface=%d", s->id);
    // WritePending follows copied_to, so no listed surface may keep a pointer to the one about to
    // be freed.
    for (Surface* o = g_surfaces; o; o = o->next)
        if (o->copied_to == s) o->copied_to = nullptr;
    Unlink(s);
    FreeSurface(s);
}

void FreeAllSurfaces()
{
    // Reference counts are ignored and pending blocks are not written here.
    while (g_surfaces) {
        Surface* s = g_surfaces;
        g_surfaces = s->next;
        FreeSurface(s);
    }
    if (g_back) {
        FreeSurface(g_back);
        g_back = nullptr;
    }
}

void Fill(Surface* s, DWORD x, DWORD y, DWORD w, DWORD h, DWORD col)
{
    if (x >= s->w || y >= s->h) return;
    // The subtraction cannot wrap after the test above, while x + w could: at width 256, x = 200
    // and w = 100 leave 56.
    if (w > s->w - x) w = s->w - x;
    if (h > s->h - y) h = s->h - y;
    // GDI may still hold batched drawing for this bitmap; it must land before the pixels are
    // written directly.
    GdiFlush();
    DWORD v = col & 0x00FFFFFF;
    for (DWORD j = 0; j < h; j++) {
        DWORD* row = s->px + (size_t)(y + j) * s->w + x;
        for (DWORD i = 0; i < w; i++) row[i] = v;
    }
    s->alpha = false;
}

bool Copy(SURFHANDLE tgt, int tx, int ty, int tw, int th, Surface* s, int sx, int sy, int sw, int sh)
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
        // With a zero alpha mask Channel would return 0 and premultiplying would turn every pixel
        // black, so such files count as opaque.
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
                    // Colours are stored premultiplied: red 200 with alpha 128 becomes 200 * 128 /
                    // 255 = 100.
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
