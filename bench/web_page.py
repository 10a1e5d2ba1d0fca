#!/usr/bin/env python3
"""Figures of the browser page in a real headless Chromium, from one run: bytes transferred,
load to the first drawn frame (also with the CPU 4 x slower, as on a mid-range phone), the pictures
from a touch on Right to the gunner moved, the frame period in play, the sound's lead over the picture, and
CPU at the title and the game-over wait beside a reference page of the benchmark's own that draws
the same canvas only when the blink changes, with the wake-ups of the browser's gamepad polling;
at the game-over wait with the picture scaled smoothly (the browser's window) and sharp (a whole
multiple of 720 x 540); at the start prompt, the cost of listening for gamepads and of looking at
a connected one.
Prints "skipped" and exits 0 when the page has not been built.

Usage: bench/web_page.py [page folder, default build/web]"""

import gzip
import os
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "page"))
import browser  # noqa: E402

PAGE_FILES = ["index.html", "zorbellion.js", "zorbellion.wasm"]
LOADS = 5
TOUCHES = 9
HOLD_MS = 3000
IDLE_SECONDS = 10
GAME_OVER_LIMIT = 300
IDLE_TARGET_RATIO = 1.5
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
GAMEPAD_THREAD = "Gamepad polling"

# A page that does what an idle game page must at least do: show the 720 x 400 picture on a canvas
# of as many pixels as it covers, as the game's page shows it (its pixels enlarged as sharp blocks
# at whole multiples of 720 x 540, else enlarged by whole factors and filtered down), drawn anew
# only when the text mode's blink changes (every 267 ms; or every as many milliseconds as the
# address's fragment says, for the title's rate).
REFERENCE_PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Reference</title>
<style>
  html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
  body { display: flex; align-items: center; justify-content: center; }
  #stage { position: relative; width: min(100vw, calc(100vh * 4 / 3)); aspect-ratio: 4 / 3; }
  #screen { display: block; width: 100%; height: 100%; }
</style></head>
<body><div id="stage"><canvas id="screen"></canvas></div>
<script>
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', {alpha: false});
  function offscreen() { return document.createElement('canvas'); }
  var frame = offscreen(), enlarged = offscreen();
  frame.width = 720; frame.height = 400;
  var frameContext = frame.getContext('2d', {alpha: false});
  var image = frameContext.createImageData(720, 400), shown = true;
  var width = Math.round(canvas.clientWidth * devicePixelRatio);
  var height = Math.round(canvas.clientHeight * devicePixelRatio);
  var smooth = !(width % 720 === 0 && height * 720 === width * 540);
  canvas.width = smooth ? width : 720;
  canvas.height = smooth ? height : 400;
  canvas.style.imageRendering = smooth ? 'auto' : 'pixelated';
  enlarged.width = 720 * Math.ceil(width / 720);
  enlarged.height = 400 * Math.ceil(height / 400);
  var enlargedContext = enlarged.getContext('2d', {alpha: false});
  function draw() {
    var pixels = new Uint32Array(image.data.buffer);
    for (var y = 0; y < 400; y++) {
      var banner = y >= 144 && y < 160 && shown;
      for (var x = 0; x < 720; x++) pixels[y * 720 + x] = banner && x >= 306 && x < 405 ? 0xff55ffff : 0xff000000;
    }
    frameContext.putImageData(image, 0, 0);
    if (smooth) {
      enlargedContext.imageSmoothingEnabled = false;
      enlargedContext.drawImage(frame, 0, 0, enlarged.width, enlarged.height);
      context.imageSmoothingEnabled = true;
      context.drawImage(enlarged, 0, 0, canvas.width, canvas.height);
    } else {
      context.drawImage(frame, 0, 0);
    }
    shown = !shown;
    setTimeout(draw, parseInt(location.hash.slice(1), 10) || 267);
  }
  draw();
  if (/pads/.test(location.hash)) window.addEventListener('gamepadconnected', function () {});
