"""A pad on the page: one of the browser's standard mapping enters a name, starts a game,
hops and leaves, and quits, as the keys do, and so does one connected while the page is
open; a pad's raw button numbers no longer reach the game as the handheld's buttons."""
import unittest

from devices import key_log, stand_in_for_pads, start_key_log, wait_for_keys
from test_page import (FIRST_SCREEN_TIMEOUT_S, JPEG_DECODER_TOLERANCE, LEVEL_ONE_SEED,
                       LEVEL_ONE_SPACING_X, NAME_ROWS, NEXT_SCREEN_TIMEOUT_S, PLAYER_SPRITE,
                       PLAYER_SPRITE_WIDTH, TABLE_ASKING_FOR_A_NAME)
from webpage import (PageTestCase, native_screens, picture_rgb, score_file_text,
                     wait_until)

# The standard mapping's buttons and axes.
BOTTOM_FACE = 0
BACK = 8
START = 9
PAD_UP = 12
PAD_LEFT = 14
PAD_RIGHT = 15
STICK_X = 0
STICK_Y = 1
# The name entered: Up on the d-pad (A to B), the stick right, the stick up twice (A to C),
# then the bottom face button.
PAD_NAME = "BCA"
TABLE_AFTER_PAD_NAME = TABLE_ASKING_FOR_A_NAME[:9] + [(0, PAD_NAME)]


class PadPageTest(PageTestCase):
    def pad(self, call, *arguments):
        self.driver.execute_script(f"stepfallTestPad.{call}(...arguments)", *arguments)

    def push(self, kind, index, on, off, pad=0):
        """Taps a button or leans the stick for one look of the page: one press and its
        release reach the game, and nothing more."""
        count = len(key_log(self.driver))
        self.pad("tap", pad, kind, index, on, off)
        keys = wait_for_keys(self.driver, count + 2, f"the pad's {kind} {index} to give a key")
        self.assertEqual([(key["type"], key["repeat"]) for key in keys[count:]],
                         [("keydown", False), ("keyup", False)], keys[count:])

    def test_a_standard_pad_plays_as_the_keys(self):
        # A standard pad is there as the game starts, where the game would open it as a
        # joystick.
        stand_in_for_pads(self.driver, connected_at_load=True)
        self.driver.get(self.server.address + "no-game-here")
        self.page.store_score_file(score_file_text(TABLE_ASKING_FOR_A_NAME))
        self.page.open(self.server.page(f"?seed={LEVEL_ONE_SEED}"))
        self.page.keep_picture("name-entry", picture_rgb("menu2.jpg"))
        self.page.wait_for_screen("name-entry", FIRST_SCREEN_TIMEOUT_S,
                                  tolerance=JPEG_DECODER_TOLERANCE, skip_rows=NAME_ROWS)
        start_key_log(self.driver)
        # A pad of another mapping gives nothing: its numbers mean nothing known.
        self.pad("connect", 2, "")
        self.pad("button", 2, START, True)
        self.driver.execute_script("return new Promise(requestAnimationFrame)")
        self.driver.execute_script("return new Promise(requestAnimationFrame)")
        self.assertEqual(key_log(self.driver), [])

        self.push("button", PAD_UP, True, False)
        self.push("axis", STICK_X, 1, 0)
        self.push("axis", STICK_Y, -1, 0)
        self.push("axis", STICK_Y, -0.9, 0.1)
        self.push("button", BOTTOM_FACE, True, False)
        self.assertEqual([(key["type"], key["key"]) for key in key_log(self.driver)],
                         [(kind, key) for key in ["ArrowUp", "ArrowRight", "ArrowUp", "ArrowUp",
                                                  " "] for kind in ("keydown", "keyup")])
        menu = native_screens(score_file_text(TABLE_AFTER_PAD_NAME))[2]
        self.page.keep_picture("menu-pad", menu)
        self.page.wait_for_screen("menu-pad", NEXT_SCREEN_TIMEOUT_S)

        # Start starts a game; the d-pad's right hops right; the bottom face button, which
        # the handheld's game took for up, does nothing in play; Back leaves the game.
        self.page.keep_picture(PLAYER_SPRITE, picture_rgb(PLAYER_SPRITE), PLAYER_SPRITE_WIDTH)
        self.push("button", START, True, False)
        left, top = wait_until(lambda: self.page.find_sprite(PLAYER_SPRITE), 10, "the player")[0]
        self.push("button", PAD_RIGHT, True, False)
        moved = [[left + LEVEL_ONE_SPACING_X, top]]
        wait_until(lambda: self.page.find_sprite(PLAYER_SPRITE) == moved, 5,
                   "the player one platform to the right")
        # A second pad, connected now, plays at once: its d-pad's left hops back to the
        # start; the first one's bottom face button before it did nothing.
        self.push("button", BOTTOM_FACE, True, False)
        self.pad("connect", 1, "standard")
        self.push("button", PAD_LEFT, True, False, pad=1)
        wait_until(lambda: self.page.find_sprite(PLAYER_SPRITE) == [[left, top]], 5,
                   "the player back on the first platform")
        self.push("button", BACK, True, False)
        self.page.wait_for_screen("menu-pad", NEXT_SCREEN_TIMEOUT_S)
        self.assertEqual(self.page.find_sprite(PLAYER_SPRITE), [])
        # Back on the title menu quits, and the name is kept.
        self.push("button", BACK, True, False)
        wait_until(self.page.run_ended, 10, "the page to show that the run has ended")
        self.assertEqual(self.page.stored_score_file(), score_file_text(TABLE_AFTER_PAD_NAME))


if __name__ == "__main__":
    unittest.main()
