# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# What the web pages' tests share: the pages served on 127.0.0.1, Debian's Chromium started
# headless through Selenium (its console and its requests kept), a phone's or a tablet's screen
# and touch emulated, the canvas read back, the keyboard, the pointer and fingers, hiding the page
# the ways a browser does, and the reference programs that tell what the Linux build draws.
#
# Selenium is the way in because Debian packages it (python3-selenium), its own project keeps
# it, it needs nothing from npm, and Debian's chromium-driver is built from the same source as
# Debian's Chromium, so the two always match.

import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

PYTHON3 = "/usr/bin/python3"
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
CHROMIUM_OPTIONS = [
    "--headless=new",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
]
START_DEADLINE_S = 60  # the server, the browser, a reference program
REFERENCE_DEADLINE_S = 120


def table(cases):
    """Makes a test of each (name, method, arguments) of the table."""

    def add(cls):
        for name, method, args in cases:
            setattr(cls, f"test_{name}", lambda self, m=method, a=args: getattr(self, m)(*a))
        return cls

    return add


def poll(check, deadline_s, pause_s=0.02):
    """check() again and again until it gives something true, or the deadline passes (None)."""
    end = time.monotonic() + deadline_s
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(pause_s)


# --- The pages, served ----------------------------------------------------------------------


class CleanPageCase(unittest.TestCase):
    """A case on a page in the class's browser (`browser`, serving `site`): after it, the
    console must hold no error and no request may have left the page's origin."""

    browser = site = None

    def setUp(self):
        self.browser.collect_logs()
        self.browser.messages, self.browser.requests = [], []

    def tearDown(self):
        self.assertEqual(self.browser.console_errors(), [], "errors in the console")
        self.assertEqual(self.browser.requests_off_origin(), [],
                         "requests that left " + self.site.origin)


