// TarvikClient: a small graphics client for the host's Windows core, the client itself: the render window and
// its frames, the 2-D overlay (the glass cockpit's textured quads), the core's surface calls, and the drawing
// surface and tools handed to the core and the modules.
//
// Loaded like any plug-in (listed in the master configuration's ACTIVE_MODULES), it registers itself from
// InitModule as the host's graphics client. Every surface is a DIB section with its own memory DC
// (surface.cpp), and each frame goes to the host's default render window through one back-buffer DIB. Of the
// 3-D world it draws nothing (the scene is black); of the 2-D overlay it draws what the core hands it: the
// glass cockpit's textured quads (displays, buttons and their labels, from Textures\Cockpit\Glasspit.dds), the
// HUD and notices drawn on the back buffer, and the inline dialogs the core blits to it. Where the core's
// source has the host's own GDI client (the 2024 release), the client derives from it and the core and the
// modules draw through the host's GDIPad and GDIFont (drawing.h). TarvikClient.log records what was drawn
// (record.h); README.md beside this file describes its lines.
#define ORBITER_MODULE
#include "headers.h"
#include "drawing.h"
#include "imgui_raster.h"
#include "record.h"
#include "surface.h"
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Frames are presented at most this often; the core renders as fast as it can otherwise.
const DWORD kFrameMs = 15;
// Texture indices the host's mesh code reserves above the display indices (its Mesh.h).
const DWORD kTextureNone = (DWORD)(-1), kTextureInherited = (DWORD)(-2);

#if TC_HOST_GDI
typedef GDIClient ClientBase;
#else
typedef oapi::GraphicsClient ClientBase;
#endif

class TarvikClient : public ClientBase {
public:
    explicit TarvikClient(HINSTANCE h) : ClientBase(h) {}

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
        FlushRecord();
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
    bool clbkBlt(SURFHANDLE tgt, DWORD tx, DWORD ty, SURFHANDLE src, DWORD) const override
    {
        if (!src) return false;
        Surface* s = (Surface*)src;
        return Copy(tgt, (int)tx, (int)ty, (int)s->w, (int)s->h, s, 0, 0, (int)s->w, (int)s->h);
    }
    bool clbkBlt(SURFHANDLE tgt, DWORD tx, DWORD ty, SURFHANDLE src, DWORD sx, DWORD sy, DWORD w, DWORD h,
                 DWORD) const override
    {
        if (!src) return false;
        return Copy(tgt, (int)tx, (int)ty, (int)w, (int)h, (Surface*)src, (int)sx, (int)sy, (int)w, (int)h);
    }
    bool clbkScaleBlt(SURFHANDLE tgt, DWORD tx, DWORD ty, DWORD tw, DWORD th, SURFHANDLE src, DWORD sx, DWORD sy,
                      DWORD sw, DWORD sh, DWORD) const override
    {
        if (!src) return false;
        return Copy(tgt, (int)tx, (int)ty, (int)tw, (int)th, (Surface*)src, (int)sx, (int)sy, (int)sw, (int)sh);
    }
    HDC clbkGetSurfaceDC(SURFHANDLE s) override
    {
        Surface* t = Surf(s);
        return t ? t->dc : nullptr;
    }
    void clbkReleaseSurfaceDC(SURFHANDLE, HDC) override { GdiFlush(); }

    // --- drawing surface and tools (with the host's GDIClient: its GDIPad on the surface's DC, as the base
    // class makes it, with the record added; its fonts, pens and brushes as they are)
    oapi::Sketchpad* clbkGetSketchpad(SURFHANDLE s) override
    {
        Surface* t = Surf(s);
        return t ? OpenPad(s, t) : nullptr;
    }
    void clbkReleaseSketchpad(oapi::Sketchpad* sp) override
    {
        if (sp) ClosePad(sp);
    }
    oapi::Font* clbkCreateFont(int height, bool prop, const char* face, TcFontStyle style, int orientation) const override
    {
#if TC_HOST_GDI
        oapi::Font* f = GDIClient::clbkCreateFont(height, prop, face, style, orientation);
#else
        oapi::Font* f = MakeFont(height, prop, face, style, orientation);
#endif
        RecordFont(f->GetGDIFont(), height, prop, face, (int)style, orientation);
        return f;
    }
#if !TC_HOST_GDI
    void clbkReleaseFont(oapi::Font* f) const override { FreeFont(f); }
    oapi::Pen* clbkCreatePen(int style, int width, DWORD col) const override { return MakePen(style, width, col); }
    void clbkReleasePen(oapi::Pen* p) const override { FreePen(p); }
    oapi::Brush* clbkCreateBrush(DWORD col) const override { return MakeBrush(col); }
    void clbkReleaseBrush(oapi::Brush* b) const override { FreeBrush(b); }
#endif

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
            if (grp->TexIdx == kTextureNone) tex = nullptr;
            else if (grp->TexIdx == kTextureInherited) {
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
    OpenRecord("TarvikClient.log");
    Log("TarvikClient headers=%s width=%d drawing=%s acp=%u oemcp=%u",
        TC_SDK2016 ? "2016" : TC_IMGUI ? "head" : "2024", (int)(sizeof(void*) * 8), TC_HOST_GDI ? "GDIPad" : "own",
        GetACP(), GetOEMCP());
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
    FreeAllSurfaces();
    Log("EXIT");
    CloseRecord();
}
