// The host's calls into an instance of a Microsoft-ABI plug-in, by vtable
// slot, and its dynamic_cast<MFD2*> read from the instance's run-time type
// information.
#include <windows.h>

#include <cstring>

#include "sim/msabi/msabi.h"
#include "sim/sim.h"

namespace sim {

using namespace msabi;

namespace slot {

void Destroy(MFD* instance)
{
    // CallSlot builds the function type from the arguments passed, so each wrapper must pass
    // exactly the slot's own parameters: a 32-bit thiscall function pops its stack arguments
    // itself, and a wrong count or size would leave the stack unbalanced. The instance is gone
    // after this call.
    CallSlot<void*>(instance, SlotDestructor, 1u);  // flag 1: free the memory too
}

void UpdateDc(MFD* instance, HDC dc)
{
    CallSlot<void>(instance, SlotUpdateDc, dc);
}

bool ConsumeKeyBuffered(MFD* instance, DWORD key)
{
    return CallSlot<bool>(instance, SlotConsumeKeyBuffered, key);
}

bool ConsumeKeyImmediate(MFD* instance, char* keystate)
{
    return CallSlot<bool>(instance, SlotConsumeKeyImmediate, keystate);
}

bool ConsumeButton(MFD* instance, int button, int event)
{
    return CallSlot<bool>(instance, SlotConsumeButton, button, event);
}

const char* ButtonLabel(MFD* instance, int button)
{
    return CallSlot<const char*>(instance, SlotButtonLabel, button);
}

int ButtonMenu(MFD* instance, const ButtonMenuEntry** menu)
{
    return CallSlot<int>(instance, SlotButtonMenu, menu);
}

void WriteStatus(MFD* instance, FILEHANDLE scenario)
{
    CallSlot<void>(instance, SlotWriteStatus, scenario);
}

void ReadStatus(MFD* instance, FILEHANDLE scenario)
{
    CallSlot<void>(instance, SlotReadStatus, scenario);
}

void StoreStatus(MFD* instance)
{
    CallSlot<void>(instance, SlotStoreStatus);
}

void RecallStatus(MFD* instance)
{
    CallSlot<void>(instance, SlotRecallStatus);
}

bool UpdateSurface(MFD* instance, DrawSurface& surface)
{
    // The wrapper lives only for this one draw. Slot 11 exists only in MFD2's vtable, so IsMFD2
    // must have accepted the instance first; a plain MFD's slots end at 10.
    Surface wrapped = SurfaceFor(surface);
    return CallSlot<bool>(instance, SlotUpdateSurface, &wrapped);
}

void SetHostFields(MFD* instance, DWORD char_width, DWORD char_height, void* host_record)
{
    // Writes at the plug-in's own offsets, char_width at 12 on 32 bits and 16 on 64, and leaves
    // the fields set by the constructor alone.
    Instance& fields = *reinterpret_cast<Instance*>(instance);
    fields.char_width = char_width;
    fields.char_height = char_height;
    fields.host_record = host_record;
}

bool IsMFD2(MFD* instance)
{
    return HasMfd2TypeInformation(instance);
}

}  // namespace slot

namespace msabi {

namespace {

// The bytes of the loaded image that holds an address: every record of the
// type information must lie inside it.
struct Image {
    uintptr_t begin = 0, end = 0;

