"""The game page (make web) played in headless Chromium: its frame, the splash screens
and the title menu against the native program's rendering, play, the score table kept in
the browser across reloads and a browser restart, and play on the level-11 board kept to
the loop's beat. make test-web runs these after building both the native program and the
page; make bench-web measures the pass rate (bench_page.py)."""
import time
import unittest

from selenium.webdriver.common.keys import Keys

from webpage import (Page, PageTestCase, native_screens, picture_rgb, score_file_text,
                     start_browser, wait_until)

# The splash screens last four seconds each; loading the page takes a few more.
FIRST_SCREEN_TIMEOUT_S = 30
NEXT_SCREEN_TIMEOUT_S = 10
# A seed whose first level-1 board has a whole platform right of the start one: no damage
# draw falls on it (emscripten's rand is musl's, not glibc's, so this holds for the page).
LEVEL_ONE_SEED = 4
PLAYER_SPRITE = "char.png"
PLAYER_SPRITE_WIDTH = 11
# The colours the prepared platform and text pictures may take as their transparent key.
PREPARED_PICTURE_KEYS = [(255, 0, 255), (0, 255, 255), (255, 255, 0), (0, 0, 255)]
LEVEL_ONE_SPACING_X = 65

# A stored table of ten: a game left at once, with 0 points, does not enter it.
STORED_TABLE = [(1000 - 100 * n, name) for n, name in
                enumerate(["ANN", "BOB", "CID", "DEE", "EVE", "FAY", "GUS", "HAL", "IVY", "JOE"])]
# A stored table whose tenth score is below 0: the first title menu of a run already finds
# the new game's 0 points good enough, and asks for a name.
TABLE_ASKING_FOR_A_NAME = STORED_TABLE[:9] + [(-5, "LOW")]
# The name typed in the name entry: up (A to B), right, up twice (A to C), space.
TYPED_NAME = "BCA"
NAME_KEYS = [Keys.ARROW_UP, Keys.ARROW_RIGHT, Keys.ARROW_UP, Keys.ARROW_UP, Keys.SPACE]
# The best ten after it: the 0 takes the tenth place, and the table no longer asks.
TABLE_AFTER_NAME = STORED_TABLE[:9] + [(0, TYPED_NAME)]
# The name-entry screen is menu2.jpg with the name written across these rows.
NAME_ROWS = (126, 142)
# The browser's and PIL's JPEG decoders may differ by a few steps in a channel.
JPEG_DECODER_TOLERANCE = 13

# Play on the level-11 board is measured over this many passes. The page keeps the loop's
# 50 ms beat, so it is never faster than 20 passes a second; the upper bound leaves room for
# the clock's coarse steps and for the moments between passes, which the pass clock does
# not count. How far below 20 a page falls depends on the machine's load: make bench-web
# measures that, make test-web does not.
MOST_PASSES_PER_S = 20.4
MEASURED_PASSES = 160
LOOP_PAUSE_MS = 50
# The measured passes come at 20 a second; a page slowed by a busy machine gets far longer.
MEASURE_TIMEOUT_S = 6 * MEASURED_PASSES / 20


