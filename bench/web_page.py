#!/usr/bin/env python3
"""Figures of the browser page in a real headless Chromium, from one run: bytes transferred,
load to the first drawn frame, the frame period in play, the sound's lead over the picture, and
CPU at the game-over wait, with the picture scaled smoothly (the browser's window) and sharp (a
whole multiple of 720 x 540). Prints "skipped" and exits 0 when the page has not been built.

Usage: bench/web_page.py [page folder, default build/web]"""

import gzip
import os
import statistics
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "page"))
import browser  # noqa: E402

PAGE_FILES = ["index.html", "zorbellion.js", "zorbellion.wasm"]
LOADS = 5
HOLD_MS = 3000
IDLE_SECONDS = 10
GAME_OVER_LIMIT = 300
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def sizes(folder):
    raw = compressed = 0
    for name in PAGE_FILES:
        with open(os.path.join(folder, name), "rb") as page_file:
            data = page_file.read()
        raw += len(data)
        compressed += len(gzip.compress(data, compresslevel=9))
    return raw, compressed


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def descendants(pid):
    """The processes below pid (the driver's browser and its renderers, GPU and audio service)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def cpu_ticks(pids):
    """User and system ticks of each process, and which of them render pages."""
    ticks, renderers = {}, set()
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            ticks[pid] = int(fields[11]) + int(fields[12])
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                if b"--type=renderer" in cmdline.read():
                    renderers.add(pid)
        except OSError:
            continue
    return ticks, renderers


def cpu_percent(driver_pid, seconds):
    pids = descendants(driver_pid)
    before, renderers = cpu_ticks(pids)
    time.sleep(seconds)
    after, _ = cpu_ticks(pids)
    used = {pid: after[pid] - before[pid] for pid in after if pid in before}
    total = 100.0 * sum(used.values()) / CLOCK_TICKS / seconds
    page = 100.0 * sum(v for pid, v in used.items() if pid in renderers) / CLOCK_TICKS / seconds
    return total, page


def load_times(url):
    times = []
    for _ in range(LOADS):
        with browser.Browser() as b:
            b.open(url + "?test")
            times.append(b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0 && "
                                    "zorbTest.firstFrameMs()", 30))
            transferred = b.run("return performance.getEntriesByType('navigation')"
                                ".concat(performance.getEntriesByType('resource'))"
                                ".reduce(function (sum, e) { return sum + e.transferSize; }, 0)")
    return times, transferred


def frame_periods(b, since):
    """The periods of frames without music. A frame shows its picture once, at its end, unless
    music makes it show more; with the gunner held moving, three pictures in a row that each
    show it one column further are three quiet frames, and the last two began on their paced
    deadlines."""
    return b.run(
        "var out = [], at = [], ms = [];"
        "for (var i = arguments[0]; i < zorbTest.frames.length; i++) {"
        "  var f = zorbTest.frames[i], text = '';"
        "  for (var c = 0; c < 80; c++) text += String.fromCharCode(f.cells[2 * (24 * 80 + c)]);"
        "  at.push(f.width === 80 ? text.indexOf('\\x11\\x02\\x10') : -1); ms.push(f.ms);"
        "  var n = at.length;"
        "  if (n >= 3 && at[n - 3] >= 0 && at[n - 2] === at[n - 3] + 1 && at[n - 1] === at[n - 2] + 1)"
        "    out.push(ms[n - 1] - ms[n - 2]);"
        "} return out;", since)


def shows_game_over(b):
    """The banner in either phase of its blink: among the last pictures shown."""
    return b.run(
        "for (var i = Math.max(0, zorbTest.frames.length - 4); i < zorbTest.frames.length; i++) {"
        "  var f = zorbTest.frames[i], text = '';"
        "  for (var c = 0; c < 80; c++) text += String.fromCharCode(f.cells[2 * (9 * 80 + c)]);"
        "  if (text.indexOf('GAME OVER') >= 0) return true;"
        "} return false;")


def play(url, driver_figures):
    with browser.Browser() as b:
        b.open(url + "?test")
        b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0", 30)
        b.click("#overlay")
        b.wait_for("var f = zorbTest.frames[zorbTest.frames.length - 1];"
                   "return f && f.width === 40 && zorbTest.frames.length > 60", 60)
        time.sleep(0.3)
        b.press("a")
        b.wait_for("var f = zorbTest.frames[zorbTest.frames.length - 1]; return f.width === 80", 10)
        b.press(browser.ARROW_LEFT)  # from the start column, so a long hold fits
        mark = b.run("return zorbTest.frames.length")
        lateness_mark = b.run("return zorbTest.lateness.length")
        b.keys(("down", browser.ARROW_LEFT), ("pause", 400), ("up", browser.ARROW_LEFT),
               ("down", browser.ARROW_RIGHT), ("pause", HOLD_MS), ("up", browser.ARROW_RIGHT))
        periods = frame_periods(b, mark)
        lateness = b.run("return zorbTest.lateness.slice(arguments[0])", lateness_mark)
        audio = b.run("return zorbTest.audioState()")
        composed = b.run("return zorbTest.frames.slice(arguments[0]).filter(function (f) {"
                         "  return f.composedMs !== undefined; }).map(function (f) {"
                         "  return f.composedMs - f.ms; })", mark)
        deadline = time.monotonic() + GAME_OVER_LIMIT
        while not shows_game_over(b):
            if time.monotonic() > deadline:
                raise TimeoutError("no game over")
            time.sleep(0.5)
        time.sleep(3)  # the sound device rests once the wait has lasted two seconds
        shown = b.run("var c = document.getElementById('screen');"
                      "return c.getBoundingClientRect().width + ' x ' +"
                      "  c.getBoundingClientRect().height")
        total, page = cpu_percent(b.driver.pid, IDLE_SECONDS)
        b.run("document.getElementById('stage').style.width = '720px'")
        b.wait_for("return document.getElementById('screen').width === 720", 5)
        sharp_total, sharp_page = cpu_percent(b.driver.pid, IDLE_SECONDS)
        driver_figures.update(periods=periods, lateness=lateness, audio=audio, composed=composed,
                              cpu_total=total, cpu_page=page, shown=shown,
                              sharp_cpu_total=sharp_total, sharp_cpu_page=sharp_page)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "web")
    if not os.path.exists(os.path.join(folder, "index.html")):
        print(f"skipped: no page in {folder}; build it with 'make web'")
        return 0
    try:
        browser.find_browser()
    except browser.BrowserMissing as missing:
        print(f"skipped: {missing}")
        return 0
    raw, compressed = sizes(folder)
    print(f"page bytes: {raw} as served, {compressed} gzip-compressed (3 files)")
    with browser.serve(folder) as (url, _):
        times, transferred = load_times(url)
        print(f"bytes the browser fetched (uncompressed server): {transferred}")
        print(f"load to the first drawn frame, {LOADS} loads: median {statistics.median(times):.0f}"
              f" ms, max {max(times):.0f} ms")
        figures = {}
        play(url, figures)
    periods = figures["periods"]
    print(f"frame period with a held arrow, {len(periods)} frames without music: median"
          f" {statistics.median(periods):.2f} ms, p10 {percentile(periods, 0.1):.2f} ms, p90"
          f" {percentile(periods, 0.9):.2f} ms")
    lateness = figures["lateness"]
    print(f"waits ended by their timer, {len(lateness)}: late by median"
          f" {statistics.median(lateness):.2f} ms, p99 {percentile(lateness, 0.99):.2f} ms")
    audio = figures["audio"]
    composed = statistics.median(figures["composed"])
    print(f"sound: device latency {audio['aheadMs']:.1f} ms, a change heard {audio['leadMs']} ms"
          f" after its time; picture: the compositor takes a frame {composed:.1f} ms after it is"
          f" drawn, shown one display frame (16.7 ms) later; sound behind picture"
          f" {audio['leadMs'] - composed - 16.7:.1f} ms")
    print(f"CPU at the game-over wait, {IDLE_SECONDS} s: {figures['cpu_page']:.1f} % of a core"
          f" for the page's renderer, {figures['cpu_total']:.1f} % for the whole browser, shown at"
          f" {figures['shown']} CSS pixels, smoothly scaled; {figures['sharp_cpu_page']:.1f} % and"
          f" {figures['sharp_cpu_total']:.1f} % at 720 x 540, sharp")
    return 0


if __name__ == "__main__":
    sys.exit(main())
