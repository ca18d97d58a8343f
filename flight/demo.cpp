// The built-in landing demo: a lander a few kilometres from memory position
// 1 on the Moon, a Tarvik display on which the pilot's keys are pressed,
// TarvikAutoland flying it down on its own engines, and the pictures of the
// flight.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "autoland/autoland.h"
#include "flight/flight.h"
#include "pictures/pictures.h"

namespace fs = std::filesystem;

namespace sim {
namespace flight {

namespace {

const char* const AnimationFile = "landing.webp";
const char* const PlotFile = "plot.png";
const char* const SummaryFile = "summary.txt";
const char* const FrameFolder = "frames";
const char* const FirstTraceFile = "first-frame.trace";
const char* const LastTraceFile = "last-frame.trace";
// When the pilot's keys are pressed, simulated seconds after the start:
// two on Tarvik's display for the target, then the autoland's E.
const double FirstKeyTime = 1.0, SecondKeyTime = 2.0, EngageKeyTime = 3.0;
// Steps flown after the touchdown, in which the autoland stops the engines.
const int StepsAfterTouchdown = 2;

// TarvikLander's keys. Its hover thrust holds 1.73 times the weight of the
// full lander at the Moon's surface gravity.
const double LanderSize = 3, LanderMass = 1500, LanderPropellant = 1000, LanderIsp = 3000;
const double LanderHoverThrust = 7000, LanderAttitudeThrust = 400;
const double LanderMoonGravity = 1.62;

std::string Fixed(double value, int decimals)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// The page a draw's trace shows, by a line only that page writes.
std::string PageOf(const std::string& trace)
{
    if (trace.find("\"Warning MFD in Low resolution !\"") != std::string::npos) return "warning";
    if (trace.find("\"Permanent storage for 4 positions\"") != std::string::npos) return "memory";
    if (trace.find("\"Welcome to Tarvik MFD\"") != std::string::npos) return "welcome";
    if (trace.find("\"Target: ") != std::string::npos) return "landing";
    return "other";
}

// Typed target text: degrees with the hemisphere letters.
std::string TargetEntry(double lon, double lat)
{
    return Fixed(std::fabs(lon), 7) + (lon < 0 ? "W " : "E ") + Fixed(std::fabs(lat), 7) + (lat < 0 ? "S" : "N");
}

// Progress while the frames render: a bar that redraws itself on a
// terminal, a plain line now and then otherwise.
class Progress {
public:
    Progress(std::ostream* out, bool bar) : out_(out), bar_(bar) {}
    // time_left: the autopilot's estimate of the flight still to come, or
    // below 0 while it has no target.
    void Update(int frames, double time, double altitude, double distance, double time_left)
    {
        if (out_ == nullptr) return;
        if (time_left >= 0 && time + time_left > 0)
            fraction_ = std::max(fraction_, std::min(0.99, time / (time + time_left)));
        const std::string state = "frame " + std::to_string(frames) + "  t " + Fixed(time, 1) + " s  alt " +
                                  Fixed(altitude, 1) + " m  distance " + Fixed(distance, 1) + " m";
        if (bar_) {
            const int width = 30, filled = static_cast<int>(fraction_ * width);
            *out_ << "\r[" << std::string(filled, '#') << std::string(width - filled, '.') << "] " << std::setw(3)
                  << static_cast<int>(fraction_ * 100) << "%  " << state << "   " << std::flush;
        } else if (frames == 1 || frames % 40 == 0) {
            *out_ << state << "\n" << std::flush;
        }
    }
    void Done(const std::string& line)
    {
        if (out_ == nullptr) return;
        if (bar_) *out_ << "\r\033[K";
        *out_ << line << "\n" << std::flush;
    }

private:
    std::ostream* out_;
    bool bar_;
    double fraction_ = 0;
};

bool CheckOptions(const DemoOptions& options, std::string& error)
{
    auto finite = [](double value) { return std::isfinite(value); };
    if (options.size < 64 || options.size > 4096) error = "the display size must be 64 to 4096 pixels";
    else if (!(options.interval > 0) || !finite(options.interval)) error = "the frame interval must be positive";
    else if (!(options.fps > 0) || options.fps > 1000) error = "the animation's frame rate must be 0 to 1000";
    else if (options.animation_quality < 0 || options.animation_quality > 100) error = "the quality must be 0 to 100";
    else if (!(options.flight.step > 0) || !finite(options.flight.step)) error = "the time step must be positive";
    else if (options.target_given && !(std::fabs(options.target_lon) <= 180 && std::fabs(options.target_lat) <= 90))
        error = "the target must be within 180 degrees of longitude and 90 of latitude";
    else if (options.start_given && !(std::fabs(options.start_lon) <= 180 && std::fabs(options.start_lat) <= 90))
        error = "the start must be within 180 degrees of longitude and 90 of latitude";
    else if (!finite(options.start_altitude) || options.start_altitude <= 0 || options.start_altitude > 1e6)
        error = "the start altitude must be above 0 and at most 1000 km";
    else if (!finite(options.start_distance) || options.start_distance < 0 || !finite(options.start_bearing))
        error = "the start distance must be 0 or more, the bearing a number";
    else if (!finite(options.start_east) || !finite(options.start_up) || !finite(options.start_north))
        error = "the start velocity must be numbers";
    else if (!options.start_module || !options.start_autoland) error = "no way to start the module and the autoland";
    else if (options.out_dir.empty()) error = "no output folder";
    return error.empty();
}

// The frames' folder, made when missing; frames of an earlier, longer run
// would outlive this one's, so they go.
bool PrepareFrameFolder(const fs::path& folder, std::string& error)
{
    std::error_code fs_error;
    fs::create_directories(folder, fs_error);
    if (fs_error) {
        error = "cannot make " + folder.string() + ": " + fs_error.message();
        return false;
    }
    for (const auto& entry : fs::directory_iterator(folder, fs_error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("frame-", 0) == 0 && entry.path().extension() == ".png") fs::remove(entry.path(), fs_error);
    }
    return true;
}

// Writes the file anew; the first failure is kept in error.
void WriteFile(const fs::path& path, const std::string& content, std::string& error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file.flush() && error.empty()) error = "cannot write " + path.string();
}

// The faults the host printed while the module ran.
std::vector<std::string> HostErrors(const std::string& log)
{
    std::vector<std::string> errors;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("error: ", 0) == 0) errors.push_back(line.substr(7));
    return errors;
}

// The display's draw on the trace surface, as text; what the host prints
// meanwhile goes back to host_log.
std::string TraceDraw(Host& host, Display& display, std::ostream& host_log)
{
    std::ostringstream trace;
    host.SetOutput(&trace);
    TraceSurface surface = TraceSurface::ForHost(host);
    host.Draw(display, surface);
    host.SetOutput(&host_log);
    return trace.str();
}

// The flight's pictures: each frame framed into the animation (and a PNG),
// its draw's trace, the pages it shows, and the progress shown.
struct Filming {
    Filming(Host& film_host, Display& film_display, const DemoOptions& film_options, const fs::path& out,
            std::ostream& film_host_log)
        : host(film_host),
          display(film_display),
          options(film_options),
          host_log(film_host_log),
          recorder(options.keep_frames ? (out / FrameFolder).string() : std::string(), (out / AnimationFile).string(),
                   options.animation_quality, options.animation_lossless),
          progress(options.progress, options.progress_bar),
          ms_per_second(1000.0 / (options.fps * options.interval))
    {
    }

