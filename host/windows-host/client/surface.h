// The client's surfaces: every surface, texture and the render window's back buffer is a 32-bit top-down
// BGRX DIB section with its own memory DC, so that GDI draws on it and the client reads its pixels.
// Textures from file are DirectDraw surfaces (DDS) with uncompressed pixels, as the host's cockpit texture is.
#pragma once
#include "headers.h"

struct TextRecord;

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
    TextRecord* last = nullptr;  // the text last written to the record
    bool pending = false;
    int pending_draw = 0;
    Surface* next = nullptr;
};

extern Surface* g_surfaces;      // every live surface but the back buffer
extern long g_frame;             // frames shown so far

Surface* NewSurface(DWORD w, DWORD h, DWORD attrib);
Surface* Register(Surface* s);   // into g_surfaces, with the next id
void ReleaseSurfaceRef(Surface* s);
void FreeAllSurfaces();
Surface* Back();                 // the back buffer, made on first use
bool IsBack(const Surface* s);
// SURFHANDLE 0 is the render window's back buffer everywhere.
inline Surface* Surf(SURFHANDLE h) { return h ? (Surface*)h : Back(); }
void Fill(Surface* s, DWORD x, DWORD y, DWORD w, DWORD h, DWORD col);
// A copy of a source rectangle into a target rectangle, stretched where the sizes differ.
bool Copy(SURFHANDLE tgt, int tx, int ty, int tw, int th, Surface* s, int sx, int sy, int sw, int sh);
Surface* LoadDDS(const char* path);
