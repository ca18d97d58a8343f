// A draw with any host values: position, altitude, speeds, heading, pitch,
// bank, the target (also through the target table), the body, the Sun, the
// display's size and line height, on the trace or a null surface. The draw
// returns true; every text is counted right and bounded, and only the
// instance's own live resources are selected.
#include <math.h>

#include <iterator>

#include "fuzz/fuzz_world.h"

namespace {

const char* const Bodies[] = {"Earth", "Moon", "Mars", "Sun", "none"};
const std::pair<DWORD, DWORD> Sizes[] = {{512, 1024}, {300, 200}, {1, 1}, {0, 0}, {65535, 65535}, {128, 4000}};
enum { SizeCount = sizeof Sizes / sizeof Sizes[0] };

class CheckingSurface : public sim::TraceSurface {
public:
    CheckingSurface(DWORD char_size, const MFDTarvik* instance) : TraceSurface(char_size), instance_(instance) {}

    bool Text(int x, int y, const char* text, int length) override
    {
        FUZZ_CHECK(text != nullptr);
        FUZZ_CHECK(length >= 0 && length < LineBufferSize);
        FUZZ_CHECK(static_cast<size_t>(length) == strlen(text));
        return TraceSurface::Text(x, y, text, length);
    }
    // The instance's own resources, or the host's (number 0), which the host
    // selects before every draw.
    oapi::Font* SetFont(oapi::Font* font) override
    {
        FUZZ_CHECK(font == nullptr || font->id == 0 || font == instance_->LabelFont);
        return TraceSurface::SetFont(font);
    }
    oapi::Pen* SetPen(oapi::Pen* pen) override
    {
        FUZZ_CHECK(pen == nullptr || pen->id == 0 || pen == instance_->VectorPen || pen == instance_->GridPen ||
                   pen == instance_->TargetPen);
        return TraceSurface::SetPen(pen);
    }
    oapi::Brush* SetBrush(oapi::Brush* brush) override
    {
        FUZZ_CHECK(brush == nullptr || brush == instance_->GreenBrush || brush == instance_->AmberBrush ||
                   brush == instance_->RedBrush);
        return TraceSurface::SetBrush(brush);
    }
    void Polygon(const IVECTOR2* points, int count) override
    {
        FUZZ_CHECK(points != nullptr && count == 4);
        TraceSurface::Polygon(points, count);
    }

private:
    const MFDTarvik* instance_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::World& world = fuzz::TheWorld();
    // Displays of every size: opened by the world and kept, so that their
    // resources are not made anew for every input.
    world.UseSizes(std::vector<std::pair<DWORD, DWORD>>(std::begin(Sizes), std::end(Sizes)));
    world.Reset();
    fuzz::Input input(data, size);
    const uint8_t choices = input.Byte();
    const uint8_t more = input.Byte();
    sim::Display* display = world.displays[(choices & 7) % SizeCount];
    MFDTarvik* instance = static_cast<MFDTarvik*>(display->instance);

    sim::VesselState& state = world.vessel->state;
    state.body = Bodies[(choices >> 3) % 5];
    state.lon = input.Double();
    state.lat = input.Double();
    state.alt = input.Double();
    state.cog = input.Double();
    state.ve = input.Double();
    state.vu = input.Double();
    state.vn = input.Double();
    state.heading = input.Double();
    state.pitch = input.Double();
    state.bank = input.Double();
    instance->TargetLon = input.Double();
    instance->TargetLat = input.Double();
    instance->MemoryPage = 0;
    world.host.SetSun((more & 1) == 0);
    world.vessel->alive = (more & 2) == 0;
    DontWarnLowRes = (more & 4) == 0;
    if (more & 8) {
        // Set by another add-on: the draw takes it from the table.
        PutVesselTarget(instance->Vessel, input.Double(), input.Double());
        TargetChanged = 1;
    }
    DWORD char_size = 16;
    if (more & 16) {
        char_size = 0;
        for (int i = 0; i < 4; ++i) char_size = char_size << 8 | input.Byte();
    }

    if (more & 32) {
        world.output.str(std::string());
        FUZZ_CHECK(instance->DrawDisplay(nullptr));
    } else {
        // A host of either release: the same surface, the 2024 slot order.
        const int release = (more & 64) ? 2024 : 2016;
        world.host.PlayRelease(release);
        SurfaceHas2024Slots = release == 2024;
        CheckingSurface surface(char_size, instance);
        FUZZ_CHECK(world.host.Draw(*display, surface));
        FUZZ_CHECK(CurrentSurface != nullptr);
        world.host.PlayRelease(2016);
        SurfaceHas2024Slots = false;
    }
    CurrentSurface = nullptr;  // the surface is gone
    instance->TargetLon = NO_TARGET;
    instance->TargetLat = NO_TARGET;
    world.CheckHost();
    return 0;
}
