// The drawing surface for cores whose source has the host's GDI client (the 2024 release): the host's own
// GDIPad, compiled from that source with the client, with each pass's texts recorded before GDIPad draws them.
#include "drawing.h"
#if TC_HOST_GDI
#include "record.h"
#include "surface.h"

namespace {

// SavedDC comes first among the bases: the DC is saved before GDIPad sets its defaults on it, and restored
// after GDIPad has put back what it selected.
class RecordedPad : private SavedDC, public GDIPad {
public:
    RecordedPad(SURFHANDLE handle, Surface* s) : SavedDC(s->dc), GDIPad(handle, s->dc), record(s) {}
    bool Text(int x, int y, const char* str, int len) override
    {
        record.Text(x, y, str, len);
        return GDIPad::Text(x, y, str, len);
    }
    bool TextBox(int x1, int y1, int x2, int y2, const char* str, int len) override
    {
        record.Text(x1, y1, str, len);
        return GDIPad::TextBox(x1, y1, x2, y2, str, len);
    }
    // GDIPad leaves it to the base class, which has no answer; the surface knows its size.
    void GetRenderSurfaceSize(LPSIZE size) override
    {
        Surface* s = Surf(GetSurface());
        size->cx = (LONG)s->w;
        size->cy = (LONG)s->h;
    }
private:
    PassRecord record;
};

} // namespace

oapi::Sketchpad* OpenPad(SURFHANDLE handle, Surface* s) { return new RecordedPad(handle, s); }

void ClosePad(oapi::Sketchpad* pad)
{
    delete pad;
    GdiFlush();
}
#endif
