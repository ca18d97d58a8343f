#!/usr/bin/env python3
"""Tarvik flown in the host's own Linux build, as a pilot flies it.

    flight_test.py --host HOST_FOLDER --plugin libTarvikMFD.so --autoland libTarvikAutoland.so --work FOLDER

Each part starts the host on one of Tarvik's scenarios in a fresh copy of the
host's folder under Xvfb, presses the display's keys and buttons, and checks
what the host shows (the display read back with tesseract) and what it writes
(its log, the settings file, its scenario saves); with the autoland beside
Tarvik it lands the lander on Tarvik's target from the autoland's two
starts, and films the near one's landing for the manual (autoland-landing.webp).
With --craft it lands the host's own DeltaGlider and ShuttleA instead, from
four starts each, several hosts at a time, each flight a run of this script
of its own (--flight SCENARIO, its screenshots in FOLDER/craft/NAME).
Screenshots and the text read from them stay in FOLDER. Exit status 0 when
every check holds, 1 when one fails, 77 when a tool it needs is missing (or,
with --craft, when the host was built without its craft).
"""

import argparse
import fcntl
import os
import re
import shutil
import subprocess
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from host_driver import (HOST_LOG, LEFT_DISPLAY, RIGHT_DISPLAY, WINDOW, Host, flying, fresh_host_folder,  # noqa: E402
                         squeeze)
from real_host import (BELLY_START, EMPTY_REASON, EMPTY_START, REFUSED_WATCH, REST_SECONDS,  # noqa: E402
                       TERRAIN_FLIGHTS, TERRAIN_HOVER, TERRAIN_REST, HopRate, Terrain, autoland_page,
                       check_craft_flight, check_landing, check_rad_alt, check_rest, check_start_site,
                       check_terrain_landing, craft_scenarios, craft_start, fly, great_circle, land_with_autoland,
                       mfd_block, number_after, quicksaves, read_file, terrain_slow_when)

# The left display's buttons in the host's window: TGT, CUR, MEM down its
# left column, PWR below it.
TGT_BUTTON = (23, 441)
RIGHT_TGT_BUTTON = (822, 441)
PWR_BUTTON = (174, 781)
# The part of the window the manual shows.
MANUAL_PICTURE = (0, 300, 640, 800)
# Where the mouse waits, and so where the host's input box opens: over the
# sky, clear of both displays.
BOX_PLACE = (700, 150)

# Tarvik/Landing: the lander's place (its RPOS) and memory position 1, on the
# Moon's sphere of Config/Tarvik/Moon.cfg.
LANDER_START = (-33.4295, 41.1264069)
BRIGHTON = (-33.4375, 41.1184069)
MOON_RADIUS = 1.738e6
BRIGHTON_LINE = "Target: 33.438\u00b0W 41.118\u00b0N"
# Refused: the longitude is beyond 180.
REFUSED_TARGET = "190W 10N"
TYPED_TARGET = "12.5E 7.25N"
TYPED_LINE = "Target: 12.500\u00b0E 7.250\u00b0N"
MEMORY_ENTRY = "Crater One 10.5E 20.25N"
MEMORY_LINE = "Crater One 10.500\u00b0E 20.250\u00b0N"
RIGHT_TARGET = "20W 10S"
# A memory slot the settings file gave nothing for.
UNNAMED_LINE = "Unnamed 0.000\u00b0W 0.000\u00b0S"
RIGHT_LINE = "Target: 20.000\u00b0W 10.000\u00b0S"


def radar_altitude(text):
    """The radar altitude: the number that ends the line below the gauges' labels. tesseract may
    read the decimal point as a comma, or as a blank ("100 0m"): a figure without a point and one
    blank in it has its point there."""
    lines = text.splitlines()
    for index, line in enumerate(lines[:-1]):
        if "Rad Alt" in line:
            match = re.search(r"([\d][\d ,.]*)m$", lines[index + 1])
            if match:
                figure = match.group(1).strip().replace(",", ".")
                if "." not in figure and figure.count(" ") == 1:
                    figure = figure.replace(" ", ".")
                try:
                    return float(figure.replace(" ", ""))
                except ValueError:
                    return None
    return None


