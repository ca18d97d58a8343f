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

namespace {

// A surface as the host's 2024 release lays it out, each operation that of
// the simulator's surface.
class SurfaceWith2024Slots : public Sketchpad2024 {
public:
    explicit SurfaceWith2024Slots(DrawSurface& target) : target_(target) {}

    oapi::Font* SetFont(oapi::Font* font) override { return target_.SetFont(font); }
    oapi::Pen* SetPen(oapi::Pen* pen) override { return target_.SetPen(pen); }
    oapi::Brush* SetBrush(oapi::Brush* brush) override { return target_.SetBrush(brush); }
    void SetTextAlign(TAlign_horizontal horizontal, TAlign_vertical vertical) override
    {
        target_.SetTextAlign(horizontal, vertical);
    }
    DWORD SetTextColor(DWORD colour) override { return target_.SetTextColor(colour); }
    DWORD SetBackgroundColor(DWORD colour) override { return target_.SetBackgroundColor(colour); }
    void SetBackgroundMode(BkgMode mode) override { target_.SetBackgroundMode(mode); }
    DWORD GetCharSize() override { return target_.GetCharSize(); }
    DWORD GetTextWidth(const char* text, int length) override { return target_.GetTextWidth(text, length); }
    void SetOrigin(int x, int y) override { target_.SetOrigin(x, y); }
    void GetOrigin(int* x, int* y) const override { target_.GetOrigin(x, y); }
    bool Text(int x, int y, const char* text, int length) override { return target_.Text(x, y, text, length); }
    bool TextBox(int x0, int y0, int x1, int y1, const char* text, int length) override
    {
        return target_.TextBox(x0, y0, x1, y1, text, length);
    }
    void Pixel(int x, int y, DWORD colour) override { target_.Pixel(x, y, colour); }
    void MoveTo(int x, int y) override { target_.MoveTo(x, y); }
    void LineTo(int x, int y) override { target_.LineTo(x, y); }
    void Line(int x0, int y0, int x1, int y1) override { target_.Line(x0, y0, x1, y1); }
    void Rectangle(int x0, int y0, int x1, int y1) override { target_.Rectangle(x0, y0, x1, y1); }
    void Ellipse(int x0, int y0, int x1, int y1) override { target_.Ellipse(x0, y0, x1, y1); }
    void Polygon(const IVECTOR2* points, int count) override { target_.Polygon(points, count); }
    void Polyline(const IVECTOR2* points, int count) override { target_.Polyline(points, count); }
    void PolyPolygon(const IVECTOR2* points, const int* counts, int polygons) override
    {
        target_.PolyPolygon(points, counts, polygons);
    }
    void PolyPolyline(const IVECTOR2* points, const int* counts, int lines) override
    {
        target_.PolyPolyline(points, counts, lines);
    }
    HDC GetDC() override { return target_.GetDC(); }
    bool TextW(int x, int y, const wchar_t* text, int length) override { return target_.TextW(x, y, text, length); }

private:
    DrawSurface& target_;
};

}  // namespace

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
    // Only an instance that IsMFD2 accepted comes here. A host of the 2024
    // release hands the same surface with its own slot order.
    MFD2* const mfd2 = static_cast<MFD2*>(instance);
    if (Host::Get().SurfaceRelease() < 2024) return mfd2->DrawDisplay(&surface);
    SurfaceWith2024Slots surface_2024(surface);
    return mfd2->DrawDisplay(reinterpret_cast<DrawSurface*>(&surface_2024));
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
