"""The page's sound in headless Chromium, whose default policy lets a page sound only after
the player's first touch, click or key. WebAudio is watched from the page's first script
on: every sound the page starts, with its length and whether the browser let it sound.
Before any gesture the game is played with the page's own (untrusted) key events: nothing
is started, so nothing can burst out later; after the first real key a hop's and a
pick-up's effects are started; M and the Sound button silence them, and a reload
remembers the button."""
import collections
import time
import unittest

from selenium.webdriver.common.keys import Keys

from webpage import PageTestCase, SIXTEEN_BIT_ROUNDING, picture_rgb, wait_until

# Every AudioBufferSourceNode started, as the page's SDL_mixer starts one per effect.
WATCH_WEBAUDIO = """
window.stepfallStarted = [];
(function () {
  var start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function () {
    window.stepfallStarted.push({seconds: this.buffer ? this.buffer.duration : -1,
                                 state: this.context.state});
    return start.apply(this, arguments);
  };
})();
"""

# The effects' lengths (tools/make-sounds.py), by which a started sound is told apart.
HOP_S = 0.07
POINTS_S = 0.16
LENGTH_TOLERANCE_S = 0.005
# Level 1 of this seed has a whole bottom row, and its points bonus on the whole platform
# above the second one (emscripten's rand is musl's):
#   .  .  . 12 24
#   .  . 13 24 14
#  14 B 24 12  .
#  24 24 24 24 24   (each platform's vertical radius; . none, B the bonus's, 24 whole)
SEED = 72
# Hops there and back along the bottom row, which stays whole for the first 143 passes.
UNTRUSTED_HOPS = ["Right", "Right", "Left", "Left"]
START_TIMEOUT_S = 40
HOP_PAUSE_S = 0.2

# Levels 1 to 5 as drawn: cell centres, the points bonus's and the player's pictures and
# where they are drawn from a cell's centre, the platforms' colour.
ROWS, COLUMNS = 4, 5
ORIGIN_X, ORIGIN_Y = 32, 65
SPACING_X, SPACING_Y = 65, 50
EXIT_CELL = (0, COLUMNS - 1)
POINTS_BONUS = ("bbonus.png", 16, (-8, -15))
PLAYER = ("char.png", 11, (-5, -15))
PLATFORM_RGB = (200, 115, 30)
WHOLE_RADIUS_Y = 24
# A platform sinks 2 every 13 passes and goes at the sinking after it reaches 4: one of
# this vertical radius stands at least 40 passes (2 s) more, time enough to hop onto it.
SAFE_RADIUS_Y = 12
HOP_KEYS = {(0, 1): Keys.ARROW_RIGHT, (0, -1): Keys.ARROW_LEFT,
            (-1, 0): Keys.ARROW_UP, (1, 0): Keys.ARROW_DOWN}
# The walk to the bonus takes a few hops; a bonus whose platform is lost comes back
# within 120 passes (6 s) elsewhere.
WALK_TIMEOUT_S = 60


