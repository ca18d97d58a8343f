// `tarvik-sim window [SCENARIO]`: fly a landing with the display in a window.
// Built only where the window is (SDL2, Linux).
#ifdef TARVIK_HAVE_WINDOW
#include <iostream>
#include <memory>

#include "apps/tarvik-sim/commands.h"
#include "sim/sim.h"
#include "window/window.h"

#ifndef TARVIK_DEFAULT_MODULE
#define TARVIK_DEFAULT_MODULE "TarvikMFD.so"
#endif

// Compiled only where the window is, and main guards its call with the same macro; a call without
// that guard would not link in other builds.
void AddWindowCommand(CLI::App& app)
{
    // CLI11 fills the window library's own options struct, so RunWindow gets the values without a
    // copy step. Defaults come from that struct while the help texts spell them out, so a changed
    // default must be changed in both places.
    auto options = std::make_shared<sim::window::WindowOptions>();
    CLI::App* window = app.add_subcommand(
        "window", "Fly a landing in a window: the display with its buttons, the input box, thrust keys");
    window->add_option("scenario", options->scenario, "A saved scenario to start from (default: the demo's start)");
    // The bounds are included, and a value outside them ends the parse before the callback runs.
    window->add_option("--size", options->size, "The display's width and height in pixels (default 512)")
        ->check(CLI::Range(64, 4096));
    window->add_option("--scale", options->scale, "Window pixels per display pixel (default 1)")
        ->check(CLI::Range(0.25, 8.0));
    window->add_option("--module", options->module, "The plug-in to load (default: the one built beside the program)");
    window->add_option("--config", options->config, "The configuration folder (default: a fresh temporary folder)");
    window->add_option("--screenshot", options->screenshot,
                       "PNG file for F12, SIGUSR1 and the end of --frames (default: tarvik-window-N.png)");
    window->add_option("--frames", options->frames,
                       "Close after N frames, each moving the world 1/60 s (default: until closed)")
        ->check(CLI::NonNegativeNumber);
    window->add_flag("--paused", options->paused, "Start with the world paused");
    window->callback([options]() {
        sim::Host& host = sim::Host::Get();
        // The settled path goes only to the host; options->module stays empty when --module was
        // not given. The configuration folder is not set here but travels inside the options.
        host.module_path = options->module.empty() ? sim::DefaultModulePath(TARVIK_DEFAULT_MODULE) : options->module;
        std::string error;
        // Any status but 0 is passed on unchanged as the exit status, with the error text printed
        // first.
        const int status = sim::window::RunWindow(host, *options, error);
        if (status != 0) {
            std::cerr << "tarvik-sim window: " << error << "\n";
            ExitWith(status);
        }
    });
}

#endif
