"""What the flights in the real hosts (the host's Linux port, its Windows core
under Wine) share: the virtual screen, the run of a host program with its log,
Ctrl+Q and the end, the screen read back with tesseract, the checks and their
report, and the geometry a flight compares the display with.
"""

import collections
import contextlib
import glob
import math
import os
import re
import shutil
import subprocess
import time

from PIL import Image, ImageOps


class Screen:
    """A virtual X server of the given size."""

    def __init__(self, size):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class HostRun:
    """One run of a host program in its folder: its process, its output, its log file.
    A host's driver adds how it starts and how keys reach it (host_key)."""

    def __init__(self, screen, folder, work, log_path):
        self.screen = screen
        self.folder = folder
        self.work = work
        self.log_path = log_path
        self.output_path = os.path.join(work, "host-output.txt")
        self.output = open(self.output_path, "ab")
        self.process = None

    def start(self, command, env):
        self.process = subprocess.Popen(command, cwd=self.folder, env=env, stdout=self.output,
                                        stderr=subprocess.STDOUT)

    def wait_for_log(self, text, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("the host ended (status %s) before its log said %r:\n%s"
                                     % (self.process.returncode, text, self.log()))
            if text in self.log():
                return
            time.sleep(0.1)
        raise AssertionError("the host's log never said %r:\n%s" % (text, self.log()))

    def log(self):
        return read_file(self.log_path)

    def printed(self):
        if not self.output.closed:
            self.output.flush()
        return read_file(self.output_path)

    def running(self):
        return self.process.poll() is None

    def screenshot(self, name):
        path = os.path.join(self.work, name + ".png")
        subprocess.run(["import", "-display", self.screen.display, "-window", "root", path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def quit(self, seconds=30):
        """Ctrl+Q: the host saves its state and ends. A Shift released while the input box held
        the keyboard stays down for the host (it would read Ctrl+Shift+Q), so Shift is pressed
        and released first; a busy machine can lose the press, so it is pressed again while
        the host is still there."""
        deadline = time.monotonic() + seconds
        attempt = 0
        while time.monotonic() < deadline:
            if attempt > 0:
                self.screenshot("quit-retry-%d" % attempt)
            self.host_key("shift", pause=0.2)
            self.host_key("ctrl+q", pause=0.2)
            attempt += 1
            try:
                self.process.wait(timeout=min(8.0, max(0.1, deadline - time.monotonic())))
                break
            except subprocess.TimeoutExpired:
                continue
        return self.wait_end(5)

    def wait_end(self, seconds=30):
        try:
            self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the host did not end within %d s" % seconds)
        self.output.close()
        return self.process.returncode

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.output.close()


@contextlib.contextmanager
def flying(host_class, *args, **kwargs):
    """A host on a scenario for the length of a with-block; killed at its end if still there."""
    host = host_class(*args, **kwargs)
    try:
        yield host
    finally:
        host.kill()


def fresh_host_folder(host, plugin, work, plugin_name):
    """A copy of the built host's folder with the plug-in in Modules/Plugin under plugin_name."""
    folder = os.path.join(work, "host")
    if os.path.exists(folder):
        shutil.rmtree(folder)
    shutil.copytree(host, folder, symlinks=True)
    shutil.copy(plugin, os.path.join(folder, "Modules", "Plugin", plugin_name))
    return folder


def read_file(path):
    """A file's bytes as Latin-1 text, line ends as written; empty when there is no file."""
    try:
        with open(path, encoding="latin-1", newline="") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def mfd_block(scenario_text, side):
    """The lines of a scenario's BEGIN_MFD block for one display."""
    match = re.search(r"BEGIN_MFD %s\r?\n(.*?)END_MFD" % side, scenario_text, re.S)
    return match.group(1) if match else ""


def squeeze(text):
    """OCR text with runs of blanks as one (tesseract merges double blanks) and no blank lines."""
    lines = [re.sub(r"[ \t]+", " ", line).strip() for line in text.splitlines()]
    return "\n".join(line for line in lines if line)


def read_text(screenshot, region, work, name, scale=2):
    """Crop, grey, negate and enlarge a region (green text on black reads best dark on light)."""
    picture = Image.open(screenshot).convert("RGB").crop(region)
    picture = ImageOps.invert(ImageOps.grayscale(picture))
    picture = picture.resize((picture.width * scale, picture.height * scale), Image.LANCZOS)
    crop = os.path.join(work, name + "-text.png")
    picture.save(crop)
    result = subprocess.run(["tesseract", crop, "-", "--psm", "6"], check=True, capture_output=True, text=True)
    with open(os.path.join(work, name + "-text.txt"), "w") as out:
        out.write(result.stdout)
    return result.stdout


def number_after(text, label, unit):
    """The number after label and before unit, blanks and a decimal comma forgiven (OCR)."""
    match = re.search(re.escape(label) + r"\s*([-\d][\d ,.]*)\s*" + re.escape(unit), text)
    if not match:
        return None
    digits = match.group(1).replace(" ", "").replace(",", ".")
    try:
        return float(digits)
    except ValueError:
        return None


def great_circle(start, end, radius):
    """Distance (m) and initial bearing (degrees from north) from start to end, (lon, lat) in degrees."""
    lon1, lat1, lon2, lat2 = (math.radians(value) for value in (*start, *end))
    dlon = lon2 - lon1
    angle = math.acos(max(-1.0, min(1.0, math.sin(lat1) * math.sin(lat2) +
                                     math.cos(lat1) * math.cos(lat2) * math.cos(dlon))))
    bearing = math.atan2(math.sin(dlon) * math.cos(lat2),
                         math.cos(lat1) * math.sin(lat2) - math.sin(lat1) * math.cos(lat2) * math.cos(dlon))
    return angle * radius, math.degrees(bearing) % 360.0


class Checks:
    def __init__(self):
        self.failures = []

    def check(self, label, condition, detail=""):
        print(("ok    " if condition else "FAIL  ") + label)
        if not condition:
            print("      " + str(detail).replace("\n", "\n      "))
            self.failures.append(label)
        return condition


def fly(parts, args, tools, screen_size):
    """Runs each part of a flight on one screen and reports: exit status 0 when every check
    holds, 1 when one fails, 77 when a tool it needs is missing."""
    for tool in tools:
        if shutil.which(tool) is None:
            print("skipped: %s is not installed" % tool)
            return 77
    os.makedirs(args.work, exist_ok=True)
    checks = Checks()
    screen = Screen(screen_size)
    try:
        for part in parts:
            print("-- " + part.__doc__.splitlines()[0])
            part(args, screen, checks)
    finally:
        screen.close()
    if checks.failures:
        print("%d checks failed: %s" % (len(checks.failures), "; ".join(checks.failures)))
        return 1
    return 0


# ---------------------------------------------------------------------------
# The autoland's landings: what its page says and what the host saved.

def vessel_block(scenario_text, name, vessel_class=None):
    """The lines of a saved vessel's block (NAME:CLASS to END) as a dict of key -> rest of line;
    with vessel_class, only a block of that class."""
    kind = re.escape(vessel_class) if vessel_class else r"\S+"
    match = re.search(r"^%s:%s\r?\n(.*?)^END" % (re.escape(name), kind), scenario_text, re.S | re.M)
    items = {}
    for line in (match.group(1) if match else "").splitlines():
        parts = line.strip().split(None, 1)
        if parts:
            items[parts[0]] = parts[1] if len(parts) > 1 else ""
    return items


def _rotation(arot):
    """The host's rotation matrix of a saved AROT (degrees): its columns are the vessel's axes."""
    x, y, z = (math.radians(float(value)) for value in arot.split()[:3])
    sx, cx, sy, cy, sz, cz = math.sin(x), math.cos(x), math.sin(y), math.cos(y), math.sin(z), math.cos(z)
    return ((cy * cz, cy * sz, -sy),
            (sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy),
            (cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy))


def saved_place(block):
    """Where a saved vessel is: (lon, lat) in degrees, whether the host has it landed, and its
    tilt from the local vertical in degrees. A landed vessel's block has its place on the body;
    a flying one its position about the body. Either way its AROT is its rotation in the body's
    frame (for a landed one the rotation the host holds it in on the ground, not one about the
    local horizon), which in this world is the frame a flying vessel's RPOS is in (the Moon does
    not rotate)."""
    m = _rotation(block["AROT"])
    landed = block.get("STATUS", "").startswith("Landed")
    if landed:
        lon, lat = (float(value) for value in block["POS"].split()[:2])
        up = (math.cos(math.radians(lat)) * math.cos(math.radians(lon)), math.sin(math.radians(lat)),
              math.cos(math.radians(lat)) * math.sin(math.radians(lon)))
    else:
        x, y, z = (float(value) for value in block["RPOS"].split()[:3])
        r = math.sqrt(x * x + y * y + z * z)
        up = (x / r, y / r, z / r)
        lon, lat = math.degrees(math.atan2(z, x)), math.degrees(math.asin(y / r))
    vessel_y = (m[0][1], m[1][1], m[2][1])
    tilt = math.degrees(math.acos(max(-1.0, min(1.0, sum(a * b for a, b in zip(vessel_y, up))))))
    return (lon, lat), landed, tilt


def propellant_level(block):
    """The first tank's level (0 to 1) in a saved vessel's block."""
    return propellant_levels(block).get(0)


def propellant_levels(block):
    """Each tank's level (0 to 1) in a saved vessel's block, by the host's tank index."""
    return {int(index): float(level) for index, level in re.findall(r"(\d+):([\d.]+)", block.get("PRPLEVEL", ""))}


def saved_mjd(scenario_text):
    match = re.search(r"Date MJD ([\d.]+)", scenario_text)
    return float(match.group(1)) if match else None


def autoland_page(text):
    """The autoland's page as figures: its phase, and after a touchdown the flight's time (s),
    the speeds down and across (m/s) and the tilt (degrees) it met the ground with; None for
    what the page does not show. Blanks and a decimal comma are forgiven (the Linux port's page
    is read with tesseract)."""
    flat = re.sub(r"\s+", " ", text).replace(",", ".")
    figures = {"phase": None, "time": None, "vertical": None, "horizontal": None, "tilt": None,
               "distance": None, "height": None}
    match = re.search(r"Phase: ([A-Z]+)", flat)
    if match:
        figures["phase"] = match.group(1)
    for key, pattern in (("time", r"Touchdown after ([\d.]+) s"), ("distance", r"Target: (\d+) ?m"),
                         ("height", r"Height: ([\d.]+) ?m")):
        match = re.search(pattern, flat)
        if match:
            figures[key] = _number(match.group(1))
    match = re.search(r"V ([\d.]+) H ([\d.]+) m/s tilt ([\d.]+)", flat)
    if match:
        figures["vertical"], figures["horizontal"], figures["tilt"] = (_number(g) for g in match.groups())
    return figures


def _number(text):
    try:
        return float(text)
    except ValueError:
        return None


def surface_distance(start, end, radius):
    """The great circle's length (m) between two places (lon, lat in degrees), by the haversine:
    exact to the millimetre where the cosine's is not."""
    lon1, lat1, lon2, lat2 = (math.radians(value) for value in (*start, *end))
    s = math.sin((lat2 - lat1) / 2) ** 2 + math.cos(lat1) * math.cos(lat2) * math.sin((lon2 - lon1) / 2) ** 2
    return 2 * radius * math.asin(math.sqrt(min(1.0, s)))


# The host's time acceleration (its key T: ten times) flies the approach; a pilot lands at the
# normal rate, and so does the flight (its key R), from this near the target on: the hosts'
# ground contact flings a vessel off when its steps are ten times longer.
NEAR_TARGET = 150  # m
NEAR_GROUND = 40   # m


# A host drawing few frames on a busy machine may show the page as it was before the engagement
# for a while: a page of its phase OFF alone (no reason, no figures) is taken as not yet drawn
# again, for up to this long.
ENGAGE_SHOWN_SECONDS = 30


def land_with_autoland(host, read_page, seconds=150, on_poll=None, normal_rate=None, warped=True, slow_when=None):
    """Follows an engaged autoland on its page (read_page gives the page's text) to its
    touchdown, at ten times the normal rate until it nears the target: the page's figures at
    the end, and its text. on_poll, when given, is called with the page's figures after each
    read (the last one at the touchdown too); normal_rate, when given, is called (with the host)
    to go back to the normal rate in place of the key R alone. warped False: the flight is at
    the normal rate from its start, and stays there. slow_when, when given, says from the page's
    figures when to go back to the normal rate (by default near the target or the ground, or
    from the hover on)."""
    page, seen, slowed = {}, "", not warped
    engaged = time.monotonic()
    while time.monotonic() < engaged + seconds:
        seen = read_page()
        page = autoland_page(seen)
        if on_poll is not None:
            on_poll(page)
        # Off once the page has had the time to show it engaged: refused, or let go.
        bare = len([line for line in seen.splitlines() if line.strip(" |")]) <= 2
        if page["phase"] == "OFF" and time.monotonic() > engaged + (ENGAGE_SHOWN_SECONDS if bare else 5):
            break
        if slow_when is not None:
            near = slow_when(page)
        else:
            near = (page["distance"] is not None and page["distance"] < NEAR_TARGET) or \
                   (page["height"] is not None and page["height"] < NEAR_GROUND) or \
                   page["phase"] in ("HOVER", "DESCENT", "TOUCHDOWN")
        if not slowed and near:
            if normal_rate is not None:
                normal_rate(host)
            else:
                host.host_key("r")
            slowed = True
        if page["phase"] == "TOUCHDOWN" and page["vertical"] is not None:
            break
        time.sleep(0.2)
    return page, seen


# The touchdown's limits: metres from the target, m/s down and across, degrees of tilt.
TOUCHDOWN_LIMITS = {"miss": 1.0, "vertical": 0.5, "horizontal": 0.2, "tilt": 3.0}


def check_touchdown(checks, label, page, place, target, radius, used, host_seconds, tanks_used=None):
    """The landing within the limits, and its figures printed: the place (from the host's save)
    against the target, the page's speeds and tilt at the contact, the propellant used (with
    tanks_used, what each tank gave) and the time."""
    miss = surface_distance(place, target, radius)
    shown = {key: "?" if page[key] is None else "%.*f" % (places, page[key])
             for key, places in (("time", 1), ("vertical", 2), ("horizontal", 3), ("tilt", 1))}
    by_tank = "" if tanks_used is None else " (%s)" % ", ".join("%s %.1f" % item for item in tanks_used)
    print("%s: down %.2f m from the target after %s s (the host's clock: %.1f s), vertical %s m/s, "
          "horizontal %s m/s, tilt %s deg, propellant used %.1f kg%s"
          % (label, miss, shown["time"], host_seconds, shown["vertical"], shown["horizontal"], shown["tilt"], used,
             by_tank))
    checks.check("%s: down within %.1f m of the target (%.2f m)" % (label, TOUCHDOWN_LIMITS["miss"], miss),
                 miss <= TOUCHDOWN_LIMITS["miss"], "at %s, the target %s" % (place, target))
    for key, name in (("vertical", "vertical speed"), ("horizontal", "horizontal speed"), ("tilt", "tilt")):
        value = page[key]
        checks.check("%s: %s at most %s (%s)" % (label, name, TOUCHDOWN_LIMITS[key], value),
                     value is not None and value <= TOUCHDOWN_LIMITS[key], page)


LANDER_PROPELLANT = 1000.0  # kg, Config/Vessels/TarvikLander.cfg
START_MJD = 51544.5         # the autoland's scenarios' date

# A craft the autoland lands: its name in the scenarios, its class, its tanks' capacities (kg)
# in the order the host numbers them (a save's PRPLEVEL) with a name for each, and how the
# checks speak of it.
Craft = collections.namedtuple("Craft", "name vessel_class tanks noun")
LANDER = Craft("Lander", "TarvikLander", (("tank", LANDER_PROPELLANT),), "the lander")

# The host's own craft, built with each host from its vessels archive: their names in the
# scenarios, classes and tanks (the hover engines draw from the main tank, the attitude thrusters
# from the RCS tank: Src/Vessel/DeltaGlider/DeltaGlider.cpp, ShuttleA/ShuttleA.cpp; the same in
# the Linux port and the 2024 release).
HOST_CRAFT = (Craft("DG", "DeltaGlider", (("main", 12900.0), ("RCS", 600.0)), "the DeltaGlider"),
              Craft("SA", "ShuttleA", (("main", 71500.0), ("RCS", 2700.0)), "the ShuttleA"))
# Their starts that both hosts fly alike (host/world/Scenarios/Tarvik/Autoland<class><start>.scn).
# The empty start: the craft on the ground 300 m west of the target, its main tank empty and its
# RCS tank full, and what the autoland must say.
EMPTY_START = "Empty"
EMPTY_PLACE = (-33.4506279, 41.1184069)
EMPTY_LEVELS = {0: 0.0, 1: 1.0}
EMPTY_REASON = "No propellant for the hover engines"
# After the refusal the host runs on at ten times the normal rate for this long (s), time for a
# craft that was flown to fall, before the quicksave shows where it is.
REFUSED_WATCH = 5.0
# The DeltaGlider also comes down with its gear up, on its belly, whose touchdown points are not
# level: at rest there it leans about 3 degrees (the nose lowest; 3.0 to 3.5 in the saves), so
# its save may show up to BELLY_REST_TILT.
BELLY_START = "GearUp"
BELLY_REST_TILT = 5.0


def craft_start(label):
    """The host's craft and the start a craft flight's label (Autoland<class><start>) names."""
    craft = next(c for c in HOST_CRAFT if label.startswith("Autoland" + c.vessel_class))
    return craft, label[len("Autoland" + craft.vessel_class):]


def craft_scenarios(starts):
    """The scenarios of the craft's flights: each start (its name first, the class it is only for
    last, None for every craft) for each craft."""
    return ["Tarvik/Autoland%s%s" % (c.vessel_class, start[0]) for start in starts for c in HOST_CRAFT
            if start[-1] in (None, c.vessel_class)]


def quicksaves(folder):
    """The quicksaves the host wrote in its folder (Ctrl+S, under Scenarios/Quicksave)."""
    return glob.glob(os.path.join(folder, "Scenarios", "Quicksave", "**", "*.scn"), recursive=True)


def propellant_used(craft, start_levels, block):
    """The propellant (kg) each of the craft's tanks gave from the levels it started with to those
    of a saved block, as (tank, kg) pairs, or None when the block has no levels."""
    levels = propellant_levels(block)
    if not levels:
        return None
    return [(name, capacity * (start_levels.get(index, 1.0) - levels.get(index, 0.0)))
            for index, (name, capacity) in enumerate(craft.tanks)]


def check_landing(checks, label, folder, page, target, radius, craft=LANDER, start_levels=None, rest_tilt=None):
    """The landing as the host saved it (its quicksave taken at the touchdown, and its save at
    the end of the session) with the page's figures, against the touchdown's limits. The craft
    started with its tanks full, or at start_levels (tank index -> level). rest_tilt: the tilt
    (degrees) the craft may rest at on the ground, for touchdown points that are not level (the
    contact's own tilt, on the page, stays within the limits)."""
    saves = quicksaves(folder)
    checks.check("%s: the host's quicksave at the touchdown" % label, len(saves) == 1, saves)
    if len(saves) != 1:
        return
    quicksave = read_file(saves[0])
    touched = vessel_block(quicksave, craft.name, craft.vessel_class)
    # At its end the Linux port has the craft landed, in its place on the ground (on the base's
    # pad there, which refuels it: the propellant is the quicksave's), or, while it settles, still
    # on its touchdown points; the Windows core still has it at rest there, where it came down.
    ended = vessel_block(read_file(os.path.join(folder, "Scenarios", "(Current state).scn")), craft.name,
                         craft.vessel_class)
    landed_block = ended if ended.get("STATUS", "").startswith("Landed") else touched
    if "RPOS" not in landed_block and "POS" not in landed_block:
        checks.check("%s: the host saved %s" % (label, craft.noun), False, quicksave[:3000])
        return
    place, landed, tilt = saved_place(landed_block)
    checks.check("%s: the host's save has %s on the Moon, upright (%.1f deg)" % (label, craft.noun, tilt),
                 tilt < (rest_tilt or TOUCHDOWN_LIMITS["tilt"]) and (landed or "Moon" in touched.get("STATUS", "")),
                 ended or touched)
    used = propellant_used(craft, start_levels or {}, touched)
    check_touchdown(checks, label, page, place, target, radius,
                    sum(kg for _, kg in used) if used is not None else float("nan"),
                    (saved_mjd(quicksave) - START_MJD) * 86400, used if len(craft.tanks) > 1 else None)


# A refused craft stays where it stood: its place in the save no farther from its start (m) than
# the host's own settling on its touchdown points moves it.
REFUSED_DRIFT = 1.0


def check_refused(checks, label, folder, seen, reason, craft, start, radius, start_levels):
    """A start the autoland refused: the page (its text, seen) says so with the reason, and the
    host's quicksave taken after it shows the craft still landed where it stood, upright, nothing
    burnt from its tanks: nothing fell."""
    page = autoland_page(seen)
    checks.check("%s: refused, the page off" % label, page["phase"] == "OFF", seen)
    checks.check("%s: the page gives the reason %r" % (label, reason), reason in re.sub(r"\s+", " ", seen), seen)
    saves = quicksaves(folder)
    checks.check("%s: the host's quicksave after the refusal" % label, len(saves) == 1, saves)
    if len(saves) != 1:
        return
    block = vessel_block(read_file(saves[0]), craft.name, craft.vessel_class)
    if "RPOS" not in block and "POS" not in block:
        checks.check("%s: the host saved %s" % (label, craft.noun), False, read_file(saves[0])[:3000])
        return
    place, landed, tilt = saved_place(block)
    moved = surface_distance(place, start, radius)
    used = propellant_used(craft, start_levels, block) or []
    print("%s: %s after the refusal: %s, %.2f m from where it stood, tilt %.1f deg, propellant used %s"
          % (label, craft.noun, block.get("STATUS", "?"), moved, tilt,
             ", ".join("%s %.1f kg" % item for item in used) or "?"))
    checks.check("%s: %s still stands where it stood, upright (%.2f m, %.1f deg)" % (label, craft.noun, moved, tilt),
                 landed and moved <= REFUSED_DRIFT and tilt < TOUCHDOWN_LIMITS["tilt"], block)
    checks.check("%s: nothing burnt" % label, used and all(abs(kg) < 0.05 for _, kg in used), used)


def check_craft_flight(checks, label, folder, page, seen, craft, start, target, radius):
    """A flight of the host's own craft as its start asks: the empty start refused where it stood,
    a landing within the limits (the belly's rest tilt allowed), or nothing to check when it never
    came down (its own check said so). True when there was a landing or refusal to check."""
    if start == EMPTY_START:
        check_refused(checks, label, folder, seen, EMPTY_REASON, craft, EMPTY_PLACE, radius, EMPTY_LEVELS)
    elif page["phase"] == "TOUCHDOWN":
        check_landing(checks, label, folder, page, target, radius, craft,
                      rest_tilt=BELLY_REST_TILT if start == BELLY_START else None)
    else:
        return False
    return True


# ---------------------------------------------------------------------------
# The project's terrain (terrain/terrain.h): the ground the real hosts' tiles are made from, asked
# through tarvik-terrain (apps/tarvik-terrain), the same function the tiles are sampled from.

Ground = collections.namedtuple("Ground", "height tilt east north")


class Terrain:
    """The Moon's relief as tarvik-terrain gives it: its named sites ((lon, lat) in degrees) and
    the ground at any place (its height in m above the mean sphere, its tilt in degrees, its grade
    east and north)."""

    def __init__(self, tool):
        self.tool = tool
        self.sites = {}
        for line in subprocess.run([tool, "sites"], check=True, capture_output=True, text=True).stdout.splitlines():
            name, lon, lat = line.split()[:3]
            self.sites[name] = (float(lon), float(lat))

    def ground(self, place):
        words = subprocess.run([self.tool, "height", "%.9f" % place[0], "%.9f" % place[1]], check=True,
                               capture_output=True, text=True).stdout.split()
        return Ground(*(float(word) for word in words))


def local_frame(place):
    """East, up and north at a place (lon, lat in degrees) as unit vectors in the body's frame
    (the frame of a scenario's RPOS: x toward 0 E on the equator, y toward the north pole)."""
    lon, lat = math.radians(place[0]), math.radians(place[1])
    east = (-math.sin(lon), 0.0, math.cos(lon))
    up = (math.cos(lat) * math.cos(lon), math.sin(lat), math.cos(lat) * math.sin(lon))
    north = (-math.sin(lat) * math.cos(lon), math.cos(lat), -math.sin(lat) * math.sin(lon))
    return east, up, north


def scenario_start(scenario_text, name="Lander"):
    """Where a scenario puts a vessel: (lon, lat) in degrees and its distance from the body's
    centre (m; None for a vessel landed, placed by its POS)."""
    block = vessel_block(scenario_text, name)
    if "POS" in block:
        lon, lat = (float(value) for value in block["POS"].split()[:2])
        return (lon, lat), None
    x, y, z = (float(value) for value in block["RPOS"].split()[:3])
    r = math.sqrt(x * x + y * y + z * z)
    return (math.degrees(math.atan2(z, x)), math.degrees(math.asin(y / r))), r


def tilt_from_ground(block, ground):
    """The angle (degrees) between a saved vessel's up axis and the ground's normal under it
    (ground: Terrain.ground there)."""
    m = _rotation(block["AROT"])
    place = saved_place(block)[0]
    east, up, north = local_frame(place)
    normal = [u - ground.east * e - ground.north * n for e, u, n in zip(east, up, north)]
    length = math.sqrt(sum(c * c for c in normal))
    vessel_y = (m[0][1], m[1][1], m[2][1])
    cosine = sum(a * b / length for a, b in zip(vessel_y, normal))
    return math.degrees(math.acos(max(-1.0, min(1.0, cosine))))


# Our worlds' Moon's mean radius (m, Config/Tarvik/Moon.cfg).
MOON_RADIUS = 1.738e6
# Where a vessel at rest on the ground has its centre: its touchdown points' depth below it (m,
# Config/Vessels/TarvikLander.cfg).
LANDER_LEG_DEPTH = 2.0
# The host's ground from our tiles against terrain::Height: the tiles' raw step is half a metre
# (ElevationResolution), so a sample is within a quarter metre of it, and the host's bilinear
# reading of a level top exact between its samples; a craft at rest sinks a little into its
# touchdown points' springs.
TILE_HEIGHT_TOLERANCE = 0.35  # m
# On a slope the centre of a craft standing on its touchdown points is off the vertical over the
# place it stands: its height there differs by up to the points' spread (2 m) times the grade.
SLOPE_REST_ALLOWANCE = 2.0 * math.pi / 180  # m a degree of the ground's tilt


def check_rest(checks, label, saved_text, terrain, craft=LANDER):
    """A craft come to rest on our ground, as the host saved it, upright to the ground's normal
    there (terrain.ground). The Linux port keeps such a craft flying on its touchdown points: its
    save has its distance from the Moon's centre, which must put it at our ground's height. The
    Windows core calls it landed: its save has its place and its altitude over the core's ground,
    which must be its touchdown points' depth (its height above the sphere is not saved; Rad Alt
    over the plateau shows the core's ground is ours)."""
    block = vessel_block(saved_text, craft.name, craft.vessel_class)
    if "RPOS" not in block and not ("POS" in block and "ALT" in block):
        checks.check("%s: the host saved %s resting on its touchdown points" % (label, craft.noun), False, block)
        return
    place = saved_place(block)[0]
    ground = terrain.ground(place)
    tilt = tilt_from_ground(block, ground)
    if "RPOS" in block:
        x, y, z = (float(value) for value in block["RPOS"].split()[:3])
        resting = math.sqrt(x * x + y * y + z * z) - MOON_RADIUS - LANDER_LEG_DEPTH
        print("%s: at rest %.3f m above the mean sphere at %.7f %.7f, our ground there %.3f m; %.1f deg off its "
              "normal" % (label, resting, place[0], place[1], ground.height, tilt))
        checks.check("%s: at rest at our ground's height (%.2f m against %.2f m)" % (label, resting, ground.height),
                     abs(resting - ground.height) <= TILE_HEIGHT_TOLERANCE, block)
    else:
        altitude = float(block["ALT"])
        print("%s: landed at %.7f %.7f, %.3f m over the host's ground, our ground there %.3f m; %.1f deg off its "
              "normal" % (label, place[0], place[1], altitude, ground.height, tilt))
        checks.check("%s: landed on its touchdown points (%.2f m over the ground)" % (label, altitude),
                     abs(altitude - LANDER_LEG_DEPTH) <= TILE_HEIGHT_TOLERANCE, block)
    checks.check("%s: upright to the ground (%.1f deg)" % (label, tilt), tilt < TOUCHDOWN_LIMITS["tilt"], block)


# The read check of our tiles. Tarvik/TerrainHover: the lander hovering at rest, its touchdown
# points 100 m above the plateau's centre: Tarvik's Rad Alt, read at the paused start, is their
# height over the host's ground. Tarvik/TerrainRest: the lander 1 m above where it rests on the
# plateau's centre, its engines off: the session runs REST_SECONDS (s) for the drop and the
# settling on its touchdown points, then the quicksave shows where it rests.
TERRAIN_HOVER = "Tarvik/TerrainHover"
TERRAIN_REST = "Tarvik/TerrainRest"
REST_SECONDS = 8.0
# Rad Alt is the host's altitude over its ground less the craft's centre's elevation over its
# touchdown points, which the hosts reckon apart (the Linux port shows 1.0 m at TerrainRest's
# start, the Windows core, which has set the lander down by the first read, 1.6 m). Over the
# sphere it would show the plateau's 120 m more.
RAD_ALT_TOLERANCE = 2.5  # m


def check_start_site(checks, label, folder, scenario, terrain, site):
    """Where a terrain scenario puts the lander, checked against its site in terrain/terrain.h
    (a scenario left behind by a moved site would fly over other ground): its place, and its
    distance from the Moon's centre (None when it stands landed)."""
    path = os.path.join(folder, "Scenarios", scenario + ".scn")
    text = read_file(path)
    if not vessel_block(text, "Lander"):
        raise AssertionError("no lander in %s (is the host's folder laid out anew?)" % path)
    start, radius = scenario_start(text)
    checks.check("%s: the scenario's lander at the site %s" % (label, site),
                 surface_distance(start, terrain.sites[site], MOON_RADIUS) < 0.05, start)
    return start, radius


def check_rad_alt(checks, label, altitude, text, start, radius, terrain):
    """Tarvik's Rad Alt (read from its display) at the scenario's paused start: the lander's
    touchdown points' height over our ground there."""
    expected = radius - MOON_RADIUS - terrain.ground(start).height - LANDER_LEG_DEPTH
    checks.check("%s: Rad Alt the height over our ground (%.1f m, read %s)" % (label, expected, altitude),
                 altitude is not None and abs(altitude - expected) <= RAD_ALT_TOLERANCE, text)


# The autoland's flights over our terrain (Tarvik/Terrain<name>.scn, both real hosts): the
# scenario, the sites it starts at and lands on (terrain/terrain.h), and how the pilot engages
# the autoland (its ENG button, or its key E with the right Shift).
TerrainFlight = collections.namedtuple("TerrainFlight", "scenario start target engage")
TERRAIN_FLIGHTS = (
    TerrainFlight("Tarvik/TerrainHill", "hill-start", "plateau", "key"),
    TerrainFlight("Tarvik/TerrainHopFar", "hop-start", "plateau", "key"),
    TerrainFlight("Tarvik/TerrainRidge", "ridge-start", "ridge-target", "key"),
    TerrainFlight("Tarvik/TerrainSlope", "slope-start", "slope-target", "key"),
    TerrainFlight("Tarvik/TerrainPlateau", "plateau-start", "plateau", "key"),
    TerrainFlight("Tarvik/TerrainGentle", "gentle-start", "gentle-target", "key"),
    TerrainFlight("Tarvik/TerrainHopNear", "hop-start", "hop-near", "key"),
)
# The steepest ground the autoland stands a craft on (degrees, autoland/limits.h MaxStandingSlope):
# beside a steeper target it lands on a level spot its page names.
MAX_STANDING_SLOPE = 8.0
# What the page says of a contact or an upset in flight: neither may come before the touchdown.
CONTACT_WORDS = ("Hard contact", "Upset")
# The page's note of a level spot beside a target on a slope: its distance in whole metres and
# its bearing from the target to the nearest of eight compass points ("Target on a slope: landing
# 295 m south"). The Linux port's page is read from the screen, where the line's end can be cut
# at the display's edge ("sout"): the point is any whose name the word read begins.
SLOPE_NOTE = re.compile(r"Target on a slope: landing (\d+) ?m ([a-z-]+)")
COMPASS_POINTS = {"north": 0, "north-east": 45, "east": 90, "south-east": 135, "south": 180, "south-west": 225,
                  "west": 270, "north-west": 315}
SPOT_DISTANCE_TOLERANCE = 1.5  # m: the page's whole metres, and the touchdown's miss
SPOT_BEARING_TOLERANCE = 22.5  # degrees: half a compass point


class HopRate:
    """A hop from the ground lifts off at the normal rate (at ten times the Linux port's ground
    contact flung the lander off at 170 m/s) and goes to ten times (speed_up, called with no
    argument) once it flies on its way above the ground; offered each read of the page. Its
    slow_when: back to the normal rate as terrain_slow_when says, once it has gone to ten times
    (before, it flies at the normal rate already: a key R then would slow it below)."""

    def __init__(self, speed_up):
        self.speed_up = speed_up
        self.done = False

    def offer(self, page):
        if (not self.done and page["phase"] in ("APPROACH", "BRAKING") and page["height"] is not None and
                page["height"] > NEAR_GROUND and not terrain_slow_when(page)):
            self.speed_up()
            self.done = True

    def slow_when(self, page):
        return self.done and terrain_slow_when(page)


def terrain_slow_when(page):
    """When a terrain flight goes back to the normal rate: near the target, in the hover or the
    descent, or low over the ground on the way (a hop's lift-off is at the normal rate already)."""
    return ((page["distance"] is not None and page["distance"] < NEAR_TARGET) or
            page["phase"] in ("HOVER", "DESCENT", "TOUCHDOWN") or
            (page["phase"] in ("APPROACH", "BRAKING") and page["height"] is not None and page["height"] < NEAR_GROUND))


def slope_spot(pages):
    """The level spot the page named in any of its reads: (metres, the bearings from the target
    it may name in degrees), or None."""
    for text in pages:
        match = SLOPE_NOTE.search(re.sub(r"\s+", " ", text))
        if not match:
            continue
        word = match.group(2)
        if word in COMPASS_POINTS:
            return float(match.group(1)), [COMPASS_POINTS[word]]
        # Cut, and OCR may add a letter at the cut: the longest start of the word that some
        # points begin with.
        for length in range(len(word), 3, -1):
            bearings = [b for name, b in COMPASS_POINTS.items() if name.startswith(word[:length])]
            if bearings:
                return float(match.group(1)), bearings
    return None


def check_terrain_landing(checks, label, folder, page, pages, flight, terrain, craft=LANDER, unsettled=False):
    """An autoland's landing over our terrain, as the host saved it (its quicksave at the
    touchdown, its save at the end) with the page's reads (pages, each read's text): no contact
    or upset before the touchdown; on the target within the touchdown's limits, or, beside a
    target steeper than the craft stands on, on the level spot the page named; upright to the
    ground's normal there (terrain.ground) and at rest at its height. unsettled: the host is
    known not to have the craft at rest there by its end (said, not checked)."""
    contact = [text for text in pages[:-1] if any(word in text for word in CONTACT_WORDS)]
    checks.check("%s: no contact and no upset before the touchdown" % label, not contact, contact[:1])
    saves = quicksaves(folder)
    checks.check("%s: the host's quicksave at the touchdown" % label, len(saves) == 1, saves)
    if len(saves) != 1:
        return
    quicksave = read_file(saves[0])
    touched = vessel_block(quicksave, craft.name, craft.vessel_class)
    ended = vessel_block(read_file(os.path.join(folder, "Scenarios", "(Current state).scn")), craft.name,
                         craft.vessel_class)
    block = ended if "RPOS" in ended or "POS" in ended else touched
    if "RPOS" not in block and "POS" not in block:
        checks.check("%s: the host saved %s" % (label, craft.noun), False, quicksave[:3000])
        return
    place = saved_place(block)[0]
    target = terrain.sites[flight.target]
    miss = surface_distance(place, target, MOON_RADIUS)
    ground = terrain.ground(place)
    tilt = tilt_from_ground(block, ground)
    spot = slope_spot(pages)
    steep = terrain.ground(target).tilt > MAX_STANDING_SLOPE
    print("%s: down at %.7f %.7f, %.2f m from the target, our ground there %.2f m and %.1f deg steep; %.1f deg off "
          "its normal; the page's spot %s; vertical %s m/s, horizontal %s m/s"
          % (label, place[0], place[1], miss, ground.height, ground.tilt, tilt, spot, page["vertical"],
             page["horizontal"]))
    if spot is not None or steep:
        checks.check("%s: the page names the level spot beside the steep target" % label, spot is not None,
                     pages[-1] if pages else "")
        if spot is None:
            return
        bearing = great_circle(target, place, MOON_RADIUS)[1]
        off = min(abs((bearing - named + 180) % 360 - 180) for named in spot[1])
        checks.check("%s: down where the page said (%.1f m at %.0f deg; it said %.0f m at %s deg)"
                     % (label, miss, bearing, spot[0], " or ".join("%.0f" % b for b in spot[1])),
                     abs(miss - spot[0]) <= SPOT_DISTANCE_TOLERANCE and off <= SPOT_BEARING_TOLERANCE, place)
        checks.check("%s: on ground the craft stands on (%.1f deg)" % (label, ground.tilt),
                     ground.tilt <= MAX_STANDING_SLOPE, ground)
    else:
        checks.check("%s: down within %.1f m of the target (%.2f m)" % (label, TOUCHDOWN_LIMITS["miss"], miss),
                     miss <= TOUCHDOWN_LIMITS["miss"], "at %s, the target %s" % (place, target))
    for key, name in (("vertical", "vertical speed"), ("horizontal", "horizontal speed")):
        value = page[key]
        checks.check("%s: %s at most %s (%s)" % (label, name, TOUCHDOWN_LIMITS[key], value),
                     value is not None and value <= TOUCHDOWN_LIMITS[key], page)
    checks.check("%s: within %.0f deg of the ground's normal (%.1f deg)" % (label, TOUCHDOWN_LIMITS["tilt"], tilt),
                 tilt <= TOUCHDOWN_LIMITS["tilt"], block)
    if "RPOS" in block:
        x, y, z = (float(value) for value in block["RPOS"].split()[:3])
        resting = math.sqrt(x * x + y * y + z * z) - MOON_RADIUS - LANDER_LEG_DEPTH
        what = "%s: at rest at our ground's height (%.2f m against %.2f m)" % (label, resting, ground.height)
        if unsettled:
            print("known, not checked: %s; the host's end save: %s" % (what, block))
        else:
            checks.check(what, abs(resting - ground.height) <= TILE_HEIGHT_TOLERANCE + SLOPE_REST_ALLOWANCE * ground.tilt,
                         block)
