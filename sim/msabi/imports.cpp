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
// information would be, is null. MFD and MFD2 differ in their Update(HDC)
// and in MFD2's last slot; the slots between are the same.
#define SHARED_MFD_SLOTS                                                                                  \
    Slot(&MsAbiConsumeKeyBuffered), Slot(&MsAbiConsumeKeyImmediate), Slot(&MsAbiConsumeButton),           \
        Slot(&MsAbiButtonLabel), Slot(&MsAbiButtonMenu), Slot(&MsAbiWriteStatus), Slot(&MsAbiReadStatus), \
        Slot(&MsAbiStoreStatus), Slot(&MsAbiRecallStatus)
void* const MfdVtableWithLocator[sim::msabi::SlotUpdateSurface + 1] = {
    nullptr, Slot(&BaseDeletingDestructor), Slot(&PureUpdateDc), SHARED_MFD_SLOTS,
};
void* const Mfd2VtableWithLocator[sim::msabi::MfdSlotCount + 1] = {
    nullptr, Slot(&BaseDeletingDestructor), Slot(&MsAbiMfd2UpdateDc), SHARED_MFD_SLOTS, Slot(&MsAbiMfd2UpdateSurface),
};
#undef SHARED_MFD_SLOTS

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

// A slot that calls the same operation of the surface's target, made from
// the operation's own type.
template <typename Operation>
struct Forward;
template <typename Result, typename... Args>
struct Forward<Result (DrawSurface::*)(Args...)> {
    template <Result (DrawSurface::*operation)(Args...)>
    static Result MSABI_THISCALL Call(Surface* self, Args... args)
    {
        return (self->target->*operation)(args...);
    }
};
template <typename Result, typename... Args>
struct Forward<Result (DrawSurface::*)(Args...) const> {
    template <Result (DrawSurface::*operation)(Args...) const>
    static Result MSABI_THISCALL Call(const Surface* self, Args... args)
    {
        return (self->target->*operation)(args...);
    }
};

#define SURFACE_FORWARDING_SLOT(name, ...) Slot(&Forward<decltype(&DrawSurface::name)>::Call<&DrawSurface::name>),

// Each release's vtable, in its order as host/host_api.h states it.
void* const SurfaceVtable2016[] = {Slot(&SurfaceDestroy), TARVIK_SURFACE_SLOTS_2016(SURFACE_FORWARDING_SLOT)};
void* const SurfaceVtable2024[] = {Slot(&SurfaceDestroy), TARVIK_SURFACE_SLOTS_2024(SURFACE_FORWARDING_SLOT)};
static_assert(sizeof SurfaceVtable2016 == Slots2016::Count * sizeof(void*), "every 2016 slot filled");
static_assert(sizeof SurfaceVtable2024 == Slots2024::Count * sizeof(void*), "every 2024 slot filled");

#undef SURFACE_FORWARDING_SLOT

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
