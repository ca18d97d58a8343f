// `tarvik-sim demo`: the built-in landing on the Moon, with its frames,
// animation, plot and summary in one folder.
#include <stdio.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "apps/tarvik-sim/commands.h"
#include "sim/sim.h"

#ifdef TARVIK_HAVE_FLIGHT
#include <unistd.h>

#include "flight/flight.h"
#endif

#ifndef TARVIK_DEFAULT_MODULE
// A fallback name: a build that defines the macro itself keeps its own. It is used only when
// --module is not given.
#define TARVIK_DEFAULT_MODULE "TarvikMFD.so"
#endif
#ifndef TARVIK_DEFAULT_AUTOLAND
#define TARVIK_DEFAULT_AUTOLAND "TarvikAutoland.so"
#endif

#ifdef TARVIK_HAVE_FLIGHT
namespace {

// "A B C" (blanks or commas between) as count numbers.
bool ParseNumbers(const std::string& text, int count, double* values)
{
    // A copy is changed so that the caller's text stays as it was. With count 3, "12,-5 28"
    // becomes "12 -5 28" and gives 12, -5 and 28; several separators in a row count as one.
    std::string spaced = text;
    for (char& c : spaced)
        if (c == ',') c = ' ';
    std::istringstream words(spaced);
    std::string word;
    int read = 0;
    while (words >> word) {
        // The count is tested before values[read] is touched, so a word too many ends the parse
        // instead of writing past the caller's array. Numbers read before a failure stay in
        // values, so the caller must not use them after false.
        if (read == count || !sim::ParseNumber(word, values[read])) return false;
        ++read;
    }
    // Too few words fail here: "10 20" with count 3 leaves read at 2. Empty text passes only for a
    // count of 0.
    return read == count;
}

}  // namespace
#endif

