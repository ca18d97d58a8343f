// What one accepted entry of the input box costs: a target, and a memory
// position with and without the settings file written after it.
#include <benchmark/benchmark.h>

#include "bench/bench.h"
#include "display/display.h"
#include "storage/storage.h"
#include "text/text.h"

namespace bench {

namespace {

void TargetEntry(benchmark::State& state)
{
    World& world = World::Get();
    world.Show(Page::Approach);
    MFDTarvik& display = world.Main();
    // The handlers copy the text before they cut it; the buffer stays whole.
    char text[] = "33.438W 41.125N";
    if (!OnTargetEntry(nullptr, text, &display)) {
        state.SkipWithError("the target entry was refused");
        return;
    }
    const Counts before = CurrentCounts();
    for (auto _ : state) benchmark::DoNotOptimize(OnTargetEntry(nullptr, text, &display));
    ReportCounts(state, CurrentCounts() - before, 0);
}

void MemoryEntry(benchmark::State& state, bool settings_refused)
{
    World& world = World::Get();
    world.Show(Page::Memory);
    MFDTarvik& display = world.Main();
    sim::Host& host = sim::Host::Get();
    PendingMemorySlot = OAPI_KEY_1;
    char text[] = "Brighton/Moon 33.438W 41.118N";
    // Refused, the host hands the module no file to write: what is left is
    // the entry's parsing and storing, and one host call.
    if (settings_refused) host.FailOpen(SettingsFileName, FILE_OUT);
    if (!OnMemoryEntry(nullptr, text, &display)) {
        host.FailOff();
        state.SkipWithError("the memory entry was refused");
        return;
    }
    const Counts before = CurrentCounts();
    for (auto _ : state) benchmark::DoNotOptimize(OnMemoryEntry(nullptr, text, &display));
    const Counts used = CurrentCounts() - before;
    host.FailOff();
    ReportCounts(state, used, 0);
}

}  // namespace

void RegisterEntryBenchmarks()
{
    benchmark::RegisterBenchmark("Entry/target", TargetEntry)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("Entry/memory/settings_written", MemoryEntry, false)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("Entry/memory/settings_refused", MemoryEntry, true)->Unit(benchmark::kNanosecond);
}

}  // namespace bench
