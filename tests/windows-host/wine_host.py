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
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import real_host  # noqa: E402
from real_host import HostRun  # noqa: E402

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


class Host(HostRun):
    """One run of the core in its folder."""

    def __init__(self, release, screen, folder, scenario, work, prefix):
        super().__init__(screen, folder, work, os.path.join(folder, "Orbiter.log"))
        self.release = release
        program, arch = wine_program(folder)
        self.env = dict(os.environ, DISPLAY=screen.display, WINEPREFIX=prefix, WINEARCH=arch, **WINE_ENV)
        prepare_prefix(prefix, arch, self.env)
        for name in ("Orbiter.log", "TarvikClient.log"):
            with contextlib.suppress(FileNotFoundError):
                os.remove(os.path.join(folder, name))
        # The scenario's path as the core's own launchpad hands it (its quicksave takes the
        # name after the last backslash).
        self.start([program, "Orbiter.exe", "-s", scenario.replace("/", "\\")], self.env)
        self.wait_for_log("Finished initialising panels", 90)
        self.window = self.find_window()
        time.sleep(1.5)  # the first draws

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

    def quit(self, seconds=40):
        return super().quit(seconds)

    def kill(self):
        super().kill()
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def flying(release, screen, folder, scenario, work, prefix):
    """The core on a scenario for the length of a with-block."""
    return real_host.flying(Host, release, screen, folder, scenario, work, prefix)


def fresh_host_folder(host, plugin, work):
    """A copy of the built host's folder with the plug-in in Modules/Plugin."""
    return real_host.fresh_host_folder(host, plugin, work, "TarvikMFD.dll")


# What the inline executable's drawing is read from: Wine's relay trace of these functions
# (registry RelayInclude of the run's prefix): the text, lines and ellipses GDI is asked to
# draw, and which surface each drawing pass is on (wined3d hands a surface's device context
# out once a pass; a surface whose count drops to none is gone).
RELAY_FUNCTIONS = ("gdi32.TextOutA", "gdi32.SetBkMode", "gdi32.MoveToEx", "gdi32.LineTo", "gdi32.Ellipse",
                   "wined3d.wined3d_texture_get_dc", "wined3d.wined3d_texture_decref")
RELAY_FILE = "relay.txt"


class InlineHost(Host):
    """One run of the host's inline-graphics orbiter.exe: as the core's, with Wine's relay trace
    of what GDI draws written to the folder's relay.txt."""

    def start(self, command, env):
        quiet = dict(env, WINEDEBUG="-all")
        quiet.pop("DISPLAY", None)
        subprocess.run(["wine", "reg", "add", "HKCU\\Software\\Wine\\Debug", "/v", "RelayInclude", "/t", "REG_SZ",
                        "/d", ";".join(RELAY_FUNCTIONS), "/f"], env=quiet, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.relay = open(os.path.join(self.folder, RELAY_FILE), "wb")  # this run's alone
        self.process = subprocess.Popen(command, cwd=self.folder, env=dict(env, WINEDEBUG="+relay"),
                                        stdout=self.output, stderr=self.relay)

    def kill(self):
        super().kill()
        self.relay.close()

    def wait_end(self, seconds=30):
        status = super().wait_end(seconds)
        self.relay.close()
        return status


def flying_inline(release, screen, folder, scenario, work, prefix):
    """The inline-graphics executable on a scenario for the length of a with-block."""
    return real_host.flying(InlineHost, release, screen, folder, scenario, work, prefix)
