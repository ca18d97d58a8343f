// tarvik-sim: the host simulator's program. Each subcommand lives in a file
// of its own and is added here.
#include "apps/tarvik-sim/commands.h"
#include "sim/sim.h"
#ifdef TARVIK_HAVE_PICTURES
#include "pictures/pictures.h"
#endif

int main(int argc, char** argv)
{
    sim::SetBinaryStdout();
#ifdef TARVIK_HAVE_PICTURES
    sim::Host::Get().SetPngWriter(sim::FramedPngWriter(sim::Host::Get()));
#endif
    CLI::App app{"tarvik-sim: a host for the Tarvik display mode"};
    app.require_subcommand(1);
    // A path such as /tmp/x.tsim is a path on every system, never an option.
    app.allow_windows_style_options(false);
    AddRunCommand(app);
#ifdef TARVIK_HAVE_WINDOW
    AddWindowCommand(app);
#endif
    AddDemoCommand(app);
    AddPngCommand(app);
    AddBenchCommand(app);
    int status = 0;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        status = app.exit(e);  // a subcommand's own status comes this way too
    }
    // A module some subcommand left loaded is unloaded the way `stop` does,
    // while the program's own data is still there for its exit to call into.
    sim::Host& host = sim::Host::Get();
    std::string error;
    if (host.Started() && host.Stop(error) && host.Failed() && status == 0) status = 1;
    return status;
}
