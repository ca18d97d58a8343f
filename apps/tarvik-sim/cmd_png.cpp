// `tarvik-sim png SCRIPT OUT.png`: runs a script, then draws a display's page
// as a PNG picture, for the manual and for tests.
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "apps/tarvik-sim/commands.h"
#include "sim/sim.h"

#ifdef TARVIK_HAVE_PICTURES
#include "pictures/pictures.h"
#endif

#ifndef TARVIK_DEFAULT_MODULE
#define TARVIK_DEFAULT_MODULE "TarvikMFD.so"
#endif

void AddPngCommand(CLI::App& app)
{
    // Lives on after this function through the shared pointer that the callback copies, because
    // parsing happens later.
    struct Options {
        std::string script, picture, module, config;
        int display = 0;
        bool framed = false, quiet = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* png = app.add_subcommand("png", "Run a script, then save a display's page as a PNG picture");
    png->add_option("script", options->script, "The script file, or - for standard input")->required();
    png->add_option("picture", options->picture, "The PNG file to write")->required();
    png->add_option("--display", options->display, "The display to draw (default: the current one)");
    png->add_flag("--framed", options->framed, "Draw the display in its frame, with its buttons and labels");
    png->add_flag("--quiet", options->quiet, "Do not print the script's output");
    png->add_option("--module", options->module, "The plug-in to load (default: the one built beside the program)");
    png->add_option("--config", options->config, "The configuration folder (default: a fresh temporary folder)");
    png->callback([options]() {
#ifdef TARVIK_HAVE_PICTURES
        sim::Host& host = sim::Host::Get();
        host.module_path = options->module.empty() ? sim::DefaultModulePath(TARVIK_DEFAULT_MODULE) : options->module;
        // Set before the first script line runs; without --config the host's own choice of folder
        // stands.
        if (!options->config.empty()) host.SetConfigFolder(options->config);
        std::ostringstream discarded;
        // The host keeps a pointer to this local stream, so the output has to be switched back
        // before the callback ends. The text is kept because its error lines are printed later.
        if (options->quiet) host.SetOutput(&discarded);

        std::ifstream file;
        std::istream* in = &std::cin;
        if (options->script != "-") {
            // Binary mode leaves line ends as they are in the file on every system, and the loop
            // below takes off the carriage return itself.
            file.open(options->script, std::ios::binary);
            if (!file) {
                std::cerr << "tarvik-sim png: cannot read " << options->script << "\n";
                ExitWith(2);
            }
            in = &file;
        }
        // The script's lines one by one: the module must still be loaded,
        // with its displays open, when the picture is drawn.
        std::string line;
        while (std::getline(*in, line)) {
            // "stop\r" becomes "stop". The test for an empty line comes first because back() must
            // not be called on an empty string.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // A failing line does not end the loop; the host remembers the failure, and Failed()
            // is asked after the drawing.
            sim::RunCommand(host, line);
        }

        // From here on a problem only sets the status. Throwing at once would skip the stop and
        // the switching back of the output below.
        int status = 0;
        // Zero and negative numbers both mean the current display.
        sim::Display* display =
            options->display > 0 ? host.FindDisplay(options->display) : host.CurrentDisplay();
        if (display == nullptr || display->instance == nullptr) {
            std::cerr << "tarvik-sim png: no display "
                      << (options->display > 0 ? std::to_string(options->display) + " " : std::string())
                      << "is open at the end of the script\n";
            status = 2;
        } else if (display->width < 1 || display->height < 1 || display->width > sim::RasterSurface::MaxSide ||
                   display->height > sim::RasterSurface::MaxSide) {
            std::cerr << "tarvik-sim png: display " << display->number << " is too large or empty to draw\n";
            status = 2;
        } else {
            // The tests above leave both sides between 1 and MaxSide, so the numbers are known to
            // be in range before the casts.
            const int width = static_cast<int>(display->width), height = static_cast<int>(display->height);
            auto draw = [&](DrawSurface& surface) { host.Draw(*display, surface); };
            // The render calls hand back a reference, so the renderer is declared outside them and
            // stays alive until the picture is saved.
            sim::DisplayRenderer renderer;
            sim::RasterSurface& picture =
                options->framed
                    ? renderer.RenderFramed(width, height, draw,
                                            [&](int button) { return host.ButtonLabel(*display, button); })
                    : renderer.RenderScreen(width, height, draw);
            if (!picture.SavePng(options->picture)) {
                std::cerr << "tarvik-sim png: cannot write " << options->picture << "\n";
                status = 2;
            }
        }
        // Only after the drawing, which needs the display still open. A script that has already
        // stopped the module skips this.
        if (host.Started()) sim::RunCommand(host, "stop");
        // Comes after the stop, so that with --quiet the stop's output is captured too, and before
        // the local stream goes away.
        host.SetOutput(nullptr);
        // Quiet keeps the script's output, not its failures, off the terminal.
        std::istringstream lines(discarded.str());
        // Searching backwards from position 0 can match only at the start of the line, so "error:
        // x" is printed and "no error: x" is not. Without --quiet the captured text is empty and
        // the loop does nothing.
        while (std::getline(lines, line))
            if (line.rfind("error: ", 0) == 0) std::cerr << "tarvik-sim png: " << line << "\n";
        // A failed picture keeps its status 2; script errors give 1 even when the picture was
        // written. Asked after the stop, so that an error there counts as well.
        if (status == 0 && host.Failed()) status = 1;
        if (status != 0) ExitWith(status);
#else
        (void)options;
        std::cerr << "tarvik-sim png: this build has no raster surface (cairo was missing)\n";
        ExitWith(2);
#endif
    });
}