    void Take(double time, double altitude, double distance, double time_left, std::vector<std::string>& pages)
    {
        RasterSurface& picture = renderer.RenderFramed(
            options.size, options.size, [&](DrawSurface& surface) { host.Draw(display, surface); },
            [&](int button) { return host.ButtonLabel(display, button); });
        const int timestamp = std::max(last_timestamp + 1, static_cast<int>(std::lround(time * ms_per_second)));
        recorder.Add(picture, timestamp);
        last_timestamp = timestamp;
        last_frame_time = time;
        last_trace = TraceDraw(host, display, host_log);
        if (first_trace.empty()) first_trace = last_trace;
        const std::string page = PageOf(last_trace);
        if (pages.empty() || pages.back() != page) pages.push_back(page);
        progress.Update(recorder.Count(), time, altitude, distance, time_left);
    }

    Host& host;
    Display& display;
    const DemoOptions& options;
    std::ostream& host_log;  // where the host prints between frames
    FrameRecorder recorder;
    DisplayRenderer renderer;
    Progress progress;
    const double ms_per_second;  // animation ms per simulated s
    std::string first_trace, last_trace;
    int last_timestamp = -1;
    double last_frame_time = -1;
};

// The autoland's page as a pilot reads it: its phase, and its reason (the
// line after the phase's, when it is not a measurement's "Name: value").
void ReadAutolandPage(Host& host, Display& display, std::ostream& host_log, std::string& phase, std::string& reason)
{
    std::vector<std::string> texts;
    std::istringstream lines(TraceDraw(host, display, host_log));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t open = line.find('"'), close = line.rfind('"');
        if (line.rfind("text ", 0) == 0 && open != std::string::npos && close > open)
            texts.push_back(line.substr(open + 1, close - open - 1));
    }
    const std::string phase_label = "Phase: ";
    phase.clear();
    reason.clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].rfind(phase_label, 0) != 0) continue;
        phase = texts[i].substr(phase_label.size());
        if (i + 1 < texts.size() && texts[i + 1].find(':') == std::string::npos) reason = texts[i + 1];
        break;
    }
}

