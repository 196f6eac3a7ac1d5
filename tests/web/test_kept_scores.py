"""The page keeps every score the moment it enters the table: in the browser's IndexedDB
before the name entry shows, and with the typed name before the title menu shows, so that
a killed browser or a closed tab loses nothing. make test-web runs these."""
import os
import signal
import subprocess
import unittest

from selenium.webdriver.common.keys import Keys

from webpage import Page, PageTestCase, native_screens, picture_rgb, score_file_text, start_browser

FIRST_SCREEN_TIMEOUT_S = 30
# The browser's and PIL's JPEG decoders may differ by a few steps in a channel.
JPEG_DECODER_TOLERANCE = 13
# The name-entry screen is menu2.jpg with the name written across these rows.
NAME_ROWS = (126, 142)

# Nine scores above 0 and one below: the first title menu of a run finds the new game's
# 0 points good enough, and asks for a name.
TABLE_ASKING_FOR_A_NAME = [(1000 - 100 * n, name) for n, name in enumerate(
    ["ANN", "BOB", "CID", "DEE", "EVE", "FAY", "GUS", "HAL", "IVY"])] + [(-5, "LOW")]
# The name typed: up (A to B), right, up twice (A to C), space.
NAME_KEYS = [Keys.ARROW_UP, Keys.ARROW_RIGHT, Keys.ARROW_UP, Keys.ARROW_UP, Keys.SPACE]
WHILE_TYPING = TABLE_ASKING_FOR_A_NAME[:9] + [(0, "AAA")]
AFTER_THE_NAME = TABLE_ASKING_FOR_A_NAME[:9] + [(0, "BCA")]


class KeptScoresTest(PageTestCase):
    @classmethod
    def setUpClass(cls):
        cls.menu_after_the_name = native_screens(score_file_text(AFTER_THE_NAME))[2]
        super().setUpClass()

    def start_browser(self):
        self.driver = start_browser(self.profile.path)
        self.page = Page(self.driver)

    def kill_browser(self):
        """Ends every process of the browser at once, as a phone's system or a crash
        does: nothing of the page runs after it."""
        browser = subprocess.run(["pgrep", "-f", f"--user-data-dir={self.profile.path}"],
                                 capture_output=True, text=True, check=False)
        for pid in browser.stdout.split():
            os.kill(int(pid), signal.SIGKILL)
        self.driver.service.stop()

    def type_a_name_when_asked(self):
        """Opens the game on a stored table that asks for a name; checks that the score is
        kept under the starting name while the name entry shows, then types the name and
        waits for the title menu that follows."""
        self.driver.get(self.server.address + "no-game-here")
        self.page.store_score_file(score_file_text(TABLE_ASKING_FOR_A_NAME))
        self.page.open(self.server.page())
        self.page.keep_picture("name-entry", picture_rgb("menu2.jpg"))
        self.page.wait_for_screen("name-entry", FIRST_SCREEN_TIMEOUT_S,
                                  tolerance=JPEG_DECODER_TOLERANCE, skip_rows=NAME_ROWS)
        self.assertEqual(self.page.stored_score_file(), score_file_text(WHILE_TYPING))
        self.page.focus_game()
        self.page.press(*NAME_KEYS)
        self.page.keep_picture("menu-after-name", self.menu_after_the_name)
        self.page.wait_for_screen("menu-after-name", FIRST_SCREEN_TIMEOUT_S)

    def assert_the_name_is_kept(self):
        self.page.open(self.server.page())
        self.page.keep_picture("menu-after-name", self.menu_after_the_name)
        self.page.wait_for_screen("menu-after-name", FIRST_SCREEN_TIMEOUT_S)
        self.assertEqual(self.page.stored_score_file(), score_file_text(AFTER_THE_NAME))

    def test_a_name_is_kept_when_the_browser_is_killed_as_the_menu_shows(self):
        self.type_a_name_when_asked()
        self.kill_browser()
        self.start_browser()
        self.assert_the_name_is_kept()

    def test_a_name_is_kept_when_its_tab_is_closed_as_the_menu_shows(self):
        self.driver.switch_to.new_window("tab")
        other_tab = self.driver.current_window_handle
        self.driver.switch_to.window(self.driver.window_handles[0])
        self.type_a_name_when_asked()
        self.driver.close()
        self.driver.switch_to.window(other_tab)
        self.assert_the_name_is_kept()


if __name__ == "__main__":
    unittest.main()
