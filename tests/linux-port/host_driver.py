"""The host's own Linux build driven as a pilot drives it, under Xvfb.

A fresh copy of the host's folder for each test, with the plug-in installed;
the host started on a scenario; keys and clicks through xdotool; what the
host shows read back from screenshots with tesseract; what it writes read
from its files.
"""

import os
import re
import subprocess
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import real_host  # noqa: E402
from real_host import HostRun, read_text, squeeze  # noqa: E402,F401

WINDOW = (1280, 800)
# The displays' screens in that window, as the host lays out its glass
# cockpit: left, top, right, bottom.
LEFT_DISPLAY = (48, 378, 433, 763)
RIGHT_DISPLAY = (848, 378, 1233, 763)
# Where the host shows its time rate, right of its clock at the top right ("10x"; nothing at the
# normal rate).
RATE_REGION = (1212, 34, 1262, 54)
# The host's log, always this file.
HOST_LOG = "/tmp/Orbiter.log"


class Host(HostRun):
    """One run of the host in its folder."""

    def __init__(self, screen, folder, scenario, work, args=()):
        super().__init__(screen, folder, work, HOST_LOG)
        self.env = dict(os.environ, DISPLAY=screen.display)
        self.mouse = (800, 200)
        self.start(["./Orbiter", "-s", scenario] + list(args), self.env)
        self.wait_for_log("Finished initialising panels", 60)
        self.ready = time.monotonic()
        time.sleep(2.0)  # the first draws

    def xdotool(self, *words):
        subprocess.run(["xdotool"] + list(words), env=self.env, check=True)

    def key(self, name, pause=0.4):
        """A key with the left Shift held: the left display's keys."""
        self.xdotool("key", "--delay", "60", "shift+" + name)
        time.sleep(pause)

    def right_key(self, name, pause=0.4):
        """A key with the right Shift held: the right display's keys. xdotool's Shift_R lands on
        the left Shift's key; the right Shift's own key is keycode 62 in Xvfb's map."""
        self.xdotool("keydown", "62")
        time.sleep(0.2)
        self.xdotool("key", name)
        time.sleep(0.2)
        self.xdotool("keyup", "62")
        time.sleep(pause)

    def host_key(self, combination, pause=0.4):
        self.xdotool("key", "--delay", "60", combination)
        time.sleep(pause)

    def type_entry(self, text, pause=0.6):
        """Types into the open input box (its text is selected: typing replaces it), then Enter."""
        if not self.wait_for_box(True):
            raise AssertionError("no input box to type %r into (screenshot box-missing.png)" % text)
        self.xdotool("type", "--delay", "30", text)
        self.xdotool("key", "Return")
        time.sleep(pause)

    def move_mouse(self, x, y):
        self.mouse = (x, y)
        self.xdotool("mousemove", str(x), str(y))

    def box_shown(self, name="box"):
        """Whether the host's input box stands at the mouse (it opens there): its grey panel
        where the sky is black."""
        x, y = self.mouse
        picture = Image.open(self.screenshot(name)).convert("L")
        patch = picture.crop((x + 40, y + 6, x + 200, y + 14))
        return sum(patch.getdata()) / (patch.width * patch.height) > 30

    def wait_for_box(self, shown, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.box_shown("box-shown" if shown else "box-gone") == shown:
                return True
            time.sleep(0.1)
        if shown:
            os.replace(os.path.join(self.work, "box-shown.png"), os.path.join(self.work, "box-missing.png"))
        return False

    def click(self, x, y, pause=0.4):
        """A press held long enough for the host's poll to see it."""
        self.move_mouse(x, y)
        self.xdotool("mousedown", "1")
        time.sleep(0.08)
        self.xdotool("mouseup", "1")
        time.sleep(pause)

    def time_rate(self):
        """The time rate the host shows, 1 when it shows none."""
        match = re.search(r"([\d.]+)\s*x", read_text(self.screenshot("rate"), RATE_REGION, self.work, "rate"))
        try:
            return float(match.group(1)) if match else 1.0
        except ValueError:
            return None

    def normal_rate(self, attempts=3):
        """Back to the normal rate (R from ten times), pressed again while the host still shows
        another: a busy host has missed it."""
        self.host_key("r")
        for _ in range(attempts):
            rate = self.time_rate()
            if rate == 1.0:
                return
            if rate is not None:
                self.host_key("r" if rate > 1 else "t")

    def read(self, name, region, expected=None, seconds=6.0):
        """The text in a region of the screen, as tesseract reads it (one string of lines).
        With expected: read again until it shows that text (the host redraws a display at
        most ten times a second), for at most seconds."""
        deadline = time.monotonic() + seconds
        while True:
            text = read_text(self.screenshot(name), region, self.work, name)
            if expected is None or expected in squeeze(text) or time.monotonic() > deadline:
                return text
            time.sleep(0.2)



def flying(screen, folder, scenario, work, args=()):
    """The host on a scenario for the length of a with-block."""
    return real_host.flying(Host, screen, folder, scenario, work, args)


def fresh_host_folder(host, plugin, work):
    """A copy of the built host's folder with the plug-in in Modules/Plugin."""
    return real_host.fresh_host_folder(host, plugin, work, "libTarvikMFD.so")