</script></body></html>
"""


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
    """User and system ticks of each process, which of them render web pages, and the voluntary
    context switches of the browser's gamepad polling thread."""
    ticks, renderers, gamepad_switches = {}, set(), 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            ticks[pid] = int(fields[11]) + int(fields[12])
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                arguments = cmdline.read()  # Chromium writes its arguments as one line
            # The browser's own pages (its top bar's, whose tab icons show a page's sound) are
            # not the page's renderer.
            if b"--type=renderer" in arguments and b"--top-chrome-webui" not in arguments:
                renderers.add(pid)
            gamepad_switches += thread_switches(pid, GAMEPAD_THREAD)
        except OSError:
            continue
    return ticks, renderers, gamepad_switches


def thread_switches(pid, name):
    """Voluntary context switches of the process's threads of that name: their wake-ups."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as comm:
                if comm.read().strip() != name:
                    continue
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        total += int(line.split()[1])
        except OSError:
            continue
    return total


def activity(driver_pid, seconds):
    """CPU of the whole browser and of its page renderers, in per cent of a core, and the gamepad
    polling thread's wake-ups a second, over the next `seconds`."""
    pids = descendants(driver_pid)
    before, renderers, pads_before = cpu_ticks(pids)
    time.sleep(seconds)
    after, _, pads_after = cpu_ticks(pids)
    used = {pid: after[pid] - before[pid] for pid in after if pid in before}
    total = 100.0 * sum(used.values()) / CLOCK_TICKS / seconds
    page = 100.0 * sum(v for pid, v in used.items() if pid in renderers) / CLOCK_TICKS / seconds
    return {"total": total, "page": page, "pads": (pads_after - pads_before) / seconds}


def reference_activity(url):
    """The reference page, shown as the game's page is."""
    with browser.Browser() as b:
        b.open(url)
        time.sleep(2)
        return activity(b.driver.pid, IDLE_SECONDS)


def reference_activities(url):
    """The reference at the blink's rate, at the title's ten passes a second, and at the blink's
    rate listening for gamepads to be connected, as the game's page does at its start prompt."""
    return (reference_activity(url), reference_activity(url + "#100"),
            reference_activity(url + "#267,pads"))


def load_times(url, throttling=1):
    """Load to the first drawn frame, each in a fresh browser; with the CPU slowed down
    `throttling` times, as a mid-range phone is beside this machine."""
    times = []
    for _ in range(LOADS):
        with browser.Browser() as b:
            if throttling != 1:
                b.cdp("Emulation.setCPUThrottlingRate", {"rate": throttling})
            b.open(url + "?test")
            times.append(b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0 && "
                                    "zorbTest.firstFrameMs()", 30))
            transferred = b.run("return performance.getEntriesByType('navigation')"
                                ".concat(performance.getEntriesByType('resource'))"
                                ".reduce(function (sum, e) { return sum + e.transferSize; }, 0)")
    return times, transferred


# The gunner's column in a picture, or -1 where it shows none.
GUNNER_AT = ("function gunnerAt(f) {"
             "  var text = '';"
             "  for (var c = 0; c < 80; c++) text += String.fromCharCode(f.cells[2 * (24 * 80 + c)]);"
             "  return f.width === 80 ? text.indexOf('\\x11\\x02\\x10') : -1;"
             "}")