// The pilot's keys: the memory page, then GET of slot 1 by its button; or
// the target box, then the typed target; then E on the autoland's display.
struct PilotKeys {
    PilotKeys(Host& keys_host, Display& keys_display, Display& keys_autoland, bool typed, double lon, double lat)
        : host(keys_host),
          display(keys_display),
          autoland(keys_autoland),
          target_typed(typed),
          target_lon(lon),
          target_lat(lat)
    {
    }

    // Presses what is due at this time; true when anything was pressed.
    bool PressDue(double time)
    {
        bool pressed = false;
        if (!first_key && time >= FirstKeyTime - 1e-9) {
            first_key = pressed = true;
            host.PressKey(display, target_typed ? OAPI_KEY_T : OAPI_KEY_M);
        }
        if (!second_key && time >= SecondKeyTime - 1e-9) {
            second_key = pressed = true;
            if (target_typed) {
                bool accepted = false;
                if (!host.ConfirmInput(TargetEntry(target_lon, target_lat), accepted) || !accepted)
                    host.Error("the display refused the target " + TargetEntry(target_lon, target_lat));
            } else {
                host.PressButton(display, 8, PANEL_MOUSE_LBDOWN);
            }
        }
        if (!engage_key && time >= EngageKeyTime - 1e-9) {
            engage_key = pressed = true;
            host.PressKey(autoland, OAPI_KEY_E);
        }
        return pressed;
    }

    Host& host;
    Display& display;
    Display& autoland;
    const bool target_typed;
    const double target_lon, target_lat;
    bool first_key = false, second_key = false, engage_key = false;
};

// Steps the host until the vessel has met the ground, and StepsAfterTouchdown
// more, or until max_time passes or the observer (after each step) returns
// false. The velocity the vessel met the ground with is the host's record.
Touchdown FlyUntilDown(Host& host, Vessel& vessel, const FlightOptions& options, const StepObserver& observer)
{
    Touchdown touchdown;
    const int steps = static_cast<int>(std::ceil(options.max_time / options.step));
    double time = 0;
    for (int i = 0; i < steps; ++i) {
        host.Step(options.step);
        time = (i + 1) * options.step;
        if (vessel.craft.touched_down) {
            host.Step(options.step, StepsAfterTouchdown);
            time += StepsAfterTouchdown * options.step;
            const double* v = vessel.craft.touchdown_velocity;
            touchdown.landed = true;
            touchdown.vertical_speed = v[1];
            touchdown.horizontal_speed = std::hypot(v[0], v[2]);
            if (observer) observer(time);
            break;
        }
        if (observer && !observer(time)) break;
    }
    touchdown.time = time;
    const Observation seen = Observe(vessel.object);
    touchdown.lon = seen.lon;
    touchdown.lat = seen.lat;
    touchdown.distance = seen.has_target ? seen.distance : -1;
    return touchdown;
}

}  // namespace

CraftConfig DemoLander(const Body& body)
{
    CraftConfig lander;
    lander.size = LanderSize;
    lander.mass = LanderMass;
    lander.propellant = LanderPropellant;
    lander.isp = LanderIsp;
    lander.max_hover_thrust = LanderHoverThrust * body.gravity / LanderMoonGravity;
    // The same exhaust velocity's share: it burns its propellant as fast as on the Moon.
    lander.isp = LanderIsp * body.gravity / LanderMoonGravity;
    lander.max_attitude_thrust = LanderAttitudeThrust;
    return lander;
}

