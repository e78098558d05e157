# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The web pages in Chromium: for each game a table of cases (the page loads cleanly with its
# title; its first frame is the Linux build's; keys and the pointer reach the game, at the
# canvas's own size and at twice it; a page out of sight keeps the game's time still; Escape ends
# the game and Play again starts another; no request leaves the page's origin), its tick rate
# measured from its frames apart, and the index page.
# Run: python3 -m unittest web_tests.Orbitshot (see CMakeLists.txt for the environment).

import json
import math
import time
import unittest

from web_harness import (Browser, Site, fingerprints_in, frames_in, number_ticks, poll,
                         reference_output, robust_fit)

PAGE_DEADLINE_S = 30  # the page, its program compiled, the first frame, on a loaded machine
SEEN_DEADLINE_S = 5  # for the game to show what a key or the pointer changed
AWAY_S = 5  # the time a page is kept out of sight
RATE_WATCH_S = 20
RATE_TOLERANCE = 0.005
ENDED = "The game has ended."


class GameCase(unittest.TestCase):
    """A browser for the class, the game's page opened afresh for each case; after each, the
    console must hold no error and no request may have left the page's origin."""

    page = name = None
    width = height = 0
    frame_counter = False

    @classmethod
    def setUpClass(cls):
        cls.site = Site()
        try:
            cls.browser = Browser(cls.site, *cls.window_for(1), frame_counter=cls.frame_counter)
        except Exception:
            cls.site.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.site.close()

    @classmethod
    def window_for(cls, scale):
        """A window in which the page shows the canvas at `scale` times the game's size: room
        for it and for the help beside it, and too little for one more multiple."""
        return (scale * cls.width + int(0.9 * cls.width), scale * cls.height + cls.height // 2)

    def setUp(self):
        self.browser.collect_logs()
        self.browser.messages, self.browser.requests = [], []

    def tearDown(self):
        self.assertEqual(self.browser.console_errors(), [], "errors in the console")
        self.assertEqual(self.browser.requests_off_origin(), [],
                         "requests that left " + self.site.origin)

    # Steps ------------------------------------------------------------------------------------

    def start(self, scale=1):
        b = self.browser
        b.resize(*self.window_for(scale))
        b.open(self.page)
        self.wait_for_canvas(scale)

    def wait_for_canvas(self, scale=1):
        b = self.browser
        shown = poll(lambda: b.js("const c = document.querySelector('canvas');"
                                  "return c && !c.hidden && c.width > 0") and
                     b.canvas_size() == [self.width, self.height], PAGE_DEADLINE_S)
        self.assertTrue(shown, f"no {self.width}x{self.height} canvas shown: {b.body_text()!r}"
                        f" {b.console_text()}")
        box = b.canvas_box()
        self.assertEqual((round(box[2]), round(box[3])),
                         (scale * self.width, scale * self.height),
                         f"the canvas is not shown at {scale}x")

    def press_until(self, key, seen, deadline_s=SEEN_DEADLINE_S):
        """Holds the key until seen() gives something true (which it returns) or the deadline."""
        self.browser.key(key, True)
        try:
            return poll(seen, deadline_s)
        finally:
            self.browser.key(key, False)

    def wait_time_at_least(self, ticks):
        return poll(lambda: (self.game_time() or -1) >= ticks, PAGE_DEADLINE_S)

    # The cases every game has -----------------------------------------------------------------

    def loads_cleanly_with_its_title(self):
        self.start()
        self.prepare_time()
        self.assertEqual(self.browser.driver.title, self.name)
        self.assertTrue(poll(lambda: self.game_time() is not None, PAGE_DEADLINE_S),
                        "the game showed no frame")
        self.assertEqual(self.browser.console_errors(), [])

    def time_stands_still_out_of_sight(self, how):
        """The game's time, read off its frames, moves on by no more than the time the page was
        in sight (and a little for the reading), however long it was out of sight."""
        b = self.browser
        self.start()
        self.prepare_time()
        b.js("window.arcadeHidden_ms = 0; let since = null;"
             "document.addEventListener('visibilitychange', () => {"
             "    if (document.hidden) since = performance.now();"
             "    else if (since !== null) {"
             "        arcadeHidden_ms += performance.now() - since; since = null; } });")
        before = poll(self.game_time, PAGE_DEADLINE_S)
        before_s = time.monotonic()
        self.assertIsNotNone(before, "the game's time could not be read")
        b.away(how, AWAY_S)
        self.assertFalse(b.hidden(), "the page did not come back in sight")
        after = poll(self.game_time, SEEN_DEADLINE_S)
        after_s = time.monotonic()
        self.assertIsNotNone(after, "the game's time could not be read after the page came back")
        hidden_s = b.js("return arcadeHidden_ms") / 1000
        self.assertGreaterEqual(hidden_s, AWAY_S - 0.5, "the page was not out of sight")
        in_sight = (after_s - before_s - hidden_s) * self.ticks_per_s
        self.assertLessEqual(after - before, in_sight + self.ticks_within_a_second,
                             f"the game's time went from tick {before} to {after} while the page "
                             f"was out of sight for {hidden_s:.1f} s of {after_s - before_s:.1f}")
        self.assertTrue(poll(lambda: (self.game_time() or -1) > after, SEEN_DEADLINE_S),
                        "the game did not go on once the page came back")

    def escape_ends_then_play_again(self, how):
        b = self.browser
        self.start()
        self.prepare_time()
        self.assertTrue(self.wait_time_at_least(self.ticks_played),
                        "the game's time did not run")
        self.assertTrue(self.press_until("Escape", lambda: ENDED in b.body_text()),
                        f"the page did not say the game had ended: {b.body_text()!r}")
        if how == "button":
            button = b.button("Play again")
            self.assertIsNotNone(button, "no Play again button")
            button.click()
        else:
            # Enter plays again wherever the focus is, not only on the focused button.
            b.js("document.activeElement.blur()")
            b.tap("Enter")
        self.wait_for_canvas()
        self.prepare_time()
        fresh = poll(lambda: (t := self.game_time()) is not None and t < self.ticks_fresh,
                     PAGE_DEADLINE_S)
        self.assertTrue(fresh, "Play again did not start a new game")
        self.assertNotIn(ENDED, b.body_text())

    def no_request_leaves_the_origin(self):
        b = self.browser
        self.start()
        self.prepare_time()
        self.assertTrue(poll(lambda: self.game_time() is not None, PAGE_DEADLINE_S))
        self.assertTrue(self.press_until("Escape", lambda: ENDED in b.body_text()))
        b.tap("Enter")
        self.wait_for_canvas()
        self.prepare_time()
        self.assertTrue(poll(lambda: self.game_time() is not None, PAGE_DEADLINE_S))
        self.assertEqual(b.requests_off_origin(), [])
        asked = [url.rsplit("/", 1)[-1] for url in b.requests]
        for file in (self.page, f"{self.page.split('.')[0]}.wasm"):
            self.assertIn(file, asked, "the page's requests were not seen")

    # What each game fills in: prepare_time() (the pointer where the time is read), game_time()
    # (its tick as its frame shows it, or None), ticks_per_s, ticks_within_a_second (the slack
    # of a reading), ticks_played (before Escape) and ticks_fresh (what a new game shows less
    # than, a second or two after it starts).

    def prepare_time(self):
        pass


def table(cases):
    """Makes a test of each (name, method, arguments) of the table."""

    def add(cls):
        for name, method, args in cases:
            setattr(cls, f"test_{name}", lambda self, m=method, a=args: getattr(self, m)(*a))
        return cls

    return add


COMMON_CASES = [
    ("loads_cleanly_with_its_title", "loads_cleanly_with_its_title", ()),
    ("first_frame_is_the_linux_builds", "first_frame_is_the_linux_builds", ()),
    ("keys_and_pointer_reach_the_game", "keys_and_pointer_reach_the_game", (1,)),
    ("keys_and_pointer_reach_the_game_at_twice_the_size", "keys_and_pointer_reach_the_game",
     (2,)),
    ("time_stands_still_behind_another_tab", "time_stands_still_out_of_sight", ("tab",)),
    ("time_stands_still_while_minimised", "time_stands_still_out_of_sight", ("minimised",)),
    ("time_stands_still_while_frozen", "time_stands_still_out_of_sight", ("frozen",)),
    ("escape_ends_then_the_button_plays_again", "escape_ends_then_play_again", ("button",)),
    ("escape_ends_then_enter_plays_again", "escape_ends_then_play_again", ("enter",)),
    ("no_request_leaves_the_origin", "no_request_leaves_the_origin", ()),
]


def pixels_differing(picture, reference, x0, y0, x1, y1):
    """Pixels of the rectangle that differ from the reference, where it is not kNotDrawn."""
    differing = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            want = reference.at(x, y)
            if want != (1, 2, 3):
                differing += picture.at(x, y) != want
    return differing


def is_red(c):
    return c[0] > 200 and c[1] < 60 and c[2] < 60


def is_white(c):
    return c[0] > 200 and c[1] > 200 and c[2] > 200


def is_green(c):
    return c[0] < 60 and c[1] > 200 and c[2] < 60


# --- orbitshot ----------------------------------------------------------------------------------


class OrbitshotGame(GameCase):
    page, name, width, height = "orbitshot.html", "Orbitshot", 800, 600
    ticks_per_s = 100
    ticks_within_a_second = 200  # the countdown is read in whole seconds
    ticks_played, ticks_fresh = 401, 201  # the line shows 56, and then 58 or more
    line_box = (6, 6, 64, 8)
    gun_box = (384, 284, 416, 316)
    aim = (600, 450)  # where the pointer is while the time is read: off the line and the gun

    @classmethod
    def setUpClass(cls):
        # The first tick showing each whole second, and the line's pixels then.
        cls.countdown = {}
        for row in reference_output("ORBITSHOT_COUNTDOWN", [], True).decode().splitlines():
            n, tick, *pixels = row.split()
            cls.countdown[" ".join(pixels)] = (int(n), int(tick))
        cls.guns = {}
        super().setUpClass()

    def line(self):
        x, y, w, h = self.line_box
        picture = self.browser.pixels(x, y, w, h)
        return picture and " ".join(
            "%02x%02x%02x" % picture.at(x + i, y + j) for j in range(h) for i in range(w))

    def shown_second(self):
        return self.countdown.get(self.line(), (None, None))[0]

    def game_time(self):
        return self.countdown.get(self.line(), (None, None))[1]

    def prepare_time(self):
        self.browser.pointer_to(*self.aim)

    def gun_reference(self, x, y):
        if (x, y) not in self.guns:
            frames = frames_in(reference_output("ORBITSHOT_REFERENCE", [x, y, 59.5], True),
                               self.width, self.height)
            self.assertEqual(len(frames), 2, "the reference failed")
            self.guns[(x, y)] = frames[1]
        return self.guns[(x, y)]

    def gun_aimed_at(self, x, y):
        reference = self.gun_reference(x, y)
        x0, y0, x1, y1 = self.gun_box

        def same():
            picture = self.browser.pixels(x0, y0, x1 - x0, y1 - y0)
            return picture and pixels_differing(picture, reference, x0, y0, x1, y1) == 0

        return poll(same, SEEN_DEADLINE_S)

    def first_frame_is_the_linux_builds(self):
        """The countdown's line in its first second, and the gun aimed at the pointer."""
        self.start()
        self.prepare_time()
        self.assertTrue(poll(lambda: self.shown_second() == 59, PAGE_DEADLINE_S),
                        "the line never showed the Linux build's \"Time: 59\"")
        self.assertTrue(self.gun_aimed_at(*self.aim), "the gun differs from the Linux build's")

    def keys_and_pointer_reach_the_game(self, scale):
        """The gun turns to each spot the pointer moves to; the left button held charges the
        shot (the red bar above the gun), and released fires it (the bar goes)."""
        b = self.browser
        self.start(scale)
        for spot in [(600, 450), (120, 100), (700, 80)]:
            b.pointer_to(*spot)
            self.assertTrue(self.gun_aimed_at(*spot), f"the gun did not turn to {spot}")
        bar_row = self.gun_box[1] - 4  # 20 pixels above the gun's centre

        def bar():
            picture = b.pixels(300, bar_row, 200, 1)
            return sum(is_red(picture.at(x, bar_row)) for x in range(300, 500))

        self.assertFalse(bar(), "a charge bar before the button was pressed")
        b.left_button(True)
        charged = poll(lambda: bar() >= 5, SEEN_DEADLINE_S)
        b.left_button(False)
        self.assertTrue(charged, "the left button did not charge the shot")
        self.assertTrue(poll(lambda: bar() == 0, SEEN_DEADLINE_S),
                        "releasing the button did not fire the shot")


@table(COMMON_CASES)
class Orbitshot(OrbitshotGame):
    pass


# --- wellfight ----------------------------------------------------------------------------------


# Keeps, for each of the first frames put on the canvas from the page's start (as many as the
# count filled in), the canvas's fingerprint and the colour of its pixel (x, y).
FIRST_FRAMES_JS = """
(function () {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.arcadeFirstFrames = [];
    CanvasRenderingContext2D.prototype.putImageData = function () {
        const result = put.apply(this, arguments);
        if (arcadeFirstFrames.length < %(count)d) {
            const d = this.getImageData(%(x)d, %(y)d, 1, 1).data;
            arcadeFirstFrames.push([arcadeFingerprint(this.canvas), [d[0], d[1], d[2]]]);
        }
        return result;
    };
})();
"""


STREAM_SHOTS = 3  # the fewest shots whose way is told
STREAM_TURN_DEG = 30  # how far an arrow key held turns the stream of shots


def fnv1a_of_black(pixels):
    """The fingerprint of a frame of that many black pixels, as the page writes it."""
    offset, prime, words = 14695981039346656037, 1099511628211, 1 << 64
    return "%016x" % (offset * pow(prime, pixels, words) % words)


class WellfightGame(GameCase):
    page, name, width, height = "wellfight.html", "Wellfight", 800, 600
    ticks_per_s = ticks_within_a_second = 31
    ticks_played, ticks_fresh = 120, 60
    reference_ticks = 600  # the game's first 20 s
    centre = (400, 300)  # where the player's ship is drawn
    aim = centre  # the pointer, where the reference frames have it: where the game starts it
    first_frames = 20  # the frames put on the canvas from the page's start that are kept

    @classmethod
    def setUpClass(cls):
        output = reference_output(
            "WELLFIGHT_REFERENCE", ["glibc", cls.reference_ticks, *cls.aim], True)
        cls.tick_of = {}
        for tick, print_ in enumerate(fingerprints_in(output), start=1):
            cls.tick_of.setdefault(print_, tick)
        super().setUpClass()

    def prepare_time(self):
        self.browser.pointer_to(*self.aim)

    def game_time(self):
        return self.tick_of.get(self.browser.fingerprint())

    def frames_from_the_start(self):
        """The page opened with the pointer off the canvas, so that the game's pointer stays
        where the game library starts it, at the aim: the fingerprint of the canvas and the
        colour of its middle pixel after each of the first frames put on it."""
        b = self.browser
        b.resize(*self.window_for(1))
        b.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=0, y=0)
        recorder = b.cdp("Page.addScriptToEvaluateOnNewDocument", source=FIRST_FRAMES_JS % {
            "count": self.first_frames, "x": self.centre[0], "y": self.centre[1]})
        try:
            b.open(self.page)
            self.wait_for_canvas()
            left, top, width, height = b.canvas_box()
            self.assertFalse(left <= 0 < left + width and top <= 0 < top + height,
                             "the pointer is over the canvas")
            kept = poll(lambda: len(b.js("return arcadeFirstFrames")) == self.first_frames,
                        PAGE_DEADLINE_S)
            self.assertTrue(kept, "the page put too few frames on the canvas")
            return [(print_, tuple(middle)) for print_, middle in b.js(
                "return arcadeFirstFrames")]
        finally:
            b.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=recorder["identifier"])

    def first_frame_is_the_linux_builds(self):
        """The first frame the page puts on the canvas (after a blank one or two) shows the
        player's ship in the middle, outside every well's deadly reach, where it can be steered
        away from the well that pulls it in within half a second; and it and the frames after it
        are each whole the Linux build's, from its first tick on, in order: the world that the
        Linux C library's unseeded rand() builds."""
        frames = self.frames_from_the_start()
        blank = fnv1a_of_black(self.width * self.height)
        shown = [(print_, middle) for print_, middle in frames if print_ != blank]
        self.assertTrue(shown, "only blank frames")
        self.assertTrue(is_red(shown[0][1]),
                        f"the first frame has no ship in the middle, but {shown[0][1]}")
        ticks = [self.tick_of.get(print_) for print_, _ in shown]
        self.assertNotIn(None, ticks, "frames that are none of the Linux build's first "
                         f"{self.reference_ticks} ticks: {ticks}")
        self.assertEqual(ticks[0], 1, "the first frame is not the Linux build's first")
        self.assertEqual(ticks, sorted(ticks), "the Linux build's frames out of their order")

    def ring_at(self, x, y):
        picture = self.browser.pixels(x - 6, y - 6, 13, 13)
        return all(is_red(picture.at(x + dx, y + dy))
                   for dx, dy in [(5, 0), (-5, 0), (0, 5), (0, -5)])

    def shots(self):
        """The green pixels within 100 pixels of the middle (and 4 off it), from the middle."""
        cx, cy = self.centre
        picture = self.browser.pixels(cx - 100, cy - 100, 201, 201)
        return [(px - cx, py - cy) for py in range(cy - 100, cy + 101)
                for px in range(cx - 100, cx + 101)
                if is_green(picture.at(px, py)) and 4 <= math.hypot(px - cx, py - cy) <= 100]

    def shots_towards(self, x, y):
        """The shots within 10 degrees of the way from the middle to (x, y)."""
        cx, cy = self.centre
        aim = math.atan2(y - cy, x - cx)
        return sum(abs(math.remainder(math.atan2(dy, dx) - aim, 2 * math.pi)) <=
                   math.radians(10) for dx, dy in self.shots())

    def stream_direction(self):
        """The way, in radians, from the middle to the middle of the shots around it; None when
        there are too few of them to tell."""
        shots = self.shots()
        if len(shots) < STREAM_SHOTS:
            return None
        return math.atan2(sum(dy for _, dy in shots), sum(dx for dx, _ in shots))

    def keys_and_pointer_reach_the_game(self, scale):
        """The ring follows the pointer; Space, held, fires a stream of shots from the middle
        towards it; Right and Left, held, speed the player's ship up sideways, which the shots
        take on: the stream turns to that side. (Left alone, the player's ship has fallen into a
        well within half a second and is not drawn, still moving as it fell: its speed shows in
        its shots alone.)"""
        b = self.browser
        self.start(scale)
        for spot in [(150, 450), (650, 120), (80, 560)]:
            b.pointer_to(*spot)
            self.assertTrue(poll(lambda: self.ring_at(*spot), SEEN_DEADLINE_S),
                            f"no ring at {spot}")
        cx, cy = self.centre
        up = (cx, cy - 200)
        b.pointer_to(*up)
        self.assertTrue(poll(lambda: self.ring_at(*up), SEEN_DEADLINE_S))
        self.assertLess(self.shots_towards(*up), 8, "a stream of shots before Space")
        b.key("Space", True)
        try:
            self.assertTrue(poll(lambda: self.shots_towards(*up) >= 8, SEEN_DEADLINE_S),
                            "Space did not fire towards the ring")
            # The canvas's y grows downwards: a turn to the right is a growing angle.
            for key, side in [("ArrowRight", 1), ("ArrowLeft", -1)]:
                before = poll(self.stream_direction, SEEN_DEADLINE_S)
                self.assertIsNotNone(before, f"no stream of shots before {key}")

                def turned(before=before, side=side):
                    now = self.stream_direction()
                    return now is not None and side * math.degrees(
                        math.remainder(now - before, 2 * math.pi)) >= STREAM_TURN_DEG

                self.assertTrue(self.press_until(key, turned),
                                f"{key} did not turn the stream of shots to its side")
        finally:
            b.key("Space", False)


