#!/usr/bin/env python3
"""A shipped Tarvik DLL flown in the host's own Windows core, as a pilot flies it.

    flight_test.py --host HOST_FOLDER --plugin TarvikMFD.dll --autoland TarvikAutoland.dll --work FOLDER

HOST_FOLDER is a core's folder made by ./run host-windows-build (the core,
our graphics client, our world); the DLL is the one a zip ships. Each part
starts the core on one of Tarvik's scenarios in a fresh copy of that folder,
under Wine on Xvfb, presses the display's keys (Shift with a key, through the
core's DirectInput keyboard) and buttons (clicks), types into the core's own
input box, and checks what the core drew (our client's record of every text
drawn on a display, byte for byte, and the screen read back with tesseract)
and what it wrote (its log, the settings file, its saves). Screenshots and
the text read from them stay in FOLDER. Last, with TarvikAutoland.dll beside
Tarvik, the lander lands on Tarvik's target from the autoland's two starts.
With --craft it flies instead the host's own craft (the DeltaGlider and the
ShuttleA the core's folder holds) with the autoland from their starts, several
cores at once, each on a screen of its own.
Exit status 0 when every check holds, 1 when one fails, 77 when a tool it
needs is missing.
"""

import argparse
import collections
import glob
import io
import os
import re
import shutil
import sys
import threading
import time

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import relay_record  # noqa: E402
import wine_host  # noqa: E402
from wine_host import fresh_host_folder  # noqa: E402
from real_host import (BELLY_START, EMPTY_REASON, EMPTY_START, REFUSED_WATCH, REST_SECONDS,  # noqa: E402
                       TERRAIN_FLIGHTS, TERRAIN_HOVER, TERRAIN_REST, Checks, HopRate, Screen, Terrain,
                       autoland_page, check_craft_flight, check_landing, check_rad_alt, check_rest,
                       check_start_site, check_terrain_landing, craft_scenarios, craft_start, fly, great_circle,
                       land_with_autoland, mfd_block, number_after, quicksaves, read_file, read_text, squeeze,
                       terrain_slow_when, vessel_block)

# The screen: the core's 1280 x 800 render window, which Wine places at
# (3, 22) on a screen without a window manager.
SCREEN = (1280, 1024)
ORIGIN = (3, 22)


def on_screen(x, y):
    return (x + ORIGIN[0], y + ORIGIN[1])


# The glass cockpit's displays and buttons, in the window: the left display, its top four lines,
# its TGT and PWR buttons, the right display's first button. The cockpit sizes its displays by
# the viewport's height: our client's is the window's 1280 x 800, the inline executable's the
# client area of its framed window, 1274 x 775, so its displays are smaller and higher.
Cockpit = collections.namedtuple("Cockpit", "left_display top_lines tgt_button pwr_button right_tgt_button")
CORE_COCKPIT = Cockpit((48, 378, 433, 763), (48, 378, 433, 438), (23, 441), (174, 781), (822, 441))
INLINE_COCKPIT = Cockpit((47, 367, 419, 739), (47, 367, 419, 425), (22, 428), (168, 756), (830, 428))
# The core's input box opens at the viewport's centre: a patch of it over
# the sky, right of the left display.
BOX_PATCH = (460, 372, 860, 420)
MANUAL_PICTURE = (0, 300, 640, 800)

# Tarvik/Landing: the lander's place (its RPOS) and memory position 1, on the Moon's sphere.
LANDER_START = (-33.4295, 41.1264069)
BRIGHTON = (-33.4375, 41.1184069)
MOON_RADIUS = 1.738e6
DEG = "\u00b0"  # the byte 0xB0 as the record is read (Latin-1)
BRIGHTON_LINE = "Target: 33.438%sW 41.118%sN" % (DEG, DEG)
REFUSED_TARGET = "190W 10N"
TYPED_TARGET = "12.5E 7.25N"
TYPED_LINE = "Target: 12.500%sE 7.250%sN" % (DEG, DEG)
MEMORY_ENTRY = "Crater One 10.5E 20.25N"
MEMORY_LINE = "Crater One 10.500%sE 20.250%sN" % (DEG, DEG)
RIGHT_TARGET = "20W 10S"
RIGHT_LINE = "Target: 20.000%sW 10.000%sS" % (DEG, DEG)
UNNAMED_LINE = "Unnamed 0.000%sW 0.000%sS" % (DEG, DEG)
BOX_TITLE = "Enter Target"


def unescape(text):
    return re.sub(r"\\x([0-9A-F]{2})", lambda m: chr(int(m.group(1), 16)), text)


def flying(args, screen, folder, scenario, work, prefix):
    """The core, or with --inline the host's inline-graphics executable, on a scenario."""
    run = wine_host.flying_inline if args.inline else wine_host.flying
    return run(args.release, screen, folder, scenario, work, prefix)