def landing(args, screen, checks):
    """The landing display, the typed target, the memory page and the settings file, the save."""
    folder = fresh_host_folder(args.host, args.plugin, args.work)
    with flying(screen, folder, "Tarvik/Landing", args.work) as host:
        checks.check("the host loaded the plug-in", "Failed loading module" not in host.printed(),
                     host.printed()[-2000:])
        checks.check("the host's log has no error", re.search(r"error", host.log(), re.I) is None,
                     host.log()[-2000:])
        # The manual's picture: the left display in the cockpit, with the ground below.
        Image.open(host.screenshot("landing-start")).crop(MANUAL_PICTURE).save(
            os.path.join(args.work, "linux-port-cockpit.png"))
        text = squeeze(host.read("landing-start", LEFT_DISPLAY, BRIGHTON_LINE))
        checks.check("the title", text.startswith("Tarvik"), text)
        checks.check("the target line with its degree signs", BRIGHTON_LINE in text, text)
        # Where the scenario puts the lander, and the great circle from there to the target on
        # the Moon's sphere: the lander drifts by under a metre a second before this read.
        expected_distance, expected_bearing = great_circle(LANDER_START, BRIGHTON, MOON_RADIUS)
        distance = number_after(text, "HDist:", "m")
        checks.check("HDist the great circle's (%.1f m)" % expected_distance,
                     distance is not None and abs(distance - expected_distance) < 8, text)
        bearing = number_after(text, "Dir:", "\u00b0")
        checks.check("Dir the great circle's (%.1f\u00b0)" % expected_bearing,
                     bearing is not None and abs(bearing - expected_bearing) < 1.5, text)
        checks.check("Rad Alt shown", "Rad Alt" in text, text)
        altitude = radar_altitude(text)
        checks.check("the radar altitude about 98 m", altitude is not None and abs(altitude - 98) < 6, text)

        host.host_key("ctrl+p")  # keys reach a display only while the session runs
        host.move_mouse(*BOX_PLACE)
        host.key("t")
        checks.check("TGT's key opens the host's input box", host.wait_for_box(True), "no box at %s" % (BOX_PLACE,))
        host.type_entry(REFUSED_TARGET)
        text = squeeze(host.read("refused", LEFT_DISPLAY, BRIGHTON_LINE))
        checks.check("a refused entry changes nothing", BRIGHTON_LINE in text, text)
        # This host closes its box whatever the handler answers.
        checks.check("this host closes the box after a refusal", host.wait_for_box(False), "the box stayed")

        # The box opens where the mouse is: on the button.
        host.click(*TGT_BUTTON)
        checks.check("the TGT button opens the box", host.wait_for_box(True), "no box at %s" % (TGT_BUTTON,))
        host.type_entry(TYPED_TARGET)
        text = squeeze(host.read("accepted", LEFT_DISPLAY, TYPED_LINE))
        checks.check("an accepted entry changes the target line", TYPED_LINE in text, text)
        host.move_mouse(*BOX_PLACE)

        host.key("m")
        text = squeeze(host.read("memory", LEFT_DISPLAY, "Brighton/Moon"))
        checks.check("MEM shows the memory page", "Brighton/Moon 33.438\u00b0W 41.118\u00b0N" in text, text)
        host.key("1")
        host.type_entry(MEMORY_ENTRY)
        text = squeeze(host.read("memory-set", LEFT_DISPLAY, MEMORY_LINE))
        checks.check("SET 1 stores the position", MEMORY_LINE in text, text)
        settings = read_file(os.path.join(folder, "Config", "MFD", "TarvikMFD.cfg"))
        checks.check("the settings file in Config/MFD holds it",
                     "MEM1 = Crater One\n" in settings and "POS1 = 10.5000000|20.2500000\n" in settings, settings)
        host.key("b")

        checks.check("Ctrl+Q ends the host", host.quit() == 0, host.printed()[-2000:])
        saved = read_file(os.path.join(folder, "Scenarios", "(Current state).scn"))
        block = mfd_block(saved, "Left")
        checks.check("the host's save holds the display's block",
                     "MODE Tarvik" in block and "LONLAT 12.500000 7.250000" in block, saved[:3000])

    # The next start: the host's reader hands the module the file written above.
    with flying(screen, folder, "Tarvik/Landing", args.work) as host:
        host.host_key("ctrl+p")
        host.key("m")
        text = squeeze(host.read("memory-next-start", LEFT_DISPLAY, MEMORY_LINE))
        checks.check("the next start reads the stored position back", MEMORY_LINE in text, text)
        host.key("b")

        # A display closed under its open box: in this host the box holds the
        # keyboard and the first click elsewhere closes it without a call, so
        # the Enter after it reaches no handler; the host must go on.
        host.move_mouse(*BOX_PLACE)
        host.key("t")
        host.wait_for_box(True)
        host.click(*PWR_BUTTON)
        host.xdotool("key", "Return")
        time.sleep(1.0)
        checks.check("Enter after closing under the box leaves the host running", host.running(),
                     host.printed()[-2000:])
        checks.check("and the display still draws", "Tarvik" in host.read("after-close", LEFT_DISPLAY), "")
        checks.check("Ctrl+Q then ends the host", host.quit() == 0, host.printed()[-2000:])