    // Compares against the space left instead of adding, so a huge address or size cannot wrap
    // round. With end 0x10005000, 20 bytes at 0x10004FF0 fail, since only 16 are left.
    bool Holds(uintptr_t address, size_t size) const
    {
        return address >= begin && address <= end && size <= end - address;
    }
    // Gives null for a misaligned or outside address, so callers test the result before following
    // it.
    template <typename Record>
    const Record* Read(uintptr_t address) const
    {
        if (address % 4 != 0 || !Holds(address, sizeof(Record))) return nullptr;
        return reinterpret_cast<const Record*>(address);
    }
    // A zero-terminated name inside the image.
    bool NameIs(uintptr_t address, const char* wanted) const
    {
        const size_t length = std::strlen(wanted);
        // The closing zero is compared too, so a longer name that merely starts with the wanted
        // one does not match.
        if (!Holds(address, length + 1)) return false;
        return std::memcmp(reinterpret_cast<const void*>(address), wanted, length + 1) == 0;
    }
};

bool ImageOf(const void* address, Image& image)
{
    HMODULE module = nullptr;
    // The unchanged reference count means there is no handle to release. The call fails for an
    // address outside every loaded module.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module)) {
        return false;
    }
    // A module handle is the address where the image is mapped, with its headers at the start;
    // SizeOfImage is the mapped size.
    const uintptr_t base = reinterpret_cast<uintptr_t>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    image.begin = base;
    image.end = base + nt->OptionalHeader.SizeOfImage;
    return true;
}

// The records of Microsoft's run-time type information. Their references
// are 32-bit: addresses on 32 bits, offsets from the image's base on 64.
#if defined(__i386__)
const uint32_t LocatorSignature = 0;
uintptr_t Address(const Image&, uint32_t reference)
{
    return reference;
}
#else
const uint32_t LocatorSignature = 1;
// With the image at 0x180000000, reference 0x3000 becomes 0x180003000.
uintptr_t Address(const Image& image, uint32_t reference)
{
    return image.begin + reference;
}
#endif

// Fields that are never read still hold the others at their offsets.
struct CompleteObjectLocator {
    uint32_t signature;
    uint32_t offset;
    uint32_t constructor_offset;
    uint32_t type_descriptor;
    uint32_t class_hierarchy;
};
struct ClassHierarchyDescriptor {
    uint32_t signature;
    uint32_t attributes;
    uint32_t base_count;
    uint32_t base_array;
};
struct BaseClassDescriptor {
    uint32_t type_descriptor;
    uint32_t contained_bases;
    int32_t member_displacement;
    int32_t vbtable_displacement;
    int32_t vbtable_offset;
    uint32_t attributes;
};
// A type descriptor: its vtable pointer, a spare pointer, then the
// decorated name.
const uintptr_t TypeNameOffset = 2 * sizeof(void*);

}  // namespace

// Walks from vtable to locator to class hierarchy to each base's name; any record that cannot be
// read ends the walk with false.
bool HasMfd2TypeInformation(const void* instance)
{
    const uintptr_t vtable = reinterpret_cast<uintptr_t>(static_cast<const Instance*>(instance)->vtable);
    Image image;
    if (!ImageOf(reinterpret_cast<const void*>(vtable), image)) return false;
    // The slot before the first holds the complete object locator's address.
    const uintptr_t* locator_slot = image.Read<uintptr_t>(vtable - sizeof(uintptr_t));
    if (locator_slot == nullptr) return false;
    // The slot holds a full pointer, not a 32-bit reference, so it skips Address. A null one lies
    // below the image and fails in Read.
    const auto* locator = image.Read<CompleteObjectLocator>(*locator_slot);
    if (locator == nullptr || locator->signature != LocatorSignature) return false;
    const auto* hierarchy = image.Read<ClassHierarchyDescriptor>(Address(image, locator->class_hierarchy));
    // The limit keeps a garbage count from driving a long walk.
    if (hierarchy == nullptr || hierarchy->base_count > 64) return false;
    for (uint32_t i = 0; i < hierarchy->base_count; ++i) {
        // The array holds 32-bit references on both platforms, hence the step of 4: entry 2 is 8
        // bytes in.
        const uint32_t* entry = image.Read<uint32_t>(Address(image, hierarchy->base_array) + 4 * i);
        if (entry == nullptr) return false;
        const auto* base = image.Read<BaseClassDescriptor>(Address(image, *entry));
        if (base == nullptr) return false;
        // The match settles the answer. MFD2 must sit at displacement 0 because the slot calls use
        // the instance pointer unadjusted.
        if (image.NameIs(Address(image, base->type_descriptor) + TypeNameOffset, ".?AVMFD2@@"))
            return base->member_displacement == 0;
    }
    return false;
}

}  // namespace msabi
}  // namespace sim
