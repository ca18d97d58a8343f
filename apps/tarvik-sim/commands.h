// The program's subcommands: each file adds one to the command line.
#ifndef TARVIK_APPS_TARVIK_SIM_COMMANDS_H
#define TARVIK_APPS_TARVIK_SIM_COMMANDS_H

#include <CLI/CLI.hpp>

// `run FILE|-`: runs a script (cmd_run.cpp).
void AddRunCommand(CLI::App& app);

// A subcommand's exit status: CLI11 hands it back from main without a message.
[[noreturn]] inline void ExitWith(int status)
{
    throw CLI::RuntimeError(status);
}

#endif