def two_displays(args, screen, checks):
    """Each display's own target, through the host's quicksave and a load of it."""
    folder = fresh_host_folder(args.host, args.plugin, args.work)
    with flying(screen, folder, "Tarvik/TwoDisplays", args.work) as host:
        host.host_key("ctrl+p")
        host.click(*RIGHT_TGT_BUTTON)
        host.type_entry(RIGHT_TARGET)
        host.move_mouse(*BOX_PLACE)
        time.sleep(4.0)  # the host's start-up notice over the right display fades
        left = squeeze(host.read("two-left", LEFT_DISPLAY))
        right = squeeze(host.read("two-right", RIGHT_DISPLAY, RIGHT_LINE))
        checks.check("the left display keeps its target", BRIGHTON_LINE in left, left)
        checks.check("the right display takes its own", RIGHT_LINE in right, right)
        host.host_key("shift")  # a Shift the box kept from the host is let go
        host.host_key("ctrl+s", pause=1.0)
        checks.check("Ctrl+Q ends the host", host.quit() == 0, host.printed()[-2000:])
    quicksave = os.path.join(folder, "Scenarios", "Quicksave", "Tarvik", "TwoDisplays 0001.scn")
    checks.check("the host's quicksave is written", os.path.exists(quicksave), quicksave)
    if not os.path.exists(quicksave):
        return
    saved = read_file(quicksave)
    checks.check("the quicksave holds both displays' targets",
                 "LONLAT -33.437500 41.118407" in mfd_block(saved, "Left") and
                 "LONLAT -20.000000 -10.000000" in mfd_block(saved, "Right"), saved[:3000])
    shutil.copy(quicksave, os.path.join(folder, "Scenarios", "Tarvik", "Reloaded.scn"))

    with flying(screen, folder, "Tarvik/Reloaded", args.work) as host:
        time.sleep(4.0)
        left = squeeze(host.read("reloaded-left", LEFT_DISPLAY, BRIGHTON_LINE))
        right = squeeze(host.read("reloaded-right", RIGHT_DISPLAY, RIGHT_LINE))
        checks.check("the load restores the left display's target", BRIGHTON_LINE in left, left)
        checks.check("the load restores the right display's target", RIGHT_LINE in right, right)
        checks.check("Ctrl+Q ends the host", host.quit() == 0, host.printed()[-2000:])


def edited_settings(args, screen, checks):
    """A settings file as a pilot may edit it, placed before the start; the welcome page."""
    folder = fresh_host_folder(args.host, args.plugin, args.work)
    long_value = "L" * 600
    with open(os.path.join(folder, "Config", "MFD", "TarvikMFD.cfg"), "w") as f:
        f.write("; Tarvik's positions, edited by hand\n"
                "mem1 = Crater One ; the first\n"
                "pos1 = 10.5|20.25\n"
                "MEM2 = %s\n"
                "POS2 = 1|2\n"
                "MEM3 = Beyond The Long Line\n"
                "POS3 = 3|4\n" % long_value)
    with flying(screen, folder, "Tarvik/Welcome", args.work) as host:
        text = squeeze(host.read("welcome", LEFT_DISPLAY, "Deep Space"))
        checks.check("the welcome page's quotation mark shows whole",
                     re.search("similar to Voyager 2[\u2019']s Deep Space", text) is not None, text)
        host.host_key("ctrl+p")
        host.key("m")
        text = squeeze(host.read("edited-memory", LEFT_DISPLAY, MEMORY_LINE))
        # The host's reader drops the comment, matches the keys in any case
        # and finds nothing past a line of 512 bytes or more.
        checks.check("an edited file: comment dropped, keys in any case", MEMORY_LINE in text, text)
        checks.check("an edited file: nothing read past the long line",
                     text.count(UNNAMED_LINE) == 3 and "Beyond" not in text and "LLLL" not in text, text)
        checks.check("an edited file crashes nothing", host.running(), host.printed()[-2000:])
        checks.check("Ctrl+Q ends the host", host.quit() == 0, host.printed()[-2000:])


