"""The page's sound in headless Chromium, whose default policy lets a page sound only after
the player's first touch, click or key. WebAudio is watched from the page's first script
on: every sound the page starts, with its length and whether the browser let it sound.
Before any gesture the game is played with the page's own (untrusted) key events: nothing
is started, so nothing can burst out later; after the first real key a hop's and a
pick-up's effects are started; M and the Sound button silence them, and a reload
remembers the button."""
import time
import unittest

from selenium.webdriver.common.keys import Keys

from webpage import Page, PageTestCase, wait_until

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
# Level 1 of this seed has a whole platform right of the start one (test_page.py).
SEED = 4
START_TIMEOUT_S = 40
HOP_PAUSE_S = 0.2
# Enough presses to walk level 1's board (and more, past falls and lost games) onto its
# points bonus.
MOST_HOPS = 160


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

    def hops_until(self, wanted_s, keys):
        """Presses the keys in turn, as a player does, until a sound of the wanted length
        is started; the lengths started meanwhile."""
        first = len(self.started())
        for hop in range(MOST_HOPS):
            self.page.press(keys[hop % len(keys)])
            time.sleep(HOP_PAUSE_S)
            lengths = self.lengths_started_since(first)
            if any(abs(length - wanted_s) < LENGTH_TOLERANCE_S for length in lengths):
                return lengths
        return self.lengths_started_since(first)

    def test_nothing_sounds_before_a_gesture_and_hops_and_pick_ups_sound_after(self):
        self.page.open(self.server.page(f"?seed={SEED}"))
        self.start_game_untrusted()
        for name in ["Right", "Up", "Right", "Up", "Left"]:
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

        # Space does nothing in play; after a lost game it starts the next (or confirms a
        # name first), so the walk goes on over new boards until it finds the bonus.
        serpentine = ([Keys.ARROW_RIGHT] * 7 + [Keys.ARROW_UP, Keys.SPACE] +
                      [Keys.ARROW_LEFT] * 7 + [Keys.ARROW_UP, Keys.SPACE])
        lengths = self.hops_until(POINTS_S, serpentine)
        self.assertTrue(any(abs(length - HOP_S) < LENGTH_TOLERANCE_S for length in lengths),
                        f"no hop among {lengths}")
        self.assertTrue(any(abs(length - POINTS_S) < LENGTH_TOLERANCE_S for length in lengths),
                        f"no points bonus among {lengths}")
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
