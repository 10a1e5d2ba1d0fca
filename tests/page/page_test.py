#!/usr/bin/env python3
"""The browser page in a real headless Chromium, served from 127.0.0.1: it loads without console
errors and fetches only its three files; a click starts the intro and the title, whose canvas is
pixel-identical to the rasteriser's picture of the title's first pass, the keys in a line of help
below it; the sound device rests at the title once the intro's tones have been heard, and runs
again, not late, for the next tone; a held arrow moves the gunner about one column per frame and
stops on release; the page asks the browser for no gamepad until one is reported connected; a
gamepad steers, fires and can be unplugged; a hidden page holds the run, silent, with "Paused"
over it, and goes on where it was; Space fires the cannon; the key in the 1 place fires the laser
whatever the layout types there; F5, F12 and the browser's shortcuts stay the browser's; E shows
the quit screen and the offer to play again, the cursor blinking below it, the picture legible at
any size, the sound device resting while the page waits, and Enter plays again; F11 shows the
picture full screen; the mute button silences the speaker and is kept for the next visit; the
sound worklet plays the intro's tones at their pitches, and so do the buffers that stand in for
it in a browser that gives the page no worklet. A page whose
zorbellion.wasm is truncated, empty, corrupt or missing, or whose zorbellion.js is missing, says
so in plain words that a click or a key does not take away. On a phone (touch only, portrait
and landscape) the picture and the touch controls fit the screen apart; a touch on the picture
leaves the title, steering holds, slides and stops, the laser fires while steering, a brush of
Quit does not quit and a held one does; a gamepad's Start plays again, its A leaves the title,
and its Start goes on from a game over to the intro and the title.
After one visit the page loads and plays with its server gone, and its manifest's 192 and 512
pixel icons load.

Exits 77 (skipped) when the page has not been built (make web) or Chromium is missing."""

import argparse
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

TIMER_HZ = 1_193_182
# A tone of one clock tick: 33 ticks of the sound engine, each 2,048 periods of the timer.
TONE_MS = 33 * 2048 * 1000 / TIMER_HZ
# The page's three files, and its service worker, which keeps the page under its address without
# the query.
PAGE_FILES = {"/?test", "/zorbellion.js", "/zorbellion.wasm", "/service_worker.js", "/",
              "/manifest.webmanifest", "/zorbellion-192.png", "/zorbellion-512.png"}

# Row texts of the last shown picture, and of every picture shown since a mark.
ROW_SCRIPT = """
var frame = arguments[1] === undefined ? zorbTest.frames[zorbTest.frames.length - 1]
                                       : zorbTest.frames[arguments[1]];
var text = '';
for (var col = 1; col <= frame.width; col++)
  text += String.fromCharCode(frame.cells[((arguments[0] - 1) * 80 + col - 1) * 2]);
return text;"""
GUNNER = "\x11\x02\x10"

# How far each pixel of the shown canvas strays from the picture's 720 x 400 pixels filtered
# down to the canvas's size by area (each shown pixel the mean of the picture pixels it covers):
# the largest difference of a colour channel as a share of the full range. Returns the canvas's
# size and how many of its pixels stray by more than arguments[0], and the worst.
STRAYS_SCRIPT = """
var canvas = document.getElementById('screen');
var width = canvas.width, height = canvas.height;
var shown = canvas.getContext('2d').getImageData(0, 0, width, height).data;
var picture = zorbTest.framePixels();
function spans(count, size) {
  var out = [], step = size / count;
  for (var i = 0; i < count; i++) {
    var from = i * step, to = from + step, first = Math.floor(from), weights = [];
    for (var p = first; p < to && p < size; p++)
      weights.push((Math.min(to, p + 1) - Math.max(from, p)) / step);
    out.push({first: first, weights: weights});
  }
  return out;
}
var across = spans(width, 720), down = spans(height, 400), off = 0, worst = 0;
for (var y = 0; y < height; y++) {
  var rows = down[y];
  for (var x = 0; x < width; x++) {
    var columns = across[x], stray = 0;
    for (var c = 0; c < 3; c++) {
      var mean = 0;
      for (var dy = 0; dy < rows.weights.length; dy++)
        for (var dx = 0; dx < columns.weights.length; dx++)
          mean += rows.weights[dy] * columns.weights[dx] *
                  picture[((rows.first + dy) * 720 + columns.first + dx) * 4 + c];
      stray = Math.max(stray, Math.abs(shown[(y * width + x) * 4 + c] - mean) / 255);
    }
    if (stray > arguments[0]) off++;
    worst = Math.max(worst, stray);
  }
}
return {width: width, height: height, off: off, worst: worst,
        rendering: canvas.style.imageRendering};"""