def frame_time(args, screen, checks):
    """A run of a set number of frames, paused as every session starts: the host's idle frame."""
    folder = fresh_host_folder(args.host, args.plugin, args.work)
    frames = 200
    with flying(screen, folder, "Tarvik/Landing", args.work, args=["--maxframes=%d" % frames]) as host:
        status = host.wait_end(120)
        # The frames counted from the end of the start-up to the exit.
        seconds = time.monotonic() - host.ready
        checks.check("a run of %d frames ends by itself" % frames, status == 0, host.printed()[-2000:])
        # Paused, the display draws once: this is the host's idle frame, not
        # what Tarvik costs (./run bench measures that, running).
        print("paused frame time, the host idle with Tarvik drawn once: %.1f ms (%d frames in %.2f s, under Xvfb)"
              % (1000.0 * seconds / frames, frames, seconds))


# The autoland's scenarios, each with how the pilot engages it: its ENG button (the right
# display's first, where the left display has TGT) or its key E with the right Shift.
AUTOLAND_STARTS = (("Tarvik/Autoland", "button"), ("Tarvik/AutolandFar", "key"))
# How long the autoland's page may take to show after the host's start: the host's "New controller
# profile" notice covers the right display for its first seconds, longer on a busy machine.
PAGE_SHOWN_SECONDS = 30
ENG_BUTTON = RIGHT_TGT_BUTTON


# The manual's animation: the landing from the autoland's near start, the window below the
# host's own readouts (the view ahead and both displays) at half its size. A frame is due every
# FILM_INTERVAL seconds of the flight and taken at the first poll of the page after that, from
# the screenshot the page's read has just made (no screenshot of its own); each frame is shown
# for the time to the next, FILM_SPEEDUP times faster. Lossy at this quality the displays'
# text stays readable and the file small.
FILM_SCENARIO = "Tarvik/Autoland"
FILM_NAME = "autoland-landing.webp"
FILM_REGION = (0, 160, 1280, 800)
FILM_SIZE = (640, 320)
FILM_INTERVAL = 1.0  # s
FILM_SPEEDUP = 3
FILM_HOLD = 3000     # ms on the last frame, the touchdown's page, before it starts again
FILM_QUALITY = 50


class Film:
    """Frames of the host's window from the screenshot each poll of the page leaves in one file,
    each with the time it was taken, made into an animated WebP."""

    def __init__(self, screenshot):
        self.screenshot = screenshot
        self.frames = []
        self.times = []
        self.due = None
        self.passed = None  # when the screenshot was last passed over, if it was

    def offer(self, page):
        """After a poll of the page (its figures unused): its screenshot as a frame when one is due."""
        now = time.monotonic()
        if self.due is not None and now < self.due:
            self.passed = now
            return
        self.add(now)
        # The next one on the same beat, skipping those a slow poll missed.
        self.due = now if self.due is None else self.due
        while self.due <= now:
            self.due += FILM_INTERVAL

    def end(self):
        """The last poll's screenshot as the last frame, due or not: the page at the touchdown."""
        if self.passed is not None:
            self.add(self.passed)

    def add(self, taken):
        with Image.open(self.screenshot) as picture:
            self.frames.append(picture.convert("RGB").crop(FILM_REGION).resize(FILM_SIZE, Image.LANCZOS))
        self.times.append(taken)
        self.passed = None

    def save(self, path):
        gaps = [1000.0 * (later - earlier) / FILM_SPEEDUP for earlier, later in zip(self.times, self.times[1:])]
        self.frames[0].save(path, save_all=True, append_images=self.frames[1:], loop=0,
                            duration=[round(gap) for gap in gaps] + [FILM_HOLD], quality=FILM_QUALITY, method=4)


