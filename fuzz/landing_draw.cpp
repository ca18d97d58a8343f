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

protected:
    DWORD Take(const drawing::Op& op) override
    {
        const drawing::DrawState& state = *op.state;
        switch (op.kind) {
        case drawing::OpKind::Text:
            FUZZ_CHECK(op.text != nullptr);
            FUZZ_CHECK(op.length >= 0 && op.length < LineBufferSize);
            FUZZ_CHECK(static_cast<size_t>(op.length) == strlen(op.text));
            break;
        // The instance's own resources, or the host's (number 0), which the
        // host selects before every draw.
        case drawing::OpKind::Font:
            FUZZ_CHECK(state.font == nullptr || state.font->id == 0 || state.font == instance_->LabelFont);
            break;
        case drawing::OpKind::Pen:
            FUZZ_CHECK(state.pen == nullptr || state.pen->id == 0 || state.pen == instance_->VectorPen ||
                       state.pen == instance_->GridPen || state.pen == instance_->TargetPen);
            break;
        case drawing::OpKind::Brush:
            FUZZ_CHECK(state.brush == nullptr || state.brush == instance_->GreenBrush ||
                       state.brush == instance_->AmberBrush || state.brush == instance_->RedBrush);
            break;
        case drawing::OpKind::Polygon:
            FUZZ_CHECK(op.points != nullptr && op.count == 4);
            break;
        default:
            break;
        }
        return TraceSurface::Take(op);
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
        fuzz::PutEntry(instance->Vessel, input.Double(), input.Double());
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