# Records, for every picture shown from now on, when it came and how the cell at row 20, column 1
# looks: its bottom two pixel rows and the row above them, as 0xRRGGBB.
CURSOR_CELL_SCRIPT = """
var hooks = zorbTest, frame = hooks.frame;
hooks.cursorCell = [];
hooks.frame = function (cells, width) {
  frame(cells, width);
  var pixels = hooks.framePixels();
  function rgb(y) {
    var at = ((19 * 16 + y) * 720 + 4) * 4;
    return pixels[at] << 16 | pixels[at + 1] << 8 | pixels[at + 2];
  }
  hooks.cursorCell.push({ms: performance.now(), above: rgb(13), rows: [rgb(14), rgb(15)]});
};"""


def pixel_hash(data):
    """The page's hash of a frame: FNV-1a over its pixels as little-endian 32-bit words."""
    value = 0x811C9DC5
    for (word,) in struct.iter_unpack("<I", data):
        value = ((value ^ word) * 0x01000193) & 0xFFFFFFFF
    return value


class Page:
    """The page of one test run: its server, its browser and the expected frames."""

    def __init__(self, args):
        self.args = args
        self.server = browser.serve(args.page)
        self.url, self.requests = self.server.__enter__()
        self.browser = browser.Browser()

    def close(self):
        self.browser.close()
        self.server.__exit__(None, None, None)

    def expected_frame(self, screen_file):
        with tempfile.NamedTemporaryFile() as out:
            subprocess.run([self.args.expected_frame, os.path.join(self.args.screens, screen_file),
                            out.name], check=True)
            with open(out.name, "rb") as frame:
                return frame.read()

    def row(self, row, frame=None):
        if frame is None:
            return self.browser.run(ROW_SCRIPT, row)
        return self.browser.run(ROW_SCRIPT, row, frame)

    def frame_count(self):
        return self.browser.run("return zorbTest.frames.length")

    def gunner_column(self):
        """The gunner's column in the last picture that shows it (a cow's beam may cover it)."""
        return self.browser.run(
            "for (var i = zorbTest.frames.length - 1; i >= 0; i--) {"
            "  var f = zorbTest.frames[i], text = '';"
            "  for (var c = 0; c < 80; c++) text += String.fromCharCode(f.cells[2 * (24 * 80 + c)]);"
            "  var at = text.indexOf(arguments[0]);"
            "  if (f.width === 80 && at >= 0) return at;"  # the glyph's middle three, from its 2nd
            "} return -1;", GUNNER)


