// tarvik-sim: the host simulator's program. Each subcommand lives in a file
// of its own and is added here.
#include "apps/tarvik-sim/commands.h"
#include "sim/sim.h"
#ifdef TARVIK_HAVE_RASTER
#include "sim/raster/raster.h"
#endif

int main(int argc, char** argv)
{
    sim::SetBinaryStdout();
#ifdef TARVIK_HAVE_RASTER
    sim::Host::Get().png = sim::FramedPngWriter(sim::Host::Get());
#endif
    CLI::App app{"tarvik-sim: a host for the Tarvik display mode"};
    app.require_subcommand(1);
    AddRunCommand(app);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