def install_autoland(folder, plugin):
    """The autoland beside Tarvik in the host's folder, enabled in its module list."""
    shutil.copy(plugin, os.path.join(folder, "Modules", "Plugin", "libTarvikAutoland.so"))
    config = os.path.join(folder, "Orbiter_NG.cfg")
    text = read_file(config)
    with open(config, "w", encoding="latin-1", newline="") as f:
        f.write(text.replace("  TarvikMFD\n", "  TarvikMFD\n  TarvikAutoland\n", 1))


def engage_autoland(host, checks, label, engage, warped):
    """The autoland's page shown off on the right display, then the paused session run (at ten
    times the normal rate when warped) and the autoland engaged as a pilot engages it: by its ENG
    button, or by its key E."""
    text = squeeze(host.read(label + "-start", RIGHT_DISPLAY, "Phase: OFF", PAGE_SHOWN_SECONDS))
    checks.check("%s: the autoland's display on the right, off" % label,
                 "Tarvik Autoland" in text and "Phase: OFF" in text, text)
    host.host_key("ctrl+p")
    if warped:
        host.host_key("t")  # ten times the normal rate
    if engage == "button":
        host.click(*ENG_BUTTON)
        host.move_mouse(*BOX_PLACE)
    else:
        host.right_key("e")


def autoland(args, screen, checks):
    """The autoland engaged as a pilot engages it, landing the lander on Tarvik's target."""
    for scenario, engage in AUTOLAND_STARTS:
        label = scenario.split("/")[1]
        folder = fresh_host_folder(args.host, args.plugin, args.work)
        install_autoland(folder, args.autoland)
        with flying(screen, folder, scenario, args.work) as host:
            checks.check("%s: the host loaded both plug-ins" % label, "Failed loading module" not in host.printed(),
                         host.printed()[-2000:])
            engage_autoland(host, checks, label, engage, warped=True)
            film = Film(os.path.join(args.work, label + "-flight.png")) if scenario == FILM_SCENARIO else None
            page, seen = land_with_autoland(host, lambda: squeeze(host.read(label + "-flight", RIGHT_DISPLAY)),
                                            on_poll=film.offer if film else None, normal_rate=Host.normal_rate)
            if film is not None:
                film.end()
                film.save(os.path.join(args.work, FILM_NAME))
                print("%s: %d frames, %.0f KiB" % (FILM_NAME, len(film.frames),
                                                   os.path.getsize(os.path.join(args.work, FILM_NAME)) / 1024))
            checks.check("%s: the autoland flies to a touchdown" % label, page["phase"] == "TOUCHDOWN", seen)
            host.host_key("ctrl+s", pause=1.0)
            checks.check("%s: Ctrl+Q ends the host" % label, host.quit() == 0, host.printed()[-2000:])
        if page["phase"] == "TOUCHDOWN":
            check_landing(checks, label, folder, page, BRIGHTON, MOON_RADIUS)


# The starts of the host's own craft (real_host.HOST_CRAFT; Tarvik/Autoland<class><start>.scn):
# 1 km up and 5 km away flying toward the target, 300 m up and 300 m away at rest with the target
# to the side, the same with it ahead, and on the ground with the main tank empty (the longest flights first: four hosts at a time
# end the sooner); each with how the pilot engages the autoland, and whether the host runs at ten
# times the normal rate. The landings are flown at the normal rate throughout: the page is read
# every second or so, and tens of seconds apart on a busy machine, too late to slow a faster
# flight in time (a ShuttleA flown at ten times met the ground 4 m off, tilted, between two
# reads). The refused start runs at ten times: more of the host's time for something to fall.
# The DeltaGlider also comes down with its gear up (BELLY_START).
CRAFT_STARTS = (("Far", "key", False, None), ("", "button", False, None), ("Ahead", "key", False, None),
                (BELLY_START, "key", False, "DeltaGlider"), (EMPTY_START, "key", True, None))