class IntroTones:
    """The intro's tones as the speaker played them, measured by its processor."""

    def heard_tones(self, b):
        b.run("zorbTest.measureTones()")
        measured = b.wait_for("return zorbTest.tones", 10)
        tones = [tone for tone in measured["tones"] if tone["frames"] > 0]
        for tone in tones:
            tone["ms"] = tone["frames"] * 1000 / measured["rate"]
        return tones

    def assert_at_pitch(self, tone):
        hz = TIMER_HZ / tone["period"]
        self.assertAlmostEqual(tone["hz"], hz, delta=0.005 * hz, msg=f"the {hz:.0f} Hz tone's pitch")

    def speaker_plays_the_intros_tones(self, b):
        expected = []
        for step in range(1, 11):
            expected += [100 * step, 500]
        heard = self.heard_tones(b)[:len(expected)]
        self.assertEqual([tone["period"] for tone in heard],
                         [(TIMER_HZ - 2) // hz for hz in expected])
        for tone in heard:
            self.assert_at_pitch(tone)
        late = [(i, round(tone["lateMs"], 1)) for i, tone in enumerate(heard) if tone["lateMs"] > 0]
        if late:
            print(f"tone changes that reached the speaker late, in ms: {late}")
        # Each tone lasts its 33 engine ticks, up to the next; a change that came late shortens
        # the tone before it and lengthens its own.
        on_time = [tone for i, tone in enumerate(heard[:-1])
                   if tone["lateMs"] == 0 and heard[i + 1]["lateMs"] == 0]
        self.assertGreater(len(on_time), len(heard) // 2, f"late changes: {late}")
        for tone in on_time:
            self.assertAlmostEqual(tone["ms"], TONE_MS, delta=1.0, msg="a tone's length")
        self.intro_tones = len(expected)


class PageTest(IntroTones, unittest.TestCase):
    page = None

    @classmethod
    def setUpClass(cls):
        cls.page = Page(ARGS)

    @classmethod
    def tearDownClass(cls):
        cls.page.close()

    def test_a_whole_run_from_the_load_to_the_quit_screen_and_again(self):
        page, b = self.page, self.page.browser
        self.loads_and_waits_for_a_click(page, b)
        self.intro_and_title_play_after_a_click(page, b)
        self.held_arrow_moves_the_gunner_until_released(page, b)
        self.a_gamepad_steers_and_fires_and_can_be_unplugged(page, b)
        self.a_hidden_page_holds_the_run_until_it_shows_again(page, b)
        self.space_fires_the_cannon(page, b)
        self.the_key_in_the_one_place_fires_whatever_it_types(page, b)
        self.the_browsers_own_keys_stay_the_browsers(b)
        self.e_shows_the_quit_screen_and_the_offer_to_play_again(page, b)
        self.enter_plays_again_and_f11_shows_the_picture_full_screen(page, b)
        self.mute_silences_the_speaker_and_is_kept_for_the_next_visit(page, b)
        self.assertEqual(b.console_errors(), [])
        self.assertEqual(set(page.requests), PAGE_FILES, "the page fetches only its own files")

    def loads_and_waits_for_a_click(self, page, b):
        b.open(page.url + "?test")
        b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0", 20)
        self.assertEqual(b.console_errors(), [])
        self.assertFalse(b.run("return document.getElementById('overlay').hidden"))
        self.assertIn("click or press a key to start",
                      b.run("return document.getElementById('prompt').textContent").lower())
        self.assertEqual(b.run("return zorbTest.audioState().state"), "none",
                         "no sound before the player's first gesture")
        self.assertEqual(b.run("return document.getElementById('help').innerText").split()[:12],
                         ["←", "→", "steer", "1", "laser", "2", "disrupter", "Space",
                          "cannon", "E", "quit", "(or"], "the keys, below the picture")
        self.assertFalse(b.run("return document.getElementById('steer').offsetParent"),
                         "no touch controls without a touch screen")
        self.assertEqual(b.run("return zorbTest.gamepadReads"), 0,
                         "no gamepad asked for while none is connected")

    def intro_and_title_play_after_a_click(self, page, b):
        title = page.expected_frame("title_first_pass.txt")
        b.run("zorbTest.hashing = true; zorbTest.keep = arguments[0];", pixel_hash(title))
        b.run("var hooks = zorbTest, frame = hooks.frame;"
              "hooks.frame = function (cells, width) {"
              "  frame(cells, width);"
              "  var last = hooks.frames[hooks.frames.length - 1];"
              "  if (last.hash === hooks.keep && !hooks.kept) {"
              "    hooks.kept = {at: hooks.frames.length - 1, pixels: hooks.framePixels()};"
              "  }"
              "};")
        b.click("#overlay")
        kept = b.wait_for("return zorbTest.kept && zorbTest.kept.at", 60)
        b.run("zorbTest.hashing = false")
        time.sleep(0.5)  # the intro's last tone ends; reading the pixels out would hold it up
        self.speaker_plays_the_intros_tones(b)
        pixels = b.run("var data = zorbTest.kept.pixels, text = '';"
                       "for (var i = 0; i < data.length; i += 8192)"
                       "  text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));"
                       "return btoa(text);")
        self.assertEqual(base64.b64decode(pixels), title,
                         "the canvas shows the title's first pass pixel for pixel")
        intro_frames = b.run("return zorbTest.frames.slice(1, arguments[0])"
                             ".filter(function (f) { return f.width === 40; }).length", kept)
        self.assertGreater(intro_frames, 30, "the intro's sweeps and flashes came before the title")
        b.wait_for("return zorbTest.audioState().state === 'suspended'", 5)  # nothing to play
        self.assertEqual(b.run("return zorbTest.gamepadReads"), 0)

    def the_first_tone_after_the_title_is_not_late(self, b):
        self.assertEqual(b.run("return zorbTest.audioState().state"), "running")
        heard = self.heard_tones(b)
        self.assertGreater(len(heard), self.intro_tones, "a tone sounded after the title")
        first = heard[self.intro_tones]
        self.assert_at_pitch(first)
        self.assertEqual(first["lateMs"], 0, "the resting device woke ahead of the next tone")

    def held_arrow_moves_the_gunner_until_released(self, page, b):
        b.press("a")
        b.wait_for("var f = zorbTest.frames[zorbTest.frames.length - 1];"
                   "return f.width === 80 && f.cells[2 * (24 * 80 + 16)] === 2", 10)
        prevented = ("window.zorbPrevented = [];"
                     "window.addEventListener('keydown', function (e) {"
                     "  zorbPrevented.push([e.key, e.defaultPrevented]); });")
        b.run(prevented)
        start = page.gunner_column()
        b.keys(("down", browser.ARROW_RIGHT), ("pause", 500), ("up", browser.ARROW_RIGHT))
        released = page.gunner_column()
        time.sleep(0.4)
        self.assertEqual(page.gunner_column(), released, "the gunner stops on release")
        self.assertTrue(15 <= released - start <= 23,
                        f"500 ms of ArrowRight moved the gunner {released - start} columns")
        self.assertEqual(b.run("return zorbPrevented"), [["ArrowRight", True]],
                         "the arrow neither scrolls nor repeats as a press")
        # A key held while the page loses the focus never reports its release: the page does.
        b.run("window.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowLeft'}))")
        time.sleep(0.2)
        b.run("window.dispatchEvent(new Event('blur')); window.dispatchEvent(new Event('focus'))")
        time.sleep(0.1)
        left_at = page.gunner_column()
        time.sleep(0.3)
        self.assertLess(left_at, released, "the held arrow moved the gunner back")
        self.assertEqual(page.gunner_column(), left_at, "losing the focus lets the arrow go")

    def a_gamepad_steers_and_fires_and_can_be_unplugged(self, page, b):
        # The Gamepad API as a browser gives it for a pad in the standard mapping, asked for only
        # once the browser has said that one is connected.
        b.run("window.zorbPad = {index: 0, connected: true, mapping: 'standard', axes: [0, 0],"
              "  buttons: Array.from({length: 17}, function () { return {pressed: false}; })};"
              "window.zorbPads = [zorbPad]; window.zorbPadReads = 0;"
              "navigator.getGamepads = function () { zorbPadReads++; return zorbPads; };")
        time.sleep(0.2)
        self.assertEqual(b.run("return zorbTest.gamepadReads + zorbPadReads"), 0,
                         "no gamepad asked for in play before one is connected")
        b.run("window.dispatchEvent(new Event('gamepadconnected'))")
        start = page.gunner_column()
        b.run("zorbPad.buttons[14].pressed = true")  # d-pad left
        time.sleep(0.3)
        b.run("zorbPad.buttons[14].pressed = false")
        moved = start - page.gunner_column()
        self.assertTrue(6 <= moved <= 16, f"300 ms of d-pad left moved the gunner {moved} columns")
        column = page.gunner_column() + 1  # the laser's column: the glyph's third cell
        mark = page.frame_count()
        b.run("zorbPad.buttons[0].pressed = true")
        laser = ("for (var i = arguments[0]; i < zorbTest.frames.length; i++) {"
                 "  if (zorbTest.frames[i].cells[2 * (19 * 80 + arguments[1])] === 0x7f) return true;"
                 "} return false;")
        self.assertTrue(b.wait_for(laser, 5, mark, column), "button A fires the laser")
        b.run("zorbPad.buttons[0].pressed = false; zorbPad.axes[0] = 1")
        time.sleep(0.2)
        b.run("zorbPads = []; window.dispatchEvent(new Event('gamepaddisconnected'))")
        time.sleep(0.1)
        unplugged = page.gunner_column()
        time.sleep(0.3)
        self.assertEqual(page.gunner_column(), unplugged, "an unplugged pad leaves the stick centred")

    def a_hidden_page_holds_the_run_until_it_shows_again(self, page, b):
        b.run("window.zorbHidden = false; Object.defineProperty(document, 'hidden',"
              "  {configurable: true, get: function () { return zorbHidden; }});")
        visibility = "zorbHidden = arguments[0]; document.dispatchEvent(new Event('visibilitychange'))"
        b.run(visibility, True)
        held_at = page.frame_count()
        status = page.row(1)
        self.assertFalse(b.run("return document.getElementById('paused').hidden"), "Paused shows")
        b.wait_for("return zorbTest.audioState().state === 'suspended'", 2)
        time.sleep(5)
        self.assertEqual(page.frame_count(), held_at, "nothing advanced while hidden")
        b.run(visibility, False)
        b.wait_for("return zorbTest.frames.length > arguments[0]", 2, held_at)
        self.assertEqual(page.row(1, held_at), status, "score and power as they were")
        self.assertTrue(b.run("return document.getElementById('paused').hidden"))
        b.wait_for("return zorbTest.audioState().state === 'running'", 2)
        b.run("delete document.hidden")

    def space_fires_the_cannon(self, page, b):
        column = page.gunner_column() - 1  # the five-cell glyph's first column
        mark = page.frame_count()
        b.press(browser.SPACE)
        beam = b.wait_for(
            "for (var i = arguments[0]; i < zorbTest.frames.length; i++) {"
            "  var f = zorbTest.frames[i], text = '';"
            "  for (var c = 0; c < 5; c++) text += String.fromCharCode(f.cells[2 * (19 * 80 + "
            "    arguments[1] + c)]);"
            "  if (text === '|||||') return true;"
            "} return false;", 5, mark, column)
        self.assertTrue(beam, "the cannon's beam is seen above the gunner")
        self.assertIn([" ", True], b.run("return zorbPrevented"))
        self.the_first_tone_after_the_title_is_not_late(b)

    def the_key_in_the_one_place_fires_whatever_it_types(self, page, b):
        """AZERTY's top row types & in the 1 place: that key still fires the laser."""
        mark = page.frame_count()
        b.run("window.dispatchEvent(new KeyboardEvent('keydown', {key: '&', code: 'Digit1'}))")
        fired = b.wait_for(LASER_SCRIPT, 5, mark)
        b.run("window.dispatchEvent(new KeyboardEvent('keyup', {key: '&', code: 'Digit1'}))")
        self.assertTrue(fired, "the laser's beam")

    def the_browsers_own_keys_stay_the_browsers(self, b):
        """F5 (reload), F12 (the developer tools) and the keys with Ctrl or the system key keep
        their meaning in the browser; every other key is the game's alone."""
        keys = [{"key": "F5"}, {"key": "F12"}, {"key": "r", "ctrlKey": True},
                {"key": "l", "metaKey": True}, {"key": "F1"}, {"key": "Tab"}, {"key": "x"},
                {"key": "ArrowDown"}]
        left = b.run("return arguments[0].map(function (key) {"
                     "  var down = Object.assign({cancelable: true}, key);"
                     "  var kept = window.dispatchEvent(new KeyboardEvent('keydown', down));"
                     "  window.dispatchEvent(new KeyboardEvent('keyup', key));"
                     "  return kept;"
                     "});", keys)
        self.assertEqual(left, [True, True, True, True, False, False, False, False])

    def e_shows_the_quit_screen_and_the_offer_to_play_again(self, page, b):
        b.run(CURSOR_CELL_SCRIPT)
        b.press("e")
        b.wait_for("return zorbTest.ended !== null", 10)
        self.assertEqual(b.run("return zorbTest.ended"), 0)
        self.assertIn("F R E E W A R E", page.row(6))
        self.assertTrue(page.row(2).startswith("\xc9\xcd"))
        self.assertFalse(b.run("return document.getElementById('again').hidden"),
                         "the page offers to play again")
        self.the_cursor_blinks_below_the_quit_screen(b)
        self.the_picture_stays_legible_at_any_size(b)

    def the_cursor_blinks_below_the_quit_screen(self, b):
        """The PC's cursor where the program's stands, row 20, column 1: the cell's bottom two
        pixel rows in its foreground colour (grey), shown and hidden in turn every 133.5 ms."""
        time.sleep(1.5)
        cells = b.run("return zorbTest.cursorCell")
        grey, black = 0xAAAAAA, 0
        first = next((i for i, cell in enumerate(cells) if cell["rows"] == [grey, grey]), None)
        self.assertIsNotNone(first, "the cursor shows once the run has ended")
        blinks = cells[first:]
        self.assertGreaterEqual(len(blinks), 8, "the cursor blinks")
        for i, cell in enumerate(blinks):
            self.assertEqual(cell["rows"], [grey, grey] if i % 2 == 0 else [black, black],
                             f"phase {i}: shown, then hidden, in turn")
            self.assertEqual(cell["above"], black, "an underline")
        phases = sorted(b2["ms"] - b1["ms"] for b1, b2 in zip(blinks, blinks[1:]))
        self.assertAlmostEqual(phases[len(phases) // 2], 133.5, delta=30,
                               msg="twice the rate of the blink attribute")

    def the_picture_stays_legible_at_any_size(self, b):
        """Shrunk to no multiple of 720 x 540, every glyph pixel row and column still shows; at a
        whole multiple the canvas holds the picture's own pixels, shown as sharp blocks."""
        stage = "document.getElementById('stage').style.width = arguments[0]"
        size = "var c = document.getElementById('screen');" \
               "return c.width === arguments[0] && c.height === arguments[1]"
        b.run(stage, "520px")
        b.wait_for(size, 5, 520, 390)
        # Smooth filters stray from the area's by up to about a third of the full range where a
        # line one pixel wide falls; a row or column dropped or doubled is off by half or more.
        strays = b.run(STRAYS_SCRIPT, 0.4)
        self.assertEqual(strays["off"], 0, f"pixels of the shrunken page off: {strays}")
        b.run(stage, "720px")
        b.wait_for(size, 5, 720, 400)
        self.assertEqual(b.run("return document.getElementById('screen').style.imageRendering"),
                         "pixelated")
        self.assertEqual(b.run(STRAYS_SCRIPT, 0)["off"], 0, "the picture's own pixels")
        b.run(stage, "")

    def mute_silences_the_speaker_and_is_kept_for_the_next_visit(self, page, b):
        pressed = "return document.getElementById('mute').getAttribute('aria-pressed')"
        self.assertEqual(b.run(pressed), "false")
        b.click("#mute")
        state = b.run("return zorbTest.audioState()")
        self.assertEqual((state["muted"], state["gain"], state["state"]), (True, 0, "running"),
                         "the speaker silent, the sound still running at its pace")
        b.open(page.url + "?test")
        b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0", 20)
        self.assertEqual(b.run(pressed), "true", "muted on the next visit")
        b.click("#mute")
        self.assertEqual(b.run("return localStorage.getItem('zorbellion.muted')"), "0")

    def enter_plays_again_and_f11_shows_the_picture_full_screen(self, page, b):
        b.wait_for("return zorbTest.audioState().state === 'suspended'", 10)  # it rests meanwhile
        mark = page.frame_count()
        b.press("\ue007")  # Enter
        b.wait_for("return zorbTest.frames.length > arguments[0] + 5 &&"
                   "  zorbTest.frames[zorbTest.frames.length - 1].width === 40", 10, mark)
        self.assertTrue(b.run("return document.getElementById('overlay').hidden"))
        b.wait_for("return zorbTest.audioState().state === 'running'", 5)
        b.press("\ue03b")  # F11
        self.assertEqual(b.wait_for("return document.fullscreenElement &&"
                                    "  document.fullscreenElement.id", 5), "stage")
        b.press("\ue03b")
        b.wait_for("return !document.fullscreenElement", 5)


# The boxes of the picture, the line of help, the page's own buttons and every control, in CSS pixels, and how far the
# page could scroll.
LAYOUT_SCRIPT = """
function box(element) {
  var r = element.getBoundingClientRect();
  return {name: element.getAttribute('aria-label') || element.id, left: r.left, top: r.top,
          right: r.right, bottom: r.bottom};
}
var controls = Array.from(document.querySelectorAll('.control')).map(box);
return {width: innerWidth, height: innerHeight,
        scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
        picture: box(document.getElementById('screen')), help: box(document.getElementById('help')),
        tools: box(document.getElementById('tools')), controls: controls};"""
TOUCH_CONTROLS = ["Left", "Right", "Laser", "Disrupter", "Cannon", "Quit"]
# A frame since a mark with the laser's beam across rows 10 to 20 in some column.
LASER_SCRIPT = """
for (var i = arguments[0]; i < zorbTest.frames.length; i++) {
  var cells = zorbTest.frames[i].cells;
  for (var col = 0; col < 80; col++) {
    var beam = true;
    for (var row = 9; row < 20 && beam; row++) beam = cells[2 * (row * 80 + col)] === 0x7f;
    if (beam) return true;
  }
} return false;"""
IN_PLAY_SCRIPT = """
var f = zorbTest.frames[zorbTest.frames.length - 1];
return f.width === 80 && f.cells[2 * (24 * 80 + 16)] === 2;"""


class TouchPageTest(unittest.TestCase):
    """The page on a phone: touch only, 390 x 844 and 844 x 390 CSS pixels."""

    def test_a_phone_plays_by_touch_and_a_gamepad_starts_and_plays_again(self):
        with browser.serve(ARGS.page) as (url, _), browser.Browser() as b:
            b.emulate_phone(390, 844)
            b.open(url + "?test")
            b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0", 20)
            self.picture_and_controls_fit_without_overlap(b, 390, 844)
            self.assertEqual(b.run("return document.getElementById('prompt').textContent"),
                             "Tap or press a key to start")
            self.assertIn("steer · Laser, Disrupter, Cannon fire · hold Quit to end",
                          b.run("return document.getElementById('help').innerText"))
            b.emulate_phone(844, 390)
            self.picture_and_controls_fit_without_overlap(b, 844, 390)
            page = TouchPage(b)
            page.tap("screen")
            self.wait_for_title(page)
            page.tap("screen")
            b.wait_for(IN_PLAY_SCRIPT, 10)
            self.steering_holds_slides_and_stops(page)
            self.the_laser_fires_while_steering(page)
            self.quit_needs_a_held_touch(page)
            self.a_gamepads_start_plays_again_after_the_quit_screen_and_a_game_over(page)
            self.assertEqual(b.console_errors(), [])

    def picture_and_controls_fit_without_overlap(self, b, width, height):
        layout = b.wait_for("var l = (function () {" + LAYOUT_SCRIPT + "})();"
                            "return l.width === arguments[0] && l.height === arguments[1] && l;",
                            2, width, height)
        self.assertEqual(layout["scroll"], [width, height], "nothing to scroll")
        picture = layout["picture"]
        self.assertAlmostEqual((picture["right"] - picture["left"]) * 3,
                               (picture["bottom"] - picture["top"]) * 4, delta=4)
        if height > width:
            self.assertEqual((picture["left"], picture["top"], picture["right"]), (0, 0, width),
                             "portrait: the picture at the top at full width")
        else:
            self.assertEqual((picture["top"], picture["bottom"]), (0, height),
                             "landscape: the picture at full height")
            self.assertAlmostEqual(picture["left"], width - picture["right"], delta=1,
                                   msg="landscape: the picture in the middle")
        controls = layout["controls"]
        self.assertEqual([c["name"] for c in controls], TOUCH_CONTROLS)
        boxes = [picture, layout["help"], layout["tools"]] + controls
        for box in boxes:
            self.assertTrue(box["left"] >= 0 and box["top"] >= 0 and box["right"] <= width and
                            box["bottom"] <= height, f"{box} on the {width} x {height} screen")
        for control in controls:
            self.assertGreaterEqual(min(control["right"] - control["left"],
                                        control["bottom"] - control["top"]), 48,
                                    f"{control['name']} is a finger's size")
        for i, one in enumerate(boxes):
            for other in boxes[i + 1:]:
                apart = (one["right"] <= other["left"] or other["right"] <= one["left"] or
                         one["bottom"] <= other["top"] or other["bottom"] <= one["top"])
                self.assertTrue(apart, f"{one['name']} and {other['name']} overlap")

    def wait_for_title(self, page):
        page.b.wait_for("return (function () {" + ROW_SCRIPT + "})"
                        ".apply(null, arguments).indexOf('Press any key to start!') >= 0", 60, 23)

    def steering_holds_slides_and_stops(self, page):
        start = page.gunner_column()
        page.hold("Right")
        time.sleep(0.5)
        page.slide_to("Left")
        right_at = page.gunner_column()
        time.sleep(0.25)
        page.lift()
        released = page.gunner_column()
        time.sleep(0.4)
        self.assertTrue(15 <= right_at - start <= 23,
                        f"500 ms on Right moved the gunner {right_at - start} columns")
        self.assertLess(released, right_at, "sliding onto Left without lifting steers left")
        self.assertEqual(page.gunner_column(), released, "the gunner stops when the finger lifts")

    def the_laser_fires_while_steering(self, page):
        start = page.gunner_column()
        mark = page.frame_count()
        page.hold("Right")
        time.sleep(0.2)
        page.hold("Laser")
        fired = page.b.wait_for(LASER_SCRIPT, 5, mark)
        page.lift("Laser")
        time.sleep(0.2)
        page.lift()
        self.assertTrue(fired, "the laser's beam")
        self.assertGreater(page.gunner_column(), start, "steering went on while the laser fired")

    def quit_needs_a_held_touch(self, page):
        page.tap("Quit")
        time.sleep(0.7)
        self.assertIsNone(page.b.run("return zorbTest.ended"), "a brush of Quit does not quit")
        page.hold("Quit")
        time.sleep(0.7)
        page.lift()
        page.b.wait_for("return zorbTest.ended !== null", 10)
        self.assertEqual(page.b.run("return zorbTest.ended"), 0)
        self.assertIn("F R E E W A R E", page.row(6))

    def a_gamepads_start_plays_again_after_the_quit_screen_and_a_game_over(self, page):
        b = page.b
        b.run("window.zorbPad = {index: 0, connected: true, mapping: 'standard', axes: [0, 0],"
              "  buttons: Array.from({length: 17}, function () { return {pressed: false}; })};"
              "navigator.getGamepads = function () { return [zorbPad]; };"
              "window.dispatchEvent(new Event('gamepadconnected'));")
        page.pad_press(0)
        time.sleep(0.3)
        self.assertFalse(b.run("return document.getElementById('overlay').hidden"),
                         "A does not play again by itself: the last shot of a run would")
        page.pad_press(9)
        b.wait_for("return document.getElementById('overlay').hidden", 5)
        self.wait_for_title(page)
        page.pad_press(0)
        b.wait_for(IN_PLAY_SCRIPT, 10)
        # Left alone, the gunner stays under the cows' beams until its power is gone.
        b.wait_for("return (function () {" + ROW_SCRIPT + "})"
                   ".apply(null, arguments).indexOf(' GAME OVER ') >= 0", 90, 10)
        page.pad_press(9)
        self.wait_for_title(page)


# A browser without AudioWorklet, before the page's script runs.
HIDE_WORKLET_SCRIPT = """
delete window.AudioWorklet;
delete window.AudioWorkletNode;
[window.BaseAudioContext, window.AudioContext].forEach(function (type) {
  if (type) Object.defineProperty(type.prototype, 'audioWorklet', {get: function () {}});
});"""


class SoundWithoutWorkletTest(IntroTones, unittest.TestCase):
    """The page in a browser that gives it no worklet, as on a page that is not secure."""

    def test_buffers_play_the_intros_tones_and_the_device_rests_at_the_title(self):
        with browser.serve(ARGS.page) as (url, _), browser.Browser() as b:
            b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": HIDE_WORKLET_SCRIPT})
            b.open(url + "?test")
            b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0", 20)
            self.assertFalse(b.run("return typeof AudioWorkletNode !== 'undefined'"))
            b.click("#overlay")
            b.wait_for("return zorbTest.audioState().state === 'running'", 10)
            self.assertIs(b.run("return zorbTest.audioState().worklet"), False)
            b.wait_for("return (function () {" + ROW_SCRIPT + "})"
                       ".apply(null, arguments).indexOf('Press any key to start!') >= 0", 60, 23)
            time.sleep(0.5)  # the intro's last tone ends
            self.speaker_plays_the_intros_tones(b)
            b.wait_for("return zorbTest.audioState().state === 'suspended'", 5)  # nothing to play
            self.assertEqual(b.console_errors(), [])


# The web app manifest that the page names, and each of its icons as the browser draws it.
MANIFEST_ICONS_SCRIPT = """
fetch(document.querySelector('link[rel=manifest]').href)
  .then(function (response) { return response.json(); })
  .then(function (manifest) {
    return Promise.all(manifest.icons.map(function (icon) {
      return new Promise(function (resolve) {
        var image = new Image();
        image.onload = function () {
          resolve({sizes: icon.sizes, type: icon.type,
                   drawn: image.naturalWidth + 'x' + image.naturalHeight});
        };
        image.onerror = function () { resolve({sizes: icon.sizes, type: icon.type, drawn: null}); };
        image.src = new URL(icon.src, document.baseURI).href;
      });
    }));
  })
  .then(function (icons) { window.zorbIcons = icons; },
        function (error) { window.zorbIcons = String(error); });"""


class OfflinePageTest(unittest.TestCase):
    """The page visited once, then loaded again with its server gone."""

    def test_after_one_visit_the_page_loads_and_plays_with_the_server_gone(self):
        with browser.Browser() as b:
            with browser.serve(ARGS.page) as (url, _):
                b.open(url + "?test")
                b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0", 20)
                b.wait_for("caches.open('zorbellion').then(function (c) { return c.keys(); })"
                           "  .then(function (k) { window.zorbKept = k.length; });"
                           "return window.zorbKept === 6", 20)
            b.open(url + "?test")
            b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0", 20)
            b.run(MANIFEST_ICONS_SCRIPT)
            icons = b.wait_for("return window.zorbIcons", 10)
            self.assertEqual(icons, [{"sizes": "192x192", "type": "image/png", "drawn": "192x192"},
                                     {"sizes": "512x512", "type": "image/png", "drawn": "512x512"}],
                             "the manifest's icons, as PNGs of the sizes it names")
            b.click("#overlay")
            b.wait_for("return zorbTest.frames.filter(function (f) { return f.width === 40; })"
                       "  .length > 20", 20)
            self.assertEqual(b.console_errors(), [])


class TouchPage(Page):
    """A page on a touch screen, its fingers put on controls by their names."""

    def __init__(self, b):  # pylint: disable=super-init-not-called
        self.browser = self.b = b
        self.fingers = {}

    def centre(self, name):
        return self.b.run("var e = document.getElementById(arguments[0]) ||"
                          "  document.querySelector('[aria-label=\"' + arguments[0] + '\"]');"
                          "var r = e.getBoundingClientRect();"
                          "return {x: r.left + r.width / 2, y: r.top + r.height / 2};", name)

    def points(self):
        return [{"id": i, **xy} for i, xy in self.fingers.values()]

    def hold(self, name):
        self.fingers[name] = (len(self.fingers) + 1 + max([i for i, _ in self.fingers.values()],
                                                          default=0), self.centre(name))
        self.b.touch("start", self.points())

    def slide_to(self, name):
        """The first finger down moves onto the named control."""
        first = next(iter(self.fingers))
        self.fingers[first] = (self.fingers[first][0], self.centre(name))
        self.b.touch("move", self.points())

    def lift(self, name=None):
        """One finger up, or every one."""
        if name is None:
            self.fingers.clear()
        else:
            del self.fingers[name]
        self.b.touch("end", self.points())

    def tap(self, name):
        self.hold(name)
        self.lift(name)

    def pad_press(self, button):
        self.b.run("zorbPad.buttons[arguments[0]].pressed = true", button)
        time.sleep(0.15)
        self.b.run("zorbPad.buttons[arguments[0]].pressed = false", button)


# Each broken page: what is done to the built page, and the file the message names.
BROKEN_PAGES = [
    ("a truncated program", "zorbellion.wasm", lambda data: data[:len(data) // 2]),
    ("an empty program", "zorbellion.wasm", lambda data: b""),
    ("a corrupt program", "zorbellion.wasm",
     lambda data: data[:8] + bytes(b ^ 0x5A for b in data[8:4096]) + data[4096:]),
    ("a missing program", "zorbellion.wasm", None),
    ("a missing script", "zorbellion.js", None),
]
LOAD_FAILURE = "The game could not be loaded: {} is damaged or missing. Reload the page."
MESSAGE_SCRIPT = """
var overlay = document.getElementById('overlay'), detail = document.getElementById('detail');
return {shown: !overlay.hidden, prompt: document.getElementById('prompt').textContent,
        detail: detail.hidden ? '' : detail.textContent};"""


class BrokenPageTest(unittest.TestCase):
    """The page served by a server of the test's own, with one of its files damaged or gone."""

    def test_a_page_that_did_not_load_says_so_and_ignores_the_start_prompt(self):
        with browser.Browser() as b:
            for name, damaged, damage in BROKEN_PAGES:
                with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                    shutil.copytree(ARGS.page, folder, dirs_exist_ok=True)
                    target = os.path.join(folder, damaged)
                    if damage is None:
                        os.remove(target)
                    else:
                        with open(target, "rb") as original:
                            data = original.read()
                        with open(target, "wb") as out:
                            out.write(damage(data))
                    self.says_it_could_not_load(b, folder, damaged)

    def says_it_could_not_load(self, b, folder, damaged):
        expected = LOAD_FAILURE.format(damaged)
        with browser.serve(folder) as (url, _):
            b.open(url)
            message = b.wait_for("var m = (function () {" + MESSAGE_SCRIPT + "})();"
                                 "return m.prompt === arguments[0] && m;", 20, expected)
            self.assertTrue(message["shown"])
            self.assertNotEqual(message["detail"], "", "the technical detail, on its own line")
            self.assertNotIn("ASSERTIONS", message["detail"])
            b.click("#overlay")
            b.press(browser.SPACE)
            self.assertEqual(b.run(MESSAGE_SCRIPT), message, "the message stays")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the built page's folder (build/web)")
    parser.add_argument("--expected-frame", required=True, help="the expected_frame tool")
    parser.add_argument("--screens", required=True, help="the folder of screen files")
    args, rest = parser.parse_known_args()
    global ARGS
    ARGS = args
    built = os.path.exists(os.path.join(args.page, "index.html"))
    return browser.run_tests([sys.argv[0]] + rest,
                             None if built else f"no page in {args.page}; build it with 'make web'")


if __name__ == "__main__":
    sys.exit(main())
