"""What the phone, tablet, pad and offline tests share: screens and touch emulated through
Chromium's DevTools protocol, fingers on the page's buttons, a pad stood in for the
browser's Gamepad API, the page's own store and a picture of the whole page."""
import base64
import io

from PIL import Image

from webpage import wait_until

# (width, height, device pixels to a CSS pixel, touch) of the screens the page is laid out
# for, each in portrait and landscape.
PHONE = (360, 640, 3, True)
TABLET = (768, 1024, 2, True)
DESKTOP = (1280, 720, 1, False)
SCREEN_BUTTONS = ["Up", "Down", "Left", "Right", "Start", "Back"]
SMALLEST_BUTTON_PX = 44


def turned(device):
    width, height, ratio, touch = device
    return (height, width, ratio, touch)


def emulate(driver, device):
    """Lays the tab out as on the device; on a touch device the page sees a touch screen.
    Set it before the page loads for the page to see touch from the start."""
    width, height, ratio, touch = device
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                           {"enabled": touch, "maxTouchPoints": 5 if touch else 1})
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": ratio,
        "mobile": touch, "screenOrientation": {
            "type": "portraitPrimary" if height >= width else "landscapePrimary",
            "angle": 0 if height >= width else 90}})


def wait_for_layout(driver, device):
    """Waits until the page has laid itself out for the device's viewport."""
    width, height, ratio, _ = device
    wait_until(lambda: driver.execute_script(
        "return document.documentElement.dataset.laidOutFor") == f"{width}x{height}@{ratio}",
        5, f"the page laid out for {width} x {height}")


def screenshot(driver):
    """The whole viewport as the screen shows it, in device pixels."""
    data = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"]
    return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")


def boxes(driver):
    """The CSS-pixel boxes of the picture and of every shown touch button, by name."""
    return driver.execute_script("""
        function box(element) {
          var r = element.getBoundingClientRect();
          return {left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                  width: r.width, height: r.height};
        }
        var result = {picture: box(document.getElementById('canvas')), buttons: {}};
        document.querySelectorAll('button[aria-label]').forEach(function (button) {
          if (button.offsetParent !== null)
            result.buttons[button.getAttribute('aria-label')] = box(button);
        });
        result.viewport = {width: innerWidth, height: innerHeight,
                           ratio: devicePixelRatio};
        return result;""")


class Fingers:
    """Fingers on the page's touch buttons, through Input.dispatchTouchEvent: each finger
    is a touch point that stays down until it is lifted."""

    def __init__(self, driver):
        self.driver = driver
        self.down = {}
        self.next_id = 1

    def centre(self, name):
        box = boxes(self.driver)["buttons"][name]
        return (box["left"] + box["width"] / 2, box["top"] + box["height"] / 2)

    def _points(self):
        return [{"x": x, "y": y, "id": finger} for finger, (x, y) in self.down.items()]

    def put(self, name):
        """A new finger down on the named button; returns the finger."""
        finger = self.next_id
        self.next_id += 1
        self.down[finger] = self.centre(name)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": "touchStart", "touchPoints": self._points()})
        return finger

    def lift(self, finger):
        # A touchEnd names the point it lifts; the others stay down.
        x, y = self.down.pop(finger)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": "touchEnd", "touchPoints": [{"x": x, "y": y, "id": finger}]})

    def tap(self, *names):
        for name in names:
            self.lift(self.put(name))


# Logs the key events that reach the game's screen, with the time of each, from afresh.
KEY_LOG = """
window.stepfallKeyLog = [];
if (!window.stepfallKeyLogging) ['keydown', 'keyup'].forEach(function (type) {
  window.stepfallKeyLogging = true;
  document.getElementById('canvas').addEventListener(type, function (event) {
    window.stepfallKeyLog.push({type: type, key: event.key, keyCode: event.keyCode,
                                repeat: event.repeat, at: performance.now()});
  });
});
"""


def start_key_log(driver):
    driver.execute_script(KEY_LOG)


def key_log(driver):
    return driver.execute_script("return window.stepfallKeyLog")


def wait_for_keys(driver, count, what):
    return wait_until(lambda: (lambda log: log if len(log) >= count else None)(key_log(driver)),
                      10, what)


# A stand-in for the browser's Gamepad API, set before the page's scripts run: the test
# connects pads and moves their buttons and sticks. Like the browser's, getGamepads hands
# out copies, so that what one look saw stays as it was. A tap holds a control for one look
# of the page and lets it go at the next, however long the test itself takes to come back:
# a direction held for half a second would repeat, as a held arrow key does.
PAD_STAND_IN = """
(function () {
  var pads = [];
  var afterNextLook = [];
  function set(index, kind, control, value) {
    var pad = pads[index];
    if (kind === 'button') {
      pad.buttons[control] = {pressed: value, touched: value, value: value ? 1 : 0};
    } else {
      pad.axes[control] = value;
    }
    pad.timestamp = performance.now();
  }
  function copy(pad) {
    if (!pad) return pad;
    var copied = Object.assign({}, pad);
    copied.buttons = pad.buttons.map(function (b) { return Object.assign({}, b); });
    copied.axes = pad.axes.slice();
    return copied;
  }
  window.stepfallTestPad = {
    connect: function (index, mapping) {
      var buttons = [];
      for (var i = 0; i < 17; i++) buttons.push({pressed: false, touched: false, value: 0});
      pads[index] = {id: 'Test pad ' + index, index: index, connected: true,
                     mapping: mapping, timestamp: performance.now(), buttons: buttons,
                     axes: [0, 0, 0, 0]};
      // The browser's own event carries the pad; the page needs only to hear of it.
      window.dispatchEvent(new Event('gamepadconnected'));
    },
    button: function (index, button, pressed) { set(index, 'button', button, pressed); },
    axis: function (index, axis, value) { set(index, 'axis', axis, value); },
    tap: function (index, kind, control, on, off) {
      set(index, kind, control, on);
      afterNextLook.push(function () { set(index, kind, control, off); });
    }
  };
  navigator.getGamepads = function () {
    var seen = pads.map(copy);
    afterNextLook.splice(0).forEach(function (letGo) { letGo(); });
    return seen;
  };
})();
"""


def stand_in_for_pads(driver, connected_at_load):
    """Stands in for the Gamepad API in every page the tab loads, with a pad of the
    standard mapping connected as pad 0 from the start when asked."""
    source = PAD_STAND_IN
    if connected_at_load:
        source += "stepfallTestPad.connect(0, 'standard');"
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