@table(COMMON_CASES)
class Wellfight(WellfightGame):
    pass


# --- lander -------------------------------------------------------------------------------------


class LanderGame(GameCase):
    page, name, width, height = "lander.html", "Lander", 640, 480
    ticks_per_s = ticks_within_a_second = 30
    ticks_played, ticks_fresh = 45, 30  # the craft falls for 55 ticks
    # The craft starts at x = 320 and drifts by at most 2 pixels a tick: this box holds its fall.
    fall_box = (180, 0, 280, 456)
    floor_y, left_wall_x, right_wall_x = 460, 20, 620
    band = 2  # each side of a line

    @classmethod
    def setUpClass(cls):
        lines = reference_output("LANDER_FALL", []).decode().split("\n")
        cls.radius = int(lines[0])
        rows = {}
        for line in lines[1:]:
            if line:
                tick, row = map(int, line.split())
                rows.setdefault(row, []).append(tick)
        # Rows that a single tick shows: the first ticks all show the start's row.
        cls.tick_of_row = {row: ticks[0] for row, ticks in rows.items() if len(ticks) == 1}
        cls.tick_of_row[min(rows)] = 0
        super().setUpClass()

    def craft(self):
        """The craft in the fall box: (top row, left, right) of its white pixels, None when the
        box holds none; and whether the outcome message's red shows."""
        x0, y0, w, h = self.fall_box
        found = self.browser.js(
            "const c = document.querySelector('canvas');"
            "const d = c.getContext('2d').getImageData(arguments[0], arguments[1],"
            "                                          arguments[2], arguments[3]).data;"
            "const w = arguments[2], h = arguments[3];"
            "let top = -1, bottom = -1, left = w, right = -1, red = 0;"
            "for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) {"
            "  const i = 4 * (y * w + x);"
            "  if (d[i] > 200 && d[i + 1] > 200 && d[i + 2] > 200) {"
            "    if (top < 0) top = y; bottom = y;"
            "    left = Math.min(left, x); right = Math.max(right, x); }"
            "  else if (d[i] > 200 && d[i + 1] < 60 && d[i + 2] < 60) red++; }"
            "return [top, bottom, left, right, red];", x0, y0, w, h)
        return found

    def outcome_shown(self):
        return self.craft()[4] >= 50

    def game_time(self):
        top, _, _, _, red = self.craft()
        if top < 0 or red:
            return None
        return self.tick_of_row.get(top + self.radius)

    def first_frame_is_the_linux_builds(self):
        """The floor, the walls and the instruction's start, and a little to each side of the
        lines, are the Linux build's."""
        reference = frames_in(reference_output("LANDER_REFERENCE", [], True), self.width,
                              self.height)
        self.assertEqual(len(reference), 1, "the reference failed")
        reference = reference[0]
        self.start()
        b, w, h = self.browser, self.width, self.height
        regions = [(0, self.floor_y - self.band, w, self.floor_y + self.band + 1),
                   (self.left_wall_x - self.band, 0, self.left_wall_x + self.band + 1, h),
                   (self.right_wall_x - self.band, 0, self.right_wall_x + self.band + 1, h),
                   (20, 20, 290, 28)]  # the instruction, left of where the craft can be

        def differing():
            picture = b.pixels()
            return sum(pixels_differing(picture, reference, *r) for r in regions)

        self.assertTrue(poll(lambda: differing() == 0, PAGE_DEADLINE_S),
                        f"{differing()} pixels of the lines and the instruction differ from the "
                        "Linux build's")

    def heading(self):
        """The craft's heading, from its nose: the white pixels within 6 pixels of the middle
        of its hull; with its middle and the time it was seen. None once it is gone."""
        x0, y0, _, _ = self.fall_box
        top, bottom, left, right, red = self.craft()
        if top < 0 or red:
            return None
        seen_at = time.monotonic()
        cx, cy = (left + right) / 2, (top + bottom) / 2
        picture = self.browser.pixels(x0 + left, y0 + top, right - left + 1, bottom - top + 1)
        nx = ny = 0
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                if is_white(picture.at(x0 + x, y0 + y)) and math.hypot(x - cx, y - cy) <= 6:
                    nx, ny = nx + x - cx, ny + y - cy
        return math.atan2(ny, nx), cx, cy, seen_at

    def turn_and_fire(self):
        """In one attempt: Right, held, turns the craft clockwise by half a radian; then Up,
        held, pushes it along its nose (the change of its speed over three sightings, less
        gravity, along the nose, is at least half the engine's). False when the attempt ends
        first."""
        b = self.browser
        first = poll(self.heading, SEEN_DEADLINE_S)
        if not first:
            return False, "no craft"

        def turned():
            now = self.heading()
            return now and math.remainder(now[0] - first[0], 2 * math.pi) >= 0.5

        if not self.press_until("ArrowRight", turned):
            return False, "Right did not turn the craft clockwise"
        b.key("ArrowUp", True)
        seen = []
        try:
            time.sleep(0.1)
            for _ in range(3):
                sighting = self.heading()
                if not sighting:
                    return False, "the attempt ended"
                seen.append(sighting)
                time.sleep(0.3)
        finally:
            b.key("ArrowUp", False)
        (h, ax, ay, at), (_, bx, by, bt), (_, cx, cy, ct) = seen
        vab = ((bx - ax) / (bt - at), (by - ay) / (bt - at))
        vbc = ((cx - bx) / (ct - bt), (cy - by) / (ct - bt))
        accel = [2 * (vbc[i] - vab[i]) / (ct - at) for i in (0, 1)]
        thrust, gravity = 0.4 * 30 * 30, 0.3 * 30 * 30  # px/s², from px/tick² at 30 ticks/s
        push = accel[0] * math.cos(h) + (accel[1] - gravity) * math.sin(h)
        return push >= 0.5 * thrust, f"Up pushed {push:.0f} px/s² along the nose, not {thrust}"

    def keys_and_pointer_reach_the_game(self, scale):
        """Right turns the craft and Up fires its engine; an attempt that ends too soon is
        followed by another (any key, after the message)."""
        self.start(scale)
        why = ""
        for attempt in range(4):
            if attempt:
                self.assertTrue(poll(self.outcome_shown, PAGE_DEADLINE_S))
                time.sleep(0.6)  # the message ignores keys for 0.4 s
                self.browser.tap("Enter")
            done, why = self.turn_and_fire()
            if done:
                return
            if "did not" in why:
                break
        self.fail(why)


    def fall_ends_in_the_red_message(self):
        """Left alone, the craft falls onto the floor too fast, and the outcome's message shows
        in red across the middle of the window."""
        self.start()
        self.assertTrue(poll(self.outcome_shown, PAGE_DEADLINE_S),
                        "no red message after the craft's fall")


