#!/usr/bin/env python3
"""What Tarvik costs in the host's own Linux build: the host's frame time with
Tarvik on the left display, with the host's own Orbit display there instead,
and with no display, side by side; and Tarvik's own draw per Update call.

    host_bench.py --host HOST_FOLDER --plugins FOLDER --work FOLDER [--frames N] [--runs N]

FOLDER of --plugins holds the benchmarks' builds for the port: libTarvikMFD.so
with every Update timed, and libTarvikFrameClock.so, which clocks the frames.
Each run starts the host under Xvfb on the Tarvik/Landing scenario, unpaused,
with the displays refreshing at the host's fastest rate (it holds each to ten
a second at most), and ends it after the warm-up and N frames (the host's
--maxframes). The runs go round the three setups in turn, so that a change in
the machine's load falls on all of them alike. Printed: each setup's frame
time (the mean of the clocked frames of a run; the median of the runs and the
least and most of them), the ratios of the medians, and the median of the
timed Update calls. Figures, not checks: exit status 1 only when a run fails.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "linux-port"))
from host_driver import WINDOW  # noqa: E402
from real_host import Screen  # noqa: E402

# The frames the host draws first, while it settles (textures, the first
# draws), are not clocked.
WARM_UP_FRAMES = 200
# Nor the first draws of a display (its fonts and pens made).
WARM_UP_DRAWS = 5
SETUPS = (
    ("Tarvik", "BEGIN_MFD Left\n  TYPE User\n  MODE Tarvik\n  LONLAT -33.437500 41.118407\nEND_MFD\n"),
    ("Orbit", "BEGIN_MFD Left\n  TYPE Orbit\nEND_MFD\n"),
    ("none", ""),
)


def prepare(host, plugins, work):
    """A copy of the host's folder with the timed plug-in and the frame clock, set to start
    running and to refresh its displays as often as it can, and the three scenarios."""
    folder = os.path.join(work, "host")
    if os.path.exists(folder):
        shutil.rmtree(folder)
    shutil.copytree(host, folder, symlinks=True)
    for name in ("libTarvikMFD.so", "libTarvikFrameClock.so"):
        shutil.copy(os.path.join(plugins, name), os.path.join(folder, "Modules", "Plugin", name))
    config_path = os.path.join(folder, "Orbiter_NG.cfg")
    with open(config_path) as f:
        config = f.read()
    config = re.sub(r"StartPaused = TRUE", "StartPaused = FALSE", config)
    config = config.replace("ACTIVE_MODULES\n", "InstrumentUpdateInterval = 0\nACTIVE_MODULES\n  TarvikFrameClock\n")
    with open(config_path, "w") as f:
        f.write(config)
    with open(os.path.join(folder, "Scenarios", "Tarvik", "Landing.scn")) as f:
        landing = f.read()
    os.makedirs(os.path.join(folder, "Scenarios", "TarvikBench"), exist_ok=True)
    for name, block in SETUPS:
        scenario = re.sub(r"BEGIN_MFD Left\n.*?END_MFD\n", block, landing, flags=re.S)
        with open(os.path.join(folder, "Scenarios", "TarvikBench", name + ".scn"), "w") as f:
            f.write(scenario)
    return folder


def read_numbers(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [[int(word) for word in line.split()] for line in f if line.strip()]


def run(screen, folder, work, setup, frames):
    """One run of the host: the clocked frames' intervals and the timed draws, in ns."""
    frame_file = os.path.join(work, "frames-%s.txt" % setup)
    update_file = os.path.join(work, "updates-%s.txt" % setup)
    for path in (frame_file, update_file):
        if os.path.exists(path):
            os.remove(path)
    env = dict(os.environ, DISPLAY=screen.display, TARVIK_FRAME_TIMES=frame_file, TARVIK_UPDATE_TIMES=update_file)
    with open(os.path.join(work, "host-output-%s.txt" % setup), "wb") as output:
        command = ["./Orbiter", "-s", "TarvikBench/" + setup, "--maxframes=%d" % (WARM_UP_FRAMES + frames)]
        status = subprocess.run(command, cwd=folder, env=env, stdout=output, stderr=subprocess.STDOUT,
                                timeout=600).returncode
    intervals = [row[0] for row in read_numbers(frame_file)][WARM_UP_FRAMES - 1:]
    draws = read_numbers(update_file)[WARM_UP_DRAWS:]
    if status != 0 or len(intervals) < frames // 2:
        raise RuntimeError("the host's run of %s ended with status %d after %d clocked frames (log in %s)"
                           % (setup, status, len(intervals), work))
    return intervals, draws


def spread(values, unit_scale, decimals):
    text = "%%.%df" % decimals
    return (text % (statistics.median(values) * unit_scale),
            (text + "-" + text) % (min(values) * unit_scale, max(values) * unit_scale))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", required=True)
    parser.add_argument("--plugins", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--frames", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    if shutil.which("Xvfb") is None:
        print("the host's benchmark skipped: Xvfb is not installed")
        return 0
    os.makedirs(args.work, exist_ok=True)
    folder = prepare(args.host, args.plugins, args.work)
    frame_ms = {name: [] for name, _ in SETUPS}
    draw_cpu, draw_wall, draw_counts = [], [], []
    started = time.monotonic()
    screen = Screen(WINDOW)
    try:
        for _ in range(args.runs):
            for name, _ in SETUPS:
                intervals, draws = run(screen, folder, args.work, name, args.frames)
                frame_ms[name].append(statistics.fmean(intervals) / 1e6)
                if name == "Tarvik":
                    if not draws:
                        raise RuntimeError("the timed plug-in wrote no Update times (log in %s)" % args.work)
                    draw_cpu.append(statistics.median(row[0] for row in draws))
                    draw_wall.append(statistics.median(row[1] for row in draws))
                    draw_counts.append(len(draws))
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        print("FAULT: %s" % error)
        return 1
    finally:
        screen.close()

    print("\nTarvik in the host's Linux port (Xvfb, software OpenGL): %d frames after %d, %d runs of each, %.0f s"
          % (args.frames, WARM_UP_FRAMES, args.runs, time.monotonic() - started))
    print("%-28s %9s %13s" % ("left display", "ms/frame", "runs' range"))
    for name, _ in SETUPS:
        median, extent = spread(frame_ms[name], 1, 2)
        label = {"Tarvik": "Tarvik", "Orbit": "Orbit (the host's own)", "none": "none"}[name]
        print("%-28s %9s %13s" % (label, median, extent))
    tarvik = statistics.median(frame_ms["Tarvik"])
    for other in ("Orbit", "none"):
        ratios = [a / b for a, b in zip(frame_ms["Tarvik"], frame_ms[other])]
        print("%-28s %9.3f %13s" % ("Tarvik / " + other, tarvik / statistics.median(frame_ms[other]),
                                    "%.3f-%.3f" % (min(ratios), max(ratios))))
    cpu, cpu_extent = spread(draw_cpu, 1e-3, 0)
    wall, wall_extent = spread(draw_wall, 1e-3, 0)
    print("%-28s %9s %13s  (wall %s us, %s; %d calls a run)" % ("Tarvik's draw per Update, us", cpu, cpu_extent,
                                                                   wall, wall_extent, statistics.median(draw_counts)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
