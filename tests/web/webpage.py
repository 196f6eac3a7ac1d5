"""What the web page's tests share: the page served from its build folder, headless
Chromium driven through selenium, the native program's rendering of the same screens, and
looks at the page's canvas.

The Makefile (make test-web, make bench-web) names the folders and files in the
environment: the page's folder, the native program and its screen-capturing library, and
where pictures of the canvas are saved.

Only Debian's chromium and chromedriver are used; nothing downloads a browser."""
import base64
import importlib.util
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def named_path(variable):
    try:
        return pathlib.Path(os.environ[variable])
    except KeyError:
        raise RuntimeError(f"{variable} is not set: run the web tests with make test-web "
                           f"or make bench-web") from None


ROOT = pathlib.Path(__file__).resolve().parents[2]
PAGE_DIR = named_path("STEPFALL_WEB_PAGE_DIR")
NATIVE_PROGRAM = named_path("STEPFALL_NATIVE_PROGRAM")
SCREEN_CAPTURE_LIBRARY = named_path("STEPFALL_SCREEN_CAPTURE_LIBRARY")
# Canvas pictures of failed and measured moments, to look at.
SHOTS_DIR = named_path("STEPFALL_WEB_SHOTS_DIR")
SCREEN_WIDTH = 320
SCREEN_HEIGHT = 240

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--window-size=1024,768"]

# The native screen is 16-bit: red and blue keep 5 bits, green 6, so a colour on the
# canvas may differ from the native one by up to 7 in a channel.
SIXTEEN_BIT_ROUNDING = 7

# Where the page keeps the score file: IDBFS's database for the mount /stepfall-scores.
SCORE_DATABASE = "/stepfall-scores"
SCORE_FILE_KEY = "/stepfall-scores/data.dat"


class PageServer:
    """web/serve.py serving the page's folder (or another) on a free port of 127.0.0.1, or
    on the given one."""

    def __init__(self, folder=PAGE_DIR, port=0):
        self.process = subprocess.Popen(
            [sys.executable, str(ROOT / "web" / "serve.py"), str(folder), str(port)],
            stdout=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address.startswith("http://127.0.0.1:"):
            self.stop()
            raise RuntimeError(f"the page server said {self.address!r}")

    def page(self, query=""):
        return self.address + "index.html" + query

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.process.stdout.close()


def start_browser(profile_dir):
    """Headless Chromium on the given profile folder (its IndexedDB is the page's
    storage)."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in CHROMIUM_FLAGS:
        options.add_argument(flag)
    options.add_argument(f"--user-data-dir={profile_dir}")
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def script_as_module(path, name):
    """One of the project's Python scripts (web/serve.py, web/assemble-page.py), loaded as a
    module so that a test can use its parts."""
    module_spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def wait_until(condition, timeout, what, step=0.05):
    """Polls condition() until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(step)


def score_file_text(records):
    """The score file of (score, name) records, best first as the game writes it."""
    return "".join(f"{score}\n{name}\n" for score, name in records)


def native_screens(score_file=None):
    """The native program's first three frames on SDL's dummy driver, as RGB bytes: the
    two splash screens and the title menu showing the given score file's table."""
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        (folder / "Images").symlink_to(ROOT / "Images")
        if score_file is not None:
            (folder / "data.dat").write_text(score_file)
        frames = folder / "frames"
        frames.mkdir()
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy",
                           LD_PRELOAD=str(SCREEN_CAPTURE_LIBRARY),
                           STEPFALL_CAPTURE_DIR=str(frames))
        subprocess.run([str(NATIVE_PROGRAM)], cwd=folder, env=environment, check=True,
                       timeout=60, stdout=subprocess.DEVNULL)
        return [Image.open(frames / f"frame-{n}.bmp").convert("RGB").tobytes()
                for n in (1, 2, 3)]


def picture_rgb(name):
    return Image.open(ROOT / "Images" / name).convert("RGB").tobytes()