@table(COMMON_CASES + [("fall_ends_in_the_red_message", "fall_ends_in_the_red_message", ())])
class Lander(LanderGame):
    pass


# --- Tick rates ---------------------------------------------------------------------------------

# Watches the canvas from within the page, every few milliseconds, and keeps the moments at
# which what `probe` reads of it changes, with what it read.
WATCH_JS = """
const probe = new Function('canvas', arguments[0]);
window.arcadeSeen = [];
let last = null;
window.arcadeWatch = setInterval(() => {
    const canvas = document.querySelector('canvas');
    const now = performance.now();
    const value = JSON.stringify(probe(canvas));
    if (value !== last) { window.arcadeSeen.push([now / 1000, value]); last = value; }
}, 2);
"""


class RateCase:
    frame_counter = True

    def watch(self, probe, seconds, during=None):
        b = self.browser
        b.js(WATCH_JS, probe)
        frames0 = b.js("return window.arcadeFramesPut")
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if during:
                during()
            time.sleep(0.05)
        frames = b.js("return window.arcadeFramesPut") - frames0
        seen = b.js("clearInterval(window.arcadeWatch); return window.arcadeSeen")
        self.frames_per_s = frames / seconds
        return [(t, json.loads(v)) for t, v in seen]

    def check_rate(self, points, nominal_per_s):
        (slope, _, rms), kept = robust_fit(points)
        rate = 1 / slope
        deviation = (rate - nominal_per_s) / nominal_per_s
        print(f"\n{self.name}: {rate:.3f} ticks/s against {nominal_per_s:.3f} "
              f"({100 * deviation:+.3f} %), {kept} of {len(points)} sightings over "
              f"{RATE_WATCH_S} s, rms {1000 * rms:.1f} ms; {self.frames_per_s:.1f} frames/s "
              "put on the canvas", flush=True)
        self.assertLess(abs(deviation), RATE_TOLERANCE,
                        f"{rate:.3f} ticks/s is not within 0.5 % of {nominal_per_s:.3f}")


