"""A real headless Chromium driven through chromedriver's WebDriver protocol, and a static server
for the page, both on 127.0.0.1 and free ports. Python's standard library only."""

import contextlib
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

# WebDriver's names of the keys the game uses.
ARROW_LEFT = "\ue012"
ARROW_RIGHT = "\ue014"
SPACE = " "


SKIPPED = 77  # ctest's SKIP_RETURN_CODE for the page's tests


class BrowserMissing(Exception):
    """Chromium or chromedriver is not installed."""


def find_browser():
    """Chromium and its driver: ZORBELLION_CHROMIUM and ZORBELLION_CHROMEDRIVER, else PATH."""
    chromium = os.environ.get("ZORBELLION_CHROMIUM") or shutil.which("chromium") or shutil.which(
        "chromium-browser")
    driver = os.environ.get("ZORBELLION_CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not driver:
        raise BrowserMissing("chromium and chromedriver are needed (Debian: chromium chromium-driver)")
    return chromium, driver


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the page's folder and counts what it sent, so a test can see what the page fetched."""

    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_GET(self):
        self.server.requests.append(self.path)
        super().do_GET()


@contextlib.contextmanager
def serve(folder):
    """A static server for the folder on 127.0.0.1; yields (base URL, list of paths requested)."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", free_port()), handler)
    server.requests = []
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/", server.requests
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


class WebDriverError(Exception):
    pass


class Browser:
    """One chromedriver and one headless Chromium session, ended by close()."""

    def __init__(self, window=(1024, 800)):
        chromium, driver = find_browser()
        self.profile = tempfile.mkdtemp(prefix="zorbellion-chromium-")
        self.port = free_port()
        self.driver = subprocess.Popen([driver, f"--port={self.port}", "--allowed-ips=127.0.0.1"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = f"http://127.0.0.1:{self.port}"
        self.session = None
        try:
            self._wait_for_driver()
            arguments = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--disable-default-apps", "--mute-audio",
                         "--disable-dev-shm-usage",
                         f"--user-data-dir={self.profile}",
                         f"--window-size={window[0]},{window[1]}"]
            if os.geteuid() == 0:
                arguments.append("--no-sandbox")
            capabilities = {"capabilities": {"alwaysMatch": {
                "browserName": "chrome",
                "goog:chromeOptions": {"binary": chromium, "args": arguments},
                "goog:loggingPrefs": {"browser": "ALL"},
            }}}
            self.session = self._call("POST", "/session", capabilities)["sessionId"]
        except BaseException:
            self.close()
            raise

    def _wait_for_driver(self):
        deadline = time.monotonic() + 20
        while True:
            try:
                urllib.request.urlopen(self.base + "/status", timeout=2).read()
                return
            except (urllib.error.URLError, ConnectionError):
                if time.monotonic() > deadline or self.driver.poll() is not None:
                    raise WebDriverError("chromedriver did not start")
                time.sleep(0.05)

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as response:
                return json.loads(response.read())["value"]
        except urllib.error.HTTPError as error:
            raise WebDriverError(error.read().decode(errors="replace")) from None

    def _session_call(self, method, path, body=None):
        return self._call(method, f"/session/{self.session}{path}", body)

    def open(self, url):
        self._session_call("POST", "/url", {"url": url})

    def run(self, script, *args):
        """Runs a function body in the page and returns its result."""
        return self._session_call("POST", "/execute/sync", {"script": script, "args": list(args)})

    def wait_for(self, script, timeout, *args, interval=0.05):
        """Runs the script until it returns something true; returns that, or raises on timeout."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.run(script, *args)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"timed out after {timeout} s waiting for: {script}")
            time.sleep(interval)

    def click(self, css):
        element = self._session_call("POST", "/element",
                                     {"using": "css selector", "value": css})
        element_id = next(iter(element.values()))
        self._session_call("POST", f"/element/{element_id}/click", {})

    def keys(self, *steps):
        """Real key events: ("down", key), ("up", key) and ("pause", ms) in order."""
        actions = []
        for kind, value in steps:
            if kind == "pause":
                actions.append({"type": "pause", "duration": int(value)})
            else:
                actions.append({"type": "keyDown" if kind == "down" else "keyUp", "value": value})
        self._session_call("POST", "/actions", {"actions": [
            {"type": "key", "id": "keyboard", "actions": actions}]})
        self._session_call("DELETE", "/actions")

    def press(self, key):
        self.keys(("down", key), ("up", key))

    def cdp(self, command, params=None):
        """A command of the DevTools protocol, through chromedriver."""
        return self._session_call("POST", "/goog/cdp/execute",
                                  {"cmd": command, "params": params or {}})

    def emulate_phone(self, width, height):
        """A phone's screen of width x height CSS pixels, with touch and no mouse."""
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 2, "mobile": True,
                  "screenOrientation": {"type": "portraitPrimary" if height > width
                                        else "landscapePrimary",
                                        "angle": 0 if height > width else 90}})
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def touch(self, kind, points):
        """A touch event: kind "start", "move", "end" or "cancel"; points the fingers then on the
        screen (for "end", those that stay) as {"id": n, "x": .., "y": ..} in CSS pixels."""
        self.cdp("Input.dispatchTouchEvent",
                 {"type": "touch" + kind.capitalize(),
                  "touchPoints": [{"x": p["x"], "y": p["y"], "id": p["id"]} for p in points]})

    def console_errors(self):
        """The browser's console messages of level SEVERE since the last call."""
        entries = self._session_call("POST", "/se/log", {"type": "browser"})
        return [entry["message"] for entry in entries if entry.get("level") == "SEVERE"]

    def close(self):
        if self.session:
            with contextlib.suppress(Exception):
                self._call("DELETE", f"/session/{self.session}")
            self.session = None
        if self.driver.poll() is None:
            self.driver.terminate()
            try:
                self.driver.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
                self.driver.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def run_tests(argv, missing=None):
    """Runs the calling script's test cases with unittest's arguments argv; returns the exit
    status: 0 or 1, or SKIPPED (saying why) when what they test is `missing` or Chromium is."""
    if missing is None:
        try:
            find_browser()
        except BrowserMissing as absent:
            missing = str(absent)
    if missing is not None:
        print(f"skipped: {missing}")
        return SKIPPED
    result = unittest.main(argv=argv, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1
