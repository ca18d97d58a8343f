#!/usr/bin/env python3
"""The web page in a real browser, against the simulator.

Headless Chromium loads the page from a local server; the test presses TGT,
types a wrong target and then a right one, runs a command holding characters
the module's code page lacks, and lets the display draw. The
page's run (its commands as a script, what its host printed and the trace of
its last draw on the canvas) is replayed with `tarvik-sim run` and must come
out equal line for line; the canvas must show the title in white and the
bars in their brushes' colours, and the page must report no script error.
It prints when the first frame came after the page's load began, and the
files and bytes the browser had loaded by then (figures, not checks).

    page_test.py --page DIR --sim TARVIK_SIM [--work DIR] [--screenshot FILE]

Exit status 77 (skipped) when no Chromium or chromedriver is found.
"""
import argparse
import base64
import difflib
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIPPED = 77
WRONG_TARGET = "33.4375W 41.1184X"  # no hemisphere letter for the latitude
RIGHT_TARGET = "33.4375W 41.1184N"
# A command holding characters the module's code page has no byte for: the
# page drops them, and the host must get exactly the bytes that remain (not
# what earlier lines left in the heap behind them).
UNTYPABLE_NOTE = "# snow" + "\u2603" * 20 + "\U0001F680" * 2 + "man"
UNTYPABLE_NOTE_BYTES = "# snowman"


def find_program(setting, names):
    """A program named by an environment setting, else the first on PATH."""
    named = os.environ.get(setting)
    if named:
        return shutil.which(named) or (named if os.access(named, os.X_OK) else None)
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(chromium, chromedriver, profile):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=900,1000"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(executable_path=chromedriver), options=options)


