# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The game pages' layout in Chromium, on a table of screens (a phone held upright and sideways,
# with and without a notch, a tablet, desktop windows large and small): the game whole on the
# screen and never scrolled, at the size the layout's rule gives for the room the bar and the
# controls leave, the controls on a touch screen alone, the help one tap away; laid out again when
# the screen turns; fingers that neither scroll nor zoom the page; full screen where the browser
# has it; and the manifests a page added to a home screen opens by.
# Run: python3 -m unittest layout_tests (see CMakeLists.txt for the environment).

import json
import math
import time
import unittest

from web_harness import Browser, CleanPageCase, Screen, Site, poll, table

PAGE_DEADLINE_S = 30  # the page, its program compiled, the first frame, on a loaded machine
SEEN_DEADLINE_S = 5  # for the page to be laid out again
# The layout's rule, as HACKING states it. Beside the help (24 em of the page's 16 px font), the
# largest whole multiple of the game's size in the screen's own pixels, at least one; on the
# fitted page, that multiple where it fills at least 90 % of the room's limiting side, else the
# room exactly.
HELP_WIDTH_PX = 24 * 16
WHOLE_MULTIPLE_SHARE = 0.9

GAMES = [("orbitshot", "Orbitshot", 800, 600), ("wellfight", "Wellfight", 800, 600),
         ("lander", "Lander", 640, 480)]

PHONE = Screen(390, 844, 3, True)
# A phone with a notch at its top edge and a bar for going home at its bottom edge.
NOTCHED_PHONE = Screen(390, 844, 3, True, (47, 0, 34, 0))
TABLET = Screen(768, 1024, 2, True)
SCREENS = {
    "phone_upright": PHONE,
    "phone_sideways": PHONE.turned(),
    "notched_phone_upright": NOTCHED_PHONE,
    "notched_phone_sideways": NOTCHED_PHONE.turned(),
    "tablet_upright": TABLET,
    "tablet_sideways": TABLET.turned(),
    # The desktop tests' windows: room for the game at its own size and twice it beside the help.
    "desktop": Screen(1520, 900, 1, False),
    "desktop_at_twice_the_size": Screen(2320, 1500, 1, False),
    "desktop_hidpi": Screen(1520, 900, 2, False),
    # Too small for the game beside the help: a little (the 800x600 games keep their own size,
    # the lander is fitted), and more.
    "slightly_small_desktop_window": Screen(1100, 700, 1, False),
    "small_desktop_window": Screen(900, 640, 1, False),
    "narrow_desktop_window": Screen(640, 900, 1, False),
}

# Everything the checks read of the page at once: the visual viewport, the scroll, and the boxes
# of the canvas, the bar, the controls and the help.
LAYOUT_JS = """
const box = (e) => {
    if (!e) return null;
    const r = e.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
            height: r.height, display: getComputedStyle(e).display,
            shown: getComputedStyle(e).display !== 'none' && e.checkVisibility()};
};
const v = window.visualViewport, s = document.scrollingElement;
return {
    viewport: {width: v.width, height: v.height, left: v.offsetLeft, top: v.offsetTop,
               scale: v.scale},
    scroll: [window.scrollX, window.scrollY, s.scrollWidth, s.scrollHeight, s.clientWidth,
             s.clientHeight],
    canvas: box(document.querySelector('canvas')),
    rendering: getComputedStyle(document.querySelector('canvas')).imageRendering,
    canvasSize: [document.querySelector('canvas').width, document.querySelector('canvas').height],
    stage: box(document.getElementById('stage')),
    bar: box(document.getElementById('page-bar')),
    helpButton: box(document.getElementById('help-open')),
    fullScreen: box(document.getElementById('full-screen')),
    controls: box(document.getElementById('touch-controls')),
    groups: [...document.querySelectorAll('.control-group')].map(box),
    help: box(document.getElementById('help')),
};
"""


def overlap(a, b):
    """Whether two boxes share any area."""
    return (min(a["right"], b["right"]) - max(a["left"], b["left"]) > 0.5 and
            min(a["bottom"], b["bottom"]) - max(a["top"], b["top"]) > 0.5)


