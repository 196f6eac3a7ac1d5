"""The page's pass rate on the level-11 board (make bench-web): at least 19.5 passes a
second of play in headless Chromium, as it is and with every pass made 2 ms slower, as the
drawing is on a slow machine: the loop's pause takes the difference up and the beat holds.
A busy machine's browser stalls can take a run under the mark, so make test-web leaves it
out; docs/performance.md gives the figures."""
import unittest

from test_page import MOST_PASSES_PER_S, PageCase

LEAST_PASSES_PER_S = 19.5


class PassRateBench(PageCase):
    def test_pass_rate_on_the_level_11_board(self):
        for slow_pass_ms in (0, 2):
            with self.subTest(slow_pass_ms=slow_pass_ms):
                play = self.play_on_the_level_11_board(slow_pass_ms)
                self.assertGreaterEqual(play["rate"], LEAST_PASSES_PER_S, play)
                self.assertLessEqual(play["rate"], MOST_PASSES_PER_S, play)


if __name__ == "__main__":
    unittest.main()