def touch_to_moved_gunner(url):
    """On a phone's screen, touch only: the pictures shown from a finger's touch on Right to the
    first that shows the gunner moved, one count for each of TOUCHES touches."""
    counts = []
    with browser.Browser() as b:
        b.emulate_phone(844, 390)
        b.open(url + "?test")
        b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0", 30)
        screen = centre(b, "#screen")
        right = centre(b, "[aria-label=Right]")
        left = centre(b, "[aria-label=Left]")
        b.touch("start", [{"id": 1, **screen}])  # the start prompt
        b.touch("end", [])
        b.wait_for("var f = zorbTest.frames[zorbTest.frames.length - 1], text = '';"
                   "for (var c = 0; f && c < f.width; c++)"
                   "  text += String.fromCharCode(f.cells[2 * (22 * 80 + c)]);"
                   "return text.indexOf('Press any key to start!') >= 0", 60)
        b.touch("start", [{"id": 1, **screen}])  # the title
        b.touch("end", [])
        b.wait_for("var f = zorbTest.frames[zorbTest.frames.length - 1]; return f.width === 80", 10)
        for touch in range(TOUCHES):
            side = right if touch % 2 == 0 else left
            mark = b.run("return zorbTest.frames.length")
            b.touch("start", [{"id": 1, **side}])
            moved = b.wait_for(GUNNER_AT + "var from = gunnerAt(zorbTest.frames[arguments[0] - 1]);"
                               "for (var i = arguments[0]; i < zorbTest.frames.length; i++) {"
                               "  var at = gunnerAt(zorbTest.frames[i]);"
                               "  if (at >= 0 && at !== from) return i - arguments[0] + 1;"
                               "} return 0;", 5, mark)
            time.sleep(0.1)
            b.touch("end", [])
            time.sleep(0.2)
            counts.append(moved)
    return counts


def centre(b, css):
    return b.run("var r = document.querySelector(arguments[0]).getBoundingClientRect();"
                 "return {x: r.left + r.width / 2, y: r.top + r.height / 2};", css)