class PageSound(PageTestCase):

    def setUp(self):
        super().setUp()
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": WATCH_WEBAUDIO})

    def started(self):
        return self.driver.execute_script("return window.stepfallStarted")

    def context_state(self):
        return self.driver.execute_script(
            "return typeof SDL !== 'undefined' && SDL.audioContext ? SDL.audioContext.state"
            " : null")

    def sound_button(self):
        return self.driver.find_element("id", "sound")

    def untrusted_press(self, name):
        self.driver.execute_script("StepfallKeys.press(arguments[0])", name)

    def play_passes(self):
        passes = self.page.passes()
        return passes["play"]["count"] if passes else 0

    def start_game_untrusted(self):
        """Starts a game from the title menu with the page's own key events, which are no
        gesture: Start is pressed until play runs (presses during the splash screens are
        thrown away)."""
        self.driver.execute_script("document.getElementById('canvas').focus()")

        def playing():
            if self.play_passes() > 0:
                return True
            self.untrusted_press("Start")
            return False
        wait_until(playing, START_TIMEOUT_S, "a game started", step=0.5)

    def lengths_started_since(self, first):
        return [round(s["seconds"], 3) for s in self.started()[first:]]

    def board(self):
        """Level 1 as the canvas shows it: the player's cell, the points bonuses' cells and
        each platform's vertical radius (0 where there is none), measured below its centre,
        where no sprite is drawn."""
        cells = {}
        for name, _, (left, top) in (PLAYER, POINTS_BONUS):
            cells[name] = [((y - top - ORIGIN_Y) // SPACING_Y, (x - left - ORIGIN_X) // SPACING_X)
                           for x, y in self.page.find_sprite(name)]
        radii = self.driver.execute_script("""
            var canvas = stepfallTest.canvasPixels(), a = arguments, radii = [];
            for (var r = 0; r < a[0]; r++) {
              radii.push([]);
              for (var c = 0; c < a[1]; c++) {
                var x = a[2] + c * a[4], y = a[3] + r * a[5], depth = 0;
                for (; depth < a[8]; depth++) {
                  var i = ((y + depth + 1) * 320 + x) * 4;
                  if ([0, 1, 2].some(function (k) {
                        return Math.abs(canvas[i + k] - a[6][k]) > a[7]; })) break;
                }
                radii[r].push(depth && depth + 1);
              }
            }
            return radii;""", ROWS, COLUMNS, ORIGIN_X, ORIGIN_Y, SPACING_X, SPACING_Y,
            PLATFORM_RGB, SIXTEEN_BIT_ROUNDING, WHOLE_RADIUS_Y)
        return cells[PLAYER[0]], cells[POINTS_BONUS[0]], radii

    def next_hop(self, toward_bonus=True):
        """The key of the first hop of a shortest way to a points bonus over platforms
        that will last, or, with none, off a platform about to go; None to wait. Not
        toward the bonus: onto the largest platform beside the player."""
        players, bonuses, radii = self.board()
        self.assertEqual(len(players), 1, f"the player is not on the board: {players}")
        start = players[0]

        def neighbours(cell):
            for step in HOP_KEYS:
                row, column = cell[0] + step[0], cell[1] + step[1]
                if 0 <= row < ROWS and 0 <= column < COLUMNS:
                    yield step, (row, column)
        step, (row, column) = max(neighbours(start), key=lambda n: radii[n[1][0]][n[1][1]])
        if not toward_bonus:
            return HOP_KEYS[step]
        first_steps = {start: None}
        queue = collections.deque([start])
        while queue:
            cell = queue.popleft()
            if cell in bonuses:
                return HOP_KEYS[first_steps[cell]]
            for step, (row, column) in neighbours(cell):
                if ((row, column) not in first_steps and (row, column) != EXIT_CELL and
                        radii[row][column] >= SAFE_RADIUS_Y):
                    first_steps[row, column] = first_steps[cell] or step
                    queue.append((row, column))
        here = radii[start[0]][start[1]]
        return HOP_KEYS[step] if here < SAFE_RADIUS_Y and radii[row][column] > here else None

    def walk_onto_points_bonus(self):
        """Hops as a player does toward the points bonus shown, looking again after each
        hop, until its effect and a hop's are started; the lengths started meanwhile. On a
        slow machine the start may sink away before the first hop, and the bonus be laid
        on the start of the board laid again, and so picked up without a hop: then one hop
        more, onto the largest platform beside the player."""
        first = len(self.started())
        deadline = time.monotonic() + WALK_TIMEOUT_S

        def heard(seconds):
            return any(abs(length - seconds) < LENGTH_TOLERANCE_S
                       for length in self.lengths_started_since(first))

        while not (heard(POINTS_S) and heard(HOP_S)):
            if time.monotonic() > deadline:
                path = self.page.save_canvas("no-points-bonus")
                self.fail(f"no points bonus picked up and hop heard in {WALK_TIMEOUT_S} s "
                          f"among {self.lengths_started_since(first)}; the canvas is in {path}")
            key = self.next_hop(toward_bonus=not heard(POINTS_S))
            if key:
                self.page.press(key)
            time.sleep(HOP_PAUSE_S)
        return self.lengths_started_since(first)

    def test_nothing_sounds_before_a_gesture_and_hops_and_pick_ups_sound_after(self):
        self.page.open(self.server.page(f"?seed={SEED}"))
        for name, width, _ in (PLAYER, POINTS_BONUS):
            self.page.keep_picture(name, picture_rgb(name), width)
        self.start_game_untrusted()
        for name in UNTRUSTED_HOPS:
            self.untrusted_press(name)
            time.sleep(HOP_PAUSE_S)
        self.assertEqual(self.context_state(), "suspended")
        self.assertEqual(self.started(), [], "a sound was started before any gesture")

        # The first real key (one the game ignores) lets the page sound; nothing kept
        # from before comes out.
        self.page.press("a")
        wait_until(lambda: self.context_state() == "running", 5, "the browser to allow sound")
        time.sleep(1)
        self.assertEqual(self.started(), [], "sounds kept from before the gesture came out")

        lengths = self.walk_onto_points_bonus()
        self.assertTrue(any(abs(length - HOP_S) < LENGTH_TOLERANCE_S for length in lengths),
                        f"no hop among {lengths}")
        self.assertTrue(all(s["state"] == "running" for s in self.started()))

    def hop_sounds(self):
        """Whether one hop right, or back left where the board ends, starts a sound."""
        first = len(self.started())
        self.page.press(Keys.ARROW_RIGHT)
        self.page.press(Keys.ARROW_LEFT)
        time.sleep(4 * HOP_PAUSE_S)
        return len(self.started()) > first

    def test_m_and_the_sound_button_silence_the_effects_and_a_reload_remembers_the_button(self):
        self.page.open(self.server.page(f"?seed={SEED}"))
        self.page.focus_game()
        self.start_game_untrusted()
        self.assertEqual(self.sound_button().get_attribute("aria-pressed"), "true")
        self.assertEqual(self.sound_button().accessible_name, "Sound")
        self.assertTrue(self.hop_sounds())

        self.page.press("m")
        self.assertEqual(self.sound_button().get_attribute("aria-pressed"), "false")
        self.assertFalse(self.hop_sounds(), "a hop sounded with sound turned off by M")
        self.page.press("m")
        self.assertEqual(self.sound_button().get_attribute("aria-pressed"), "true")
        self.assertTrue(self.hop_sounds())

        self.sound_button().click()
        self.assertEqual(self.sound_button().get_attribute("aria-pressed"), "false")
        self.page.focus_game()
        self.assertFalse(self.hop_sounds(), "a hop sounded with the button off")

        self.page.reload()
        self.assertEqual(self.sound_button().get_attribute("aria-pressed"), "false")
        self.page.focus_game()
        self.start_game_untrusted()
        self.page.press("a")
        wait_until(lambda: self.context_state() == "running", 5, "the browser to allow sound")
        self.assertFalse(self.hop_sounds(), "a hop sounded after the reload with the button off")
        self.sound_button().click()
        self.page.focus_game()
        self.assertTrue(self.hop_sounds())


if __name__ == "__main__":
    unittest.main()