def rule_size(width, height, room_w, room_h, ratio, fitted):
    """The game's shown size in the screen's own pixels, by the layout's rule, in a room of CSS
    pixels."""
    exact = min(room_w * ratio / width, room_h * ratio / height)
    whole = math.floor(exact)
    if not fitted:
        scale = max(1, whole)
    elif whole >= 1 and whole >= WHOLE_MULTIPLE_SHARE * exact:
        scale = whole
    else:
        scale = exact
    return math.floor(width * scale), math.floor(height * scale)


def fitted(screen, width, height):
    """Whether the page is fitted to the screen: on a touch screen, or where the game at one
    screen pixel for each of its own does not fit beside the help."""
    room_w, room_h = screen.width - HELP_WIDTH_PX, screen.height
    return screen.touch or min(room_w * screen.ratio / width, room_h * screen.ratio / height) < 1


class LayoutCase(CleanPageCase):
    """One browser for the whole table, its screen changed from case to case; after each case,
    the console must hold no error."""

    @classmethod
    def setUpClass(cls):
        cls.site = Site()
        try:
            cls.browser = Browser(cls.site, screen=PHONE)
        except Exception:
            cls.site.close()
            raise
        cls.sizes = []

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.site.close()
        if cls.sizes:
            print("\nThe game's shown size (CSS px; device px):", flush=True)
            for line in cls.sizes:
                print("  " + line, flush=True)

    # Steps ------------------------------------------------------------------------------------

    def open_game(self, game, screen):
        """The game's page on the screen, once its canvas is shown."""
        b = self.browser
        b.emulate(screen)
        b.open(f"{game}.html")
        shown = poll(lambda: b.js("const c = document.querySelector('canvas');"
                                  "return c && !c.hidden && c.width > 0"), PAGE_DEADLINE_S)
        self.assertTrue(shown, f"no canvas shown: {b.body_text()!r} {b.console_text()}")

    def layout(self):
        return self.browser.js(LAYOUT_JS)

    def problems(self, screen, width, height):
        """What is wrong with the page's layout on the screen, by the layout's rules: a list of
        sentences, empty when all is right."""
        page = self.layout()
        wrong = []
        vp, canvas = page["viewport"], page["canvas"]
        top, right, bottom, left = screen.insets
        if (vp["width"], vp["height"]) != (screen.width, screen.height):
            return [f"the viewport is {vp['width']}x{vp['height']}, not the screen's"]
        sx, sy, sw, sh, cw, ch = page["scroll"]
        if vp["scale"] != 1 or vp["left"] or vp["top"] or sx or sy:
            wrong.append(f"the page is zoomed or scrolled: {vp}, scroll at {sx}, {sy}")
        if (sw, sh) != (cw, ch):
            wrong.append(f"the page scrolls: {sw}x{sh} in a viewport of {cw}x{ch}")
        if page["canvasSize"] != [width, height] or not canvas["shown"]:
            return wrong + [f"no {width}x{height} canvas shown: {page['canvasSize']}"]
        safe = {"left": left, "top": top, "right": screen.width - right,
                "bottom": screen.height - bottom}
        if (canvas["left"] < safe["left"] - 0.01 or canvas["top"] < safe["top"] - 0.01 or
                canvas["right"] > safe["right"] + 0.01 or
                canvas["bottom"] > safe["bottom"] + 0.01):
            wrong.append(f"the canvas {canvas} is not whole inside the safe area {safe}")
        shown_controls = [g for g in page["groups"] if g["shown"]]
        for name, other in [("the bar", page["bar"])] + [("a control group", g)
                                                          for g in shown_controls]:
            if other["shown"] and overlap(canvas, other):
                wrong.append(f"the canvas lies under {name}: {canvas} and {other}")
        if page["fullScreen"]["shown"] != screen.touch:
            wrong.append("Full screen is offered on a screen without touch" if not screen.touch
                         else "no Full screen on a touch screen of a browser that has it")
        is_fitted = fitted(screen, width, height)
        if screen.touch:
            if len(shown_controls) != 2 or page["controls"]["display"] == "none":
                wrong.append("the controls are not shown on a touch screen")
        elif page["controls"]["display"] != "none" or shown_controls:
            wrong.append("controls are shown on a screen without touch")
        if is_fitted:
            if page["help"]["shown"]:
                wrong.append("the help is shown beside a fitted page")
            if not page["helpButton"]["shown"]:
                wrong.append("no Help button on a fitted page")
            room = self.fitted_room(screen, page, wrong)
        else:
            if not page["help"]["shown"] or page["help"]["left"] < canvas["right"]:
                wrong.append("the help is not beside the game")
            if page["bar"]["shown"]:
                wrong.append("a bar on the desktop's page")
            room = (0, 0, screen.width - HELP_WIDTH_PX, screen.height)
        room_left, room_top, room_w, room_h = room
        want = rule_size(width, height, room_w, room_h, screen.ratio, is_fitted)
        got = (canvas["width"] * screen.ratio, canvas["height"] * screen.ratio)
        if abs(got[0] - want[0]) > 0.5 or abs(got[1] - want[1]) > 0.5:
            wrong.append(f"the game is shown at {got[0]:.1f}x{got[1]:.1f} device px, not at "
                         f"{want[0]}x{want[1]}, the rule's in a room of {room_w}x{room_h} CSS px")
        # Below the game's own size by more than the browser's rounding of a CSS size.
        smooth = got[0] < width - 0.5
        if page["rendering"] != ("auto" if smooth else "pixelated"):
            wrong.append(f"the game at {got[0]:.1f} device px across is drawn "
                         f"{page['rendering']}, not {'smoothed' if smooth else 'pixelated'}")
        middle = (room_left + room_w / 2, room_top + room_h / 2)
        centre = ((canvas["left"] + canvas["right"]) / 2, (canvas["top"] + canvas["bottom"]) / 2)
        if is_fitted and max(abs(middle[0] - centre[0]), abs(middle[1] - centre[1])) > 1:
            wrong.append(f"the game's middle {centre} is not the room's {middle}")
        self.shown = (canvas["width"], canvas["height"], got[0], got[1])
        return wrong

    def fitted_room(self, screen, page, wrong):
        """The room the fitted page leaves the game (left, top, width, height, in CSS pixels):
        the screen within its safe areas, less the bar above; on a touch screen held upright,
        less the controls below; held sideways, less a margin on each side as wide as the
        widest of the bar and the two control groups."""
        top, right, bottom, left = screen.insets
        bar, controls, groups = page["bar"], page["controls"], page["groups"]
        if abs(bar["top"] - top) > 0.5 or abs(bar["left"] - left) > 0.5:
            wrong.append(f"the bar {bar} is not at the safe area's top left corner")
        if not screen.touch:
            return (left, bar["bottom"], screen.width - left - right,
                    screen.height - bottom - bar["bottom"])
        if screen.height >= screen.width:
            if abs(controls["bottom"] - (screen.height - bottom)) > 0.5:
                wrong.append(f"the controls {controls} are not at the safe area's bottom")
            return (left, bar["bottom"], screen.width - left - right,
                    controls["top"] - bar["bottom"])
        side = max(bar["width"], groups[0]["width"], groups[1]["width"])
        if groups[0]["right"] > left + side + 0.5 or groups[1]["left"] < (
                screen.width - right - side - 0.5):
            wrong.append(f"the control groups {groups} are not in the margins")
        return (left + side, top, screen.width - left - right - 2 * side,
                screen.height - top - bottom)

    def laid_out(self, screen, width, height, what):
        """Waits for the page to be laid out by the rules on the screen; fails with what is
        wrong when it is not."""
        problems = []

        def right():
            problems[:] = self.problems(screen, width, height)
            return not problems

        self.assertTrue(poll(right, SEEN_DEADLINE_S), f"{what}: " + "; ".join(problems))

    def note_size(self, game, screen_name):
        w, h, dw, dh = self.shown
        type(self).sizes.append(f"{game} on {screen_name}: {w:.1f}x{h:.1f}; {dw:.0f}x{dh:.0f}")

    # Cases ------------------------------------------------------------------------------------

    def fits_the_screen(self, screen_name):
        """Each game whole on the screen, at the rule's size."""
        screen = SCREENS[screen_name]
        for game, _, width, height in GAMES:
            with self.subTest(game=game):
                self.open_game(game, screen)
                self.laid_out(screen, width, height, f"{game} on {screen_name}")
                self.note_size(game, screen_name)

    def laid_out_again(self, screen_names):
        """The game's page laid out again at each change of the screen (a turn, a window
        resized), in one visit."""
        for game, _, width, height in GAMES:
            with self.subTest(game=game):
                self.open_game(game, SCREENS[screen_names[0]])
                for name in screen_names[1:]:
                    self.browser.emulate(SCREENS[name])
                    self.laid_out(SCREENS[name], width, height, f"{game}, then on {name}")

    def room_left_by_controls(self, screen_name):
        """Controls put in the groups take their room from the game, which stays in the middle:
        a wide group on the left, a narrow one on the right."""
        screen = SCREENS[screen_name]
        game, _, width, height = GAMES[0]
        self.open_game(game, screen)
        self.browser.js(
            "const add = (side, n) => {"
            "    const group = document.querySelector(`.control-group[data-side=${side}]`);"
            "    for (let i = 0; i < n; i++) {"
            "        const b = document.createElement('button');"
            "        b.textContent = 'Test'; b.style.width = '72px'; b.style.height = '72px';"
            "        group.appendChild(b); } };"
            "add('left', 3); add('right', 1);")
        self.laid_out(screen, width, height, f"{game} with controls on {screen_name}")
        page = self.layout()
        wide = page["groups"][0]
        self.assertGreaterEqual(wide["width"], 3 * 72, "the left group is squeezed")
        self.assertLessEqual(page["canvas"]["left"], page["viewport"]["width"]
                             - page["canvas"]["right"] + 1, "the game is not in the middle")

    def touch_layout_at_a_first_touch(self):
        """A page that opened without a coarse pointer takes the touch layout when the touch
        class comes, as a first touch brings it."""
        game, _, width, height = GAMES[2]
        without_touch = Screen(844, 390, 3, False)
        self.open_game(game, without_touch)
        self.laid_out(without_touch, width, height, "before the first touch")
        self.browser.js("document.documentElement.classList.add('touch')")
        with_touch = Screen(844, 390, 3, True)
        self.laid_out(with_touch, width, height, "after the first touch")

    def help_one_tap_away(self):
        """On a phone held sideways, a tap on Help shows the help over the game, and a finger
        scrolls it, the page unmoved; a tap on its way back shows the game again, with the
        keyboard."""
        b = self.browser
        screen = SCREENS["phone_sideways"]
        game, name, width, height = GAMES[1]
        self.open_game(game, screen)
        self.laid_out(screen, width, height, "before the help")
        self.tap_on("help-open")
        self.assertTrue(poll(lambda: self.layout()["help"]["shown"], SEEN_DEADLINE_S),
                        "Help did not show the help")
        page = self.layout()
        self.assertEqual(b.js("return document.getElementById('help-open')"
                              ".getAttribute('aria-expanded')"), "true")
        help_box, canvas = page["help"], page["canvas"]
        self.assertTrue(help_box["left"] <= canvas["left"] and help_box["top"] <= canvas["top"]
                        and help_box["right"] >= canvas["right"] and
                        help_box["bottom"] >= canvas["bottom"], "the help is not over the game")
        self.assertIn(name, b.js("return document.getElementById('help').innerText"))
        self.assertTrue(b.js("return document.elementFromPoint(innerWidth / 2, innerHeight / 2)"
                             "        .closest('#help') !== null"),
                        "the game is in front of the help")
        b.fingers_slide([((screen.width / 2, screen.height - 60), (screen.width / 2, 60))])
        self.assertTrue(poll(lambda: b.js("return document.getElementById('help').scrollTop")
                             > 0, SEEN_DEADLINE_S), "a finger did not scroll the help")
        self.assert_unmoved("a finger on the help")
        b.fingers_slide([((screen.width / 2 - 10, 200), (screen.width / 2 - 70, 200)),
                         ((screen.width / 2 + 10, 200), (screen.width / 2 + 70, 200))])
        self.assert_unmoved("a pinch on the help")
        b.js("document.getElementById('help').scrollTop = 0")
        self.tap_on("help-close")
        self.assertTrue(poll(lambda: not self.layout()["help"]["shown"], SEEN_DEADLINE_S),
                        "the way back left the help shown")
        self.assertTrue(poll(lambda: b.js("return document.activeElement === "
                                          "document.querySelector('canvas')"), SEEN_DEADLINE_S),
                        "the game did not get the keyboard back")
        self.laid_out(screen, width, height, "after the help")

    def tap_on(self, element_id):
        b = self.browser
        box = b.box(f"#{element_id}")
        self.assertTrue(box and box["shown"], f"no {element_id} to tap")
        point = ((box["left"] + box["right"]) / 2, (box["top"] + box["bottom"]) / 2)
        b.touch("touchStart", [point])
        b.touch("touchEnd", [])

    def fingers_neither_scroll_nor_zoom(self, screen_name):
        """A swipe each way, a pinch and a double tap on the game and between the controls,
        and the page stays where it was, unzoomed."""
        b = self.browser
        screen = SCREENS[screen_name]
        game, _, width, height = GAMES[1]
        self.open_game(game, screen)
        self.laid_out(screen, width, height, "before the fingers")
        page = self.layout()
        canvas, controls = page["canvas"], page["controls"]
        spots = {"the game": ((canvas["left"] + canvas["right"]) / 2,
                              (canvas["top"] + canvas["bottom"]) / 2)}
        if screen.height >= screen.width:
            spots["between the controls"] = (screen.width / 2,
                                             (controls["top"] + controls["bottom"]) / 2)
        else:
            spots["the margin beside the game"] = (canvas["left"] / 2, screen.height - 40)
        for where, (x, y) in spots.items():
            for gesture, paths in [
                    ("a swipe up", [((x, y + 100), (x, y - 100))]),
                    ("a swipe down", [((x, y - 100), (x, y + 100))]),
                    ("a swipe sideways", [((x + 100, y), (x - 100, y))]),
                    ("a pinch", [((x - 10, y), (x - 70, y)), ((x + 10, y), (x + 70, y))])]:
                b.fingers_slide(paths)
                self.assert_unmoved(f"{gesture} on {where}")
            for _ in range(2):
                b.touch("touchStart", [(x, y)])
                b.touch("touchEnd", [])
            self.assert_unmoved(f"a double tap on {where}")
        self.laid_out(screen, width, height, "after the fingers")

    def assert_unmoved(self, what):
        time.sleep(0.3)  # the end of a fling, or of a zoom's animation
        state = self.browser.js("const v = visualViewport;"
                                "return [v.scale, v.offsetLeft, v.offsetTop, scrollX, scrollY]")
        self.assertEqual(state, [1, 0, 0, 0, 0], f"{what} zoomed or scrolled the page")

    def full_screen_where_the_browser_has_it(self):
        """On a touch screen, a Full screen button takes the page to the full screen and back;
        on the desktop's page, and where the browser has no full screen (an iPhone), none."""
        b = self.browser
        game, _, width, height = GAMES[0]
        self.open_game(game, SCREENS["desktop"])
        self.assertFalse(b.box("#full-screen")["shown"], "Full screen on the desktop's page")
        self.open_game(game, SCREENS["phone_sideways"])
        self.tap_on("full-screen")
        self.assertTrue(poll(lambda: b.js("return document.fullscreenElement === "
                                          "document.documentElement"), SEEN_DEADLINE_S),
                        "Full screen did not take the page to the full screen")
        self.assertEqual(b.box("#full-screen")["shown"], True)
        self.tap_on("full-screen")
        self.assertTrue(poll(lambda: b.js("return document.fullscreenElement === null"),
                             SEEN_DEADLINE_S), "the page did not leave the full screen")
        # A browser without full screen, as an iPhone's.
        script = b.cdp("Page.addScriptToEvaluateOnNewDocument",
                       source="Object.defineProperty(Document.prototype, 'fullscreenEnabled',"
                              "                      {get: () => false});")
        try:
            self.open_game(game, SCREENS["phone_upright"])
            self.assertFalse(b.box("#full-screen")["shown"],
                             "Full screen offered by a browser without it")
        finally:
            b.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=script["identifier"])

    def manifests_open_each_page_as_an_app(self):
        """Each page names its manifest, which the browser reads without an error: the page's
        name, the page to open, full screen or standalone, any orientation, black, and icons
        that load."""
        b = self.browser
        b.emulate(SCREENS["desktop"])
        pages = [("index", "Arcade Trio")] + [(game, name) for game, name, _, _ in GAMES]
        for page, name in pages:
            with self.subTest(page=page):
                b.open(f"{page}.html")
                self.assertTrue(poll(lambda: b.js("return document.readyState") == "complete",
                                     PAGE_DEADLINE_S))
                got = b.cdp("Page.getAppManifest")
                self.assertEqual(got.get("errors"), [], f"{page}'s manifest: {got}")
                self.assertEqual(got["url"], f"{self.site.url}/{page}.webmanifest")
                manifest = json.loads(got["data"])
                self.assertEqual(manifest["name"], name)
                self.assertEqual(manifest["start_url"], f"{page}.html")
                self.assertIn(manifest["display"], ("fullscreen", "standalone"))
                self.assertEqual(manifest["orientation"], "any")
                for colour in ("background_color", "theme_color"):
                    self.assertEqual(manifest[colour], "#000000")
                for icon in manifest["icons"]:
                    status = b.js("return fetch(arguments[0]).then((r) => r.ok &&"
                                  "    r.headers.get('Content-Type'))", icon["src"])
                    self.assertEqual(status, "image/svg+xml", f"the icon {icon['src']}")


