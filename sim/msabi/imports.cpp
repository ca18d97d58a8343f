// What a Microsoft-ABI plug-in imports from the host besides the free
// functions and VESSEL's members: MFD's and MFD2's constructors, destructors,
// inherited virtual functions and invalidation calls, each a thiscall
// function working on the instance at the ABI's offsets; and the drawing
// surface whose vtable has the host's slots.
#include "sim/msabi/msabi.h"
#include "sim/sim.h"

namespace {

using sim::Host;
using sim::msabi::Instance;
using sim::msabi::Surface;

DrawSurface& Target(Surface* surface)
{
    return *surface->target;
}

}  // namespace

// The functions orbiter-x86.def and orbiter-x64.def export under the host's decorated names;
// extern "C" so that their names there are plain.
extern "C" {

// ---- MFD and MFD2 ---------------------------------------------------------------

void* MSABI_THISCALL MsAbiMfdConstruct(Instance* self, DWORD width, DWORD height, VESSEL* vessel);
void* MSABI_THISCALL MsAbiMfd2Construct(Instance* self, DWORD width, DWORD height, VESSEL* vessel);
void MSABI_THISCALL MsAbiMfdDestruct(Instance* self);
void MSABI_THISCALL MsAbiMfd2Destruct(Instance* self);
bool MSABI_THISCALL MsAbiConsumeKeyBuffered(Instance*, DWORD);
bool MSABI_THISCALL MsAbiConsumeKeyImmediate(Instance*, char*);
bool MSABI_THISCALL MsAbiConsumeButton(Instance*, int, int);
char* MSABI_THISCALL MsAbiButtonLabel(Instance*, int);
int MSABI_THISCALL MsAbiButtonMenu(const Instance*, const MFDBUTTONMENU**);
void MSABI_THISCALL MsAbiWriteStatus(const Instance*, FILEHANDLE);
void MSABI_THISCALL MsAbiReadStatus(Instance*, FILEHANDLE);
void MSABI_THISCALL MsAbiStoreStatus(const Instance*);
void MSABI_THISCALL MsAbiRecallStatus(Instance*);
void MSABI_THISCALL MsAbiMfd2UpdateDc(Instance*, HDC);
bool MSABI_THISCALL MsAbiMfd2UpdateSurface(Instance*, Surface*);
void MSABI_THISCALL MsAbiInvalidateDisplay(Instance* self);
void MSABI_THISCALL MsAbiInvalidateButtons(Instance* self);

}  // extern "C"

namespace {

// A base class's own destructor slot: the host makes no MFD of its own, so
// only a plug-in that calls it on itself comes here.
void* MSABI_THISCALL BaseDeletingDestructor(Instance* self, unsigned)
{
    Host::Get().Error("an instance destroyed through the host's own MFD vtable");
    return self;
}

// MFD::Update(HDC) is pure: no instance of a complete mode class calls it.
void MSABI_THISCALL PureUpdateDc(Instance*, HDC)
{
    Host::Get().Error("MFD::Update(HDC), which is pure, called");
}

template <typename Function>
void* Slot(Function function)
{
    return reinterpret_cast<void*>(function);
}

// The vtables the host's constructors install; a derived class's
// constructor replaces them with its own. Slot -1, where the type
// information would be, is null.
void* const MfdVtableWithLocator[sim::msabi::SlotUpdateSurface + 1] = {
    nullptr,
    Slot(&BaseDeletingDestructor),
    Slot(&PureUpdateDc),
    Slot(&MsAbiConsumeKeyBuffered),
    Slot(&MsAbiConsumeKeyImmediate),
    Slot(&MsAbiConsumeButton),
    Slot(&MsAbiButtonLabel),
    Slot(&MsAbiButtonMenu),
    Slot(&MsAbiWriteStatus),
    Slot(&MsAbiReadStatus),
    Slot(&MsAbiStoreStatus),
    Slot(&MsAbiRecallStatus),
};
void* const Mfd2VtableWithLocator[sim::msabi::MfdSlotCount + 1] = {
    nullptr,
    Slot(&BaseDeletingDestructor),
    Slot(&MsAbiMfd2UpdateDc),
    Slot(&MsAbiConsumeKeyBuffered),
    Slot(&MsAbiConsumeKeyImmediate),
    Slot(&MsAbiConsumeButton),
    Slot(&MsAbiButtonLabel),
    Slot(&MsAbiButtonMenu),
    Slot(&MsAbiWriteStatus),
    Slot(&MsAbiReadStatus),
    Slot(&MsAbiStoreStatus),
    Slot(&MsAbiRecallStatus),
    Slot(&MsAbiMfd2UpdateSurface),
};

void* Construct(Instance* self, void* const* vtable, DWORD width, DWORD height, VESSEL* vessel)
{
    self->vtable = vtable;
    self->width = width;
    self->height = height;
    self->char_width = 0;
    self->char_height = 0;
    self->vessel = vessel;
    self->host_record = nullptr;
    Host::Get().NoteConstruction(self);
    return self;  // a Microsoft-ABI constructor returns this
}

}  // namespace

