// The world the benchmarked instances live in: the module started in the
// simulator, a lander on the Moon and two displays of the mode.
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench.h"
#include "module/module.h"
#include "storage/storage.h"

namespace bench {

namespace {

const long TmpfsMagic = 0x01021994;

// Where the benchmark's memory entries may write the settings file as often
// as they like: tmpfs when the machine has one, so that the entry's cost is
// not the disk's.
std::string SettingsBase(bool& on_tmpfs)
{
    struct statfs info;
    on_tmpfs = statfs("/dev/shm", &info) == 0 && static_cast<long>(info.f_type) == TmpfsMagic &&
               access("/dev/shm", W_OK) == 0;
    if (on_tmpfs) return "/dev/shm";
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored).string();
}

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "tarvik-bench: %s\n", why.c_str());
    std::exit(1);
}

MFDTarvik* OpenDisplay(sim::Host& host, DWORD side, sim::Vessel& vessel)
{
    std::string error;
    sim::Display* display = host.OpenDisplay(side, side, vessel, error);
    if (display == nullptr || display->instance == nullptr) Fail("cannot open a display: " + error);
    // The mode's message procedure makes nothing but MFDTarvik instances.
    return static_cast<MFDTarvik*>(display->instance);
}

const double TargetLon = -33.438;
const double TargetLat = 41.125;

void SetTarget(MFDTarvik& display, double lon, double lat)
{
    display.TargetLon = lon;
    display.TargetLat = lat;
}

}  // namespace

const char* PageName(Page page)
{
    switch (page) {
    case Page::Warning: return "warning";
    case Page::Welcome: return "welcome";
    case Page::Memory: return "memory";
    case Page::Approach: return "landing_approach";
    case Page::OnTarget: return "landing_on_target";
    }
    return "?";
}

World& World::Get()
{
    static World world;
    return world;
}

World::World()
{
    sim::Host& host = sim::Host::Get();
    host.SetOutput(&host_output_);
    folder_ = SettingsBase(on_tmpfs_) + "/tarvik-bench-" + std::to_string(getpid());
    host.SetConfigFolder(folder_);

    int result = 0;
    std::string error;
    if (!host.StartLinked(&InitModule, &ExitModule, result, error)) Fail("cannot start the module: " + error);
    if (host.Mode() == nullptr) Fail("the module registered no mode");

    lander_ = host.MakeVessel("Lander", error);
    if (lander_ == nullptr) Fail("cannot make the lander: " + error);
    lander_->state.body = "Moon";
    main_ = OpenDisplay(host, 512, *lander_);
    large_ = OpenDisplay(host, 1024, *lander_);
}

void World::Stop()
{
    if (stopped_) return;
    stopped_ = true;
    std::string error;
    sim::Host& host = sim::Host::Get();
    if (!host.Stop(error)) std::fprintf(stderr, "tarvik-bench: %s\n", error.c_str());
    // The stream is this object's; the host outlives it.
    host.SetOutput(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void World::Show(Page page)
{
    sim::Host& host = sim::Host::Get();
    host.SetCockpitMode(1);
    ResetModuleState();
    for (MFDTarvik* display : {main_, large_}) {
        display->MemoryPage = 0;
        SetTarget(*display, TargetLon, TargetLat);
    }

    sim::VesselState& state = lander_->state;
    state = sim::VesselState();
    state.body = "Moon";
    // About 1.2 km east of the target, descending at 2.5 m/s, drifting west.
    state.lon = TargetLon + 0.05;
    state.lat = TargetLat + 0.01;
    state.alt = 300;
    state.cog = 1.6;
    state.ve = -6;
    state.vu = -2.5;
    state.vn = 2;
    state.heading = 250;
    state.pitch = 4;
    state.bank = 3;

    switch (page) {
    case Page::Warning:
        // The 512-pixel display in the virtual cockpit.
        host.SetCockpitMode(3);
        break;
    case Page::Welcome:
        for (MFDTarvik* display : {main_, large_}) SetTarget(*display, NO_TARGET, NO_TARGET);
        break;
    case Page::Memory:
        for (MFDTarvik* display : {main_, large_}) display->MemoryPage = 1;
        break;
    case Page::Approach:
        break;
    case Page::OnTarget:
        // 0.6 m north of the target at 0.25 m/s, pitched up past the warning:
        // every part of the landing display is drawn.
        state.lon = TargetLon;
        state.lat = TargetLat + 0.00002;
        state.alt = 0.8;
        state.ve = 0.15;
        state.vu = -0.2;
        state.vn = -0.2;
        state.heading = 10;
        state.pitch = 62;
        break;
    }
}

}  // namespace bench
