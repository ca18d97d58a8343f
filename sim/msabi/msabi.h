// The stand-in host's seam to a plug-in built for the host's real binary
// interface, the Microsoft C++ ABI on 32- and 64-bit Windows. The simulator itself is
// built with mingw's GCC, whose classes have another vtable layout (two
// destructor slots, other type information), so nothing of the plug-in's
// objects is touched through a C++ class of this build:
//
// - the host's calls into an instance (sim::slot) read the function from the
//   instance's vtable by slot number and call it with thiscall (on 64 bits
//   the one calling convention, this first);
// - the drawing surface handed to the plug-in is an object of this room with
//   a vtable in the slot order of the release the host plays (2016 or
//   2024), made from host/host_api.h's statement of that order, each slot
//   forwarding to the same operation of a surface of the simulator;
// - MFD's and MFD2's constructors, destructor and inherited virtual functions,
//   which the plug-in imports, are thiscall functions of this room that
//   read and write the instance at the ABI's offsets;
// - the host's dynamic_cast<MFD2*> reads the instance's Microsoft run-time
//   type information (the complete object locator before the vtable, its
//   class hierarchy and the type names in it; on 64 bits its records hold
//   offsets from the image's base), with every address checked to lie in
//   the plug-in's image first, so that a plug-in without it draws nothing
//   instead of crashing the host.
//
// orbiter-x86.def and orbiter-x64.def bind every decorated name of the
// host's interface to the function of this build that serves it: free
// functions and VESSEL's members to the simulator's own (GCC's i686 member
// functions are thiscall, and on 64 bits both compilers pass this first),
// MFD's and MFD2's to the functions here.
#ifndef TARVIK_SIM_MSABI_MSABI_H
#define TARVIK_SIM_MSABI_MSABI_H

#include <stddef.h>
#include <stdint.h>

#include "host/host_api.h"

#if defined(__i386__)
#define MSABI_THISCALL __attribute__((thiscall))
#else
#define MSABI_THISCALL
#endif

namespace sim {
namespace msabi {

// The vtable slots of MFD and MFD2 (both releases).
enum MfdSlot {
    SlotDestructor = 0,  // scalar deleting destructor: (this, flags), bit 0 frees
    SlotUpdateDc = 1,
    SlotConsumeKeyBuffered = 2,
    SlotConsumeKeyImmediate = 3,
    SlotConsumeButton = 4,
    SlotButtonLabel = 5,
    SlotButtonMenu = 6,
    SlotWriteStatus = 7,
    SlotReadStatus = 8,
    SlotStoreStatus = 9,
    SlotRecallStatus = 10,
    SlotUpdateSurface = 11,
    MfdSlotCount = 12,
};

// An MFD as the plug-in lays it out: the vtable pointer, then the fields.
struct Instance {
    void* const* vtable;
    DWORD width;
    DWORD height;
    DWORD char_width;
    DWORD char_height;
    VESSEL* vessel;
    void* host_record;
};
#if defined(__i386__)
static_assert(sizeof(Instance) == 28 && offsetof(Instance, width) == 4 && offsetof(Instance, height) == 8 &&
                  offsetof(Instance, char_width) == 12 && offsetof(Instance, char_height) == 16 &&
                  offsetof(Instance, vessel) == 20 && offsetof(Instance, host_record) == 24,
              "MFD's 32-bit layout");
#else
static_assert(sizeof(Instance) == 40 && offsetof(Instance, width) == 8 && offsetof(Instance, height) == 12 &&
                  offsetof(Instance, char_width) == 16 && offsetof(Instance, char_height) == 20 &&
                  offsetof(Instance, vessel) == 24 && offsetof(Instance, host_record) == 32,
              "MFD's 64-bit layout");
#endif

// The surface handed to the plug-in's Update(Sketchpad*): the host's slots
// (Slots2016 or Slots2024 of host/host_api.h), each calling the same
// operation of target. The plug-in reads the vtable pointer at the object's
// start, as of any object of its own; the rest is this room's.
struct Surface {
    void* const* vtable;
    DrawSurface* target;
};
static_assert(offsetof(Surface, vtable) == 0, "a surface's vtable pointer comes first");
static_assert(sizeof(Surface) == 2 * sizeof(void*), "a surface is the vtable pointer and the target");
// A surface object for one draw on target, with the slots of the release
// whose surfaces the host hands over (Host::SurfaceRelease).
Surface SurfaceFor(DrawSurface& target);

// Calls slot `slot` of the instance's vtable with thiscall.
template <typename Result, typename... Args>
Result CallSlot(const void* instance, int slot, Args... args)
{
    typedef Result(MSABI_THISCALL * Function)(const void*, Args...);
    void* const* vtable = static_cast<const Instance*>(instance)->vtable;
    return reinterpret_cast<Function>(vtable[slot])(instance, args...);
}

// The host's dynamic_cast<MFD2*>: true when the instance's run-time type
// information names MFD2 (".?AVMFD2@@") among its classes.
bool HasMfd2TypeInformation(const void* instance);

}  // namespace msabi
}  // namespace sim

#endif