class Site:
    """The pages at ARCADE_TRIO_WEB_URL when it is set (scripts/check-web.sh serves them), or
    the folder ARCADE_TRIO_WEB_SITE served here by Python's own server on a free port of
    127.0.0.1."""

    def __init__(self):
        self.server = None
        url = os.environ.get("ARCADE_TRIO_WEB_URL", "")
        if url:
            self.url = url.rstrip("/")
            return
        folder = os.environ.get("ARCADE_TRIO_WEB_SITE", "")
        if not os.path.isfile(os.path.join(folder, "index.html")):
            raise RuntimeError(f"no pages to test: {folder!r} has no index.html")
        self.server = subprocess.Popen(
            [PYTHON3, "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
             folder, "0"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.server.stdout.readline()
        found = re.search(r"port (\d+)", line)
        if not found:
            self.close()
            raise RuntimeError(f"the server did not start: {line!r}")
        self.url = f"http://127.0.0.1:{found.group(1)}"

    @property
    def origin(self):
        parts = urllib.parse.urlsplit(self.url)
        return f"{parts.scheme}://{parts.netloc}"

    def close(self):
        if self.server:
            self.server.kill()
            self.server.wait()
            self.server.stdout.close()
            self.server = None


# --- The browser ------------------------------------------------------------------------------

# The keys the tests press: DOM key, DOM code, Windows key code, and the text it types.
KEYS = {
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37, ""),
    "ArrowRight": ("ArrowRight", "ArrowRight", 39, ""),
    "ArrowUp": ("ArrowUp", "ArrowUp", 38, ""),
    "ArrowDown": ("ArrowDown", "ArrowDown", 40, ""),
    "Space": (" ", "Space", 32, " "),
    "Escape": ("Escape", "Escape", 27, ""),
    "Enter": ("Enter", "Enter", 13, "\r"),
}

# The canvas as 0x00RRGGBB words, and its FNV-1a fingerprint as reference_frame.h takes it: 64
# bits kept as two 32-bit halves (the prime is 2^40 + 0x1b3).
FINGERPRINT_JS = """
window.arcadeFingerprint = function (canvas) {
    const w = canvas.width, h = canvas.height;
    const d = canvas.getContext('2d').getImageData(0, 0, w, h).data;
    let hi = 0xcbf29ce4, lo = 0x84222325;
    for (let i = 0; i < d.length; i += 4) {
        lo = (lo ^ ((d[i] << 16) | (d[i + 1] << 8) | d[i + 2])) >>> 0;
        const low = lo * 0x1b3;
        const carry = Math.floor(low / 4294967296);
        hi = (hi * 0x1b3 + carry + ((lo << 8) >>> 0)) >>> 0;
        lo = low >>> 0;
    }
    return hi.toString(16).padStart(8, '0') + lo.toString(16).padStart(8, '0');
};
"""

# Counts the frames put on any canvas, for the report: the page's own drawing is left as it is.
FRAME_COUNTER_JS = """
(function () {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.arcadeFramesPut = 0;
    CanvasRenderingContext2D.prototype.putImageData = function () {
        window.arcadeFramesPut++;
        return put.apply(this, arguments);
    };
})();
"""


class Picture:
    """Pixels of the canvas, (r, g, b) each, row by row, from a rectangle's top-left corner."""

    def __init__(self, x0, y0, width, height, rgba):
        self.x0, self.y0, self.width, self.height = x0, y0, width, height
        self.rgba = rgba

    def at(self, x, y):
        i = 4 * ((y - self.y0) * self.width + (x - self.x0))
        return self.rgba[i], self.rgba[i + 1], self.rgba[i + 2]

    def inside(self, x, y):
        return self.x0 <= x < self.x0 + self.width and self.y0 <= y < self.y0 + self.height


class Screen:
    """A screen the page is shown on: its viewport in CSS pixels, its device pixel ratio,
    whether it is a touch screen (a phone's or a tablet's, with its browser's mobile viewport and
    a coarse pointer), and the safe areas at its edges (top, right, bottom, left) that a notch or
    rounded corners may cover."""

    def __init__(self, width, height, ratio, touch, insets=(0, 0, 0, 0)):
        self.width, self.height, self.ratio, self.touch = width, height, ratio, touch
        self.insets = insets

    def turned(self):
        """The same screen held the other way round, its safe areas turned with it."""
        top, right, bottom, left = self.insets
        return Screen(self.height, self.width, self.ratio, self.touch, (left, top, right, bottom))


class Browser:
    """Debian's Chromium, headless, with a profile of its own, one tab open on a page; with a
    screen, the screen emulated from before the first page loads."""

    def __init__(self, site, window_w=1280, window_h=1024, frame_counter=False, screen=None):
        self.site = site
        self.profile = tempfile.mkdtemp(prefix="arcade-trio-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for option in CHROMIUM_OPTIONS:
            options.add_argument(option)
        options.add_argument(f"--user-data-dir={self.profile}")
        options.add_argument(f"--window-size={window_w},{window_h}")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        try:
            self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        except Exception:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        self.driver.set_script_timeout(30)
        self.messages = []  # the console's, as the browser logs them
        self.requests = []  # every URL the pages asked for
        scripts = FINGERPRINT_JS + (FRAME_COUNTER_JS if frame_counter else "")
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=scripts)
        if screen:
            self.emulate(screen)

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    # The console and the requests --------------------------------------------------------------

    def collect_logs(self):
        self.messages += self.driver.get_log("browser")
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message.get("method") == "Network.requestWillBeSent":
                self.requests.append(message["params"]["request"]["url"])

    def console_errors(self):
        self.collect_logs()
        return [m["message"] for m in self.messages if m["level"] == "SEVERE"]

    def console_text(self):
        self.collect_logs()
        return [m["message"] for m in self.messages]

    def requests_off_origin(self):
        self.collect_logs()
        origin = self.site.origin + "/"
        return [url for url in self.requests if not url.startswith(origin)]

    # Pages --------------------------------------------------------------------------------------

    def open(self, page):
        self.driver.get(f"{self.site.url}/{page}")

    def resize(self, width, height):
        self.driver.set_window_size(width, height)

    def emulate(self, screen):
        """Shows the page on the screen from now on: a page already open is laid out again, as
        after a rotation; whether a pointer is coarse is read by a page when it loads."""
        portrait = screen.height >= screen.width
        self.cdp("Emulation.setDeviceMetricsOverride", width=screen.width, height=screen.height,
                 deviceScaleFactor=screen.ratio, mobile=screen.touch,
                 screenOrientation={"type": "portraitPrimary" if portrait else
                                    "landscapePrimary", "angle": 0 if portrait else 90})
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=screen.touch,
                 **({"maxTouchPoints": 5} if screen.touch else {}))
        top, right, bottom, left = screen.insets
        self.cdp("Emulation.setSafeAreaInsetsOverride",
                 insets={"top": top, "right": right, "bottom": bottom, "left": left})

    def box(self, selector):
        """Where the first element the CSS selector finds is shown, as a dict of its left, top,
        right, bottom, width and height in CSS pixels, and whether it is displayed at all; None
        when there is no such element."""
        return self.js(
            "const e = document.querySelector(arguments[0]);"
            "if (!e) return null;"
            "const r = e.getBoundingClientRect();"
            "return {left: r.left, top: r.top, right: r.right, bottom: r.bottom,"
            "        width: r.width, height: r.height,"
            "        shown: e.checkVisibility() && getComputedStyle(e).display !== 'none'};",
            selector)

    def touch(self, kind, points):
        """A touch event of the given kind (touchStart, touchMove, touchEnd, touchCancel) with
        the fingers at the page's points (x, y), in CSS pixels."""
        self.cdp("Input.dispatchTouchEvent", type=kind,
                 touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])

    def fingers_slide(self, paths, steps=10, step_s=0.016):
        """Fingers put down together, each slid in steps along its path ((x0, y0), (x1, y1))
        at a frame a step, and lifted: a swipe with one, a pinch with two."""
        self.touch("touchStart", [start for start, _ in paths])
        for step in range(1, steps + 1):
            self.touch("touchMove", [(x0 + (x1 - x0) * step / steps, y0 + (y1 - y0) * step / steps)
                                     for (x0, y0), (x1, y1) in paths])
            time.sleep(step_s)
        self.touch("touchEnd", [])

    def body_text(self):
        return self.js("return document.body.innerText")

    def button(self, label):
        for button in self.driver.find_elements(By.TAG_NAME, "button"):
            if label.lower() in button.text.lower() and button.is_displayed():
                return button
        return None

    # The canvas ----------------------------------------------------------------------------------

    def canvas_size(self):
        """The canvas's own size in pixels, or None before there is one."""
        return self.js("const c = document.querySelector('canvas');"
                       "return c ? [c.width, c.height] : null")

    def canvas_box(self):
        """Where the canvas is shown in the page: left, top, width, height, in CSS pixels."""
        return self.js("const r = document.querySelector('canvas').getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height]")

    def pixels(self, x0=0, y0=0, width=None, height=None):
        size = self.canvas_size()
        if not size:
            return None
        width = size[0] - x0 if width is None else width
        height = size[1] - y0 if height is None else height
        data = self.js(
            "const c = document.querySelector('canvas');"
            "const d = c.getContext('2d').getImageData(arguments[0], arguments[1],"
            "                                          arguments[2], arguments[3]).data;"
            "let s = ''; for (let i = 0; i < d.length; i += 8192)"
            "    s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
            "return btoa(s);", x0, y0, width, height)
        return Picture(x0, y0, width, height, base64.b64decode(data))

    def fingerprint(self):
        return self.js("const c = document.querySelector('canvas');"
                       "return c && c.width ? arcadeFingerprint(c) : null")

    # Input ---------------------------------------------------------------------------------------

    def page_point(self, x, y):
        """The page's point, in CSS pixels, over the middle of the canvas's pixel (x, y)."""
        left, top, width, height = self.canvas_box()
        cw, ch = self.canvas_size()
        return left + (x + 0.5) * width / cw, top + (y + 0.5) * height / ch

    def pointer_to(self, x, y):
        px, py = self.page_point(x, y)
        self.pointer_at = (px, py)
        self.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=px, y=py)

    def left_button(self, down):
        px, py = self.pointer_at
        self.cdp("Input.dispatchMouseEvent", type="mousePressed" if down else "mouseReleased",
                 x=px, y=py, button="left", buttons=1 if down else 0, clickCount=1)

    def key(self, name, down):
        key, code, key_code, text = KEYS[name]
        params = dict(key=key, code=code, windowsVirtualKeyCode=key_code,
                      nativeVirtualKeyCode=key_code)
        if down:
            self.cdp("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown",
                     text=text, **params)
        else:
            self.cdp("Input.dispatchKeyEvent", type="keyUp", **params)

    def tap(self, name, hold_s=0.15):
        self.key(name, True)
        time.sleep(hold_s)
        self.key(name, False)

    # Hiding the page -----------------------------------------------------------------------------

    def hidden(self):
        return self.js("return document.hidden")

    def _window(self):
        return self.cdp("Browser.getWindowForTarget")["windowId"]

    def _window_state(self, state):
        self.cdp("Browser.setWindowBounds", windowId=self._window(),
                 bounds={"windowState": state})

    def away(self, how, away_s):
        """Takes the page out of sight for away_s the way `how` names, and brings it back:
        "tab", another tab in front of it; "minimised", its window minimised; "frozen", its
        window minimised and the page frozen, as a browser freezes a tab long out of sight, then
        its window shown again and the page resumed, which then comes back in sight at once,
        with all the time it was away due at the game's first look."""
        if how == "tab":
            mine = self.driver.current_window_handle
            self.driver.switch_to.new_window("tab")
            time.sleep(away_s)
            self.driver.close()
            self.driver.switch_to.window(mine)
        elif how == "minimised":
            self._window_state("minimized")
            time.sleep(away_s)
            self._window_state("normal")
        elif how == "frozen":
            self._window_state("minimized")
            self.cdp("Page.setWebLifecycleState", state="frozen")
            time.sleep(away_s)
            self._window_state("normal")
            self.cdp("Page.setWebLifecycleState", state="active")
        else:
            raise ValueError(how)


