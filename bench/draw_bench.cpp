// What one DrawDisplay costs on each page, on a surface that does nothing,
// and the floor under the landing display: its arithmetic and text
// formatting alone, as the draw does them.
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
    double target_lon, target_lat;    // degrees
    double gx, gy, gz;                 // ground velocity, m/s
    double heading;                    // radians
    double altitude, cog_elevation;    // m
    double lon, lat;                   // radians
    double radius;                     // m
    double bank, pitch;                // radians
    double cx, cy, plan_radius, unit;  // layout
    double gauge_top, gauge_bottom, alt_scale, zero_line, down_scale, up_scale;
};

// The results the draw would hand to the surface.
struct FloorResults {
    double vx, vy, bar_top, bar_end, mx, my, box_scale;
    double head[4];
    double bank, pitch;
    const char* texts[4];
};

const double Pi = 3.141592653589793;
const double TwoPi = 6.283185307179586;
const double RadiansPerDegree = 0.017453292519943295;
const double DegreesPerRadian = 57.29577951308232;
const double ArrowAngle = 1.2217304763960306;
const double VerticalAxis[3] = {0, 1, 0};

double WithinOneTurn(double angle)
{
    if (angle < 0) return angle + TwoPi;
    if (angle >= TwoPi) return angle - TwoPi;
    return angle;
}

// The landing display's per-draw work without its host calls and surface
// operations: three logarithms, two rotations, one range and bearing, two
// arc tangents, one square root, the arrow head's sines and cosines, and the
// three formatted lines with the two gauge readouts.
void LandingArithmetic(const FloorInputs& in, char* line, size_t line_size, FloorResults& out)
{
    snprintf(line, line_size, "Target: %s", FormatLonLat(in.target_lon, in.target_lat));

    const double direction = atan2(in.gx, in.gz);
    double plan[3] = {in.gx, 0, -in.gz};
    RotateAboutAxis(plan, VerticalAxis, in.heading);
    const double speed = sqrt(plan[1] * plan[1] + plan[0] * plan[0] + plan[2] * plan[2]);
    const double angle = atan2(plan[0], plan[2]);
    const double scale = log10(fmin(3 * speed + 1.00001, 6900)) * in.plan_radius / 3.85 * (1 / speed);
    out.vx = in.cx + scale * plan[0];
    out.vy = in.cy + scale * plan[2];

    const double altitude = in.altitude - in.cog_elevation;
    out.bar_top =
        fmax(in.gauge_top, fmin(in.gauge_bottom, in.gauge_bottom - log10(fmax(0.1, altitude)) * in.alt_scale));
    out.texts[0] = FormatMagnitude(altitude < 0 ? 0 : altitude, "m");
    out.texts[1] = FormatMagnitude(in.gy, "m/s");
    out.bar_end = in.gy < 0 ? fmin(in.gauge_bottom, in.zero_line + 1 - in.down_scale * in.gy)
                            : fmax(in.gauge_top, in.zero_line - 1 - in.up_scale * in.gy);

    double central_angle = 0, bearing = 0;
    SurfaceRangeBearing(in.lon, in.lat, in.target_lon * RadiansPerDegree, in.target_lat * RadiansPerDegree,
                        central_angle, bearing);
    double distance = central_angle * in.radius;
    if (distance < 0) distance = 0;
    bearing = WithinOneTurn(bearing);
    snprintf(line, line_size, "HDist: %s Dir: %s", FormatMagnitude(distance, "m"), FormatBearing(bearing));
    out.texts[2] = line;
    snprintf(line, line_size, "HSpeed %s  Dir: %s", FormatMagnitude(speed, "m/s"), FormatBearing(direction));
    out.texts[3] = line;

    double target[3] = {0, 0, 0};
    if (distance * 0.001 > 0.0003) {
        target[2] = log10(fmin(distance, 6500000) * 4) * in.plan_radius / 7.5;
        RotateAboutAxis(target, VerticalAxis, WithinOneTurn(in.heading - (bearing - Pi)));
    }
    out.mx = in.cx + target[0];
    out.my = in.cy + target[2];
    out.box_scale = 15 - fmax(2, fmin(13, distance * 0.001 * 1000));

    const double barb = in.unit * 10;
    out.head[0] = cos(angle + ArrowAngle) * barb;
    out.head[1] = sin(angle + ArrowAngle) * barb;
    out.head[2] = cos(angle - ArrowAngle) * barb;
    out.head[3] = sin(angle - ArrowAngle) * barb;

    out.bank = fabs(in.bank) * DegreesPerRadian;
    out.pitch = fabs(in.pitch) * DegreesPerRadian;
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
    in.cx = display.Width() * 0.5;
    in.cy = display.PlanSize * 0.5 + display.PlanTop;
    in.plan_radius = display.PlanRadius;
    in.unit = display.Unit;
    in.gauge_top = display.GaugeTop();
    in.gauge_bottom = display.GaugeBottom();
    in.alt_scale = display.AltScale;
    in.zero_line = display.PlanAxisH.y0;
    in.down_scale = display.VsDownScale;
    in.up_scale = display.VsUpScale;
    return in;
}

void LandingFloor(benchmark::State& state)
{
    World& world = World::Get();
    world.Show(Page::Approach);
    const FloorInputs inputs = ReadFloorInputs(world.Main());
    char line[LineBufferSize];
    FloorResults results = {};

    const Counts before = CurrentCounts();
    for (auto _ : state) {
        // Taken as unknown on every pass, so nothing is worked out once.
        FloorInputs in = inputs;
        benchmark::DoNotOptimize(in);
        LandingArithmetic(in, line, sizeof line, results);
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