# Hosts flying at once: each takes about three cores and its screen reads more; more at a
# time would slow every host's frames, and so lengthen its steps.
PARALLEL_FLIGHTS = 4
# The longest a landing may take, at the rates land_with_autoland flies it (s of the clock).
CRAFT_FLIGHT_SECONDS = 330
CRAFT_MODULE = os.path.join("Modules", "libDeltaGlider.so")


def craft(args, screen, checks):
    """The host's own DeltaGlider and ShuttleA landed by the autoland, several hosts at a time."""
    parallel_flights(args, checks, craft_scenarios(CRAFT_STARTS), "craft")


def parallel_flights(args, checks, flights, folder, extra=()):
    """Each flight (its scenario) a run of this script of its own (--flight SCENARIO, with the
    extra arguments), PARALLEL_FLIGHTS at a time, its work in FOLDER/NAME under the work folder;
    what each printed, printed when all are over, and a check that each flight's own held."""
    command = [sys.executable, os.path.abspath(__file__), "--host", args.host, "--plugin", args.plugin,
               "--autoland", args.autoland] + list(extra)
    # tesseract starts a thread for every core at each read: four flights reading their pages
    # at once brought a 15-core machine to a load of about a hundred, and the reads tens of
    # seconds apart. One thread reads a display's crop in well under a second.
    env = dict(os.environ, OMP_THREAD_LIMIT="1")
    waiting, running, ended = list(flights), {}, {}
    while waiting or running:
        while waiting and len(running) < PARALLEL_FLIGHTS:
            scenario = waiting.pop(0)
            work = os.path.join(args.work, folder, scenario.split("/")[1])
            os.makedirs(work, exist_ok=True)
            output = open(os.path.join(work, "flight.txt"), "w+")
            running[scenario] = (subprocess.Popen(command + ["--work", work, "--flight", scenario], stdout=output,
                                                  stderr=subprocess.STDOUT, env=env), output)
        time.sleep(0.5)
        for scenario, (process, output) in list(running.items()):
            if process.poll() is not None:
                output.seek(0)
                ended[scenario] = (process.returncode, output.read())
                output.close()
                del running[scenario]
    for scenario in flights:
        status, text = ended[scenario]
        print(text.rstrip())
        # Its own checks printed above say what failed; any other end is shown here.
        checks.check("%s: every check of its flight holds" % scenario.split("/")[1], status == 0,
                     "(its checks above)" if status == 1 else text[-2000:])


class PhaseLog:
    """Each read of the page, with the clock's seconds since the first, in a file (pages.txt in
    the flight's folder); and each phase as it comes, printed with the page's distance and height
    then: where a flight that fails went wrong."""

    def __init__(self, label, path):
        self.label = label
        self.phase = None
        self.start = time.monotonic()
        self.file = open(path, "w")

    def read(self, text):
        self.file.write("%6.1f %s\n" % (time.monotonic() - self.start, " | ".join(text.splitlines())))
        self.file.flush()
        return text

    def offer(self, page):
        if page["phase"] != self.phase:
            self.phase = page["phase"]
            print("%s: %s at %.0f s, %s m from the target, %s m up" % (self.label, self.phase,
                  time.monotonic() - self.start, page["distance"], page["height"]))


def without_pad_refuel(folder):
    """The base's pads refuel a craft landed on them, and the target is on one: off in this
    folder's master configuration, so that the saves after the touchdown keep what was burnt."""
    config = os.path.join(folder, "Orbiter_NG.cfg")
    text = read_file(config)
    with open(config, "w", encoding="latin-1", newline="") as f:
        f.write("RefuelOnPad = FALSE\n" + text)


