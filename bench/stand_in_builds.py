#!/usr/bin/env python3
"""The landing draw in each build of the stand-in host: the Linux program with
the Linux plug-in, and under Wine the 32- and 64-bit Windows programs with
their DLLs, all running `tarvik-sim bench` on bench/landing-draw.tsim (the
simulator answering the module's host calls, a surface that does nothing).
The builds' own compilers make each program and plug-in, so a build whose
code is slower shows as a multiple of the Linux one.

    stand_in_builds.py --linux BUILD --windows BUILD --windows64 BUILD --work FOLDER

Each BUILD is a build folder as ./run build makes it (build/linux,
build/windows, build/windows64). A missing build or Wine leaves its row out,
with the reason. Figures, not checks: exit status 1 only when a run fails.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "bench", "landing-draw.tsim")
DRAWS, REPETITIONS = 1000, 50
# The builds take turns, this many times, so that a spell of load elsewhere
# on the machine does not fall on one build alone.
ROUNDS = 3


def windows_path(path):
    return "Z:" + os.path.abspath(path)


def wine_prefix(work, name, arch):
    """A Wine prefix of the benchmarks' own, made once (windows/wine_prefix.cmake)."""
    env = dict(os.environ, WINEPREFIX=os.path.join(os.path.abspath(work), name), WINEARCH=arch, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    subprocess.run(["cmake", "-DWINEBOOT=" + shutil.which("wineboot"), "-DWINESERVER=" + shutil.which("wineserver"),
                    "-P", os.path.join(ROOT, "windows", "wine_prefix.cmake")], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    return env


def time_draw(command, env=None):
    run = subprocess.run(command + ["--draws", str(DRAWS), "--repetitions", str(REPETITIONS)], env=env,
                         capture_output=True, text=True, timeout=300)
    match = re.search(r"draw ns: fastest (\d+) median (\d+)", run.stdout)
    if run.returncode != 0 or not match:
        raise RuntimeError("%s failed (%d):\n%s%s" % (" ".join(command), run.returncode, run.stdout, run.stderr))
    return int(match.group(1)), int(match.group(2))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--linux", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--windows64", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    runs, notes = [], []  # (label, command, environment) of each build found
    linux_sim = os.path.join(args.linux, "bin", "tarvik-sim")
    if os.path.exists(linux_sim):
        runs.append(("Linux (g++)", [linux_sim, "bench", SCRIPT], None))
    else:
        notes.append("no Linux build in " + args.linux)
    try:
        builds = (("Windows 32-bit under Wine", args.windows, "plugin", "wine-prefix", "win32"),
                  ("Windows 64-bit under Wine", args.windows64, "plugin-x64", "wine64-prefix", "win64"))
        for label, build, plugin_folder, prefix, arch in builds:
            program = os.path.join(build, "bin", "orbiter.exe")
            # Both DLLs are built in the 32-bit build folder.
            dll = os.path.join(args.windows, plugin_folder, "TarvikMFD.dll")
            if shutil.which("wine") is None:
                notes.append("%s: Wine is not installed" % label)
            elif not (os.path.exists(program) and os.path.exists(dll)):
                notes.append("%s: not built (%s, %s)" % (label, program, dll))
            else:
                env = wine_prefix(args.work, prefix, arch)
                runs.append((label, ["wine", program, "bench", "--module", windows_path(dll), windows_path(SCRIPT)],
                             env))
        times = {label: [] for label, _, _ in runs}
        for _ in range(ROUNDS):
            for label, command, env in runs:
                times[label].append(time_draw(command, env))
    except (RuntimeError, subprocess.SubprocessError) as error:
        print("FAULT: %s" % error)
        return 1

    print("\nThe landing draw in each build of the stand-in host (ns per draw, the simulator answering; the fastest"
          " of %d runs of %d repetitions of %d draws, and the runs' median)" % (ROUNDS, REPETITIONS, DRAWS))
    print("%-28s %9s %9s %8s" % ("build", "ns/draw", "median", "x Linux"))
    rows = [(label, (min(t[0] for t in times[label]), sorted(t[1] for t in times[label])[len(times[label]) // 2]))
            for label, _, _ in runs]
    linux = rows[0][1][0] if rows and rows[0][0].startswith("Linux") else None
    for label, (fastest, median) in rows:
        print("%-28s %9d %9d %8s" % (label, fastest, median, "%.2f" % (fastest / linux) if linux else "-"))
    for note in notes:
        print("not measured: " + note)
    return 0


if __name__ == "__main__":
    sys.exit(main())