def wait_for(driver, script, what, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


# Everything about one draw, read in one turn of the page's script so that
# the canvas still holds the frame whose trace is returned.
SNAPSHOT = """
const page = window.tarvikPage;
const canvas = document.getElementById('screen');
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let binary = '';
for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
return {commands: page.commands.slice(), output: page.output.slice(), draw: page.lastDraw,
        width: canvas.width, height: canvas.height, pixels: btoa(binary),
        scriptErrors: page.scriptErrors.slice(), hostErrors: page.hostErrors.slice()};
"""


# The page's files the browser had fetched by the first frame: name and
# bytes of each, as its resource timing has them (the test's server sends
# them uncompressed).
LOADED = """
const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
return entries.filter((entry) => entry.responseEnd <= arguments[0] && entry.name.startsWith('http'))
  .map((entry) => [new URL(entry.name).pathname.replace(/^\\//, ''), entry.encodedBodySize]);
"""


class Canvas:
    def __init__(self, snapshot):
        self.width = snapshot["width"]
        self.height = snapshot["height"]
        self.data = base64.b64decode(snapshot["pixels"])

    def pixel(self, x, y):
        at = 4 * (y * self.width + x)
        return tuple(self.data[at:at + 3])


def rgb(colour):
    """A host colour 0x00BBGGRR as (r, g, b)."""
    return (colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF)


def check_pixels(snapshot, failures):
    canvas = Canvas(snapshot)
    lines = snapshot["draw"]["lines"]
    brushes = {}
    for line in snapshot["output"]:
        match = re.match(r"create brush (B\d+) 0x([0-9A-F]{8})$", line)
        if match:
            brushes[match.group(1)] = int(match.group(2), 16)

    # The title: white text where the trace put it.
    colour, title = None, None
    for line in lines:
        if line.startswith("color "):
            colour = int(line.split()[1], 16)
        match = re.match(r'text (\d+) (\d+) \d+ "Tarvik"$', line)
        if match and title is None:
            title = (int(match.group(1)), int(match.group(2)), colour)
    if title is None or title[2] != 0x00FFFFFF:
        failures.append("no title drawn in white: %r" % (title,))
    else:
        x, y = title[0], title[1]
        box = [canvas.pixel(px, py) for px in range(x, min(x + 60, canvas.width))
               for py in range(y, min(y + 20, canvas.height))]
        if (255, 255, 255) not in box:
            failures.append("the title at (%d, %d) has no white pixel; brightest %r" % (x, y, max(box)))

    # The bars: polygons filled with a brush show its colour inside.
    brush, checked = None, 0
    for line in lines:
        words = line.split()
        if words[0] == "brush":
            brush = None if words[1] == "0" else words[1]
        elif words[0] == "polygon" and brush is not None:
            numbers = [int(word) for word in words[2:]]
            xs, ys = numbers[0::2], numbers[1::2]
            if max(xs) - min(xs) < 4 or max(ys) - min(ys) < 4:
                continue
            centre = ((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)
            seen = canvas.pixel(*centre)
            if seen != rgb(brushes[brush]):
                failures.append("%s at %r: brush %s should show %r, the canvas has %r" %
                                (line, centre, brush, rgb(brushes[brush]), seen))
            checked += 1
    if checked == 0:
        failures.append("no filled bar in the draw:\n" + "\n".join(lines))


def replay(sim, work, snapshot):
    """The page's run as a tarvik-sim script, and what tarvik-sim prints for it."""
    draw = snapshot["draw"]
    script = ["charsize %d" % draw["charSize"]] + snapshot["commands"] + [draw["vessel"], "draw", "state Lander"]
    path = os.path.join(work, "page-run.tsim")
    with open(path, "w", encoding="ascii") as file:
        file.write("\n".join(script) + "\n")
    run = subprocess.run([os.path.abspath(sim), "run", path], cwd=work, capture_output=True, timeout=60)
    return script, run.returncode, run.stdout.decode("latin-1").splitlines()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--work", default=None)
    parser.add_argument("--screenshot", default=None, help="save the page as PNG after the landing draw")
    args = parser.parse_args()

    chromium = find_program("TARVIK_CHROMIUM", ["chromium", "chromium-browser"])
    chromedriver = find_program("TARVIK_CHROMEDRIVER", ["chromedriver"])
    if chromium is None or chromedriver is None:
        print("skipped: no chromium or chromedriver on PATH")
        return SKIPPED
    try:
        import selenium  # noqa: F401
    except ImportError:
        print("skipped: no Selenium for " + sys.executable)
        return SKIPPED
    work = args.work or tempfile.mkdtemp(prefix="tarvik-web-")
    os.makedirs(work, exist_ok=True)

    server = serve(args.page)
    profile = tempfile.mkdtemp(prefix="tarvik-chromium-")
    driver = start_browser(chromium, chromedriver, profile)
    failures = []
    try:
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        driver.get("http://127.0.0.1:%d/index.html" % server.server_address[1])
        first_frame = wait_for(driver, "const p = window.tarvikPage; return p && p.ready && p.firstFrameMs;",
                               "the first frame")
        print("first frame after %.0f ms" % first_frame)
        loaded = driver.execute_script(LOADED, first_frame)
        print("loaded before it: %.0f KiB in %d files (%s)" % (
            sum(size for _, size in loaded) / 1024.0, len(loaded),
            ", ".join("%s %.1f" % (name, size / 1024.0) for name, size in loaded)))

        tgt = driver.find_element(By.XPATH, "//button[@class='mfd-button' and text()='TGT']")
        tgt.click()
        wait_for(driver, "return !document.getElementById('box').hidden;", "the input box")
        field = driver.find_element(By.ID, "box-text")
        title = driver.find_element(By.ID, "box-title").text

        field.send_keys(WRONG_TARGET + Keys.ENTER)
        refused = driver.execute_script(
            "return [!document.getElementById('box').hidden,"
            " document.getElementById('box-hint').classList.contains('refused')];")
        if refused != [True, True]:
            failures.append("the wrong target %r was not refused in the page (box open, refusal shown: %r)" %
                            (WRONG_TARGET, refused))

        field.clear()
        field.send_keys(RIGHT_TARGET + Keys.ENTER)
        wait_for(driver, "return document.getElementById('box').hidden;", "the box to close")
        driver.execute_script("window.tarvikPage.command(arguments[0]);", UNTYPABLE_NOTE)
        wait_for(driver, "const d = window.tarvikPage.lastDraw;"
                         " return d && d.lines.some(l => l.startsWith('text') && l.includes('\"Target: '));",
                 "a landing draw")
        snapshot = driver.execute_script(SNAPSHOT)
        if args.screenshot:
            driver.save_screenshot(args.screenshot)

        # The page's run replayed in the simulator.
        script, status, sim_lines = replay(args.sim, work, snapshot)
        number = next((line.split()[1] for line in snapshot["output"] if line.startswith("display ")), "?")
        page_lines = (snapshot["output"] + ["draw " + number] + snapshot["draw"]["lines"] +
                      ["end %d" % snapshot["draw"]["result"], "state Lander " + snapshot["draw"]["vessel"].split(" ", 2)[2]])
        if status != 0 or sim_lines[:len(page_lines)] != page_lines:
            diff = "\n".join(difflib.unified_diff(sim_lines, page_lines, "tarvik-sim", "page", lineterm=""))
            failures.append("the page's run differs from tarvik-sim's (exit %d) for the script\n%s\n%s" %
                            (status, "\n".join(script), diff))

        # What the test did is what the page ran, and the module refused
        # the wrong entry exactly as in the simulator.
        inputs = [line for line in snapshot["commands"] if line.startswith("input ")]
        if inputs != ['input "%s"' % WRONG_TARGET, 'input "%s"' % RIGHT_TARGET]:
            failures.append("the page ran the entries %r" % inputs)
        results = [line for line in snapshot["output"] if line.startswith("input ")]
        if results != ['input "%s" -> 0' % title, 'input "%s" -> 1' % title]:
            failures.append("the box titled %r gave %r" % (title, results))
        notes = [line for line in snapshot["commands"] if line.startswith("#")]
        if notes != [UNTYPABLE_NOTE_BYTES]:
            failures.append("the command %r reached the host as %r" % (UNTYPABLE_NOTE, notes))
        pressed = [line for line in snapshot["output"] if re.match(r"button \d+ 1 -> ", line)]
        if pressed != ["button 0 1 -> 1"]:
            failures.append("pressing TGT gave %r" % pressed)

        check_pixels(snapshot, failures)

        # Keys on the page: the mode's keys and shifted letters reach the mode
        # under the host's codes; flight keys and other digits do not.
        driver.execute_script("if (document.activeElement) document.activeElement.blur();")
        ActionChains(driver).send_keys("m").key_down(Keys.SHIFT).send_keys("w").key_up(Keys.SHIFT).send_keys(
            "w9").perform()
        keys = driver.execute_script("return window.tarvikPage.commands.filter((line) => line.startsWith('key '));")
        if keys != ["key 50", "key 17"]:
            failures.append("the keys M, Shift+W, W and 9 ran %r" % keys)
        thrust = wait_for(driver, "const t = document.getElementById('thrust').textContent;"
                                  " return t.includes('m/s\u00b2') && t;", "the thrust line")
        if "gravity 1.6" not in thrust:
            failures.append("the thrust line reads %r" % thrust)

        errors = snapshot["scriptErrors"] + snapshot["hostErrors"]
        errors += [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
        if errors:
            failures.append("the page reported errors:\n" + "\n".join(errors))
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)

    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
