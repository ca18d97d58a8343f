"""The host's own Linux build driven as a pilot drives it, under Xvfb.

A fresh copy of the host's folder for each test, with the plug-in installed;
the host started on a scenario; keys and clicks through xdotool; what the
host shows read back from screenshots with tesseract; what it writes read
from its files.
"""

import contextlib
import os
import re
import shutil
import subprocess
import time

from PIL import Image, ImageOps

WINDOW = (1280, 800)
# The displays' screens in that window, as the host lays out its glass
# cockpit: left, top, right, bottom.
LEFT_DISPLAY = (48, 378, 433, 763)
RIGHT_DISPLAY = (848, 378, 1233, 763)
# The host's log, always this file.
HOST_LOG = "/tmp/Orbiter.log"


class Screen:
    """A virtual X server, of the host window's size unless told another."""

    def __init__(self, size=WINDOW):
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


class Host:
    """One run of the host in its folder."""

    def __init__(self, screen, folder, scenario, work, args=()):
        self.screen = screen
        self.folder = folder
        self.work = work
        self.env = dict(os.environ, DISPLAY=screen.display)
        self.output_path = os.path.join(work, "host-output.txt")
        self.output = open(self.output_path, "ab")
        self.started = time.monotonic()
        self.mouse = (800, 200)
        self.process = subprocess.Popen(["./Orbiter", "-s", scenario] + list(args), cwd=folder, env=self.env,
                                        stdout=self.output, stderr=subprocess.STDOUT)
        self.wait_for_log("Finished initialising panels", 60)
        self.ready = time.monotonic()
        time.sleep(2.0)  # the first draws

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
        try:
            with open(HOST_LOG, encoding="latin-1") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def printed(self):
        if not self.output.closed:
            self.output.flush()
        with open(self.output_path, encoding="latin-1") as output:
            return output.read()

    def running(self):
        return self.process.poll() is None

    def xdotool(self, *words):
        subprocess.run(["xdotool"] + list(words), env=self.env, check=True)

    def key(self, name, pause=0.4):
        """A key with the left Shift held: the left display's keys."""
        self.xdotool("key", "--delay", "60", "shift+" + name)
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

    def screenshot(self, name):
        path = os.path.join(self.work, name + ".png")
        subprocess.run(["import", "-display", self.screen.display, "-window", "root", path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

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
            self.process.kill()
            self.process.wait()
            raise AssertionError("the host did not end within %d s" % seconds)
        self.output.close()
        return self.process.returncode

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.output.close()


def squeeze(text):
    """OCR text with runs of blanks as one (tesseract merges double blanks) and no blank lines."""
    lines = [re.sub(r"[ \t]+", " ", line).strip() for line in text.splitlines()]
    return "\n".join(line for line in lines if line)


def read_text(screenshot, region, work, name):
    """Crop, grey, negate and double a region (green text on black reads best dark on light)."""
    picture = Image.open(screenshot).convert("RGB").crop(region)
    picture = ImageOps.invert(ImageOps.grayscale(picture))
    picture = picture.resize((picture.width * 2, picture.height * 2), Image.LANCZOS)
    crop = os.path.join(work, name + "-text.png")
    picture.save(crop)
    result = subprocess.run(["tesseract", crop, "-", "--psm", "6"], check=True, capture_output=True, text=True)
    with open(os.path.join(work, name + "-text.txt"), "w") as out:
        out.write(result.stdout)
    return result.stdout


@contextlib.contextmanager
def flying(screen, folder, scenario, work, args=()):
    """The host on a scenario for the length of a with-block; killed at its end if still there."""
    host = Host(screen, folder, scenario, work, args)
    try:
        yield host
    finally:
        host.kill()


def fresh_host_folder(host, plugin, work):
    """A copy of the built host's folder with the plug-in in Modules/Plugin."""
    folder = os.path.join(work, "host")
    if os.path.exists(folder):
        shutil.rmtree(folder)
    shutil.copytree(host, folder, symlinks=True)
    shutil.copy(plugin, os.path.join(folder, "Modules", "Plugin", "libTarvikMFD.so"))
    return folder
