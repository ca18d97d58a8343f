// tarvik-sim: the host simulator's program. Each subcommand lives in a file
// of its own and is added here.
#include "apps/tarvik-sim/commands.h"
#include "sim/sim.h"

int main(int argc, char** argv)
{
    sim::SetBinaryStdout();
    CLI::App app{"tarvik-sim: a host for the Tarvik display mode"};
    app.require_subcommand(1);
    AddRunCommand(app);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