bool RunDemo(Host& host, const DemoOptions& options, DemoSummary& summary, std::string& error)
{
    const auto wall_start = std::chrono::steady_clock::now();
    summary = DemoSummary();
    if (!CheckOptions(options, error)) return false;
    if (host.Started() && !host.Stop(error)) return false;
    host.Reset();
    const Body* body = host.FindBody(options.body);
    if (body == nullptr || options.body == "Sun") {
        error = "no body " + options.body + " to land on (Earth, Moon or Mars)";
        return false;
    }

    const fs::path out(options.out_dir);
    if (!PrepareFrameFolder(out / FrameFolder, error)) return false;

    // What the module prints through the host (resources, traces) stays out
    // of the terminal; its faults are collected from it afterwards.
    std::ostringstream host_log;
    host.SetOutput(&host_log);
    struct RestoreOutput {
        Host& host;
        ~RestoreOutput() { host.SetOutput(nullptr); }
    } restore_output{host};

    if (!options.start_module(host, error) || !options.start_autoland(host, error)) return false;
    // Whatever ends the demo early, the module is unloaded as a host would.
    struct StopModule {
        Host& host;
        ~StopModule()
        {
            std::string ignored;
            if (host.Started()) host.Stop(ignored);
        }
    } stop_module{host};
    double target_lon = 0, target_lat = 0;
    VesselState state;
    if (!DemoStartState(host, options, state, target_lon, target_lat, error)) return false;
    summary.body = options.body;
    summary.target_typed = options.target_given;
    summary.interval = options.interval;
    summary.size = options.size;
    Vessel* vessel = host.MakeVessel(DemoVesselName, error);
    if (vessel == nullptr) return false;
    vessel->state = state;
    host.MakeCraft(*vessel, ConfiguredCraft(DemoLander(*body)));
    const double propellant = vessel->craft.Propellant();
    summary.start_lon = state.lon;
    summary.start_lat = state.lat;
    summary.start_altitude = state.alt;
    summary.start_distance = SurfaceDistance(state.lon, state.lat, target_lon, target_lat, body->radius);

    const DWORD size = static_cast<DWORD>(options.size);
    Display* display = host.OpenDisplay(size, size, *vessel, error);
    if (display == nullptr) return false;
    const RegisteredMode* autoland_mode = host.AddonMode(AUTOLAND_MODE_NAME);
    if (autoland_mode == nullptr) {
        error = "the autoland registered no mode \"" AUTOLAND_MODE_NAME "\"";
        return false;
    }
    Display* autoland = host.OpenDisplay(size, size, *vessel, error, 0, Host::OpenedBy::Pilot, autoland_mode);
    if (autoland == nullptr) return false;

    Filming film(host, *display, options, out, host_log);
    auto take_frame = [&](double time, double altitude, double distance, double time_left) {
        film.Take(time, altitude, distance, time_left, summary.pages);
    };

    std::vector<FlightSample> samples;
    auto sample = [&](double time) {
        const Observation seen = Observe(vessel->object);
        FlightSample point;
        point.time = time;
        point.altitude = seen.altitude;
        point.vertical_speed = seen.up;
        point.distance = seen.has_target ? seen.distance
                                         : SurfaceDistance(seen.lon, seen.lat, target_lon, target_lat, seen.radius);
        samples.push_back(point);
        return point;
    };

    const FlightSample first = sample(0);
    take_frame(0, first.altitude, first.distance, -1);
    int next_frame = 1;
    PilotKeys pilot(host, *display, *autoland, options.target_given, target_lon, target_lat);
    std::string reason;
    const Touchdown touchdown = FlyUntilDown(host, *vessel, options.flight, [&](double time) {
        const FlightSample point = sample(time);
        // Each press gets a frame of its own, whatever the interval.
        const bool was_engaged = pilot.engage_key;
        const bool pressed = pilot.PressDue(time);
        if (pressed || time >= next_frame * options.interval - 1e-9)
            take_frame(time, point.altitude, point.distance, TimeToLand(Observe(vessel->object), GuidanceLimits()));
        while (time >= next_frame * options.interval - 1e-9) ++next_frame;
        if (!was_engaged && pilot.engage_key) {
            // A refused engage or a let-go ends the demo: nothing would fly the vessel.
            ReadAutolandPage(host, *autoland, host_log, summary.autoland_engaged, reason);
            return summary.autoland_engaged != "OFF";
        }
        if (!pilot.engage_key) return true;
        std::string phase;
        ReadAutolandPage(host, *autoland, host_log, phase, reason);
        return phase != "OFF";
    });
    if (film.last_frame_time < touchdown.time - 1e-9)
        take_frame(touchdown.time, samples.back().altitude, samples.back().distance, 0);
    summary.touchdown = touchdown;
    ReadAutolandPage(host, *autoland, host_log, summary.autoland_phase, summary.autoland_reason);
    summary.propellant_used = propellant - vessel->craft.Propellant();
    summary.frames = film.recorder.Count();
    summary.on_target_last = film.last_trace.find("\"ON TARGET\"") != std::string::npos;
    if (!ReadTarget(vessel->object, summary.target_lon, summary.target_lat)) {
        summary.target_lon = target_lon;
        summary.target_lat = target_lat;
    }
    film.progress.Done(std::string(touchdown.landed ? "landed" : "not landed") + " after " + Fixed(touchdown.time, 2) +
                  " s, " + std::to_string(summary.frames) + " frames; writing the animation");

    // The first file that cannot be written is the one reported.
    std::string write_error;
    const int end_timestamp = film.last_timestamp + static_cast<int>(std::lround(options.hold * 1000)) + 1;
    film.recorder.Finish(end_timestamp, write_error);
    std::string plot_error;
    if (!WritePlot(samples, (out / PlotFile).string(), plot_error) && write_error.empty()) write_error = plot_error;
    WriteFile(out / FirstTraceFile, film.first_trace, write_error);
    WriteFile(out / LastTraceFile, film.last_trace, write_error);

    std::string stop_error;
    if (!host.Stop(stop_error)) host.Error(stop_error);
    summary.host_errors = HostErrors(host_log.str());

    if (options.keep_frames)
        summary.files.push_back(std::string(FrameFolder) + "/" + FrameRecorder::FrameName(0) + " .. " +
                                FrameRecorder::FrameName(summary.frames - 1));
    summary.files.insert(summary.files.end(), {AnimationFile, PlotFile, FirstTraceFile, LastTraceFile, SummaryFile});
    summary.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    WriteFile(out / SummaryFile, FormatSummary(summary), write_error);
    if (!write_error.empty()) {
        error = write_error;
        return false;
    }
    return true;
}

