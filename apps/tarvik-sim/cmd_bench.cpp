// `tarvik-sim bench SCRIPT`: runs a script, then times the current display's
// draw, the simulator answering the module's host calls and the surface
// doing nothing. The same command in each build of the simulator (the Linux
// program, the Windows ones under Wine) times each build of the plug-in in
// the same world, so that a build whose code is slower shows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "apps/tarvik-sim/commands.h"
#include "drawing/drawing.h"
#include "sim/sim.h"

#ifndef TARVIK_DEFAULT_MODULE
#define TARVIK_DEFAULT_MODULE "TarvikMFD.so"
#endif

namespace {

// A surface that draws nothing; its text is 16 pixels high, as the trace
// surface's.
class NullSurface : public drawing::OpSurface {
protected:
    DWORD Take(const drawing::Op& op) override { return op.kind == drawing::OpKind::CharSize ? 0x10 : 1; }
};

}  // namespace

void AddBenchCommand(CLI::App& app)
{
    struct Options {
        std::string script, module;
        int draws = 2000, repetitions = 10;
    };
    auto options = std::make_shared<Options>();
    CLI::App* bench = app.add_subcommand("bench", "Run a script, then time the current display's draw");
    bench->add_option("script", options->script, "The script file")->required();
    bench->add_option("--draws", options->draws, "Draws a repetition (default 2000)")->check(CLI::Range(1, 10000000));
    bench->add_option("--repetitions", options->repetitions, "Repetitions (default 10)")->check(CLI::Range(1, 1000));
    bench->add_option("--module", options->module, "The plug-in to load (default: the one built beside the program)");
    bench->callback([options]() {
        sim::Host& host = sim::Host::Get();
        host.SetModulePath(options->module.empty() ? sim::DefaultModulePath(TARVIK_DEFAULT_MODULE) : options->module);
        std::ifstream file(options->script, std::ios::binary);
        if (!file) {
            std::cerr << "tarvik-sim bench: cannot read " << options->script << "\n";
            ExitWith(2);
        }
        std::ostringstream discarded;
        host.SetOutput(&discarded);
        std::string line;
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            sim::RunCommand(host, line);
        }
        sim::Display* display = host.CurrentDisplay();
        if (display == nullptr || display->instance == nullptr || host.Failed()) {
            host.SetOutput(nullptr);
            std::cerr << "tarvik-sim bench: the script failed or left no display open:\n" << discarded.str();
            ExitWith(2);
        }
        NullSurface surface;
        host.Draw(*display, surface);  // the first draw makes the display's fonts and pens
        std::vector<double> per_draw;
        for (int r = 0; r < options->repetitions; ++r) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < options->draws; ++i) {
                surface.Reset(drawing::DrawState());
                host.Draw(*display, surface);
            }
            const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
            per_draw.push_back(spent.count() / options->draws);
        }
        const bool failed = host.Failed();
        if (host.Started()) sim::RunCommand(host, "stop");
        host.SetOutput(nullptr);
        if (failed) {
            std::cerr << "tarvik-sim bench: the simulator reported an error:\n" << discarded.str();
            ExitWith(1);
        }
        std::sort(per_draw.begin(), per_draw.end());
        std::printf("draw ns: fastest %.0f median %.0f (%d repetitions of %d draws)\n", per_draw.front(),
                    per_draw[per_draw.size() / 2], options->repetitions, options->draws);
    });
}
