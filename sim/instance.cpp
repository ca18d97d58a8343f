// The host's calls into an instance where the plug-in shares the host's C++
// ABI: each slot is the virtual function that host/host_api.h declares
// there. (The Windows build's plug-in has the Microsoft ABI: sim/msabi/.)
#include <typeinfo>

#include "sim/sim.h"

// The host's view of the base class's fields.
struct HostFields {
    static void Set(MFD& instance, DWORD char_width, DWORD char_height, void* host_record)
    {
        instance.cw = char_width;
        instance.ch = char_height;
        instance.host_ = host_record;
    }
};

namespace sim {
namespace slot {

void SetHostFields(MFD* instance, DWORD char_width, DWORD char_height, void* host_record)
{
    HostFields::Set(*instance, char_width, char_height, host_record);
}

void Destroy(MFD* instance)
{
    delete instance;
}

void UpdateDc(MFD* instance, HDC dc)
{
    instance->Update(dc);
}

bool ConsumeKeyBuffered(MFD* instance, DWORD key)
{
    return instance->ConsumeKey(key);
}

bool ConsumeKeyImmediate(MFD* instance, char* keystate)
{
    return instance->ConsumeKeyImmediate(keystate);
}

bool ConsumeButton(MFD* instance, int button, int event)
{
    return instance->ButtonPressed(button, event);
}

const char* ButtonLabel(MFD* instance, int button)
{
    return instance->GetButtonLabel(button);
}

int ButtonMenu(MFD* instance, const ButtonMenuEntry** menu)
{
    return instance->GetButtonMenu(menu);
}

void WriteStatus(MFD* instance, FILEHANDLE scenario)
{
    instance->SaveState(scenario);
}

void ReadStatus(MFD* instance, FILEHANDLE scenario)
{
    instance->LoadState(scenario);
}

void StoreStatus(MFD* instance)
{
    instance->StoreStatus();
}

void RecallStatus(MFD* instance)
{
    instance->RecallStatus();
}

bool UpdateSurface(MFD* instance, DrawSurface& surface)
{
    // Only an instance that IsMFD2 accepted comes here.
    return static_cast<MFD2*>(instance)->DrawDisplay(&surface);
}

bool IsMFD2(MFD* instance)
{
    // An image built without run-time type information has a null where its
    // vtable's type_info pointer would be; dynamic_cast would follow it.
    const void* const* vtable = *reinterpret_cast<const void* const* const*>(instance);
    if (vtable[-1] == nullptr) return false;
    return dynamic_cast<MFD2*>(instance) != nullptr;
}

}  // namespace slot
}  // namespace sim