def traced(folder):
    """Whether the run in the folder is the inline executable's, its drawing in Wine's relay trace."""
    return os.path.exists(os.path.join(folder, relay_record.RELAY_FILE))


def drawn(folder, role):
    """The texts of the newest drawing pass for a role (display0, display1, or the render
    window's dialogs, screen): one string a Text call, bytes as Latin-1. In the core our
    client's record of it; in the inline executable what the host's GDIPad handed GDI."""
    if traced(folder):
        return relay_record.drawn(folder, role, (BOX_TITLE,))
    texts, current, inside = [], None, False
    for line in client_log(folder):
        if line.startswith("DRAW "):
            match = re.search(r"role=(\S+)", line)
            inside = bool(match) and match.group(1).startswith(role)
            current = [] if inside else None
        elif line == "END":
            if inside:
                texts = current
            inside = False
        elif inside and line.startswith("TEXT "):
            parts = line.split(" ", 4)  # TEXT x y length bytes
            current.append(unescape(parts[4]) if len(parts) > 4 else "")
    return texts


def wait_drawn(folder, role, expected, seconds=8.0):
    """The display's texts once one of them holds expected (the core redraws a display at
    most ten times a second), or the newest after seconds."""
    deadline = time.monotonic() + seconds
    while True:
        texts = drawn(folder, role)
        if any(expected in text for text in texts) or time.monotonic() > deadline:
            return "\n".join(texts)
        time.sleep(0.2)


def client_log(folder):
    return read_file(os.path.join(folder, "TarvikClient.log")).splitlines()


def display_texture(folder, display):
    """The surface shown as a display (the newest the core gave our client, or the inline
    executable drew on)."""
    if traced(folder):
        return relay_record.Drawing(folder, (BOX_TITLE,)).surface(display)
    found = [line for line in client_log(folder) if line.startswith("DISPLAY %d texture=" % display)]
    return int(re.search(r"texture=(\d+)", found[-1]).group(1)) if found else None


def released(folder, surface, seconds=5.0):
    """Whether the display's surface is gone: at once in our client's record; in the inline
    executable's trace wined3d lets it go a few frames after the display closed (s)."""
    if traced(folder):
        deadline = time.monotonic() + seconds
        while surface not in relay_record.Drawing(folder, (BOX_TITLE,)).released:
            if time.monotonic() > deadline:
                return False
            time.sleep(0.2)
        return True
    return ("RELEASE surface=%s" % surface) in client_log(folder)


def box_shown(host, name):
    """Whether the core's input box is on the screen: in the releases its grey panel where the
    sky is black; in the development head an ImGui popup, which our client names; in the inline
    executable, which draws the scene behind the box (the ground may rise into the patch), its
    surface, drawn on and not let go."""
    if traced(host.folder):
        return relay_record.Drawing(host.folder, (BOX_TITLE,)).box_open
    if host.release == "head":
        popups = [line for line in client_log(host.folder) if line.startswith("IMGUI ")]
        return bool(popups) and 'popup=""' not in popups[-1]
    left, top = on_screen(BOX_PATCH[0], BOX_PATCH[1])
    right, bottom = on_screen(BOX_PATCH[2], BOX_PATCH[3])
    patch = Image.open(host.screenshot(name)).convert("L").crop((left, top, right, bottom))
    return sum(patch.getdata()) / (patch.width * patch.height) > 30