def start_lock(work):
    """Held while a host of a parallel flight starts: every host logs to one file, which is made
    anew for each so that the start is read from the starting host's own lines."""
    lock = open(os.path.join(os.path.dirname(os.path.abspath(work)), "host-start.lock"), "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    if os.path.exists(HOST_LOG):
        os.remove(HOST_LOG)
    return lock


def craft_flight(args, screen, checks):
    """One start of one of the host's own craft, as a pilot flies it."""
    scenario = args.flight
    label = scenario.split("/")[1]
    vessel, start = craft_start(label)
    engage, warped = next((how, warped) for name, how, warped, _ in CRAFT_STARTS if name == start)
    folder = fresh_host_folder(args.host, args.plugin, args.work)
    install_autoland(folder, args.autoland)
    without_pad_refuel(folder)
    lock = start_lock(args.work)
    with flying(screen, folder, scenario, args.work) as host:
        lock.close()
        checks.check("%s: the host loaded both plug-ins and the craft" % label,
                     "Failed loading module" not in host.printed(), host.printed()[-2000:])
        engage_autoland(host, checks, label, engage, warped)
        if start == EMPTY_START:
            seen = squeeze(host.read(label + "-refused", RIGHT_DISPLAY, EMPTY_REASON))
            print("%s: the page: %s" % (label, " | ".join(seen.splitlines())))
            time.sleep(REFUSED_WATCH)
            page = autoland_page(seen)
        else:
            log = PhaseLog(label, os.path.join(args.work, "pages.txt"))
            def read_page():
                return log.read(squeeze(host.read(label + "-flight", RIGHT_DISPLAY)))
            page, seen = land_with_autoland(host, read_page, seconds=CRAFT_FLIGHT_SECONDS, on_poll=log.offer,
                                            warped=warped)
            print("%s: the page at the end: %s" % (label, " | ".join(seen.splitlines())))
            checks.check("%s: the autoland flies to a touchdown" % label, page["phase"] == "TOUCHDOWN", seen)
        host.host_key("ctrl+s", pause=1.0)
        checks.check("%s: Ctrl+Q ends the host" % label, host.quit() == 0, host.printed()[-2000:])
    check_craft_flight(checks, label, folder, page, seen, vessel, start, BRIGHTON, MOON_RADIUS)


def terrain_read(args, screen, checks):
    """The host reads our tiles as we wrote them: Tarvik's Rad Alt over the plateau, and the
    lander at rest on it."""
    terrain = Terrain(args.terrain)
    folder = fresh_host_folder(args.host, args.plugin, args.work)
    label = TERRAIN_REST.split("/")[1]
    hover = TERRAIN_HOVER.split("/")[1]
    start, radius = check_start_site(checks, hover, folder, TERRAIN_HOVER, terrain, "plateau")
    with flying(screen, folder, TERRAIN_HOVER, args.work) as host:
        text = squeeze(host.read(hover + "-start", LEFT_DISPLAY, "Rad Alt"))
        check_rad_alt(checks, hover, radar_altitude(text), text, start, radius, terrain)
        checks.check("%s: Ctrl+Q ends the host" % hover, host.quit() == 0, host.printed()[-2000:])
    check_start_site(checks, label, folder, TERRAIN_REST, terrain, "plateau")
    with flying(screen, folder, TERRAIN_REST, args.work) as host:
        host.read(label + "-start", LEFT_DISPLAY, "Rad Alt")  # drawn: the host takes keys now
        host.host_key("ctrl+p")
        time.sleep(REST_SECONDS)
        host.host_key("ctrl+s", pause=1.0)
        checks.check("%s: Ctrl+Q ends the host" % label, host.quit() == 0, host.printed()[-2000:])
    saves = quicksaves(folder)
    checks.check("%s: the host's quicksave" % label, len(saves) == 1, saves)
    if len(saves) != 1:
        return
    check_rest(checks, label, read_file(saves[0]), terrain)


def terrain(args, screen, checks):
    """The autoland over our terrain: each of its flights there, several hosts at a time."""
    parallel_flights(args, checks, [flight.scenario for flight in TERRAIN_FLIGHTS], "flights",
                     ["--terrain", args.terrain])


# The manual's picture of a terrain landing: the window at half its size (the view ahead and both
# displays) from the hill's start, the hill ahead, at the page's first read in APPROACH from the
# TERRAIN_PICTURE_READ-th on (a few seconds after ENG).
TERRAIN_PICTURE_FLIGHT = "Tarvik/TerrainHill"
TERRAIN_PICTURE = "terrain-landing.png"
TERRAIN_PICTURE_READ = 3
TERRAIN_PICTURE_REGION = (0, 0, 1280, 800)
TERRAIN_PICTURE_SIZE = (640, 400)
# From ENG to the touchdown, several hosts at a time (s of the clock): at ten times the normal rate
# until near the target or the ground (real_host.land_with_autoland), as the lander's own flights.
TERRAIN_FLIGHT_SECONDS = 240


def terrain_flight(args, screen, checks):
    """One of the autoland's flights over our terrain, as a pilot flies it."""
    terrain = Terrain(args.terrain)
    flight = next(f for f in TERRAIN_FLIGHTS if f.scenario == args.flight)
    label = flight.scenario.split("/")[1]
    folder = fresh_host_folder(args.host, args.plugin, args.work)
    install_autoland(folder, args.autoland)
    if os.path.exists(os.path.join(args.work, TERRAIN_PICTURE)):
        os.remove(os.path.join(args.work, TERRAIN_PICTURE))
    radius = check_start_site(checks, label, folder, flight.scenario, terrain, flight.start)[1]
    hop = radius is None  # standing on the ground
    lock = start_lock(args.work)
    with flying(screen, folder, flight.scenario, args.work) as host:
        lock.close()
        checks.check("%s: the host loaded both plug-ins" % label, "Failed loading module" not in host.printed(),
                     host.printed()[-2000:])
        engage_autoland(host, checks, label, flight.engage, warped=not hop)
        log = PhaseLog(label, os.path.join(args.work, "pages.txt"))
        rate = HopRate(lambda: host.host_key("t"))
        pages = []

        def on_poll(page):
            log.offer(page)
            if hop:
                rate.offer(page)

        def read_page():
            pages.append(log.read(squeeze(host.read(label + "-flight", RIGHT_DISPLAY))))
            picture_path = os.path.join(args.work, TERRAIN_PICTURE)
            if (flight.scenario == TERRAIN_PICTURE_FLIGHT and not os.path.exists(picture_path) and
                    len(pages) >= TERRAIN_PICTURE_READ and autoland_page(pages[-1])["phase"] == "APPROACH"):
                with Image.open(os.path.join(args.work, label + "-flight.png")) as picture:
                    picture.convert("RGB").crop(TERRAIN_PICTURE_REGION).resize(TERRAIN_PICTURE_SIZE, Image.LANCZOS) \
                        .save(picture_path)
            return pages[-1]
        page, seen = land_with_autoland(host, read_page, seconds=TERRAIN_FLIGHT_SECONDS, on_poll=on_poll,
                                        normal_rate=Host.normal_rate,
                                        slow_when=rate.slow_when if hop else terrain_slow_when)
        print("%s: the page at the end: %s" % (label, " | ".join(seen.splitlines())))
        checks.check("%s: the autoland flies to a touchdown" % label, page["phase"] == "TOUCHDOWN", seen)
        host.host_key("ctrl+s", pause=1.0)
        checks.check("%s: Ctrl+Q ends the host" % label, host.quit() == 0, host.printed()[-2000:])
    if page["phase"] == "TOUCHDOWN":
        check_terrain_landing(checks, label, folder, page, pages, flight, terrain)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", required=True)
    parser.add_argument("--plugin", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--autoland", required=True, help="libTarvikAutoland.so for the host")
    parser.add_argument("--craft", action="store_true", help="the host's own craft's flights, and nothing else")
    parser.add_argument("--flight", help="one of the craft's flights: its scenario (Tarvik/Autoland...)")
    parser.add_argument("--terrain", help="tarvik-terrain: the flights over the project's terrain, and nothing else")
    args = parser.parse_args()
    tools = ("Xvfb", "xdotool", "import", "tesseract")
    if args.flight:
        return fly((terrain_flight if args.terrain else craft_flight,), args, tools, WINDOW)
    if args.terrain:
        return fly((terrain_read, terrain), args, tools, WINDOW)
    if args.craft:
        if not os.path.exists(os.path.join(args.host, CRAFT_MODULE)):
            print("skipped: the host was built without its own craft (the port's vessels archive, "
                  "orbiter-linux-vessels.tar.xz, beside its source archive: docs/hosting.md)")
            return 77
        return fly((craft,), args, tools, WINDOW)
    return fly((landing, two_displays, edited_settings, autoland, frame_time), args, tools, WINDOW)


if __name__ == "__main__":
    sys.exit(main())