# --- What the Linux build draws ---------------------------------------------------------------


class VirtualDisplay:
    """A private X display (Xvfb) for the reference programs that open a window."""

    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"

    def close(self):
        self.process.kill()
        self.process.wait()


def reference_output(program_variable, args, display=False):
    """What the reference program named in the environment writes, run to its end."""
    program = os.environ[program_variable]
    env = dict(os.environ)
    screen = VirtualDisplay() if display else None
    try:
        if screen:
            env["DISPLAY"] = screen.name
        run = subprocess.run([program] + [str(a) for a in args], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             timeout=REFERENCE_DEADLINE_S, check=False)
    finally:
        if screen:
            screen.close()
    if run.returncode != 0:
        raise RuntimeError(f"{program} failed: {run.stderr.decode(errors='replace')}")
    return run.stdout


def frames_in(output, width, height):
    """The frames (0x00RRGGBB words, native order) of a reference program's output, as
    Pictures."""
    size = width * height * 4
    frames = []
    for at in range(0, len(output) - size + 1, size):
        words = memoryview(output[at:at + size]).cast("I")
        rgba = bytearray(size)
        rgba[0::4] = bytes((w >> 16) & 0xff for w in words)
        rgba[1::4] = bytes((w >> 8) & 0xff for w in words)
        rgba[2::4] = bytes(w & 0xff for w in words)
        frames.append(Picture(0, 0, width, height, rgba))
    return frames