class PageCase(PageTestCase):
    """The page tests' browser and server (PageTestCase), with the native program's
    screens for all of them."""

    @classmethod
    def setUpClass(cls):
        cls.screens = {
            "empty": native_screens(),
            "stored": native_screens(score_file_text(STORED_TABLE)),
            "after-name": native_screens(score_file_text(TABLE_AFTER_NAME)),
        }
        super().setUpClass()

    def restart_browser(self):
        """Ends the browser and starts a new one on the same profile."""
        self.driver.quit()
        self.driver = start_browser(self.profile.path)
        self.page = Page(self.driver)

    def keep_screens(self, table):
        splash1, splash2, menu = self.screens[table]
        self.page.keep_picture("splash-1", splash1)
        self.page.keep_picture("splash-2", splash2)
        self.page.keep_picture(f"menu-{table}", menu)

    def wait_for_menu(self, table):
        self.page.keep_picture(f"menu-{table}", self.screens[table][2])
        self.page.wait_for_screen(f"menu-{table}", FIRST_SCREEN_TIMEOUT_S)

    def player_position(self):
        found = wait_until(lambda: self.page.find_sprite(PLAYER_SPRITE), 5, "the player")
        self.assertEqual(len(found), 1, found)
        return found[0]

    def play_on_the_level_11_board(self, slow_pass_ms):
        """The pass clock's figures over MEASURED_PASSES passes of the first game, started
        on level 11 from the menu, with every pass slow_pass_ms slower: passes of play and
        their rate, all passes, and the time spent in the loop's pause."""
        self.page.open(self.server.page(
            f"?start-level=11&seed={LEVEL_ONE_SEED}&slow-pass-ms={slow_pass_ms}"))
        self.wait_for_menu("empty")
        self.page.focus_game()
        self.page.press(Keys.SPACE)
        first = wait_until(lambda: (lambda p: p if p and p["level"] == 11 and
                                    p["play"]["count"] >= 5 else None)(self.page.passes()),
                           10, "play on level 11")
        self.page.save_canvas(f"level-11-slow-{slow_pass_ms}")
        started = time.monotonic()
        last = self.page.wait_for_play_passes(first["play"]["count"] + MEASURED_PASSES,
                                              MEASURE_TIMEOUT_S)
        elapsed = time.monotonic() - started
        self.assertEqual(last["level"], 11)
        play = {
            "passes": last["play"]["count"] - first["play"]["count"],
            "ms": last["play"]["ms"] - first["play"]["ms"],
            "paused_ms": last["play"]["pausedMs"] - first["play"]["pausedMs"],
            "all_passes": last["all"]["count"] - first["all"]["count"],
        }
        self.assertGreaterEqual(play["passes"], 1, play)
        play["rate"] = play["passes"] / (play["ms"] / 1000)
        print(f"\nlevel 11, passes {slow_pass_ms} ms slower: {play['rate']:.2f} passes/s of "
              f"play over {play['passes']} passes, {play['ms'] / play['passes']:.2f} ms a pass "
              f"of which {play['paused_ms'] / play['passes']:.2f} ms in the loop's pause; "
              f"{play['all_passes'] / elapsed:.2f} passes/s of wall time ({play['all_passes']} "
              f"passes in {elapsed:.1f} s, the game's own pauses included)")
        return play