class OrbitshotRate(RateCase, OrbitshotGame):
    def test_tick_rate_is_the_desktops(self):
        """100 ticks a second: each change of the countdown's line falls on a known tick."""
        self.start()
        self.prepare_time()
        x, y, w, h = self.line_box
        probe = (f"const d = canvas.getContext('2d').getImageData({x}, {y}, {w}, {h}).data;"
                 "const out = [];"
                 "for (let i = 0; i < d.length; i += 4)"
                 "  out.push(((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]).toString(16)"
                 "           .padStart(6, '0'));"
                 "return out.join(' ');")
        seen = self.watch(probe, RATE_WATCH_S)
        points, previous = [], None
        for t, line in seen:
            n, tick = self.countdown.get(line, (None, None))
            # The first second seen may have begun before the watch: it only starts the count.
            if n is not None and previous is not None and n < previous:
                points.append((tick, t))
            if n is not None:
                previous = n
        self.assertGreaterEqual(len(points), RATE_WATCH_S - 2, "too few seconds seen")
        self.check_rate(points, 100)


class WellfightRate(RateCase, WellfightGame):
    reference_ticks = 900  # 30 s: the page's start and the watch

    def test_tick_rate_is_the_desktops(self):
        """A tick every 33 ms: each frame, the pointer still, is one tick's of the reference."""
        self.start()
        self.prepare_time()
        self.assertTrue(poll(self.game_time, PAGE_DEADLINE_S), "no frame of the reference")
        seen = self.watch("return arcadeFingerprint(canvas);", RATE_WATCH_S)
        points = [(self.tick_of[p], t) for t, p in seen if p in self.tick_of]
        self.assertGreaterEqual(len(points), RATE_WATCH_S * 20, "too few ticks seen")
        self.check_rate(points, 1000 / 33)


