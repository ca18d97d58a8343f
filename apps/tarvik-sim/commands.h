// The program's subcommands: each file adds one to the command line.
#ifndef TARVIK_APPS_TARVIK_SIM_COMMANDS_H
#define TARVIK_APPS_TARVIK_SIM_COMMANDS_H

#include <CLI/CLI.hpp>

// `run FILE|-`: runs a script (cmd_run.cpp).
void AddRunCommand(CLI::App& app);
// `window [SCENARIO]`: fly it in a window (cmd_window.cpp; with SDL2 only).
void AddWindowCommand(CLI::App& app);
// `demo`: the built-in landing (cmd_demo.cpp).
void AddDemoCommand(CLI::App& app);
// `png SCRIPT OUT.png`: a script, then a display's picture (cmd_png.cpp).
void AddPngCommand(CLI::App& app);
// `bench SCRIPT`: a script, then the current display's draw timed (cmd_bench.cpp).
void AddBenchCommand(CLI::App& app);

// A subcommand's exit status: CLI11 hands it back from main without a message.
[[noreturn]] inline void ExitWith(int status)
{
    throw CLI::RuntimeError(status);
}

#endif