class GamePageTest(PageCase):
    def test_page_frame_title_controls_scaling_and_focus(self):
        self.page.open(self.server.page())
        self.assertEqual(self.driver.title, "Stepfall")
        self.assertEqual(self.driver.find_element("tag name", "h1").text, "Stepfall")
        controls = self.driver.find_element("class name", "controls").text
        for word in ["hop", "Space", "Esc"]:
            self.assertIn(word, controls)
        box = self.driver.execute_script("""
            var canvas = document.getElementById('canvas'), r = canvas.getBoundingClientRect();
            var around = document.querySelector('h1').offsetHeight +
                         document.querySelector('.controls').offsetHeight;
            return {w: r.width, h: r.height, rendering: getComputedStyle(canvas).imageRendering,
                    roomW: innerWidth, roomH: innerHeight - around};""")
        scale = box["w"] / 320
        self.assertEqual(scale, int(scale), box)
        self.assertEqual(box["h"], 240 * scale, box)
        self.assertGreaterEqual(scale, 2, box)  # a 1024 x 768 window holds twice the screen
        # The largest whole multiple: one more would not fit beside the title and controls.
        self.assertTrue((scale + 1) * 320 > box["roomW"] or (scale + 1) * 240 > box["roomH"], box)
        self.assertEqual(box["rendering"], "pixelated")

        note = self.driver.find_element("id", "focus-note")
        self.assertTrue(note.is_displayed())
        self.page.focus_game()
        self.assertFalse(note.is_displayed())
        # The game's keys do not scroll the page (nor do anything else of the browser's).
        prevented = self.driver.execute_script("""
            var canvas = document.getElementById('canvas'), result = {};
            [' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'].forEach(function (key) {
              var event = new KeyboardEvent('keydown', {key: key, cancelable: true, bubbles: true});
              canvas.dispatchEvent(event);
              result[key] = event.defaultPrevented;
            });
            return result;""")
        self.assertEqual(set(prevented.values()), {True}, prevented)
        self.driver.execute_script("document.getElementById('canvas').blur()")
        self.assertTrue(note.is_displayed())

    def store_table_before_the_game(self, records):
        """Stores a score file through a page of the game's address, which shares the
        game's storage, before the game itself is loaded."""
        self.driver.get(self.server.address + "no-game-here")
        self.page.store_score_file(score_file_text(records))

    def test_stored_table_splash_screens_and_menu_match_the_native_program_and_keys_play(self):
        self.store_table_before_the_game(STORED_TABLE)
        self.page.open(self.server.page(f"?seed={LEVEL_ONE_SEED}"))
        self.keep_screens("stored")
        self.page.wait_for_screen("splash-1", FIRST_SCREEN_TIMEOUT_S)
        self.page.wait_for_screen("splash-2", NEXT_SCREEN_TIMEOUT_S)
        self.page.wait_for_screen("menu-stored", NEXT_SCREEN_TIMEOUT_S)
        self.page.save_canvas("menu-stored")

        self.page.keep_picture(PLAYER_SPRITE, picture_rgb(PLAYER_SPRITE), PLAYER_SPRITE_WIDTH)
        self.page.focus_game()
        self.page.press(Keys.SPACE)
        left, top = self.player_position()
        self.page.save_canvas("level-1")
        # Keyed pictures are transparent where they should be: the player's white shows
        # what lies behind, and the prepared platforms' key colour shows nowhere.
        self.assertNotIn([255, 255, 255], self.page.under_white(PLAYER_SPRITE, left, top))
        for key in PREPARED_PICTURE_KEYS:
            self.assertEqual(self.page.count_colour(key), 0, key)
        self.page.press(Keys.ARROW_RIGHT)
        wait_until(lambda: self.page.find_sprite(PLAYER_SPRITE) == [[left + LEVEL_ONE_SPACING_X,
                                                                     top]],
                   5, "the player one platform to the right")
        # ESC leaves the game; its 0 points do not enter the table, so the menu comes back.
        self.page.press(Keys.ESCAPE)
        self.page.wait_for_screen("menu-stored", NEXT_SCREEN_TIMEOUT_S)
        # The page keeps the loop's beat in play only: the menu, having waited for the
        # player, still pauses a whole 50 ms before the next game starts.
        menu_passes = self.page.passes()["menu"]["count"]
        time.sleep(0.5)
        self.page.press(Keys.SPACE)
        menu = wait_until(lambda: (lambda m: m if m["count"] > menu_passes else None)(
            self.page.passes()["menu"]), 10, "the menu's pass to end")
        self.assertGreaterEqual(menu["pausedMs"], menu["count"] * LOOP_PAUSE_MS)

    def test_a_name_entered_is_kept_across_reload_and_browser_restart(self):
        self.store_table_before_the_game(TABLE_ASKING_FOR_A_NAME)
        self.page.open(self.server.page())
        self.page.keep_picture("name-entry", picture_rgb("menu2.jpg"))
        self.page.wait_for_screen("name-entry", FIRST_SCREEN_TIMEOUT_S,
                                  tolerance=JPEG_DECODER_TOLERANCE, skip_rows=NAME_ROWS)
        self.page.focus_game()
        self.page.press(*NAME_KEYS)
        self.wait_for_menu("after-name")
        # Quitting from the menu saves the table and ends the run.
        self.page.press(Keys.ESCAPE)
        wait_until(self.page.run_ended, 10, "the page to show that the run has ended")
        self.assertTrue(self.driver.find_element("id", "again").is_displayed())
        expected = score_file_text(TABLE_AFTER_NAME)
        self.assertEqual(self.page.stored_score_file(), expected)

        self.page.reload()
        self.wait_for_menu("after-name")
        self.restart_browser()
        self.page.open(self.server.page())
        self.wait_for_menu("after-name")
        self.assertEqual(self.page.stored_score_file(), expected)

    def test_play_on_the_level_11_board_counts_every_pass_and_never_outpaces_the_beat(self):
        play = self.play_on_the_level_11_board(slow_pass_ms=0)
        # Every pass of play counted (the page looks four times a second, so a few more
        # may come), each among all the passes, and the loop's pause a part of a pass's time.
        self.assertGreaterEqual(play["passes"], MEASURED_PASSES, play)
        self.assertGreaterEqual(play["all_passes"], play["passes"], play)
        self.assertGreaterEqual(play["paused_ms"], 0, play)
        self.assertLessEqual(play["paused_ms"], play["ms"], play)
        self.assertLessEqual(play["rate"], MOST_PASSES_PER_S, play)


if __name__ == "__main__":
    unittest.main()
