#!/usr/bin/python3
"""Measures what a visit to the page transfers and how long the first splash screen takes
to show, in headless Chromium: a first visit on a fresh profile and a later one on the
same profile, several times, with the medians.

    /usr/bin/python3 tests/web/measure_page_load.py [PAGE_FOLDER [SERVE_PY [RUNS]]]

By default the page of make web, served by web/serve.py; another folder and server (an
earlier build's) give the figures to compare. Bytes are counted as the server sends them,
headers included, for every request of the visit: the page's own and its service
worker's. The splash time is from the start of the navigation to the first frame in which
the canvas shows the first splash screen (the first thing the game draws)."""
import functools
import http.server
import statistics
import sys
import threading
import time

from webpage import (PAGE_DIR, ROOT, BrowserProfile, script_as_module, start_browser,
                     wait_until)

# Set in every page before its scripts: the time the canvas first shows a drawn pixel.
SPLASH_WATCH = """
(function () {
  function look() {
    var canvas = document.getElementById('canvas');
    if (canvas && canvas.getContext('2d').getImageData(160, 120, 1, 1).data[3] !== 0) {
      window.stepfallFirstSplashMs = performance.now();
      return;
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();
"""


def counting_server(serve_py, folder):
    """The page server's handler, counting the bytes it sends, on a free port."""
    serve = script_as_module(serve_py, "serve")
    sent = {"bytes": 0, "requests": 0}
    lock = threading.Lock()

    class CountingWriter:
        def __init__(self, stream):
            self.stream = stream

        def write(self, data):
            with lock:
                sent["bytes"] += len(data)
            return self.stream.write(data)

        def __getattr__(self, name):
            return getattr(self.stream, name)

    class CountingHandler(serve.PageHandler):
        def setup(self):
            super().setup()
            self.wfile = CountingWriter(self.wfile)
            with lock:
                sent["requests"] += 1

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(CountingHandler, directory=str(folder)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, sent


def visit(driver, address, sent):
    """One visit: the bytes sent and the splash time in ms."""
    before = dict(sent)
    driver.get(address)
    splash_ms = wait_until(lambda: driver.execute_script(
        "return window.stepfallFirstSplashMs"), 60, "the first splash screen")
    # What the visit fetches after the splash (a service worker keeping the files) counts
    # too: wait until the server has been quiet for a while.
    quiet_s = 2
    last = None
    while last != sent["bytes"]:
        last = sent["bytes"]
        time.sleep(quiet_s)
    return sent["bytes"] - before["bytes"], sent["requests"] - before["requests"], splash_ms


def main(argv):
    folder = argv[1] if len(argv) > 1 else PAGE_DIR
    serve_py = argv[2] if len(argv) > 2 else ROOT / "web" / "serve.py"
    runs = int(argv[3]) if len(argv) > 3 else 5
    server, sent = counting_server(serve_py, folder)
    address = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    results = {"first": [], "later": []}
    for _ in range(runs):
        profile = BrowserProfile()
        driver = start_browser(profile.path)
        try:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": SPLASH_WATCH})
            results["first"].append(visit(driver, address, sent))
            results["later"].append(visit(driver, address, sent))
        finally:
            driver.quit()
            profile.remove()
    server.shutdown()
    for kind, visits in results.items():
        print(f"{kind} visit ({runs} runs): "
              f"{statistics.median(v[0] for v in visits) / 1000:.1f} kB sent in "
              f"{statistics.median(v[1] for v in visits):.0f} requests, first splash at "
              f"{statistics.median(v[2] for v in visits):.0f} ms "
              f"(from {min(v[2] for v in visits):.0f} to {max(v[2] for v in visits):.0f})")


if __name__ == "__main__":
    main(sys.argv)