// Registered even in a build without the flight library, so that the command is still known there
// and its callback can say why it cannot run.
void AddDemoCommand(CLI::App& app)
{
    struct Options {
        // An empty target, start or velocity means that the option was not given, and the callback
        // then leaves the matching fields of DemoOptions alone.
        std::string module, autoland, out = "demo-output", body = "Moon", target, start, velocity;
        int size = 512, quality = 70;
        double interval = 0.5, fps = 15, distance = 3000, bearing = 250, altitude = 600;
        bool no_frames = false, lossless = false, quiet = false;
    };
    // CLI11 writes into these fields while parsing, after this function has returned. The callback
    // holds the shared pointer by value, which keeps them alive until then.
    auto options = std::make_shared<Options>();
    CLI::App* demo = app.add_subcommand("demo", "Fly the built-in landing onto memory position 1 on the Moon");
    demo->add_option("--out", options->out, "Output folder for the frames, animation, plot and summary")
        ->capture_default_str();
    demo->add_option("--size", options->size, "Display width and height in pixels")->capture_default_str();
    demo->add_option("--body", options->body, "Body to land on: Moon, Mars or Earth")->capture_default_str();
    demo->add_option("--target", options->target, "Target \"LON LAT\" in degrees, typed into the display "
                                                  "(default: memory position 1)");
    demo->add_option("--start", options->start, "Start \"LON LAT ALT\" (degrees, metres; default: --distance and "
                                                "--bearing from the target at --altitude)");
    demo->add_option("--distance", options->distance, "Start distance from the target, metres")->capture_default_str();
    demo->add_option("--bearing", options->bearing, "Start bearing from the target, degrees")->capture_default_str();
    demo->add_option("--altitude", options->altitude, "Start radar altitude, metres")->capture_default_str();
    demo->add_option("--velocity", options->velocity, "Start velocity \"EAST UP NORTH\" in m/s (default: 12 -5 28)");
    demo->add_option("--interval", options->interval, "Simulated seconds between frames")->capture_default_str();
    demo->add_option("--fps", options->fps, "Frames per second of the animation")->capture_default_str();
    demo->add_option("--quality", options->quality, "WebP quality of the animation, 0 to 100")->capture_default_str();
    demo->add_flag("--lossless", options->lossless, "Encode the animation without loss (exact, many times larger)");
    demo->add_flag("--no-frames", options->no_frames, "Write no PNG frames (animation, plot and summary only)");
    demo->add_flag("--quiet", options->quiet, "No progress and no summary on the terminal");
    demo->add_option("--module", options->module, "The plug-in to load (default: the one built beside the program)");
    demo->add_option("--autoland", options->autoland,
                     "The autoland plug-in that flies the lander (default: the one built beside the program)");
    // Runs from within app.parse in main. ExitWith throws, so nothing after it in the callback
    // runs, and main turns the exception into the exit status.
    demo->callback([options]() {
#ifdef TARVIK_HAVE_FLIGHT
        sim::flight::DemoOptions demo_options;
        demo_options.out_dir = options->out;
        demo_options.size = options->size;
        demo_options.body = options->body;
        demo_options.start_distance = options->distance;
        demo_options.start_bearing = options->bearing;
        demo_options.start_altitude = options->altitude;
        demo_options.interval = options->interval;
        demo_options.fps = options->fps;
        demo_options.animation_quality = options->quality;
        // The flag is negative and the field positive: --no-frames makes keep_frames false.
        demo_options.keep_frames = !options->no_frames;
        demo_options.animation_lossless = options->lossless;
        // One buffer serves the three options below in turn; each copies its numbers out before
        // the next parse overwrites them. It must hold the longest list, which is three numbers.
        double values[3] = {0, 0, 0};
        if (!options->target.empty()) {
            if (!ParseNumbers(options->target, 2, values)) {
                std::cerr << "tarvik-sim demo: --target takes \"LON LAT\" in degrees\n";
                ExitWith(2);
            }
            demo_options.target_given = true;
            demo_options.target_lon = values[0];
            demo_options.target_lat = values[1];
        }
        if (!options->start.empty()) {
            if (!ParseNumbers(options->start, 3, values)) {
                std::cerr << "tarvik-sim demo: --start takes \"LON LAT ALT\" (degrees, metres)\n";
                ExitWith(2);
            }
            demo_options.start_given = true;
            demo_options.start_lon = values[0];
            demo_options.start_lat = values[1];
            // The third number of --start replaces the height set from --altitude above, so this
            // assignment has to come after that one.
            demo_options.start_altitude = values[2];
        }
        if (!options->velocity.empty()) {
            if (!ParseNumbers(options->velocity, 3, values)) {
                std::cerr << "tarvik-sim demo: --velocity takes \"EAST UP NORTH\" in m/s\n";
                ExitWith(2);
            }
            // The order is east, up, north, with up in the middle: "12 -5 28" is 12 m/s east, 5
            // m/s down and 28 m/s north.
            demo_options.start_east = values[0];
            demo_options.start_up = values[1];
            demo_options.start_north = values[2];
        }
        // The path is settled here and copied into the function below, which therefore does not
        // depend on this variable when RunDemo calls it.
        const std::string module =
            options->module.empty() ? sim::DefaultModulePath(TARVIK_DEFAULT_MODULE) : options->module;
        demo_options.start_module = [module](sim::Host& host, std::string& error) {
            int result = 0;
            // Start's result number goes no further; RunDemo gets only success or failure and the
            // error text.
            return host.Start(module, result, error);
        };
        const std::string autoland =
            options->autoland.empty() ? sim::DefaultModulePath(TARVIK_DEFAULT_AUTOLAND) : options->autoland;
        demo_options.start_autoland = [autoland](sim::Host& host, std::string& error) {
            return host.StartAddon(autoland, error);
        };
        if (!options->quiet) {
            demo_options.progress = &std::cout;
            // The bar is asked for only when standard output is a terminal, so that a log file or
            // a pipe does not get one.
            demo_options.progress_bar = isatty(fileno(stdout)) != 0;
        }

        sim::flight::DemoSummary summary;
        std::string error;
        sim::Host& host = sim::Host::Get();
        // False means that the demo could not be carried out, which gives status 2 like a bad
        // argument. A demo that ran but landed badly is judged further down and gives 1.
        const bool ran = sim::flight::RunDemo(host, demo_options, summary, error);
        if (!ran) {
            std::cerr << "tarvik-sim demo: " << error << "\n";
            ExitWith(2);
        }
        if (!options->quiet) {
            std::cout << sim::flight::FormatSummary(summary);
            char seconds[32];
            // Formatted apart from std::cout so that the stream's own number format stays
            // untouched; 12.34 prints as 12.3.
            snprintf(seconds, sizeof seconds, "%.1f", summary.wall_seconds);
            std::cout << "output in " << options->out << "/, made in " << seconds << " s\n";
        }
        // Host errors are printed even with --quiet, since they also make the command fail.
        for (const std::string& fault : summary.host_errors) std::cerr << "tarvik-sim demo: host: " << fault << "\n";
        // Status 0 needs all three: a landing, the on-target mark in the summary, and no host
        // error. The summary has been printed by now, so a failed landing still shows its figures.
        if (!summary.touchdown.landed || !summary.on_target_last || !summary.host_errors.empty()) ExitWith(1);
#else
        (void)options;
        std::cerr << "tarvik-sim demo: this build has no flight library (libwebp or cairo was missing)\n";
        ExitWith(2);
#endif
    });
}
