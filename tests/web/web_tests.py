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

from web_harness import (Browser, CleanPageCase, Fingers, Site, emulate_touch_screen,
                         fingerprints_in, frames_in, number_ticks, poll, reference_output,
                         robust_fit, table, use_test_pads)

PAGE_DEADLINE_S = 30  # the page, its program compiled, the first frame, on a loaded machine
SEEN_DEADLINE_S = 5  # for the game to show what a key or the pointer changed
AWAY_S = 5  # the time a page is kept out of sight
RATE_WATCH_S = 20
RATE_TOLERANCE = 0.005
ENDED = "The game has ended."


class GameCase(CleanPageCase):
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


# --- Touch controls and gamepads -----------------------------------------------------------------

# A large tablet in landscape, in CSS pixels: room for the game at its own size beside its help and
# its controls.
TOUCH_SCREEN = (1800, 1000)
# The standard mapping's buttons.
PAD_A, PAD_BACK, PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT = 0, 8, 12, 13, 14, 15
STILL_S = 0.4  # how long a let-go key is watched for having no effect


class ControlsCase:
    """Mixed into a game's class: its page on a touch screen, driven by fingers, with the test's
    gamepads in place of the browser's."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        emulate_touch_screen(cls.browser, *TOUCH_SCREEN)
        use_test_pads(cls.browser)
        cls.fingers = Fingers(cls.browser)

    def tearDown(self):
        if self.fingers.down:
            self.fingers.cancel()
        super().tearDown()

    def start(self, scale=1):
        """The page with the game running and its touch controls shown: a touch anywhere shows
        them where the page did not take the screen for a touch screen at once."""
        b = self.browser
        b.open(self.page)
        shown = poll(lambda: b.js("const c = document.querySelector('canvas');"
                                  "return c && !c.hidden && c.width > 0") and
                     b.canvas_size() == [self.width, self.height], PAGE_DEADLINE_S)
        self.assertTrue(shown, f"no canvas shown: {b.body_text()!r} {b.console_text()}")
        if not self.controls_shown():
            self.fingers.tap(2, 2)
        self.assertTrue(self.controls_shown(), "no touch controls shown after a touch")

    def controls_shown(self):
        return self.browser.js("return getComputedStyle(document.getElementById("
                               "'touch-controls')).display !== 'none'")

    def centre_of(self, selector):
        return self.browser.js("const r = document.querySelector(arguments[0])"
                               "    .getBoundingClientRect();"
                               "return r.width ? [r.left + r.width / 2, r.top + r.height / 2]"
                               "               : null", selector)

    def control(self, label):
        """The middle of the touch control that aria-label names."""
        at = self.centre_of(f'#touch-controls [aria-label="{label}"]')
        self.assertIsNotNone(at, f"no {label} control shown")
        return at

    def pad(self, action, *args):
        self.browser.js(f"arcadeTestPad.{action}(...arguments)", *args)

    def pad_status(self):
        return self.browser.js("return document.querySelector('.pad-status').textContent")

    def plug_pad(self):
        """Pad 0 plugged in: the page asked for a button before, and names the pad once seen."""
        self.assertIn("Press one of its buttons", self.pad_status())
        self.pad("plug", 0)
        self.assertTrue(poll(lambda: "Test pad" in self.pad_status(), SEEN_DEADLINE_S),
                        f"the pad is not named: {self.pad_status()!r}")

    # The cases every game has -----------------------------------------------------------------

    def end_then_a_tap_plays_again(self, how):
        """End (the touch control, or the pad's Back) ends the game as Escape does, and a tap
        on Play again (a touch alone, which gives no click) starts one new game."""
        b = self.browser
        self.start()
        self.prepare_time()
        self.assertTrue(self.wait_time_at_least(self.ticks_played), "the game's time did not run")
        if how == "touch":
            self.fingers.tap(*self.control("End"))
        else:
            self.plug_pad()
            self.pad("button", 0, PAD_BACK, True)
            time.sleep(0.1)
            self.pad("button", 0, PAD_BACK, False)
        self.assertTrue(poll(lambda: ENDED in b.body_text(), PAGE_DEADLINE_S),
                        f"End did not end the game: {b.body_text()!r}")
        b.js("window.arcadeStarts = 0;"
             "addEventListener('arcade-game-started', () => arcadeStarts++)")
        self.fingers.tap(*self.centre_of("#play-again"))
        self.assertTrue(poll(lambda: b.js("return arcadeStarts") >= 1, PAGE_DEADLINE_S),
                        "a tap on Play again did not start a game")
        self.prepare_time()
        fresh = poll(lambda: (t := self.game_time()) is not None and t < self.ticks_fresh,
                     PAGE_DEADLINE_S)
        self.assertTrue(fresh, "the game started is not a new one")
        self.assertEqual(b.js("return arcadeStarts"), 1, "a tap on Play again started two games")


CONTROLS_CASES = [
    ("end_control_ends_then_a_tap_plays_again", "end_then_a_tap_plays_again", ("touch",)),
    ("pad_back_ends_then_a_tap_plays_again", "end_then_a_tap_plays_again", ("pad",)),
]


@table(CONTROLS_CASES + [
    ("finger_aims_charges_and_fires", "finger_aims_charges_and_fires", ()),
    ("pad_aims_charges_and_fires", "pad_aims_charges_and_fires", ()),
])
class OrbitshotControls(ControlsCase, OrbitshotGame):
    def charge_bar(self):
        """The red pixels of the charge bar's row above the gun."""
        row = self.gun_box[1] - 4
        picture = self.browser.pixels(300, row, 200, 1)
        return sum(is_red(picture.at(x, row)) for x in range(300, 500))

    def finger_aims_charges_and_fires(self):
        """A finger put on the game turns the gun to it and charges the shot; moved, the gun
        follows it, still charging; lifted, it fires (the bar goes)."""
        f = self.fingers
        self.start()
        self.assertEqual(self.charge_bar(), 0, "a charge bar before the finger")
        f.put(1, *self.browser.page_point(120, 100))
        self.assertTrue(self.gun_aimed_at(120, 100), "the gun did not turn to the finger")
        self.assertTrue(poll(lambda: self.charge_bar() >= 5, SEEN_DEADLINE_S),
                        "the finger did not charge the shot")
        f.move(1, *self.browser.page_point(700, 80), steps=5)
        self.assertTrue(self.gun_aimed_at(700, 80), "the gun did not follow the finger")
        self.assertGreater(self.charge_bar(), 0, "moving the finger let go of the charge")
        f.lift(1)
        self.assertTrue(poll(lambda: self.charge_bar() == 0, SEEN_DEADLINE_S),
                        "lifting the finger did not fire the shot")

    def pad_aims_charges_and_fires(self):
        """The left stick moves the aim (the gun turns to a corner it pushes it into) and the
        d-pad too; the stick within its dead zone leaves it; A held charges the shot, and
        released fires it."""
        self.start()
        self.plug_pad()
        for move, corner in [(("stick", 0, 0.8, -0.8), (799, 0)),
                             (("stick", 0, -1.0, 0.0), (0, 0)),
                             (("button", 0, PAD_DOWN, True), (0, 599))]:
            self.pad(*move)
            self.assertTrue(self.gun_aimed_at(*corner), f"{move} did not aim at {corner}")
            self.pad("stick", 0, 0, 0)
        self.pad("button", 0, PAD_DOWN, False)
        self.pad("stick", 0, 0.2, -0.2)
        time.sleep(STILL_S)
        self.assertTrue(self.gun_aimed_at(0, 599), "the stick moved the aim in its dead zone")
        self.pad("stick", 0, 0, 0)
        self.assertEqual(self.charge_bar(), 0, "a charge bar before A")
        self.pad("button", 0, PAD_A, True)
        self.assertTrue(poll(lambda: self.charge_bar() >= 5, SEEN_DEADLINE_S),
                        "A did not charge the shot")
        self.pad("button", 0, PAD_A, False)
        self.assertTrue(poll(lambda: self.charge_bar() == 0, SEEN_DEADLINE_S),
                        "letting go of A did not fire the shot")


@table(CONTROLS_CASES + [
    ("finger_on_the_game_aims_and_fires", "finger_on_the_game_aims_and_fires", ()),
    ("direction_pad_and_fire_button", "direction_pad_and_fire_button", ()),
    ("pad_moves_and_fires", "pad_moves_and_fires", ()),
    ("swipe_and_double_tap_on_a_control_neither_scroll_nor_zoom",
     "swipe_and_double_tap_neither_scroll_nor_zoom", ()),
    ("page_hidden_during_a_press_lets_go", "page_hidden_during_a_press_lets_go", ()),
])
class WellfightControls(ControlsCase, WellfightGame):
    # The player's ship is lost in a well within its first half second in every world the
    # tests meet, as long as nothing steers it: from then on the view stands still and its speed
    # shows in its shots, which take it on.
    ship_lost_s = 1.0

    def stream(self):
        """The mean direction, in degrees clockwise from the right, of the green pixels 6 to 150
        pixels from the middle, and how many there are."""
        cx, cy = self.centre
        return self.browser.js(
            "const [cx, cy] = arguments, r = 150, w = 2 * r + 1;"
            "const d = document.querySelector('canvas').getContext('2d')"
            "    .getImageData(cx - r, cy - r, w, w).data;"
            "let sx = 0, sy = 0, n = 0;"
            "for (let y = -r; y <= r; y++) for (let x = -r; x <= r; x++) {"
            "  const i = 4 * ((y + r) * w + x + r), far = Math.hypot(x, y);"
            "  if (far < 6 || far > r || !(d[i] < 60 && d[i + 1] > 200 && d[i + 2] < 60))"
            "    continue;"
            "  sx += x / far; sy += y / far; n++; }"
            "return [Math.atan2(sy, sx) * 180 / Math.PI, n];", cx, cy)

    def streams_up_right(self):
        """Shots that fly up and to the right of straight up, the ring straight up: the ship's
        speed has grown to the right (they bend further right as it grows, never past level)."""
        angle, count = self.stream()
        return count >= 8 and -70 < angle < 0

    def streams_down_left(self):
        """Shots that fly down and to the left with the ring straight up: the ship's speed has
        grown down and left at once, which neither way alone does."""
        angle, count = self.stream()
        return count >= 8 and 100 < angle < 170

    def straight_up(self):
        cx, cy = self.centre
        return cx, cy - 200

    def ring_up(self):
        up = self.straight_up()
        self.browser.pointer_to(*up)
        self.assertTrue(poll(lambda: self.ring_at(*up), SEEN_DEADLINE_S), "no ring up")

    def finger_on_the_game_aims_and_fires(self):
        """A finger on the game puts the ring under it and fires at it; lifted, the fire stops."""
        f = self.fingers
        up = self.straight_up()
        self.start()
        self.assertLess(self.shots_towards(*up), 8, "a stream of shots before the finger")
        f.put(1, *self.browser.page_point(*up))
        self.assertTrue(poll(lambda: self.ring_at(*up), SEEN_DEADLINE_S),
                        "the ring did not go under the finger")
        self.assertTrue(poll(lambda: self.shots_towards(*up) >= 8, SEEN_DEADLINE_S),
                        "the finger did not fire at the ring")
        f.lift(1)
        self.assertTrue(poll(lambda: self.shots_towards(*up) < 3, SEEN_DEADLINE_S),
                        "the fire went on after the finger was lifted")

    def direction_pad_and_fire_button(self):
        """Fire, held, fires at the ring; a second finger on the pad's right bends the shots to
        the right (the ship's speed), and slid to its lower left corner makes the ship speed
        down and left at once."""
        f = self.fingers
        up = self.straight_up()
        self.start()
        self.ring_up()
        time.sleep(self.ship_lost_s)
        f.put(1, *self.control("Fire"))
        self.assertTrue(poll(lambda: self.shots_towards(*up) >= 8, SEEN_DEADLINE_S),
                        "Fire did not fire at the ring")
        left, top, width, height = self.browser.js(
            "const r = document.querySelector('#touch-controls .direction-pad')"
            "    .getBoundingClientRect(); return [r.left, r.top, r.width, r.height]")
        f.put(2, left + 0.85 * width, top + 0.5 * height)
        self.assertTrue(poll(self.streams_up_right, SEEN_DEADLINE_S),
                        "the pad's right did not speed the ship to the right")
        f.move(2, left + 0.15 * width, top + 0.85 * height, steps=4)
        self.assertTrue(poll(self.streams_down_left, 2 * SEEN_DEADLINE_S),
                        f"the pad's lower left corner did not speed the ship down and left "
                        f"(the shots' mean direction and count: {self.stream()})")

    def pad_moves_and_fires(self):
        """A fires at the ring, the d-pad's right bends the shots, the left stick down and left
        speeds the ship both ways at once; letting go of A stops the fire."""
        up = self.straight_up()
        self.start()
        self.ring_up()
        time.sleep(self.ship_lost_s)
        self.plug_pad()
        self.pad("button", 0, PAD_A, True)
        self.assertTrue(poll(lambda: self.shots_towards(*up) >= 8, SEEN_DEADLINE_S),
                        "A did not fire at the ring")
        self.pad("button", 0, PAD_RIGHT, True)
        self.assertTrue(poll(self.streams_up_right, SEEN_DEADLINE_S),
                        "the d-pad's right did not speed the ship to the right")
        self.pad("button", 0, PAD_RIGHT, False)
        self.pad("stick", 0, -0.7, 0.7)
        self.assertTrue(poll(self.streams_down_left, 2 * SEEN_DEADLINE_S),
                        f"the stick down and left did not speed the ship both ways "
                        f"(the shots' mean direction and count: {self.stream()})")
        self.pad("stick", 0, 0, 0)
        self.pad("button", 0, PAD_A, False)
        self.assertTrue(poll(lambda: self.stream()[1] < 3, SEEN_DEADLINE_S),
                        "the fire went on after A was let go")

    def page_hidden_during_a_press_lets_go(self):
        """Fire, held by a finger that the page then loses (another tab in front of it), fires
        no more when the page comes back."""
        up = self.straight_up()
        self.start()
        self.ring_up()
        self.fingers.put(1, *self.control("Fire"))
        self.assertTrue(poll(lambda: self.shots_towards(*up) >= 8, SEEN_DEADLINE_S),
                        "Fire did not fire at the ring")
        self.browser.away("tab", 0.5)
        self.assertTrue(poll(lambda: self.shots_towards(*up) < 3, SEEN_DEADLINE_S),
                        "the fire went on after the page was hidden: Fire stuck")

    def swipe_and_double_tap_neither_scroll_nor_zoom(self):
        """On a page made taller than the screen, a swipe and a double tap on a control and on
        the game scroll nothing and zoom nothing, and their listeners cancel them without a
        complaint in the console (the layout's table shows that the help, shown, still scrolls
        under the same touches)."""
        b, f = self.browser, self.fingers
        self.start()
        b.js("document.documentElement.style.minHeight = '300vh'")
        view = lambda: b.js("return [scrollX, scrollY, visualViewport.scale]")

        def swipe(x, y):
            f.put(1, x, y)
            f.move(1, x, y - 300, steps=6)
            f.lift(1)

        for where in ["Fire", "Up", "game"]:
            x, y = self.control(where) if where != "game" else b.page_point(400, 500)
            swipe(x, y)
            f.tap(x, y)
            f.tap(x, y)
            time.sleep(0.5)
            self.assertEqual(view(), [0, 0, 1],
                             f"a swipe or a double tap on {where} moved the page")


# Follows the lander's craft from within the page, every few milliseconds, and keeps the moment
# each new place of its middle is first seen (in s) with the place: a look of a small square
# around where it was last, or of the whole box when it is not there.
WATCH_CRAFT_JS = """
const [bx, by, bw, bh] = arguments;
const canvas = document.querySelector('canvas');
window.arcadeCraft = [];
let last = null;
const look = (x0, y0, w, h) => {
    const d = canvas.getContext('2d').getImageData(x0, y0, w, h).data;
    let top = -1, bottom = -1, left = w, right = -1;
    for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) {
        const i = 4 * (y * w + x);
        if (d[i] > 200 && d[i + 1] > 200 && d[i + 2] > 200) {
            if (top < 0) top = y;
            bottom = y; left = Math.min(left, x); right = Math.max(right, x);
        }
    }
    return top < 0 ? null : [x0 + (left + right) / 2, y0 + (top + bottom) / 2];
};
window.arcadeCraftWatch = setInterval(() => {
    let at = null;
    if (last) {
        const x0 = Math.max(bx, Math.round(last[0]) - 40);
        const y0 = Math.max(by, Math.round(last[1]) - 40);
        at = look(x0, y0, Math.min(80, bx + bw - x0), Math.min(80, by + bh - y0));
    }
    at = at || look(bx, by, bw, bh);
    if (at && (!last || at[0] !== last[0] || at[1] !== last[1]))
        arcadeCraft.push([performance.now() / 1000, at[0], at[1]]);
    last = at;
}, 4);
"""


def parabola_curvature(points):
    """The second derivative (twice the t² term) of the least-squares parabola through the
    (t, value) points."""
    t0 = points[0][0]
    rows = [(1.0, t - t0, (t - t0) ** 2, v) for t, v in points]
    # The normal equations, solved by Gauss-Jordan elimination.
    m = [[sum(r[i] * r[j] for r in rows) for j in range(3)] + [sum(r[i] * r[3] for r in rows)]
         for i in range(3)]
    for i in range(3):
        pivot = m[i][i]
        m[i] = [v / pivot for v in m[i]]
        for k in range(3):
            if k != i:
                m[k] = [a - m[k][i] * b for a, b in zip(m[k], m[i])]
    return 2 * m[2][3]


# The craft's heading in one look at a frame of the lander (a craft falling fast moves between
# two looks): None once it is gone or the outcome's red shows; else the direction of its nose (the
# white pixels within 6 pixels of the middle of its hull) and its middle, in canvas pixels.
HEADING_JS = """
const [x0, y0, w, h] = arguments;
const d = document.querySelector('canvas').getContext('2d').getImageData(x0, y0, w, h).data;
const white = (i) => d[i] > 200 && d[i + 1] > 200 && d[i + 2] > 200;
let top = -1, bottom = -1, left = w, right = -1;
for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) {
    const i = 4 * (y * w + x);
    if (white(i)) {
        if (top < 0) top = y;
        bottom = y; left = Math.min(left, x); right = Math.max(right, x);
    } else if (d[i] > 200 && d[i + 1] < 60 && d[i + 2] < 60) {
        return null;
    }
}
if (top < 0) return null;
const cx = (left + right) / 2, cy = (top + bottom) / 2;
let nx = 0, ny = 0;
for (let y = top; y <= bottom; y++) for (let x = left; x <= right; x++)
    if (white(4 * (y * w + x)) && Math.hypot(x - cx, y - cy) <= 6) { nx += x - cx; ny += y - cy; }
return [Math.atan2(ny, nx), x0 + cx, y0 + cy];
"""


@table(CONTROLS_CASES + [
    ("two_fingers_turn_and_thrust_at_once", "in_an_attempt", ("two_fingers",)),
    ("finger_slid_from_left_to_right_turns_the_other_way", "in_an_attempt", ("slide",)),
    ("tap_on_the_game_starts_the_next_attempt", "next_attempt_starts", ("touch",)),
    ("finger_beside_a_button_presses_it", "in_an_attempt", ("beside_the_button",)),
    ("cancelled_touch_lets_go", "in_an_attempt", ("cancelled",)),
    ("finger_lifted_leaves_the_keyboards_key_held", "in_an_attempt", ("with_the_keyboard",)),
    ("pad_turns_the_craft", "in_an_attempt", ("pad_turns",)),
    ("pad_stick_in_its_dead_zone_turns_nothing", "in_an_attempt", ("pad_dead_zone",)),
    ("pad_fires_the_engine", "in_an_attempt", ("pad_thrusts",)),
    ("pad_a_starts_the_next_attempt", "next_attempt_starts", ("pad",)),
    ("pad_unplugged_during_a_press_lets_go", "in_an_attempt", ("pad_unplugged_with_event",)),
    ("pad_gone_from_the_list_during_a_press_lets_go", "in_an_attempt",
     ("pad_unplugged_silently",)),
])
class LanderControls(ControlsCase, LanderGame):
    # The whole field between the walls: thrust while turning takes the craft far to one side.
    fall_box = (24, 0, 592, 456)
    thrust, gravity = 0.4 * 30 * 30, 0.3 * 30 * 30  # px/s², from px/tick² at 30 ticks/s
    # The craft starts cut by the field's top edge, which makes its heading out: from this row of
    # its middle on it is whole.
    whole_y = 25

    def heading(self):
        """The craft's heading and middle, and the time it was seen; None once it is gone."""
        found = self.browser.js(HEADING_JS, *self.fall_box)
        return found and (*found, time.monotonic())

    def turned(self, at_least, deadline_s=SEEN_DEADLINE_S):
        """Whether the craft turns by at_least radians (clockwise when positive) from a heading
        it is seen at, before the deadline or the attempt's end: it is followed look by look,
        and its heading taken again wherever it has turned as far the other way (a look's
        heading is a pixel line's, a little out either way)."""
        way = 1 if at_least > 0 else -1
        since = self.heading()
        end = time.monotonic() + deadline_s
        while since and time.monotonic() < end:
            now = self.heading()
            if not now:
                return False
            turn = way * math.remainder(now[0] - since[0], 2 * math.pi)
            if turn >= abs(at_least):
                return True
            if turn <= -abs(at_least):
                since = now
        return False

    def holds_still(self):
        """Whether the craft's heading stays within 0.5 radians of its first while it is
        watched, look after look (a turning craft turns by more than a radian meanwhile), and
        the furthest turn seen (None when the attempt ended)."""
        first = self.heading()
        furthest, looks = 0, 0
        end = time.monotonic() + STILL_S
        while first and (looks < 3 or time.monotonic() < end):
            now = self.heading()
            if not now:
                return False, None
            turn = math.remainder(now[0] - first[0], 2 * math.pi)
            furthest = max(furthest, abs(turn))
            looks += 1
        if not first:
            return False, None
        return furthest < 0.5, furthest

    def push(self, watch_s=0.6):
        """The engine's push, px/s², while the craft is watched: its acceleration (of the
        parabolas fitted to its places seen frame by frame) less gravity, whichever way its nose
        points meanwhile; None when the attempt ends first."""
        b = self.browser
        time.sleep(0.1)
        b.js(WATCH_CRAFT_JS, *self.fall_box)
        time.sleep(watch_s)
        track = b.js("clearInterval(arcadeCraftWatch); return arcadeCraft")
        if not self.heading() or len(track) < 8:
            return None
        ax = parabola_curvature([(t, x) for t, x, _ in track])
        ay = parabola_curvature([(t, y) for t, _, y in track])
        return math.hypot(ax, ay - self.gravity)

    def next_attempt(self, how="touch"):
        """A tap on the game, or A on the pad, once the outcome's message ignores keys no
        more."""
        self.assertTrue(poll(self.outcome_shown, PAGE_DEADLINE_S), "the attempt did not end")
        time.sleep(0.6)  # the message ignores keys for 0.4 s
        if how == "touch":
            self.fingers.tap(*self.browser.page_point(320, 240))
        else:
            self.pad("button", 0, PAD_A, True)
            time.sleep(0.05)
            self.pad("button", 0, PAD_A, False)

    def next_attempt_starts(self, how):
        """After an attempt's message, a tap on the game (or A on the pad) starts the next."""
        self.start()
        if how == "pad":
            self.plug_pad()
        self.next_attempt(how)
        self.assertTrue(poll(lambda: not self.outcome_shown() and self.heading(),
                             SEEN_DEADLINE_S), f"{how} did not start a new attempt")

    def in_an_attempt(self, what):
        """What the case checks, within one attempt from its start (the craft falls for under
        two seconds): tried again in the next, a few times, when the attempt ends first or a
        busy machine's late looks miss it."""
        self.start()
        if what.startswith("pad"):
            self.plug_pad()
        why = ""
        for _ in range(4):
            self.next_attempt()
            done, why = getattr(self, what)()
            if self.fingers.down:
                self.fingers.cancel()
            if done:
                return
        self.fail(why)

    def hold_until_turned(self, press, release, at_least):
        """Presses, until the craft has turned by at_least radians, then lets go: whether it
        turned, and if not, why."""
        if not self.fallen_to(self.whole_y):
            return False, "the attempt ended"
        press()
        try:
            if self.turned(at_least):
                return True, ""
            return False, "did not turn" if self.heading() else "the attempt ended"
        finally:
            if release:
                release()

    def fallen_to(self, y):
        """Waits for the craft to fall to the row given (the engine, fired at once, could take
        it up off the field): whether it did in this attempt."""
        return poll(lambda: (h := self.heading()) and h[2] >= y, SEEN_DEADLINE_S)

    def two_fingers(self):
        """Thrust held by one finger fires the engine; Right, held by a second finger as well,
        turns the craft meanwhile, and the engine goes on pushing it."""
        f = self.fingers
        if not self.fallen_to(40):  # the engine could take the craft up off the field
            return False, "the attempt ended"
        f.put(1, *self.control("Thrust"))
        push = self.push(0.4)
        if push is None:
            return False, "the attempt ended"
        if push < 0.5 * self.thrust:
            return False, f"Thrust did not push ({push:.0f} px/s²)"
        f.put(2, *self.control("Right"))
        if not self.turned(0.5):
            return False, "Right did not turn the craft with Thrust held"
        push = self.push(0.4)
        if push is None:
            return False, "the attempt ended"
        return push >= 0.5 * self.thrust, f"Thrust did not push ({push:.0f} px/s²) with Right"

    def slide(self):
        """A finger on Left turns the craft anticlockwise; slid onto Right, it turns clockwise."""
        f = self.fingers
        turned, why = self.hold_until_turned(lambda: f.put(1, *self.control("Left")), None, -0.5)
        if not turned:
            return False, f"Left {why} the craft anticlockwise"
        f.move(1, *self.control("Right"), steps=3)
        if not self.turned(0.5):
            return False, "the finger slid onto Right did not turn the craft clockwise"
        return True, ""

    def let_go_by(self, how):
        """Right, held by a finger, then the finger lost: the craft turns no more."""
        f = self.fingers
        turned, why = self.hold_until_turned(lambda: f.put(1, *self.control("Right")), how, 0.3)
        if not turned:
            return False, f"Right {why} the craft"
        still, turn = self.holds_still()
        return still, f"the craft went on turning ({turn} rad): Right stuck"

    def cancelled(self):
        return self.let_go_by(self.fingers.cancel)

    def beside_the_button(self):
        """A finger 8 CSS px beside the Right button as drawn, on its side away from Left,
        presses it: the hit area is larger than the button."""
        right_box = self.browser.js(
            "const r = document.querySelector('#touch-controls [aria-label=\"Right\"]')"
            "    .getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]")
        left_x, _ = self.control("Left")
        x = right_box[2] + 8 if left_x < right_box[0] else right_box[0] - 8
        y = (right_box[1] + right_box[3]) / 2
        turned, why = self.hold_until_turned(lambda: self.fingers.put(1, x, y), None, 0.5)
        return turned, f"a finger beside Right {why} the craft"

    def with_the_keyboard(self):
        """Right held on the keyboard and by a finger: the finger lifted, the craft goes on
        turning; Right let go on the keyboard too, it stops."""
        b, f = self.browser, self.fingers
        b.key("ArrowRight", True)
        try:
            turned, why = self.hold_until_turned(lambda: f.put(1, *self.control("Right")),
                                                 lambda: f.lift(1), 0.3)
            if not turned:
                return False, f"Right {why} the craft"
            still, turn = self.holds_still()
            if still or turn is None:
                return False, "the finger lifted let go of the keyboard's Right"
        finally:
            b.key("ArrowRight", False)
        still, turn = self.holds_still()
        return still, f"the craft went on turning ({turn} rad) once both let go"

    def pad_turns(self):
        """The d-pad's right turns the craft clockwise, the stick's left anticlockwise."""
        pad = self.pad
        turned, why = self.hold_until_turned(lambda: pad("button", 0, PAD_RIGHT, True),
                                             lambda: pad("button", 0, PAD_RIGHT, False), 0.5)
        if not turned:
            return False, f"the d-pad's right {why} the craft clockwise"
        turned, why = self.hold_until_turned(lambda: pad("stick", 0, -1.0, 0.0),
                                             lambda: pad("stick", 0, 0.0, 0.0), -0.5)
        return turned, f"the stick's left {why} the craft anticlockwise"

    def pad_dead_zone(self):
        """The stick pushed a little (within its dead zone) to the right turns nothing."""
        pad = self.pad
        if not self.fallen_to(self.whole_y):
            return False, "the attempt ended"
        pad("stick", 0, 0.2, 0.0)
        still, turn = self.holds_still()
        pad("stick", 0, 0.0, 0.0)
        return still, f"the stick turned the craft ({turn} rad) within its dead zone"

    def pad_thrusts(self):
        """A fires the engine."""
        pad = self.pad
        if not self.fallen_to(60):
            return False, "the attempt ended"
        pad("button", 0, PAD_A, True)
        try:
            push = self.push()
        finally:
            pad("button", 0, PAD_A, False)
        if push is None:
            return False, "the attempt ended"
        return push >= 0.5 * self.thrust, f"A did not fire the engine ({push:.0f} px/s²)"

    def pad_unplugged(self, with_event):
        """The d-pad's right held, then the pad unplugged: the craft turns no more."""
        pad = self.pad
        pad("plug", 0)  # again, after an earlier attempt's unplugging
        turned, why = self.hold_until_turned(lambda: pad("button", 0, PAD_RIGHT, True),
                                             lambda: pad("unplug", 0, with_event), 0.3)
        if not turned:
            return False, f"the d-pad's right {why} the craft"
        still, turn = self.holds_still()
        return still, f"the craft went on turning ({turn} rad): the unplugged pad's right stuck"

    def pad_unplugged_with_event(self):
        return self.pad_unplugged(True)

    def pad_unplugged_silently(self):
        return self.pad_unplugged(False)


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