@table([(f"fits_the_{name}", "fits_the_screen", (name,)) for name in SCREENS] + [
    ("laid_out_again_when_a_phone_turns", "laid_out_again",
     (["phone_upright", "phone_sideways", "phone_upright", "phone_sideways"],)),
    ("laid_out_again_when_a_notched_phone_turns", "laid_out_again",
     (["notched_phone_sideways", "notched_phone_upright", "notched_phone_sideways"],)),
    ("laid_out_again_when_a_tablet_turns", "laid_out_again",
     (["tablet_upright", "tablet_sideways", "tablet_upright"],)),
    ("laid_out_again_when_a_desktop_window_shrinks_and_grows", "laid_out_again",
     (["desktop", "small_desktop_window", "narrow_desktop_window", "desktop"],)),
    ("controls_take_their_room_upright", "room_left_by_controls", ("phone_upright",)),
    ("controls_take_their_room_sideways", "room_left_by_controls", ("phone_sideways",)),
    ("touch_layout_at_a_first_touch", "touch_layout_at_a_first_touch", ()),
    ("help_one_tap_away", "help_one_tap_away", ()),
    ("fingers_neither_scroll_nor_zoom_upright", "fingers_neither_scroll_nor_zoom",
     ("phone_upright",)),
    ("fingers_neither_scroll_nor_zoom_sideways", "fingers_neither_scroll_nor_zoom",
     ("phone_sideways",)),
    ("full_screen_where_the_browser_has_it", "full_screen_where_the_browser_has_it", ()),
    ("manifests_open_each_page_as_an_app", "manifests_open_each_page_as_an_app", ()),
])
class Layout(LayoutCase):
    pass


if __name__ == "__main__":
    unittest.main()
