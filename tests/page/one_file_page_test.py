#!/usr/bin/env python3
"""The page as one file, zorbellion.html, opened from a file:// URL in a real headless Chromium as
a player who downloaded it would open it: it loads without console errors and fetches no file, a
click starts the intro with its sound running, and the title screen follows. Its favicon is the
icon's 32 x 32 PNG.

Exits 77 (skipped) when the page has not been built (make web) or Chromium is missing."""

import argparse
import base64
import os
import pathlib
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

# The first picture shown that holds the text in one of its rows, counted from 1; 0 for none.
FIRST_SHOWN_SCRIPT = """
var frames = zorbTest.frames;
for (var i = 0; i < frames.length; i++) {
  for (var row = 0; row < 25; row++) {
    var text = '';
    for (var col = 0; col < frames[i].width; col++)
      text += String.fromCharCode(frames[i].cells[(row * 80 + col) * 2]);
    if (text.indexOf(arguments[0]) >= 0) return i + 1;
  }
}
return 0;"""
TITLE = "Press any key to start!"

# What the page fetched: every resource but the inline ones.
FETCHED_SCRIPT = """
return performance.getEntriesByType('resource').map(function (entry) { return entry.name; })
    .filter(function (name) { return !/^(data|blob):/.test(name); });"""


class OneFilePageTest(unittest.TestCase):
    def test_plays_its_intro_from_a_file_url_fetching_nothing(self):
        with browser.Browser() as b:
            b.open(pathlib.Path(ARGS.page).resolve().as_uri() + "?test")
            b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0", 20)
            b.click("#overlay")
            b.wait_for("return zorbTest.audioState().state === 'running'", 10)
            title = b.wait_for(FIRST_SHOWN_SCRIPT, 60, TITLE)
            self.assertGreater(title, 30, "the intro's sweeps and flashes came before the title")
            self.assertEqual(b.console_errors(), [])
            self.assertEqual(b.run(FETCHED_SCRIPT), [], "the page fetches nothing")
            icon = b.run("return document.querySelector('link[rel=icon]').href")
            prefix = "data:image/png;base64,"
            self.assertTrue(icon.startswith(prefix), icon[:40])
            with open(ARGS.icon, "rb") as png:
                self.assertEqual(base64.b64decode(icon[len(prefix):]), png.read())


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the page as one file (zorbellion.html)")
    parser.add_argument("--icon", required=True, help="the icon's 32 x 32 PNG")
    args, rest = parser.parse_known_args()
    global ARGS
    ARGS = args
    built = os.path.exists(args.page)
    return browser.run_tests([sys.argv[0]] + rest,
                             None if built else f"no {args.page}; build it with 'make web'")


if __name__ == "__main__":
    sys.exit(main())