def start_prompt_with_a_pad(url):
    """CPU at the start prompt while the page looks at a connected pad for its Start, A or B (a
    pad of the page's own, so that the browser's polling of real pads stays out of it)."""
    with browser.Browser() as b:
        b.open(url + "?test")
        b.wait_for("return window.zorbTest && zorbTest.firstFrameMs() > 0", 30)
        b.run("var pad = {index: 0, connected: true, mapping: 'standard', axes: [0, 0],"
              "  buttons: Array.from({length: 17}, function () { return {pressed: false}; })};"
              "navigator.getGamepads = function () { return [pad]; };"
              "window.dispatchEvent(new Event('gamepadconnected'));")
        time.sleep(1)
        return activity(b.driver.pid, IDLE_SECONDS)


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
        time.sleep(1)
        driver_figures["before_click"] = activity(b.driver.pid, IDLE_SECONDS / 2)
        b.click("#overlay")
        b.wait_for("var f = zorbTest.frames[zorbTest.frames.length - 1];"
                   "return f && f.width === 40 && zorbTest.frames.length > 60", 60)
        # The title's passes, once the sound of the intro has been heard and the device rests.
        b.wait_for("return zorbTest.audioState().state === 'suspended'", 10)
        driver_figures["title"] = activity(b.driver.pid, IDLE_SECONDS)
        b.press("a")
        b.wait_for("var f = zorbTest.frames[zorbTest.frames.length - 1]; return f.width === 80", 10)
        b.press(browser.ARROW_LEFT)  # from the start column, so a long hold fits
        mark = b.run("zorbTest.composing = true; return zorbTest.frames.length")
        lateness_mark = b.run("return zorbTest.lateness.length")
        b.keys(("down", browser.ARROW_LEFT), ("pause", 400), ("up", browser.ARROW_LEFT),
               ("down", browser.ARROW_RIGHT), ("pause", HOLD_MS), ("up", browser.ARROW_RIGHT))
        periods = frame_periods(b, mark)
        lateness = b.run("return zorbTest.lateness.slice(arguments[0])", lateness_mark)
        audio = b.run("return zorbTest.audioState()")
        composed = b.run("zorbTest.composing = false;"
                         "return zorbTest.frames.slice(arguments[0]).filter(function (f) {"
                         "  return f.composedMs !== undefined; }).map(function (f) {"
                         "  return f.composedMs - f.ms; })", mark)
        deadline = time.monotonic() + GAME_OVER_LIMIT
        while not shows_game_over(b):
            if time.monotonic() > deadline:
                raise TimeoutError("no game over")
            time.sleep(0.5)
        time.sleep(2)  # play's last joystick reads are a second old, and the device rests
        driver_figures["game_over_audio"] = b.run("return zorbTest.audioState().state")
        driver_figures["game_over_first"] = activity(b.driver.pid, IDLE_SECONDS)
        driver_figures["shown"] = b.run("var c = document.getElementById('screen');"
                                        "return c.getBoundingClientRect().width + ' x ' +"
                                        "  c.getBoundingClientRect().height")
        driver_figures["game_over"] = activity(b.driver.pid, IDLE_SECONDS)
        b.run("document.getElementById('stage').style.width = '720px'")
        b.wait_for("return document.getElementById('screen').width === 720", 5)
        driver_figures["game_over_sharp"] = activity(b.driver.pid, IDLE_SECONDS)
        driver_figures.update(periods=periods, lateness=lateness, audio=audio, composed=composed)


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
        slow_times, _ = load_times(url, throttling=4)
        print(f"load to the first drawn frame with the CPU 4 x slower (a mid-range phone), {LOADS}"
              f" loads: median {statistics.median(slow_times):.0f} ms, max {max(slow_times):.0f} ms")
        touches = touch_to_moved_gunner(url)
        print(f"touch on Right to the first picture with the gunner moved, {len(touches)} touches:"
              f" median {statistics.median(touches)} pictures, max {max(touches)}")
        figures = {}
        play(url, figures)
        figures["start_prompt_pad"] = start_prompt_with_a_pad(url)
    with tempfile.TemporaryDirectory() as folder_of_reference:
        with open(os.path.join(folder_of_reference, "index.html"), "w") as page:
            page.write(REFERENCE_PAGE)
        with browser.serve(folder_of_reference) as (reference_url, _):
            reference, reference_title_rate, reference_pads = reference_activities(reference_url)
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
    print(f"reference page drawn only when the blink changes, {IDLE_SECONDS} s: {reference['page']:.2f}"
          f" % of a core for its renderer, {reference['total']:.2f} % for the whole browser;"
          f" drawn ten times a second as the title is: {reference_title_rate['page']:.2f} % and"
          f" {reference_title_rate['total']:.2f} %")
    print(f"reference page listening for gamepads: {reference_pads['page']:.2f} % for its renderer,"
          f" {reference_pads['total']:.2f} % for the whole browser, gamepad polling"
          f" {reference_pads['pads']:.0f} wake-ups a second: listening costs"
          f" {reference_pads['total'] - reference['total']:.2f} % of a core")
    for name, what in (("before_click", "start prompt, listening for gamepads"),
                       ("start_prompt_pad", "start prompt, looking at a connected pad"),
                       ("title", "title screen"),
                       ("game_over_first", "game-over wait, its first 10 s"),
                       ("game_over", "game-over wait, the next 10 s, shown at "
                                     f"{figures['shown']} CSS pixels, smoothly scaled"),
                       ("game_over_sharp", "game-over wait at 720 x 540, sharp")):
        measured = figures[name]
        print(f"CPU, {what}: {measured['page']:.2f} % of a core for the page's renderer"
              f" ({measured['page'] / reference['page']:.2f} x the reference),"
              f" {measured['total']:.2f} % for the whole browser"
              f" ({measured['total'] / reference['total']:.2f} x); gamepad polling"
              f" {measured['pads']:.0f} wake-ups a second")
    title = figures["title"]
    print(f"  the title beside the reference drawn as often: {title['page'] / reference_title_rate['page']:.2f}"
          f" x for the renderer, {title['total'] / reference_title_rate['total']:.2f} x for the browser")
    print(f"  target at the title and the game-over wait: at most {IDLE_TARGET_RATIO} x the"
          f" reference; the sound device at the game-over wait: {figures['game_over_audio']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
