// What one picture of the landing display costs the host: the simulator's
// Cairo surface cleared, drawn on by the module, for a 512 and a 1024 pixel
// display. Built only with the raster surface.
#include <benchmark/benchmark.h>

#include "bench/bench.h"

#if defined(TARVIK_BENCH_RASTER)
#include "pictures/pictures.h"
#endif

namespace bench {

#if defined(TARVIK_BENCH_RASTER)

namespace {

void RasterFrame(benchmark::State& state, int side)
{
    World& world = World::Get();
    world.Show(Page::Approach);
    MFDTarvik& display = side >= 1024 ? world.Large() : world.Main();
    if (static_cast<int>(display.Width()) != side) {
        state.SkipWithError("no display of that size");
        return;
    }
    sim::DisplayRenderer renderer;
    long long surface_ops = 0;
    // Everything but the module's own draw is the host's.
    auto frame = [&] {
        HostScope host;
        renderer.RenderScreen(side, side, [&](DrawSurface& surface) {
            HostSurface counted(surface);
            {
                ModuleScope module;
                display.DrawDisplay(&counted);
            }
            surface_ops += counted.operations;
        });
    };
    // The first frame makes the renderer's surface and the fonts' caches.
    frame();
    surface_ops = 0;
    const Counts before = CurrentCounts();
    for (auto _ : state) frame();
    ReportCounts(state, CurrentCounts() - before, surface_ops);
}

}  // namespace

void RegisterRasterBenchmarks()
{
    benchmark::RegisterBenchmark("RasterFrame/512", RasterFrame, 512)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("RasterFrame/1024", RasterFrame, 1024)->Unit(benchmark::kNanosecond);
}

#else

void RegisterRasterBenchmarks() {}

#endif

}  // namespace bench