extern "C" {

void* MSABI_THISCALL MsAbiMfdConstruct(Instance* self, DWORD width, DWORD height, VESSEL* vessel)
{
    return Construct(self, MfdVtableWithLocator + 1, width, height, vessel);
}

void* MSABI_THISCALL MsAbiMfd2Construct(Instance* self, DWORD width, DWORD height, VESSEL* vessel)
{
    return Construct(self, Mfd2VtableWithLocator + 1, width, height, vessel);
}

void MSABI_THISCALL MsAbiMfdDestruct(Instance* self)
{
    self->vtable = MfdVtableWithLocator + 1;
}

void MSABI_THISCALL MsAbiMfd2Destruct(Instance* self)
{
    self->vtable = Mfd2VtableWithLocator + 1;
    MsAbiMfdDestruct(self);
}

// The inherited operations do what MFD's and MFD2's do: nothing.
bool MSABI_THISCALL MsAbiConsumeKeyBuffered(Instance*, DWORD)
{
    return false;
}

bool MSABI_THISCALL MsAbiConsumeKeyImmediate(Instance*, char*)
{
    return false;
}

bool MSABI_THISCALL MsAbiConsumeButton(Instance*, int, int)
{
    return false;
}

char* MSABI_THISCALL MsAbiButtonLabel(Instance*, int)
{
    return nullptr;
}

int MSABI_THISCALL MsAbiButtonMenu(const Instance*, const MFDBUTTONMENU**)
{
    return 0;
}

void MSABI_THISCALL MsAbiWriteStatus(const Instance*, FILEHANDLE) {}

void MSABI_THISCALL MsAbiReadStatus(Instance*, FILEHANDLE) {}

void MSABI_THISCALL MsAbiStoreStatus(const Instance*) {}

void MSABI_THISCALL MsAbiRecallStatus(Instance*) {}

void MSABI_THISCALL MsAbiMfd2UpdateDc(Instance*, HDC) {}

bool MSABI_THISCALL MsAbiMfd2UpdateSurface(Instance*, Surface*)
{
    return false;
}

void MSABI_THISCALL MsAbiInvalidateDisplay(Instance* self)
{
    Host::Get().Invalidate(self, false);
}

void MSABI_THISCALL MsAbiInvalidateButtons(Instance* self)
{
    Host::Get().Invalidate(self, true);
}

}  // extern "C"

// ---- The drawing surface ---------------------------------------------------------