std::string FormatSummary(const DemoSummary& summary)
{
    std::ostringstream text;
    const Touchdown& touchdown = summary.touchdown;
    text << "Tarvik landing demo on the " << summary.body << "\n";
    text << "target: " << Fixed(summary.target_lon, 7) << " " << Fixed(summary.target_lat, 7)
         << (summary.target_typed ? " (typed in)" : " (memory position 1)") << "\n";
    text << "start: " << Fixed(summary.start_lon, 7) << " " << Fixed(summary.start_lat, 7) << ", "
         << Fixed(summary.start_altitude, 1) << " m up, " << Fixed(summary.start_distance, 1)
         << " m from the target\n";
    text << "pages:";
    for (size_t i = 0; i < summary.pages.size(); ++i) text << (i == 0 ? " " : ", ") << summary.pages[i];
    text << "\n";
    text << "autoland: " << (summary.autoland_engaged.empty() ? "not engaged" : summary.autoland_engaged)
         << " when engaged, " << (summary.autoland_phase.empty() ? "-" : summary.autoland_phase) << " at the end"
         << (summary.autoland_reason.empty() ? "" : ": " + summary.autoland_reason) << "\n";
    text << "landed: " << (touchdown.landed ? "yes" : "no") << "\n";
    text << "flight time: " << Fixed(touchdown.time, 2) << " s\n";
    if (touchdown.distance >= 0)
        text << "touchdown distance: " << Fixed(touchdown.distance, 3) << " m\n";
    else
        text << "touchdown distance: no target\n";
    text << "touchdown vertical speed: " << Fixed(std::fabs(touchdown.vertical_speed), 3) << " m/s\n";
    text << "touchdown horizontal speed: " << Fixed(touchdown.horizontal_speed, 3) << " m/s\n";
    text << "propellant used: " << Fixed(summary.propellant_used, 1) << " kg\n";
    text << "last frame: " << (summary.on_target_last ? "ON TARGET" : "not on target") << "\n";
    text << "frames: " << summary.frames << ", every " << Fixed(summary.interval, 2)
         << " s simulated and at each key, display " << summary.size << "x" << summary.size << "\n";
    text << "files:";
    for (size_t i = 0; i < summary.files.size(); ++i) text << (i == 0 ? " " : ", ") << summary.files[i];
    text << "\n";
    text << "host errors: " << summary.host_errors.size() << "\n";
    for (const std::string& error : summary.host_errors) text << "  " << error << "\n";
    return text.str();
}

}  // namespace flight
}  // namespace sim
