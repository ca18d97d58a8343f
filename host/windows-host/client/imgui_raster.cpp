// The development head's dialogs and notices are ImGui windows: their draw data, rasterised in software into
// the back buffer (textured, coloured triangles, alpha-blended, clipped to each command's rectangle). Textures
// are ImGui's own (kept as RGBA copies) or the client's surfaces (handed out by clbkImGuiSurfaceTexture with
// the low bit set). The open popup and the active input field go to the record.
#include "imgui_raster.h"
#if TC_IMGUI
#include "record.h"
#include "surface.h"
#include "imgui_internal.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>

namespace {

struct ImTex {
    int w = 0, h = 0;
    unsigned char* rgba = nullptr;
};

} // namespace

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

namespace {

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

} // namespace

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