# Installed in the page once per load: comparisons of the canvas with pictures sent from
# here, done in the page so that a poll costs little.
PAGE_HELPERS = """
window.stepfallTest = window.stepfallTest || {
  pictures: {},
  canvasPixels: function () {
    return document.getElementById('canvas').getContext('2d')
        .getImageData(0, 0, 320, 240).data;
  },
  keep: function (name, rgbBase64, width) {
    var text = atob(rgbBase64);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    this.pictures[name] = {rgb: bytes, width: width, height: bytes.length / 3 / width};
  },
  // How many canvas pixels differ from the kept full-screen picture by more than
  // tolerance in a channel, leaving out the rows from skipTop up to skipBottom.
  differing: function (name, tolerance, skipTop, skipBottom) {
    var canvas = this.canvasPixels(), picture = this.pictures[name].rgb, count = 0;
    for (var y = 0; y < 240; y++) {
      if (y >= skipTop && y < skipBottom) continue;
      for (var x = 0; x < 320; x++) {
        var c = (y * 320 + x) * 4, p = (y * 320 + x) * 3;
        if (Math.abs(canvas[c] - picture[p]) > tolerance ||
            Math.abs(canvas[c + 1] - picture[p + 1]) > tolerance ||
            Math.abs(canvas[c + 2] - picture[p + 2]) > tolerance) count++;
      }
    }
    return count;
  },
  // How many canvas pixels have exactly this colour.
  countColour: function (red, green, blue) {
    var canvas = this.canvasPixels(), count = 0;
    for (var c = 0; c < canvas.length; c += 4) {
      if (canvas[c] === red && canvas[c + 1] === green && canvas[c + 2] === blue) count++;
    }
    return count;
  },
  // The canvas pixels under the kept sprite's pure white when its top-left corner is at
  // (left, top): what shows through where the sprite is transparent.
  underWhite: function (name, left, top) {
    var canvas = this.canvasPixels(), sprite = this.pictures[name], under = [];
    for (var y = 0; y < sprite.height; y++) {
      for (var x = 0; x < sprite.width; x++) {
        var s = (y * sprite.width + x) * 3, c = ((top + y) * 320 + left + x) * 4;
        if (sprite.rgb[s] === 255 && sprite.rgb[s + 1] === 255 && sprite.rgb[s + 2] === 255)
          under.push([canvas[c], canvas[c + 1], canvas[c + 2]]);
      }
    }
    return under;
  },
  // The top-left corners where the kept sprite shows whole on the canvas; its pure white
  // is transparent and not compared.
  findSprite: function (name, tolerance) {
    var canvas = this.canvasPixels(), sprite = this.pictures[name], found = [];
    for (var top = 0; top + sprite.height <= 240; top++) {
      for (var left = 0; left + sprite.width <= 320; left++) {
        var whole = true;
        for (var y = 0; whole && y < sprite.height; y++) {
          for (var x = 0; x < sprite.width; x++) {
            var s = (y * sprite.width + x) * 3;
            if (sprite.rgb[s] === 255 && sprite.rgb[s + 1] === 255 && sprite.rgb[s + 2] === 255)
              continue;
            var c = ((top + y) * 320 + left + x) * 4;
            if (Math.abs(canvas[c] - sprite.rgb[s]) > tolerance ||
                Math.abs(canvas[c + 1] - sprite.rgb[s + 1]) > tolerance ||
                Math.abs(canvas[c + 2] - sprite.rgb[s + 2]) > tolerance) { whole = false; break; }
          }
        }
        if (whole) found.push([left, top]);
      }
    }
    return found;
  }
};
"""