namespace {

void* MSABI_THISCALL SurfaceDestroy(Surface* self, unsigned)
{
    Host::Get().Error("the plug-in destroyed the host's drawing surface");
    return self;
}

oapi::Font* MSABI_THISCALL SurfaceSetFont(Surface* self, oapi::Font* font)
{
    return Target(self).SetFont(font);
}

oapi::Pen* MSABI_THISCALL SurfaceSetPen(Surface* self, oapi::Pen* pen)
{
    return Target(self).SetPen(pen);
}

oapi::Brush* MSABI_THISCALL SurfaceSetBrush(Surface* self, oapi::Brush* brush)
{
    return Target(self).SetBrush(brush);
}

void MSABI_THISCALL SurfaceSetTextAlign(Surface* self, DrawSurface::TAlign_horizontal horizontal,
                                        DrawSurface::TAlign_vertical vertical)
{
    Target(self).SetTextAlign(horizontal, vertical);
}

DWORD MSABI_THISCALL SurfaceSetTextColor(Surface* self, DWORD colour)
{
    return Target(self).SetTextColor(colour);
}

DWORD MSABI_THISCALL SurfaceSetBackgroundColor(Surface* self, DWORD colour)
{
    return Target(self).SetBackgroundColor(colour);
}

void MSABI_THISCALL SurfaceSetBackgroundMode(Surface* self, DrawSurface::BkgMode mode)
{
    Target(self).SetBackgroundMode(mode);
}

DWORD MSABI_THISCALL SurfaceGetCharSize(Surface* self)
{
    return Target(self).GetCharSize();
}

DWORD MSABI_THISCALL SurfaceGetTextWidth(Surface* self, const char* text, int length)
{
    return Target(self).GetTextWidth(text, length);
}

void MSABI_THISCALL SurfaceSetOrigin(Surface* self, int x, int y)
{
    Target(self).SetOrigin(x, y);
}

void MSABI_THISCALL SurfaceGetOrigin(const Surface* self, int* x, int* y)
{
    self->target->GetOrigin(x, y);
}

bool MSABI_THISCALL SurfaceText(Surface* self, int x, int y, const char* text, int length)
{
    return Target(self).Text(x, y, text, length);
}

bool MSABI_THISCALL SurfaceTextW(Surface* self, int x, int y, const wchar_t* text, int length)
{
    return Target(self).TextW(x, y, text, length);
}

bool MSABI_THISCALL SurfaceTextBox(Surface* self, int x0, int y0, int x1, int y1, const char* text, int length)
{
    return Target(self).TextBox(x0, y0, x1, y1, text, length);
}

void MSABI_THISCALL SurfacePixel(Surface* self, int x, int y, DWORD colour)
{
    Target(self).Pixel(x, y, colour);
}

void MSABI_THISCALL SurfaceMoveTo(Surface* self, int x, int y)
{
    Target(self).MoveTo(x, y);
}

void MSABI_THISCALL SurfaceLineTo(Surface* self, int x, int y)
{
    Target(self).LineTo(x, y);
}

void MSABI_THISCALL SurfaceLine(Surface* self, int x0, int y0, int x1, int y1)
{
    Target(self).Line(x0, y0, x1, y1);
}

void MSABI_THISCALL SurfaceRectangle(Surface* self, int x0, int y0, int x1, int y1)
{
    Target(self).Rectangle(x0, y0, x1, y1);
}

void MSABI_THISCALL SurfaceEllipse(Surface* self, int x0, int y0, int x1, int y1)
{
    Target(self).Ellipse(x0, y0, x1, y1);
}

void MSABI_THISCALL SurfacePolygon(Surface* self, const IVECTOR2* points, int count)
{
    Target(self).Polygon(points, count);
}

void MSABI_THISCALL SurfacePolyline(Surface* self, const IVECTOR2* points, int count)
{
    Target(self).Polyline(points, count);
}

void MSABI_THISCALL SurfacePolyPolygon(Surface* self, const IVECTOR2* points, const int* counts, int polygons)
{
    Target(self).PolyPolygon(points, counts, polygons);
}

void MSABI_THISCALL SurfacePolyPolyline(Surface* self, const IVECTOR2* points, const int* counts, int lines)
{
    Target(self).PolyPolyline(points, counts, lines);
}

HDC MSABI_THISCALL SurfaceGetDC(Surface* self)
{
    return Target(self).GetDC();
}

// The 2016 release's slot order.
void* const SurfaceVtable2016[sim::msabi::SurfaceSlotCount] = {
    Slot(&SurfaceDestroy),      Slot(&SurfaceSetFont),         Slot(&SurfaceSetPen),
    Slot(&SurfaceSetBrush),     Slot(&SurfaceSetTextAlign),    Slot(&SurfaceSetTextColor),
    Slot(&SurfaceSetBackgroundColor), Slot(&SurfaceSetBackgroundMode), Slot(&SurfaceGetCharSize),
    Slot(&SurfaceGetTextWidth), Slot(&SurfaceSetOrigin),       Slot(&SurfaceGetOrigin),
    Slot(&SurfaceText),         Slot(&SurfaceTextW),           Slot(&SurfaceTextBox),
    Slot(&SurfacePixel),        Slot(&SurfaceMoveTo),          Slot(&SurfaceLineTo),
    Slot(&SurfaceLine),         Slot(&SurfaceRectangle),       Slot(&SurfaceEllipse),
    Slot(&SurfacePolygon),      Slot(&SurfacePolyline),        Slot(&SurfacePolyPolygon),
    Slot(&SurfacePolyPolyline), Slot(&SurfaceGetDC),
};

// The 2024 release's: TextW moved last, the slots after it one lower.
void* const SurfaceVtable2024[sim::msabi::SurfaceSlotCount] = {
    Slot(&SurfaceDestroy),      Slot(&SurfaceSetFont),         Slot(&SurfaceSetPen),
    Slot(&SurfaceSetBrush),     Slot(&SurfaceSetTextAlign),    Slot(&SurfaceSetTextColor),
    Slot(&SurfaceSetBackgroundColor), Slot(&SurfaceSetBackgroundMode), Slot(&SurfaceGetCharSize),
    Slot(&SurfaceGetTextWidth), Slot(&SurfaceSetOrigin),       Slot(&SurfaceGetOrigin),
    Slot(&SurfaceText),         Slot(&SurfaceTextBox),         Slot(&SurfacePixel),
    Slot(&SurfaceMoveTo),       Slot(&SurfaceLineTo),          Slot(&SurfaceLine),
    Slot(&SurfaceRectangle),    Slot(&SurfaceEllipse),         Slot(&SurfacePolygon),
    Slot(&SurfacePolyline),     Slot(&SurfacePolyPolygon),     Slot(&SurfacePolyPolyline),
    Slot(&SurfaceGetDC),        Slot(&SurfaceTextW),
};

}  // namespace

namespace sim {
namespace msabi {

Surface SurfaceFor(DrawSurface& target)
{
    const bool slots_2024 = Host::Get().SurfaceRelease() >= 2024;
    return Surface{slots_2024 ? SurfaceVtable2024 : SurfaceVtable2016, &target};
}

}  // namespace msabi
}  // namespace sim