def fingerprints_in(output):
    """The fingerprints of a reference program's output, as the page's hexadecimal strings."""
    return [f"{v:016x}" for v in memoryview(output).cast("Q")]


# --- A tick rate, from frames seen at known ticks --------------------------------------------


def least_squares(points):
    """t = intercept + slope * tick over (tick, t) points: (slope, intercept, rms)."""
    n = len(points)
    mx = sum(k for k, _ in points) / n
    my = sum(t for _, t in points) / n
    sxx = sum((k - mx) ** 2 for k, _ in points)
    sxy = sum((k - mx) * (t - my) for k, t in points)
    slope = sxy / sxx
    intercept = my - slope * mx
    rms = (sum((t - intercept - slope * k) ** 2 for k, t in points) / n) ** 0.5
    return slope, intercept, rms


def robust_fit(points, floor_s=0.002, spread=4.0):
    """Least squares, then again without the points much further from the line than the
    median distance says is usual, until none is dropped (as tests/rate does)."""
    kept = list(points)
    fit = least_squares(kept)
    for _ in range(10):
        slope, intercept, _ = fit
        distances = sorted(abs(t - intercept - slope * k) for k, t in kept)
        limit = max(floor_s, spread * 1.4826 * distances[len(distances) // 2])
        closer = [(k, t) for k, t in kept if abs(t - intercept - slope * k) <= limit]
        if len(closer) == len(kept) or len(closer) < 3:
            break
        kept = closer
        fit = least_squares(kept)
    return fit, len(kept)


def number_ticks(groups, nominal_period_s):
    """Puts groups of (local tick, t) sightings, each numbered from its own unknown start, on
    one grid of ticks: each group at the whole offset that the fit of those before predicts."""
    out = []
    for group in groups:
        if not group:
            continue
        offset = 0
        if out:
            slope, intercept = nominal_period_s, None
            ticks = [k for k, _ in out]
            if len(out) >= 3 and max(ticks) - min(ticks) >= 30:
                (slope, intercept, _), _ = robust_fit(out)
            if intercept is None:
                intercept = sum(t - slope * k for k, t in out) / len(out)
            guesses = sorted((t - intercept) / slope - k for k, t in group)
            offset = round(guesses[len(guesses) // 2])
        out += [(k + offset, t) for k, t in group]
    return out


# --- Touch and gamepads -------------------------------------------------------------------------


def emulate_touch_screen(browser, width, height, scale=1):
    """Makes the tab a touch screen of width x height CSS pixels (a phone's or a tablet's, with
    five touch points): set before the page loads, it holds for every page opened after."""
    browser.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                deviceScaleFactor=scale, mobile=True)
    browser.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)


class Fingers:
    """Fingers on the page's touch screen, at page points in CSS pixels. Each event is sent as a
    touch screen sends it, with every finger still down."""

    def __init__(self, browser):
        self.browser = browser
        self.down = {}  # finger: (x, y)

    def _send(self, kind):
        points = [{"x": x, "y": y, "id": finger} for finger, (x, y) in self.down.items()]
        self.browser.cdp("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def put(self, finger, x, y):
        self.down[finger] = (x, y)
        self._send("touchStart")

    def move(self, finger, x, y, steps=1):
        x0, y0 = self.down[finger]
        for step in range(1, steps + 1):
            self.down[finger] = (x0 + (x - x0) * step / steps, y0 + (y - y0) * step / steps)
            self._send("touchMove")

    def lift(self, finger):
        del self.down[finger]
        self._send("touchEnd")

    def tap(self, x, y, hold_s=0.05):
        finger = max(self.down, default=0) + 1
        self.put(finger, x, y)
        time.sleep(hold_s)
        self.lift(finger)

    def cancel(self):
        self.down.clear()
        self._send("touchCancel")


# A gamepad of the standard mapping for the tests, in place of the browser's: no protocol drives
# a real one. navigator.getGamepads() lists the pads plugged in; the test presses their buttons,
# moves their sticks and unplugs them (with the browser's event, or by their leaving the list
# alone, as some browsers do).
TEST_PADS_JS = """
(function () {
    const pads = [null, null, null, null];
    Object.defineProperty(navigator, 'getGamepads', {value: () => pads.slice()});
    window.arcadeTestPad = {
        plug(index) {
            pads[index] = {id: 'Test pad (STANDARD GAMEPAD)', index, connected: true,
                           mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
                           buttons: Array.from({length: 17},
                                               () => ({pressed: false, touched: false, value: 0}))};
        },
        button(index, button, down) {
            pads[index].buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
        },
        stick(index, x, y) {
            pads[index].axes = [x, y, 0, 0];
        },
        unplug(index, withEvent) {
            const pad = pads[index];
            pads[index] = null;
            pad.connected = false;
            if (withEvent) {
                const event = new Event('gamepaddisconnected');
                event.gamepad = pad;
                window.dispatchEvent(event);
            }
        },
    };
})();
"""


def use_test_pads(browser):
    """Puts the test's gamepads in place of the browser's in every page opened after."""
    browser.cdp("Page.addScriptToEvaluateOnNewDocument", source=TEST_PADS_JS)
