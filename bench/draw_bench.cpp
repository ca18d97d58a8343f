// What one DrawDisplay costs on each page, on a surface that does nothing,
// and the floor under the landing display: its arithmetic and text
// formatting alone, through the draw's own scales.
#include <math.h>
#include <stdio.h>

#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench.h"
#include "geometry/geometry.h"
#include "text/text.h"

namespace bench {

const char* const ModuleAllocationsCounter = "allocs";
const char* const HostAllocationsCounter = "host_allocs";
const char* const HostCallsCounter = "host_calls";
const char* const SurfaceOpsCounter = "surface_ops";

void ReportCounts(benchmark::State& state, const Counts& used, long long surface_ops)
{
    const auto per_iteration = benchmark::Counter::kAvgIterations;
    state.counters[ModuleAllocationsCounter] =
        benchmark::Counter(static_cast<double>(used.module_allocations), per_iteration);
    state.counters[HostAllocationsCounter] =
        benchmark::Counter(static_cast<double>(used.host_allocations), per_iteration);
    state.counters[HostCallsCounter] = benchmark::Counter(static_cast<double>(used.host_calls), per_iteration);
    state.counters[SurfaceOpsCounter] = benchmark::Counter(static_cast<double>(surface_ops), per_iteration);
}

namespace {

void DrawPage(benchmark::State& state, Page page, bool replayed)
{
    World& world = World::Get();
    world.Show(page);
    ClearReplay();
    SetReplay(replayed);
    MFDTarvik& display = world.Main();
    NullSurface surface;
    // The first draw asks the simulator; with the replay on, later ones
    // are answered from what it said.
    display.DrawDisplay(&surface);
    surface.operations = 0;

    const Counts before = CurrentCounts();
    for (auto _ : state) display.DrawDisplay(&surface);
    const Counts used = CurrentCounts() - before;
    SetReplay(false);
    ReportCounts(state, used, surface.operations);
}

// What the landing display computes from: the host's answers and the
// instance's layout, read once before timing.
struct FloorInputs {
    double target_lon, target_lat;  // degrees
    double gx, gy, gz;               // ground velocity, m/s
    double heading;                  // radians
    double altitude, cog_elevation;  // m
    double lon, lat;                 // radians
    double radius;                   // m
    double bank, pitch;              // radians
};

// The results the draw would hand to the surface.
struct FloorResults {
    double vx, vy, bar_top, bar_end, mx, my, box_scale;
    double head[4];
    const char* warning;
    const char* texts[4];
};

// The landing display's per-draw work without its host calls and surface
// operations, through the draw's own scales: three logarithms, two
// rotations, one range and bearing, two arc tangents, one square root, the
// arrow head's sines and cosines, and the three formatted lines with the two
// gauge readouts.
void LandingArithmetic(const FloorInputs& in, const DisplayLayout& layout, char* line, size_t line_size,
                       FloorResults& out)
{
    const LayoutPoint centre = layout.PlanCentre();
    snprintf(line, line_size, "Target: %s", FormatLonLat(in.target_lon, in.target_lat));

    const double direction = atan2(in.gx, in.gz);
    double plan[3] = {in.gx, 0, -in.gz};
    RotateAboutAxis(plan, VerticalAxis, in.heading);
    const double speed = sqrt(plan[1] * plan[1] + plan[0] * plan[0] + plan[2] * plan[2]);
    const double angle = atan2(plan[0], plan[2]);
    const double scale = VelocityTipScale(speed, layout.PlanRadius);
    out.vx = centre.x + scale * plan[0];
    out.vy = centre.y + scale * plan[2];

    const double altitude = in.altitude - in.cog_elevation;
    out.bar_top = AltitudeBarTop(layout, altitude);
    out.texts[0] = FormatMagnitude(altitude < 0 ? 0 : altitude, "m");
    out.texts[1] = FormatMagnitude(in.gy, "m/s");
    out.bar_end = VerticalSpeedBarEnd(layout, in.gy);

    double central_angle = 0, bearing = 0;
    SurfaceRangeBearing(in.lon, in.lat, in.target_lon * RadiansPerDegree, in.target_lat * RadiansPerDegree,
                        central_angle, bearing);
    double distance = central_angle * in.radius;
    if (distance < 0) distance = 0;
    bearing = OneTurnAtMost(bearing);
    snprintf(line, line_size, "HDist: %s Dir: %s", FormatMagnitude(distance, "m"), FormatBearing(bearing));
    out.texts[2] = line;
    snprintf(line, line_size, "HSpeed %s  Dir: %s", FormatMagnitude(speed, "m/s"), FormatBearing(direction));
    out.texts[3] = line;

    double target[3] = {0, 0, 0};
    if (MarkerOffCentre(distance)) {
        target[2] = TargetMarkerReach(distance, layout.PlanRadius);
        RotateAboutAxis(target, VerticalAxis, OneTurnAtMost(in.heading - (bearing - Pi)));
    }
    out.mx = centre.x + target[0];
    out.my = centre.y + target[2];
    out.box_scale = LargeSquareUnits(distance);

    const double barb = layout.Unit * ArrowBarbUnits;
    out.head[0] = cos(angle + ArrowAngle) * barb;
    out.head[1] = sin(angle + ArrowAngle) * barb;
    out.head[2] = cos(angle - ArrowAngle) * barb;
    out.head[3] = sin(angle - ArrowAngle) * barb;

    out.warning = AttitudeWarning(in.pitch, in.bank);
}

FloorInputs ReadFloorInputs(MFDTarvik& display)
{
    FloorInputs in = {};
    VESSEL* vessel = display.Vessel;
    in.target_lon = display.TargetLon;
    in.target_lat = display.TargetLat;
    VECTOR3 ground = {{0, 0, 0}};
    vessel->GetGroundspeedVector(FRAME_HORIZON, ground);
    in.gx = ground.x;
    in.gy = ground.y;
    in.gz = ground.z;
    oapiGetHeading(display.VesselHandle, &in.heading);
    in.altitude = vessel->GetAltitude(ALTMODE_GROUND, nullptr);
    in.cog_elevation = vessel->GetCOG_elev();
    double distance_from_centre = 0;
    vessel->GetEquPos(in.lon, in.lat, distance_from_centre);
    in.radius = oapiGetSize(vessel->GetSurfaceRef());
    in.bank = vessel->GetBank();
    in.pitch = vessel->GetPitch();
    return in;
}

void LandingFloor(benchmark::State& state)
{
    World& world = World::Get();
    world.Show(Page::Approach);
    const FloorInputs inputs = ReadFloorInputs(world.Main());
    const DisplayLayout& layout = world.Main();
    char line[LineBufferSize];
    FloorResults results = {};

    const Counts before = CurrentCounts();
    for (auto _ : state) {
        // Taken as unknown on every pass, so nothing is worked out once.
        FloorInputs in = inputs;
        benchmark::DoNotOptimize(in);
        LandingArithmetic(in, layout, line, sizeof line, results);
        benchmark::DoNotOptimize(results);
        benchmark::ClobberMemory();
    }
    const Counts used = CurrentCounts() - before;
    ReportCounts(state, used, 0);
}

}  // namespace

void RegisterDrawBenchmarks()
{
    for (int i = 0; i < PageCount; ++i) {
        const Page page = static_cast<Page>(i);
        const std::string name = std::string("Draw/") + PageName(page);
        benchmark::RegisterBenchmark((name + "/module_alone").c_str(), DrawPage, page, true)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((name + "/sim_host").c_str(), DrawPage, page, false)
            ->Unit(benchmark::kNanosecond);
    }
    benchmark::RegisterBenchmark("LandingFloor", LandingFloor)->Unit(benchmark::kNanosecond);
}

}  // namespace bench