def wait_box(host, shown, seconds=8.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if box_shown(host, "box-shown" if shown else "box-gone") == shown:
            return True
        time.sleep(0.2)
    return False


def click(host, point, pause=0.6):
    host.click(*on_screen(*point), pause=pause)


# The rings' radii and centres as GDI got them, in pixels of the display's surface: whole
# pixels for each corner, so a radius or centre may be off by one. The plan view has four rings.
RING_SLACK = 1.0
PLAN_RINGS = 4


def plan_rings(folder):
    """The plan view's rings in the newest pass of the left display (the inline executable's
    GDIPad::Ellipse calls): the circles about the largest one's centre, at least PLAN_RINGS of
    them (other marks may be circles too), as their centre and radii, or None."""
    found = relay_record.Drawing(folder, (BOX_TITLE,)).newest("display0")
    circles = [((left + right) / 2, (top + bottom) / 2, (right - left) / 2)
               for left, top, right, bottom in (found.ellipses if found else [])
               if abs((right - left) - (bottom - top)) <= 2 * RING_SLACK]
    if not circles:
        return None
    x, y, _ = max(circles, key=lambda circle: circle[2])
    radii = sorted(r for cx, cy, r in circles if abs(cx - x) <= RING_SLACK and abs(cy - y) <= RING_SLACK)
    return ((x, y), radii) if len(radii) >= PLAN_RINGS else None


def screen_text(host, name, region, scale=2):
    left, top = on_screen(region[0], region[1])
    right, bottom = on_screen(region[2], region[3])
    return squeeze(read_text(host.screenshot(name), (left, top, right, bottom), host.work, name, scale))


def settings_has(settings, *lines):
    """The settings file holds each line, with the CR LF of a Windows text file."""
    return all(line + "\r\n" in settings for line in lines)


def loaded(checks, host):
    log = host.log()
    checks.check("the core lists the module", re.search(r"Module TarvikMFD\.dll \.+ \[Build", log) is not None, log)
    # The first import logs no line of its own when it starts a module.
    if "[v.160828]" not in log:
        checks.check("the core loads it", "Loading module TarvikMFD (legacy interface)" in log, log)
    checks.check("the core's log has no error", re.search(r"error|failed", log, re.I) is None, log)
    if traced(host.folder):
        return  # the inline executable's own renderer: its passes are GDIPad's by the link map
    # Where the core's source has the host's GDI client (the 2024 release), the displays are drawn
    # by the host's own GDIPad; the first import and the head have none and keep our client's own.
    drawing = "GDIPad" if host.release == "2024" else "own"
    head = client_log(host.folder)[:1]
    checks.check("the displays drawn through %s" % ("the host's GDIPad" if drawing == "GDIPad" else "our own surface"),
                 bool(head) and (" drawing=%s " % drawing) in head[0], head)


def landing(args, screen, checks):
    """The landing display, a refused and an accepted target, the memory page, the settings file, the save."""
    folder = fresh_host_folder(args.host, args.plugin, args.work)
    with flying(args, screen, folder, "Tarvik/Landing", args.work, args.prefix) as host:
        loaded(checks, host)
        text = wait_drawn(folder, "display0", BRIGHTON_LINE)
        checks.check("the title", text.startswith("Tarvik"), text)
        checks.check("the target line with its degree signs (0xB0)", BRIGHTON_LINE in text, text)
        expected_distance, expected_bearing = great_circle(LANDER_START, BRIGHTON, MOON_RADIUS)
        distance = number_after(text, "HDist:", "m")
        checks.check("HDist the great circle's (%.1f m)" % expected_distance,
                     distance is not None and abs(distance - expected_distance) < 8, text)
        bearing = number_after(text, "Dir:", DEG)
        checks.check("Dir the great circle's (%.1f%s)" % (expected_bearing, DEG),
                     bearing is not None and abs(bearing - expected_bearing) < 1.5, text)
        checks.check("Rad Alt shown", "Rad Alt" in text, text)
        if args.inline:
            rings = plan_rings(folder)
            checks.check("the plan view's four rings reach GDI as circles about one centre",
                         rings is not None, relay_record.Drawing(folder, (BOX_TITLE,)).newest("display0").ellipses)
        Image.open(host.screenshot("landing-start")).crop(
            (*on_screen(*MANUAL_PICTURE[:2]), *on_screen(*MANUAL_PICTURE[2:]))).save(
            os.path.join(args.work, "windows-host-cockpit.png"))
        if args.inline:
            # the host's own Courier New (Wine's stand-in face), smaller than our client's: its
            # top lines read right four times as large
            seen = screen_text(host, "landing-start", args.cockpit.top_lines, scale=4)
        else:
            seen = screen_text(host, "landing-start", args.cockpit.left_display)
        # tesseract reads the W of this face as a small one at times
        checks.check("the target line on the screen", BRIGHTON_LINE.lower() in seen.lower(), seen)

        host.host_key("ctrl+p")  # the session starts paused
        host.key("t")
        checks.check("TGT's key opens the core's input box", wait_box(host, True))
        if args.release != "head":  # the head's box is ImGui's, drawn by no Sketchpad
            checks.check("the box asks for the target", BOX_TITLE in wait_drawn(folder, "screen", BOX_TITLE),
                         drawn(folder, "screen"))
        host.type_text(REFUSED_TARGET)
        text = wait_drawn(folder, "display0", BRIGHTON_LINE)
        checks.check("a refused entry changes nothing", BRIGHTON_LINE in text, text)
        if args.release == "head":
            # its box closes on Enter whatever the handler answers
            checks.check("this core closes the box after a refusal", wait_box(host, False), "the box stayed")
        else:
            checks.check("the box stays open after a refusal", wait_box(host, True),
                         "the box closed on a refused entry")
            host.host_key("Escape")
            checks.check("Escape closes the box", wait_box(host, False), "the box stayed")

        click(host, args.cockpit.tgt_button)
        checks.check("the TGT button opens the box", wait_box(host, True))
        host.type_text(TYPED_TARGET)
        text = wait_drawn(folder, "display0", TYPED_LINE)
        checks.check("an accepted entry changes the target line", TYPED_LINE in text, text)
        checks.check("and closes the box", wait_box(host, False), "the box stayed")

        host.key("m")
        text = wait_drawn(folder, "display0", "Brighton/Moon")
        checks.check("MEM shows the memory page", "Brighton/Moon 33.438%sW 41.118%sN" % (DEG, DEG) in text, text)
        host.key("1")
        wait_box(host, True)
        host.type_text(MEMORY_ENTRY)
        text = wait_drawn(folder, "display0", MEMORY_LINE)
        checks.check("SET 1 stores the position", MEMORY_LINE in text, text)
        settings = read_file(os.path.join(folder, "Config", "MFD", "TarvikMFD.cfg"))
        checks.check("the settings file in Config/MFD holds it",
                     settings_has(settings, "MEM1 = Crater One", "POS1 = 10.5000000|20.2500000"), repr(settings))
        host.key("b")

        checks.check("Ctrl+Q ends the core", host.quit() == 0, host.printed()[-2000:])
        saved = read_file(os.path.join(folder, "Scenarios", "(Current state).scn"))
        block = mfd_block(saved, "Left")
        checks.check("the core's save holds the display's block",
                     "MODE Tarvik" in block and "LONLAT 12.500000 7.250000" in block, saved[:3000])

    # The next start: the core's reader hands the module the file written above.
    with flying(args, screen, folder, "Tarvik/Landing", args.work, args.prefix) as host:
        host.host_key("ctrl+p")
        host.key("m")
        text = wait_drawn(folder, "display0", MEMORY_LINE)
        checks.check("the next start reads the stored position back", MEMORY_LINE in text, text)
        host.key("b")

        # The mode list (F1) and another mode, then the list again and Tarvik's key G: the
        # display opened anew takes the vessel's target.
        host.key("F1")
        host.key("o")
        text = wait_drawn(folder, "display0", "Orbit")
        checks.check("the mode list opens another mode", "Orbit" in text and "Tarvik" not in text, text)
        host.key("F1")
        host.key("g")
        text = wait_drawn(folder, "display0", "Tarvik")
        checks.check("key G in the mode list selects Tarvik", text.startswith("Tarvik"), text)
        checks.check("the display opened anew takes the vessel's target", BRIGHTON_LINE in text, text)

        # A display closed under its open box? The box holds the keyboard, and a click while
        # the session runs closes it without calling its handler. In the releases the click
        # then goes on to the button, which closes the display; the development head's box
        # takes the click itself. Either way the Enter after it reaches no handler.
        settings = read_file(os.path.join(folder, "Config", "MFD", "TarvikMFD.cfg"))
        texture = display_texture(folder, 0)
        host.key("t")
        wait_box(host, True)
        click(host, args.cockpit.pwr_button)
        checks.check("a click on PWR closes the box", wait_box(host, False), "the box stayed")
        closed = released(folder, texture)
        if args.release == "head":
            checks.check("this core's box takes the click: the display stays", not closed)
        else:
            checks.check("and the click closes the display under it", closed)
        host.host_key("Return")
        checks.check("Enter after it leaves the core running", host.running(), host.printed()[-2000:])
        checks.check("and nothing is stored",
                     read_file(os.path.join(folder, "Config", "MFD", "TarvikMFD.cfg")) == settings)
        if closed:
            click(host, args.cockpit.pwr_button)
        text = wait_drawn(folder, "display0", BRIGHTON_LINE)
        checks.check("the display draws its target", BRIGHTON_LINE in text, text)
        checks.check("Ctrl+Q then ends the core", host.quit() == 0, host.printed()[-2000:])


def two_displays(args, screen, checks):
    """Each display's own target, through the core's quicksave and a load of it."""
    folder = fresh_host_folder(args.host, args.plugin, args.work)
    with flying(args, screen, folder, "Tarvik/TwoDisplays", args.work, args.prefix) as host:
        host.host_key("ctrl+p")
        click(host, args.cockpit.right_tgt_button)
        wait_box(host, True)
        host.type_text(RIGHT_TARGET)
        left = wait_drawn(folder, "display0", BRIGHTON_LINE)
        right = wait_drawn(folder, "display1", RIGHT_LINE)
        checks.check("the left display keeps its target", BRIGHTON_LINE in left, left)
        checks.check("the right display takes its own", RIGHT_LINE in right, right)
        # Which Shift is held says which display a key is for.
        host.host_key("Shift_R+m")
        right = wait_drawn(folder, "display1", "Permanent storage")
        checks.check("right Shift with M: the right display's memory page", "Permanent storage" in right, right)
        left = "\n".join(drawn(folder, "display0"))
        checks.check("and the left display's page unchanged", BRIGHTON_LINE in left, left)
        host.host_key("Shift_R+b")
        host.host_key("ctrl+s", pause=1.5)
        checks.check("Ctrl+Q ends the core", host.quit() == 0, host.printed()[-2000:])
    saves = glob.glob(os.path.join(folder, "Scenarios", "Quicksave", "**", "*.scn"), recursive=True)
    checks.check("the core's quicksave is written", len(saves) == 1, saves)
    if len(saves) != 1:
        return
    saved = read_file(saves[0])
    checks.check("the quicksave holds both displays' targets",
                 "LONLAT -33.437500 41.118407" in mfd_block(saved, "Left") and
                 "LONLAT -20.000000 -10.000000" in mfd_block(saved, "Right"), saved[:3000])
    shutil.copy(saves[0], os.path.join(folder, "Scenarios", "Tarvik", "Reloaded.scn"))

    with flying(args, screen, folder, "Tarvik/Reloaded", args.work, args.prefix) as host:
        left = wait_drawn(folder, "display0", BRIGHTON_LINE)
        right = wait_drawn(folder, "display1", RIGHT_LINE)
        checks.check("the load restores the left display's target", BRIGHTON_LINE in left, left)
        checks.check("the load restores the right display's target", RIGHT_LINE in right, right)
        checks.check("Ctrl+Q ends the core", host.quit() == 0, host.printed()[-2000:])


def edited_settings(args, screen, checks):
    """A settings file as a pilot may edit it, placed before the start; the welcome page."""
    folder = fresh_host_folder(args.host, args.plugin, args.work)
    with open(os.path.join(folder, "Config", "MFD", "TarvikMFD.cfg"), "w", newline="\r\n") as f:
        f.write("; Tarvik's positions, edited by hand\n"
                "mem1 = Crater One ; the first\n"
                "pos1 = 10.5|20.25\n"
                "MEM2 = %s\n"
                "POS2 = 1|2\n"
                "MEM3 = Beyond The Long Line\n"
                "POS3 = 3|4\n" % ("L" * 600))
    with flying(args, screen, folder, "Tarvik/Welcome", args.work, args.prefix) as host:
        text = wait_drawn(folder, "display0", "Deep Space")
        checks.check("the welcome page's quotation mark is the byte 0x92", "Voyager 2\x92s Deep Space" in text, text)
        host.host_key("ctrl+p")
        host.key("m")
        text = wait_drawn(folder, "display0", MEMORY_LINE)
        checks.check("an edited file: comment dropped, keys in any case", MEMORY_LINE in text, text)
        checks.check("an edited file: nothing read past the long line",
                     text.count(UNNAMED_LINE) == 3 and "Beyond" not in text and "LLLL" not in text, text)
        checks.check("Ctrl+Q ends the core", host.quit() == 0, host.printed()[-2000:])


# The autoland's scenarios, each with how the pilot engages it: its ENG button (the right
# display's first, where the left display has TGT) or its key E with the right Shift.
AUTOLAND_STARTS = (("Tarvik/Autoland", "button"), ("Tarvik/AutolandFar", "key"))


def install_autoland(folder, plugin):
    """The autoland beside Tarvik in the core's folder, enabled in its module lists (the 2024
    core reads Orbiter_NG.cfg, the first import Orbiter.cfg)."""
    shutil.copy(plugin, os.path.join(folder, "Modules", "Plugin", "TarvikAutoland.dll"))
    for name in ("Orbiter_NG.cfg", "Orbiter.cfg"):
        config = os.path.join(folder, name)
        if not os.path.exists(config):
            continue
        text = read_file(config)
        with open(config, "w", encoding="latin-1", newline="") as f:
            f.write(re.sub(r"(  TarvikMFD\r?\n)", r"\1  TarvikAutoland\n", text, count=1))


# The far start's flight at the normal rate takes about 230 s of the host's clock.
INLINE_FLIGHT_SECONDS = 330


def autoland(args, screen, checks):
    """The autoland engaged as a pilot engages it, landing the lander on Tarvik's target."""
    for scenario, engage in AUTOLAND_STARTS:
        label = scenario.split("/")[1]
        folder = fresh_host_folder(args.host, args.plugin, args.work)
        install_autoland(folder, args.autoland)
        with flying(args, screen, folder, scenario, args.work, args.prefix) as host:
            log = host.log()
            checks.check("%s: the core lists the autoland" % label,
                         re.search(r"Module TarvikAutoland\.dll \.+ \[Build", log) is not None, log)
            checks.check("%s: the core's log has no error" % label, re.search(r"error|failed", log, re.I) is None, log)
            text = wait_drawn(folder, "display1", "Phase: OFF")
            checks.check("%s: the autoland's display on the right, off" % label,
                         text.startswith("Tarvik Autoland") and "Phase: OFF" in text, text)
            host.host_key("ctrl+p")
            # The cores at ten times the normal rate; the inline executable at the normal rate
            # (its frames, drawing the scene, are slow enough on a busy machine for steps at ten
            # times to fling a craft off the ground).
            warped = not args.inline
            if warped:
                host.host_key("t")
            seconds = 150 if warped else INLINE_FLIGHT_SECONDS
            if engage == "button":
                click(host, args.cockpit.right_tgt_button)
            else:
                host.host_key("Shift_R+e")
            page, seen = land_with_autoland(host, lambda: "\n".join(drawn(folder, "display1")), seconds, warped=warped)
            if page["phase"] == "OFF" and page["distance"] is None:
                # Never shown engaged: a press a busy machine lost; the pilot presses E again.
                print("%s: the autoland never showed engaged; E again" % label)
                host.host_key("Shift_R+e")
                page, seen = land_with_autoland(host, lambda: "\n".join(drawn(folder, "display1")), seconds,
                                                warped=warped)
            checks.check("%s: the autoland flies to a touchdown" % label, page["phase"] == "TOUCHDOWN", seen)
            host.host_key("ctrl+s", pause=1.5)
            checks.check("%s: Ctrl+Q ends the core" % label, host.quit() == 0, host.printed()[-2000:])
        if page["phase"] == "TOUCHDOWN":
            check_landing(checks, label, folder, page, BRIGHTON, MOON_RADIUS)


# The starts of the host's own craft (real_host.HOST_CRAFT; Tarvik/Autoland<class><start>.scn,
# shared with the Linux port): 300 m up and 300 m away at rest with the target to the side, the
# same with it ahead, 1 km up and 5 km away flying toward it, the DeltaGlider with its gear up
# (BELLY_START), and on the ground with the main tank empty; each with how the pilot engages the
# autoland (its ENG button, or its key E with the right Shift).
CRAFT_STARTS = (("", "button", None), ("Ahead", "key", None), ("Far", "key", None), (BELLY_START, "key", "DeltaGlider"),
                (EMPTY_START, "key", None))
# The longest a landing may take from ENG to the touchdown, at the rates land_with_autoland
# flies it, with several cores sharing the machine (s of the machine's clock).
CRAFT_FLIGHT_SECONDS = 300
CRAFT_MODULE = os.path.join("Modules", "DeltaGlider.dll")


class LaneOutput:
    """Standard output while flights run side by side: what a lane's thread prints goes to that
    lane's buffer, printed whole when its flight is over."""

    def __init__(self, real):
        self.real = real
        self.buffers = {}

    def write(self, text):
        return self.buffers.get(threading.get_ident(), self.real).write(text)

    def flush(self):
        self.real.flush()


class PhaseLog:
    """Prints each phase the page shows as it comes, with the clock's seconds since the first
    poll and the page's distance and height then: where a flight that fails went wrong."""

    def __init__(self, label):
        self.label = label
        self.phase = None
        self.start = time.monotonic()

    def offer(self, page):
        if page["phase"] != self.phase:
            self.phase = page["phase"]
            print("%s: %s at %.0f s, %s m from the target, %s m up" % (self.label, self.phase,
                  time.monotonic() - self.start, page["distance"], page["height"]))


def craft_flight(args, screen, lane, scenario, checks):
    """One start of one of the host's own craft, as a pilot flies it: the autoland engaged on its
    display, then what its page and the core's saves say."""
    label = scenario.split("/")[1]
    vessel, start = craft_start(label)
    engage = next(how for name, how, _ in CRAFT_STARTS if name == start)
    work = os.path.join(args.work, "lane%d" % lane)
    folder = fresh_host_folder(args.host, args.plugin, work)
    install_autoland(folder, args.autoland)
    with flying(args, screen, folder, scenario, work, os.path.join(work, "wineprefix")) as host:
        log = host.log()
        checks.check("%s: the core loads %s" % (label, vessel.noun),
                     re.search(r"Module %s\.dll \.+ \[Build" % vessel.vessel_class, log) is not None, log)
        checks.check("%s: the core's log has no error" % label, re.search(r"error|failed", log, re.I) is None, log)
        text = wait_drawn(folder, "display1", "Phase: OFF")
        checks.check("%s: the autoland's display on the right, off" % label,
                     text.startswith("Tarvik Autoland") and "Phase: OFF" in text, text)
        host.host_key("ctrl+p")
        host.host_key("t")  # ten times the normal rate, for the approach
        if engage == "button":
            click(host, args.cockpit.right_tgt_button)
        else:
            host.host_key("Shift_R+e")
        read_page = lambda: "\n".join(drawn(folder, "display1"))  # noqa: E731
        if start == EMPTY_START:
            seen = wait_drawn(folder, "display1", EMPTY_REASON)
            time.sleep(REFUSED_WATCH)
            page = autoland_page(seen)
        else:
            page, seen = land_with_autoland(host, read_page, CRAFT_FLIGHT_SECONDS, PhaseLog(label).offer)
            checks.check("%s: the autoland flies to a touchdown" % label, page["phase"] == "TOUCHDOWN", seen)
        print("%s: the page at the end: %s" % (label, " | ".join(seen.splitlines())))
        host.screenshot(label)
        host.host_key("ctrl+s", pause=1.5)
        checks.check("%s: Ctrl+Q ends the core" % label, host.quit() == 0, host.printed()[-2000:])
    if not check_craft_flight(checks, label, folder, page, seen, vessel, start, BRIGHTON, MOON_RADIUS):
        saves = quicksaves(folder)
        block = vessel_block(read_file(saves[0]), vessel.name, vessel.vessel_class) if len(saves) == 1 else {}
        print("%s: %s in the core's save: %s" % (label, vessel.noun, "; ".join("%s %s" % i for i in block.items())))


def craft(args, screen, checks):
    """The host's own DeltaGlider and ShuttleA landed by the autoland from each start, side by side."""
    side_by_side(args, screen, checks, craft_scenarios(CRAFT_STARTS), craft_flight)


def side_by_side(args, screen, checks, flights, fly_one):
    """Each flight (its scenario) flown by fly_one(args, screen, lane, scenario, checks) in one of
    args.lanes lanes at once, each lane a screen of its own; what each printed, printed when all
    are over."""
    lanes = max(1, min(args.lanes, len(flights)))
    results = [None] * len(flights)
    output = LaneOutput(sys.stdout)

    def lane(number):
        own_screen = screen if number == 0 else Screen(SCREEN)  # the first lane flies on the part's screen
        try:
            for index in range(number, len(flights), lanes):
                flight_checks, buffer = Checks(), io.StringIO()
                output.buffers[threading.get_ident()] = buffer
                begun = time.monotonic()
                try:
                    fly_one(args, own_screen, number, flights[index], flight_checks)
                except Exception as error:  # a core that does not start fails its start, not the others
                    flight_checks.check("%s: flown" % flights[index], False, repr(error))
                print("(%.0f s of the machine's clock)" % (time.monotonic() - begun))
                results[index] = (flight_checks, buffer.getvalue())
        finally:
            output.buffers.pop(threading.get_ident(), None)
            if own_screen is not screen:
                own_screen.close()

    sys.stdout = output
    try:
        threads = [threading.Thread(target=lane, args=(number,)) for number in range(lanes)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    finally:
        sys.stdout = output.real
    for scenario, result in zip(flights, results):
        print("- " + scenario)
        if result is None:
            checks.check("%s: flown" % scenario, False, "its lane ended first")
            continue
        sys.stdout.write(result[1])
        checks.failures.extend(result[0].failures)


def radar_altitude(texts):
    """Tarvik's Rad Alt from the texts drawn on its display: the first figure in metres (not m/s)
    drawn after its label."""
    after = texts[texts.index("Rad Alt") + 1:] if "Rad Alt" in texts else []
    for text in after:
        match = re.fullmatch(r"\s*([\d.]+)\s*m", text)
        if match:
            return float(match.group(1))
    return None


def terrain_read(args, screen, checks):
    """The core reads our tiles as we wrote them: Tarvik's Rad Alt over the plateau, and the
    lander at rest on it."""
    terrain = Terrain(args.terrain)
    folder = fresh_host_folder(args.host, args.plugin, args.work)
    label = TERRAIN_REST.split("/")[1]
    hover = TERRAIN_HOVER.split("/")[1]
    start, radius = check_start_site(checks, hover, folder, TERRAIN_HOVER, terrain, "plateau")
    with flying(args, screen, folder, TERRAIN_HOVER, args.work, args.prefix) as host:
        wait_drawn(folder, "display0", "Rad Alt")
        texts = drawn(folder, "display0")
        check_rad_alt(checks, hover, radar_altitude(texts), "\n".join(texts), start, radius, terrain)
        checks.check("%s: Ctrl+Q ends the core" % hover, host.quit() == 0, host.printed()[-2000:])
    check_start_site(checks, label, folder, TERRAIN_REST, terrain, "plateau")
    with flying(args, screen, folder, TERRAIN_REST, args.work, args.prefix) as host:
        wait_drawn(folder, "display0", "Rad Alt")  # drawn: the core takes keys now
        host.host_key("ctrl+p")
        time.sleep(REST_SECONDS)
        host.host_key("ctrl+s", pause=1.5)
        checks.check("%s: Ctrl+Q ends the core" % label, host.quit() == 0, host.printed()[-2000:])
    saves = quicksaves(folder)
    checks.check("%s: the core's quicksave" % label, len(saves) == 1, saves)
    if len(saves) == 1:
        check_rest(checks, label, read_file(saves[0]), terrain)


# From ENG to the touchdown over our terrain, several cores at a time (s of the machine's clock): at
# ten times the normal rate until near the target or the ground (real_host.land_with_autoland).
TERRAIN_FLIGHT_SECONDS = 240


def terrain_flight(args, screen, lane, scenario, checks):
    """One of the autoland's flights over our terrain, as a pilot flies it."""
    terrain = Terrain(args.terrain)
    flight = next(f for f in TERRAIN_FLIGHTS if f.scenario == scenario)
    label = scenario.split("/")[1]
    work = os.path.join(args.work, "lane%d" % lane)
    folder = fresh_host_folder(args.host, args.plugin, work)
    install_autoland(folder, args.autoland)
    hop = check_start_site(checks, label, folder, scenario, terrain, flight.start)[1] is None  # on the ground
    with flying(args, screen, folder, scenario, work, os.path.join(work, "wineprefix")) as host:
        text = wait_drawn(folder, "display1", "Phase: OFF")
        checks.check("%s: the autoland's display on the right, off" % label,
                     text.startswith("Tarvik Autoland") and "Phase: OFF" in text, text)
        host.host_key("ctrl+p")
        if not hop:
            host.host_key("t")  # ten times the normal rate, for the approach
        if flight.engage == "button":
            click(host, args.cockpit.right_tgt_button)
        else:
            host.host_key("Shift_R+e")
        phases, rate = PhaseLog(label), HopRate(lambda: host.host_key("t"))
        pages = []

        def on_poll(page):
            phases.offer(page)
            if hop:
                rate.offer(page)

        def read_page():
            pages.append("\n".join(drawn(folder, "display1")))
            return pages[-1]
        page, seen = land_with_autoland(host, read_page, TERRAIN_FLIGHT_SECONDS, on_poll,
                                        slow_when=rate.slow_when if hop else terrain_slow_when)
        checks.check("%s: the autoland flies to a touchdown" % label, page["phase"] == "TOUCHDOWN", seen)
        print("%s: the page at the end: %s" % (label, " | ".join(seen.splitlines())))
        host.screenshot(label)
        host.host_key("ctrl+s", pause=1.5)
        checks.check("%s: Ctrl+Q ends the core" % label, host.quit() == 0, host.printed()[-2000:])
    if page["phase"] == "TOUCHDOWN":
        check_terrain_landing(checks, label, folder, page, pages, flight, terrain,
                              unsettled=label in CORE_UNSETTLED)


# Set down on the slope's level top (65 m north of its target), the lander is not at rest there
# by the core's end save: 0.58 m above resting on its points, sliding at 0.14 m/s and turning
# 0.56 deg/s, not landed; the Linux port rests it at our ground's height (docs/hosting.md).
CORE_UNSETTLED = ("TerrainSlope",)


def terrain(args, screen, checks):
    """The autoland over our terrain: each of its flights there, side by side."""
    side_by_side(args, screen, checks, [flight.scenario for flight in TERRAIN_FLIGHTS], terrain_flight)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", required=True)
    parser.add_argument("--plugin", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--autoland", required=True, help="TarvikAutoland.dll of the DLL's width")
    parser.add_argument("--release", choices=("2024", "initial", "head"), default="2024",
                        help="the source the core was built from")
    parser.add_argument("--inline", action="store_true",
                        help="HOST_FOLDER is the host's inline-graphics orbiter.exe's: what it drew read from "
                             "Wine's relay trace of its GDI calls")
    parser.add_argument("--craft", action="store_true",
                        help="fly the host's own craft from their starts instead of Tarvik's parts")
    parser.add_argument("--lanes", type=int, default=4, help="with --craft or --terrain: cores flying at once")
    parser.add_argument("--terrain", help="tarvik-terrain: fly over the project's terrain instead of Tarvik's parts")
    args = parser.parse_args()
    args.cockpit = INLINE_COCKPIT if args.inline else CORE_COCKPIT
    if args.inline:
        if not os.path.exists(os.path.join(args.host, relay_record.MAP_FILE)):
            print("skipped: no inline executable with its link map in %s (./run host-windows-build)" % args.host)
            return 77
    elif not os.path.exists(os.path.join(args.host, "Modules", "Plugin", "TarvikClient.dll")):
        print("skipped: no graphics client in %s (./run host-windows-build)" % args.host)
        return 77
    tools = ("Xvfb", "xdotool", "import", "tesseract", "wine", "wineserver")
    if args.craft:
        if not os.path.exists(os.path.join(args.host, CRAFT_MODULE)):
            print("skipped: the host's own craft are not in %s (./run host-windows-build needs the craft's "
                  "archive and the Linux port's, see docs/hosting.md)" % args.host)
            return 77
        return fly((craft,), args, tools, SCREEN)
    args.prefix = os.path.join(args.work, "wineprefix")
    if args.terrain:
        return fly((terrain_read, terrain), args, tools, SCREEN)
    parts = (landing, two_displays, edited_settings, autoland)
    if args.inline:
        # Not yet: in the inline executable the autoland of today comes down off its target (34 m,
        # 4.2 m/s, 27 degrees from the near start, the craft then flung off), where the cores and
        # the Linux port land it within centimetres (docs/hosting.md).
        print("not flown here yet: the autoland's landings")
        parts = parts[:-1]
    return fly(parts, args, tools, SCREEN)


if __name__ == "__main__":
    sys.exit(main())