class LanderRate(RateCase, LanderGame):
    def test_tick_rate_is_the_desktops(self):
        """30 ticks a second: the craft's free fall, attempt after attempt, names each tick."""
        self.start()
        x0, y0, w, h = self.fall_box
        probe = (f"const d = canvas.getContext('2d').getImageData({x0}, {y0}, {w}, {h}).data;"
                 "let top = -1, red = 0;"
                 f"for (let y = 0; y < {h}; y++) for (let x = 0; x < {w}; x++) {{"
                 f"  const i = 4 * (y * {w} + x);"
                 "  if (top < 0 && d[i] > 200 && d[i + 1] > 200 && d[i + 2] > 200) top = y;"
                 "  else if (d[i] > 200 && d[i + 1] < 60 && d[i + 2] < 60) red++; }"
                 "return [top, red >= 50];")
        state = {"message_since": None}

        def answer_messages():
            # A message up for 0.6 s (it ignores keys for 0.4 s) is answered with a key.
            if self.outcome_shown():
                since = state["message_since"] or time.monotonic()
                state["message_since"] = since
                if time.monotonic() - since > 0.6:
                    self.browser.tap("Space", 0.1)
                    state["message_since"] = None
            else:
                state["message_since"] = None

        seen = self.watch(probe, RATE_WATCH_S, answer_messages)
        attempts, last = [[]], -1
        for t, (top, message) in seen:
            if message:
                if attempts[-1]:
                    attempts.append([])
                last = -1
                continue
            tick = self.tick_of_row.get(top + self.radius, -1) if top >= 0 else -1
            if tick > last:
                attempts[-1].append((tick, t))
                last = tick
        points = number_ticks(attempts, 1 / 30)
        self.assertGreaterEqual(sum(1 for a in attempts if a), 5, "too few attempts seen")
        self.check_rate(points, 30)


# --- The index page ----------------------------------------------------------------------------


class Index(GameCase):
    width, height = 800, 600

    def test_leads_to_each_game(self):
        """The index loads cleanly, shows each game's screenshot and leads to its page."""
        b = self.browser
        b.open("index.html")
        for page, name in [("orbitshot.html", "Orbitshot"), ("wellfight.html", "Wellfight"),
                           ("lander.html", "Lander")]:
            self.assertTrue(b.js(f"return !!document.querySelector('a[href=\"{page}\"]')"),
                            f"no link to {page}")
            self.assertIn(name, b.body_text())
        broken = b.js("return [...document.images].filter(i => !i.complete ||"
                      "                                       i.naturalWidth === 0)"
                      "                            .map(i => i.src)")
        self.assertEqual(broken, [], "pictures that did not load")
        b.driver.find_element("css selector", 'a[href="lander.html"]').click()
        self.assertTrue(poll(lambda: b.driver.title == "Lander", PAGE_DEADLINE_S))


if __name__ == "__main__":
    unittest.main()
