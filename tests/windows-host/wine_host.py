"""The host's own Windows core under Wine and Xvfb, driven as a pilot drives it.

A fresh copy of the built host's folder for each run, with the plug-in in
Modules/Plugin; the core started on a scenario with Wine; keys and clicks
through xdotool into its window (the core reads the keyboard with DirectInput,
which sees keys only while its window has the focus); what the core draws read
back from our graphics client's record of its drawing and from screenshots;
what it writes read from its files.
"""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "linux-port"))
from host_driver import Screen, read_text, squeeze  # noqa: E402,F401

# Wine's own console and debug noise off; no Mono or Gecko installer prompts.
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"}


def wine_program(folder):
    """Wine, with a prefix of the core's width."""
    with open(os.path.join(folder, "Orbiter.exe"), "rb") as exe:
        data = exe.read(4096)
    pe = data.find(b"PE\0\0")
    machine = int.from_bytes(data[pe + 4:pe + 6], "little")
    return ("wine", "win64") if machine == 0x8664 else ("wine", "win32")


def prepare_prefix(prefix, arch, env):
    """A Wine prefix of the core's width, made once and kept."""
    if os.path.exists(os.path.join(prefix, "system.reg")) and os.path.isdir(
            os.path.join(prefix, "drive_c", "windows")):
        return
    shutil.rmtree(prefix, ignore_errors=True)
    run_env = dict(env, WINEPREFIX=prefix, WINEARCH=arch)
    run_env.pop("DISPLAY", None)
    subprocess.run(["wineboot", "-i"], env=run_env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=run_env)
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        raise RuntimeError("wineboot made no prefix in %s" % prefix)


class Host:
    """One run of the core in its folder."""

    def __init__(self, release, screen, folder, scenario, work, prefix):
        self.release = release
        self.screen = screen
        self.folder = folder
        self.work = work
        program, arch = wine_program(folder)
        self.env = dict(os.environ, DISPLAY=screen.display, WINEPREFIX=prefix, WINEARCH=arch, **WINE_ENV)
        prepare_prefix(prefix, arch, self.env)
        for name in ("Orbiter.log", "TarvikClient.log"):
            with contextlib.suppress(FileNotFoundError):
                os.remove(os.path.join(folder, name))
        self.output_path = os.path.join(work, "host-output.txt")
        self.output = open(self.output_path, "ab")
        # The scenario's path as the core's own launchpad hands it (its quicksave takes the
        # name after the last backslash).
        self.process = subprocess.Popen([program, "Orbiter.exe", "-s", scenario.replace("/", "\\")], cwd=folder, env=self.env,
                                        stdout=self.output, stderr=subprocess.STDOUT)
        self.wait_for_log("Finished initialising panels", 90)
        self.window = self.find_window()
        time.sleep(1.5)  # the first draws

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
        return read_file(os.path.join(self.folder, "Orbiter.log"))

    def printed(self):
        if not self.output.closed:
            self.output.flush()
        return read_file(self.output_path)

    def running(self):
        return self.process.poll() is None

    def xdotool(self, *words, check=True):
        return subprocess.run(["xdotool"] + list(words), env=self.env, check=check, capture_output=True, text=True)

    def find_window(self, seconds=20):
        """The core's render window, given the keyboard's focus (there is no window manager):
        DirectInput hands the core keys only while it has it."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", "^(OpenOrbiter|Orbiter 2016)$", check=False).stdout.split()
            if found:
                window = found[-1]
                self.xdotool("windowfocus", "--sync", window, check=False)
                return window
            time.sleep(0.2)
        raise AssertionError("no window of the host's on the screen")

    def focus(self):
        self.xdotool("windowfocus", "--sync", self.window, check=False)

    def key(self, name, pause=0.5):
        """A key with the left Shift held: the left display's keys."""
        self.host_key("shift+" + name, pause)

    def host_key(self, combination, pause=0.5):
        """Keys with their modifiers held across a frame: the core reads Shift and Ctrl from
        the keyboard's state when it polls, once a frame."""
        self.focus()
        *modifiers, key = combination.split("+")
        # xdotool sends the keysym Shift_R on a key Wine takes for the left Shift; the right
        # Shift's own key (keycode 62 in Xvfb's map) is the right one.
        modifiers = ["62" if modifier == "Shift_R" else modifier for modifier in modifiers]
        for modifier in modifiers:
            self.xdotool("keydown", modifier)
        time.sleep(0.3 if modifiers else 0)
        self.xdotool("key", key)
        time.sleep(0.3 if modifiers else 0)
        for modifier in reversed(modifiers):
            self.xdotool("keyup", modifier)
        time.sleep(pause)

    def type_text(self, text, pause=0.6):
        """Types into the open input box, then Enter; then presses and lets go Shift, which
        typing a capital letter held while the box had the keyboard. The key that opened the
        box reaches the core twice (DirectInput and a window message), and on a busy machine
        the message can come after the box opened and land in it: erased first."""
        self.focus()
        for _ in range(3):
            self.xdotool("key", "BackSpace")
        self.xdotool("type", "--delay", "40", text)
        self.xdotool("key", "--delay", "80", "Return")
        time.sleep(0.3)
        self.xdotool("key", "shift")
        time.sleep(pause)

    def click(self, x, y, pause=0.5):
        """A press held long enough for the core's poll to see it."""
        self.xdotool("mousemove", str(x), str(y))
        self.xdotool("mousedown", "1")
        time.sleep(0.1)
        self.xdotool("mouseup", "1")
        time.sleep(pause)

    def screenshot(self, name):
        path = os.path.join(self.work, name + ".png")
        subprocess.run(["import", "-display", self.screen.display, "-window", "root", path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    def quit(self, seconds=40):
        """Ctrl+Q: the core saves its state and ends; pressed again when a busy machine loses it."""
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
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.output.close()


def read_file(path):
    """A file's bytes as Latin-1 text, line ends as written."""
    try:
        with open(path, encoding="latin-1", newline="") as f:
            return f.read()
    except FileNotFoundError:
        return ""


@contextlib.contextmanager
def flying(release, screen, folder, scenario, work, prefix):
    """The core on a scenario for the length of a with-block; killed at its end if still there."""
    host = Host(release, screen, folder, scenario, work, prefix)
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
    shutil.copy(plugin, os.path.join(folder, "Modules", "Plugin", "TarvikMFD.dll"))
    return folder


def mfd_block(scenario_text, side):
    match = re.search(r"BEGIN_MFD %s\r?\n(.*?)END_MFD" % side, scenario_text, re.S)
    return match.group(1) if match else ""
