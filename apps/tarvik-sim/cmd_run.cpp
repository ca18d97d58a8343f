// `tarvik-sim run FILE|-`: runs a script of commands against the plug-in.
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "apps/tarvik-sim/commands.h"
#include "sim/sim.h"

#ifndef TARVIK_DEFAULT_MODULE
#define TARVIK_DEFAULT_MODULE "TarvikMFD.so"
#endif

void AddRunCommand(CLI::App& app)
{
    struct Options {
        std::string script;
        std::string module;
        std::string config;
        // Zero means not given in both release fields. It cannot be mistaken for a choice, since
        // the checks below accept only 2016 and 2024.
        int release = 0;
        int surface_release = 0;
    };
    auto options = std::make_shared<Options>();
    CLI::App* run = app.add_subcommand("run", "Run a script of commands (- for standard input)");
    run->add_option("script", options->script, "The script file, or - for standard input")->required();
    run->add_option("--module", options->module, "The plug-in to load (default: the one built beside the program)");
    run->add_option("--config", options->config, "The configuration folder (default: a fresh temporary folder)");
    // The default in the help text is taken from the host's constant, so the two cannot drift
    // apart.
    run->add_option("--release", options->release,
                    "The host release to play: 2016 or 2024 (default: " + std::to_string(sim::Host::DefaultRelease) +
                        ")")
        ->check(CLI::IsMember({2016, 2024}));
    run->add_option("--surface-slots", options->surface_release,
                    "Hand surfaces with this release's slots whatever --release says (only to show a mismatch)")
        ->check(CLI::IsMember({2016, 2024}));
    run->callback([options]() {
        sim::Host& host = sim::Host::Get();
        host.SetModulePath(options->module.empty() ? sim::DefaultModulePath(TARVIK_DEFAULT_MODULE) : options->module);
        if (!options->config.empty()) host.SetConfigFolder(options->config);
        if (options->release != 0) {
#if defined(_WIN64)
            // The option's check lets only 2016 through as a number below 2024, so this refuses
            // exactly that release in a 64-bit Windows build.
            if (options->release < 2024) {
                std::cerr << "tarvik-sim: the 2016 release has no 64-bit build\n";
                ExitWith(2);
            }
#endif
            host.PlayRelease(options->release);
        }
        // Independent of --release: with --release 2016 --surface-slots 2024 the host is told to
        // play 2016 and then to hand out surfaces of 2024.
        if (options->surface_release != 0) host.HandSurfacesOf(options->surface_release);
        int status = 0;
        if (options->script == "-") {
            // Both branches hand a stream to the same RunScript, whose return value becomes the
            // exit status.
            status = sim::RunScript(host, std::cin);
        } else {
            std::ifstream in(options->script, std::ios::binary);
            if (!in) {
                std::cerr << "tarvik-sim: cannot read " << options->script << "\n";
                ExitWith(2);
            }
            status = sim::RunScript(host, in);
        }
        // Zero simply returns, as ExitWith is for failures. A module the script left loaded is
        // stopped by main afterwards.
        if (status != 0) ExitWith(status);
    });
}