class Page:
    """One browser tab on the game page."""

    def __init__(self, driver):
        self.driver = driver

    def open(self, address):
        self.driver.get(address)
        self.driver.execute_script(PAGE_HELPERS)

    def reload(self):
        self.driver.refresh()
        self.driver.execute_script(PAGE_HELPERS)

    def keep_picture(self, name, rgb, width=SCREEN_WIDTH):
        self.driver.execute_script("stepfallTest.keep(arguments[0], arguments[1], arguments[2])",
                                   name, base64.b64encode(rgb).decode(), width)

    def differing(self, name, tolerance=SIXTEEN_BIT_ROUNDING, skip_rows=(0, 0)):
        return self.driver.execute_script(
            "return stepfallTest.differing(arguments[0], arguments[1], arguments[2], arguments[3])",
            name, tolerance, skip_rows[0], skip_rows[1])

    def wait_for_screen(self, name, timeout, tolerance=SIXTEEN_BIT_ROUNDING, skip_rows=(0, 0),
                        allowed=0):
        """Waits until the canvas shows the kept picture; on failure saves what it shows."""
        last = [None]

        def shows():
            last[0] = self.differing(name, tolerance, skip_rows)
            return last[0] <= allowed
        try:
            wait_until(shows, timeout, f"the screen {name}", step=0.1)
        except AssertionError as error:
            path = self.save_canvas(f"not-{name}")
            raise AssertionError(f"{error}: {last[0]} pixels differ; the canvas is in {path}")

    def find_sprite(self, name, tolerance=SIXTEEN_BIT_ROUNDING):
        return self.driver.execute_script(
            "return stepfallTest.findSprite(arguments[0], arguments[1])", name, tolerance)

    def count_colour(self, rgb):
        return self.driver.execute_script(
            "return stepfallTest.countColour(arguments[0], arguments[1], arguments[2])", *rgb)

    def under_white(self, name, left, top):
        return self.driver.execute_script(
            "return stepfallTest.underWhite(arguments[0], arguments[1], arguments[2])",
            name, left, top)

    def save_canvas(self, label):
        SHOTS_DIR.mkdir(parents=True, exist_ok=True)
        data = self.driver.execute_script(
            "return document.getElementById('canvas').toDataURL('image/png')")
        path = SHOTS_DIR / f"{label}.png"
        path.write_bytes(base64.b64decode(data.split(",", 1)[1]))
        return path

    def focus_game(self):
        self.driver.find_element("id", "focus-note").click()
        wait_until(lambda: self.driver.execute_script(
            "return document.activeElement === document.getElementById('canvas')"), 5,
            "the game's screen to take the focus")

    def press(self, *keys):
        """Key presses as a player makes them, to the element that has the focus."""
        for key in keys:
            webdriver.ActionChains(self.driver).key_down(key).key_up(key).perform()

    def run_ended(self):
        return self.driver.execute_script("return document.body.dataset.runEnded === 'true'")

    def passes(self):
        return self.driver.execute_script("return window.stepfallPasses || null")

    def wait_for_play_passes(self, count, timeout_s):
        """The pass clock once it has counted this many passes of play, or when the time
        is up. The page itself looks, four times a second, so that the wait costs the
        game next to nothing."""
        self.driver.set_script_timeout(timeout_s + 10)
        return self.driver.execute_async_script("""
          var done = arguments[arguments.length - 1], count = arguments[0];
          var deadline = performance.now() + arguments[1] * 1000;
          var timer = setInterval(function () {
            var passes = window.stepfallPasses;
            if (passes.play.count >= count || performance.now() > deadline) {
              clearInterval(timer);
              done(JSON.parse(JSON.stringify(passes)));
            }
          }, 250);""", count, timeout_s)

    # The score file in the browser's IndexedDB, read and written the way IDBFS keeps it.
    def stored_score_file(self):
        """The kept score file's text, or None when the page has kept none."""
        return self.driver.execute_async_script("""
          var done = arguments[arguments.length - 1];
          var request = indexedDB.open(%r);
          request.onsuccess = function () {
            var db = request.result;
            if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(null); return; }
            var get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(%r);
            get.onsuccess = function () {
              db.close();
              done(get.result ? new TextDecoder().decode(get.result.contents) : null);
            };
          };
          request.onerror = function () { done('cannot open: ' + request.error); };
        """ % (SCORE_DATABASE, SCORE_FILE_KEY))

    def store_score_file(self, text):
        """Stores a score file as the page would have kept it. Run it on a page of the
        game's address before the game loads."""
        error = self.driver.execute_async_script("""
          var done = arguments[arguments.length - 1];
          var request = indexedDB.open(%r, 21);
          request.onupgradeneeded = function () {
            var store = request.result.createObjectStore('FILE_DATA');
            store.createIndex('timestamp', 'timestamp', {unique: false});
          };
          request.onsuccess = function () {
            var db = request.result;
            var transaction = db.transaction('FILE_DATA', 'readwrite');
            transaction.objectStore('FILE_DATA').put(
                {timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(%r)},
                %r);
            transaction.oncomplete = function () { db.close(); done(null); };
            transaction.onerror = function () { done(String(transaction.error)); };
          };
          request.onerror = function () { done(String(request.error)); };
        """ % (SCORE_DATABASE, text, SCORE_FILE_KEY))
        if error:
            raise AssertionError(f"could not store the score file: {error}")


class BrowserProfile:
    """A fresh profile folder that outlives browsers started on it."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="stepfall-web-profile-")

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


class PageTestCase(unittest.TestCase):
    """A test of the page: the page served for the whole class, a fresh browser profile
    and browser for each test."""

    @classmethod
    def setUpClass(cls):
        cls.server = PageServer()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.profile = BrowserProfile()
        self.driver = start_browser(self.profile.path)
        self.page = Page(self.driver)

    def tearDown(self):
        self.driver.quit()
        self.profile.remove()
