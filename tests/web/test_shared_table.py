"""Two tabs of the page on one browser profile share one stored table, and a tab out of
sight plays no pass. Each tab's saves read the table kept in IndexedDB, make that tab's
own change and keep the result, one tab at a time; a hidden tab's loop stops between two
passes and goes on when the tab is shown again. make test-web runs these."""
import time
import unittest

from selenium.webdriver.common.keys import Keys

from webpage import PageTestCase, native_screens, picture_rgb, score_file_text, wait_until

FIRST_SCREEN_TIMEOUT_S = 30
SAVE_TIMEOUT_S = 10
# The browser's and PIL's JPEG decoders may differ by a few steps in a channel.
JPEG_DECODER_TOLERANCE = 13
# The name-entry screen is menu2.jpg with the name written across these rows.
NAME_ROWS = (126, 142)

# Eight scores above 0 and two below: the first title menu of each tab finds the new
# game's 0 points good enough, and asks for a name. Once both are in, the tenth score is 0
# and a new run's first menu no longer asks.
EIGHT_ABOVE = [(1000 - 100 * n, name) for n, name in enumerate(
    ["ANN", "BOB", "CID", "DEE", "EVE", "FAY", "GUS", "HAL"])]
STORED_TABLE = EIGHT_ABOVE + [(-1, "ONE"), (-2, "TWO")]
# Both tabs' scores of 0, the first tab's above, as it was stored first.
BOTH_ASKING = EIGHT_ABOVE + [(0, "AAA"), (0, "AAA")]
FIRST_NAMED = EIGHT_ABOVE + [(0, "BAA"), (0, "AAA")]
BOTH_NAMED = EIGHT_ABOVE + [(0, "BAA"), (0, "CAA")]

# A tab behind another is left there this long; its passes and frame are looked at once
# any pass begun as it was hidden has ended (a standstill's three seconds, on timers a
# hidden page fires once a second at most), and must not change for the rest of it.
SETTLE_S = 5
STILL_FOR_S = 5
# Records the tab's passes and frame as it is hidden, SETTLE_S later, and as it is shown.
# Listening before the game does, it sees the page shown before the game's loop goes on.
VISIBILITY_LOG = """
window.stepfallVisibility = [];
function look(what) {
  var passes = window.stepfallPasses;
  window.stepfallVisibility.push({what: what, at: performance.now(),
      passes: passes.all.count, play: passes.play.count,
      frame: document.getElementById('canvas').toDataURL()});
}
document.addEventListener('visibilitychange', function () {
  look(document.visibilityState);
  if (document.visibilityState === 'hidden') {
    setTimeout(function () { look('settled'); }, %d);
  }
});
""" % (SETTLE_S * 1000)


class SharedTableTest(PageTestCase):
    def open_tab_in_the_name_entry(self):
        self.page.open(self.server.page())
        self.page.keep_picture("name-entry", picture_rgb("menu2.jpg"))
        self.page.wait_for_screen("name-entry", FIRST_SCREEN_TIMEOUT_S,
                                  tolerance=JPEG_DECODER_TOLERANCE, skip_rows=NAME_ROWS)
        return self.driver.current_window_handle

    def wait_for_stored(self, records):
        expected = score_file_text(records)
        wait_until(lambda: self.page.stored_score_file() == expected, SAVE_TIMEOUT_S,
                   f"the stored table {records}")

    def type_name(self, tab, ups):
        self.driver.switch_to.window(tab)
        self.page.focus_game()
        self.page.press(*([Keys.ARROW_UP] * ups), Keys.SPACE)

    def test_two_tabs_in_the_name_entry_keep_both_names(self):
        self.driver.get(self.server.address + "no-game-here")
        self.page.store_score_file(score_file_text(STORED_TABLE))
        first = self.open_tab_in_the_name_entry()
        self.driver.switch_to.new_window("tab")
        second = self.open_tab_in_the_name_entry()
        self.assertEqual(self.page.stored_score_file(), score_file_text(BOTH_ASKING))

        self.type_name(first, ups=1)
        self.wait_for_stored(FIRST_NAMED)
        self.type_name(second, ups=2)
        self.wait_for_stored(BOTH_NAMED)

        self.page.reload()
        self.page.keep_picture("menu-both", native_screens(score_file_text(BOTH_NAMED))[2])
        self.page.wait_for_screen("menu-both", FIRST_SCREEN_TIMEOUT_S)
        self.assertEqual(self.page.stored_score_file(), score_file_text(BOTH_NAMED))

    def test_a_tab_behind_another_plays_no_pass_and_plays_on_when_shown(self):
        self.page.open(self.server.page())
        self.page.keep_picture("menu", native_screens()[2])
        self.page.wait_for_screen("menu", FIRST_SCREEN_TIMEOUT_S)
        self.page.focus_game()
        self.page.press(Keys.SPACE)
        wait_until(lambda: (self.page.passes() or {"play": {"count": 0}})["play"]["count"] >= 5,
                   10, "play to begin")
        self.driver.execute_script(VISIBILITY_LOG)
        game_tab = self.driver.current_window_handle

        self.driver.switch_to.new_window("tab")
        time.sleep(SETTLE_S + STILL_FOR_S + 0.5)
        self.driver.close()
        self.driver.switch_to.window(game_tab)

        log = {entry["what"]: entry for entry in
               self.driver.execute_script("return window.stepfallVisibility")}
        self.assertEqual(set(log), {"hidden", "settled", "visible"})
        settled, shown = log["settled"], log["visible"]
        self.assertGreaterEqual(shown["at"] - settled["at"], STILL_FOR_S * 1000)
        self.assertEqual(shown["passes"], settled["passes"])
        self.assertTrue(shown["frame"] == settled["frame"], "the frame changed while hidden")
        self.page.wait_for_play_passes(shown["play"] + 20, 10)
        self.assertGreaterEqual(self.page.passes()["play"]["count"], shown["play"] + 20)


if __name__ == "__main__":
    unittest.main()
