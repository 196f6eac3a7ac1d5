"""The page on a phone: the touch controls play the whole game as the keys do, and the
page is laid out for phones, tablets and desktops in both orientations."""
import unittest

from PIL import Image
from selenium.webdriver.common.keys import Keys

from devices import (DESKTOP, PHONE, SCREEN_BUTTONS, SMALLEST_BUTTON_PX, TABLET, Fingers,
                     boxes, emulate, key_log, screenshot, start_key_log, turned,
                     wait_for_keys, wait_for_layout)
from test_page import (FIRST_SCREEN_TIMEOUT_S, JPEG_DECODER_TOLERANCE, LEVEL_ONE_SEED,
                       LEVEL_ONE_SPACING_X, NAME_ROWS, NEXT_SCREEN_TIMEOUT_S, PLAYER_SPRITE,
                       PLAYER_SPRITE_WIDTH, TABLE_ASKING_FOR_A_NAME)
from webpage import (SHOTS_DIR, PageTestCase, native_screens, picture_rgb, score_file_text,
                     wait_until)

# The game's key repeat: a held direction repeats after half a second, then every 30 ms.
# The page's timers never fire early; a millisecond is left for the clock's rounding.
REPEAT_DELAY_MS = 500
REPEAT_INTERVAL_MS = 30
CLOCK_ROUNDING_MS = 1
LOWEST_NAME_CODE = ord("A")
# Device pixels to each pixel of the game's picture: the largest whole number that fits
# beside the controls (or the title and the keys' line on a desktop) and that the page's
# layout, in 64ths of a CSS pixel, holds exactly.
LAYOUTS = [
    ("phone-portrait", PHONE, 3),            # 320 x 240 CSS pixels
    # 4 would be 426.7 x 320 CSS pixels, which the layout cannot hold exactly.
    ("phone-landscape", turned(PHONE), 3),
    ("tablet-portrait", TABLET, 4),          # 640 x 480
    ("tablet-landscape", turned(TABLET), 5),  # 800 x 600
    ("desktop-landscape", DESKTOP, 2),       # 640 x 480
    ("desktop-portrait", turned(DESKTOP), 2),
]


def overlap(a, b):
    return (a["left"] < b["right"] and b["left"] < a["right"] and
            a["top"] < b["bottom"] and b["top"] < a["bottom"])


def sharp(shot, picture, ratio, dx, dy):
    """Whether the picture's box in the screenshot, moved by (dx, dy) device pixels, is made
    of whole blocks, one for each of the game's pixels."""
    area = shot.crop(tuple(round(picture[side] * ratio) + shift for side, shift in
                           (("left", dx), ("top", dy), ("right", dx), ("bottom", dy))))
    blocks = area.resize((320, 240), Image.NEAREST).resize(area.size, Image.NEAREST)
    return area.tobytes() == blocks.tobytes()


class TouchPageTest(PageTestCase):
    def setUp(self):
        super().setUp()
        self.fingers = Fingers(self.driver)

    def check_layout(self, label, device, expected_scale):
        width, height, ratio, touch = device
        shown = boxes(self.driver)
        picture = shown["picture"]
        self.assertEqual(shown["viewport"], {"width": width, "height": height, "ratio": ratio})
        # The whole picture, at a whole number of device pixels to each of its pixels.
        self.assertAlmostEqual(picture["width"] * ratio, 320 * expected_scale, delta=0.1)
        self.assertAlmostEqual(picture["height"] * ratio, 240 * expected_scale, delta=0.1)
        self.assertGreaterEqual(picture["left"], 0)
        self.assertGreaterEqual(picture["top"], 0)
        self.assertLessEqual(picture["right"], width)
        self.assertLessEqual(picture["bottom"], height)
        buttons = shown["buttons"]
        self.assertEqual(sorted(buttons), sorted(SCREEN_BUTTONS if touch else []), label)
        for name, box in buttons.items():
            self.assertGreaterEqual(min(box["width"], box["height"]), SMALLEST_BUTTON_PX, name)
            self.assertFalse(overlap(box, picture), name)
            self.assertTrue(box["left"] >= 0 and box["top"] >= 0 and box["right"] <= width and
                            box["bottom"] <= height, (name, box))
            for other, other_box in buttons.items():
                if other != name:
                    self.assertFalse(overlap(box, other_box), (name, other))
        # Sharp pixels: each of the picture's pixels a whole block of one colour. The browser
        # puts the picture on whole device pixels, which may be one off the box's rounding.
        shot = screenshot(self.driver)
        SHOTS_DIR.mkdir(parents=True, exist_ok=True)
        shot.save(SHOTS_DIR / f"layout-{label}.png")
        self.assertTrue(any(sharp(shot, picture, ratio, dx, dy)
                            for dx in (-1, 0, 1) for dy in (-1, 0, 1)),
                        f"{label}: the picture is blurred or its pixels uneven")

    def test_layout_on_phone_tablet_and_desktop_turned_without_reload(self):
        emulate(self.driver, PHONE)
        self.page.open(self.server.page())
        self.native_empty = native_screens()
        self.page.keep_picture("splash-1", self.native_empty[0])
        self.page.wait_for_screen("splash-1", FIRST_SCREEN_TIMEOUT_S)
        self.driver.execute_script("window.stepfallSameLoad = true")
        for label, device, expected_scale in LAYOUTS:
            with self.subTest(label):
                if not device[3]:
                    # The game has the keyboard: no call to click lies over the picture.
                    self.driver.execute_script("document.getElementById('canvas').focus()")
                emulate(self.driver, device)
                wait_for_layout(self.driver, device)
                self.check_layout(label, device, expected_scale)
        # Turned and resized, the page was laid out again in the same load, and the game
        # went on to its title menu.
        self.assertTrue(self.driver.execute_script("return window.stepfallSameLoad === true"))
        self.page.keep_picture("menu-empty", self.native_empty[2])
        self.page.wait_for_screen("menu-empty", FIRST_SCREEN_TIMEOUT_S)

    def test_the_page_keeps_still_under_fingers(self):
        emulate(self.driver, PHONE)
        self.page.open(self.server.page())
        style = self.driver.execute_script("""
            var page = getComputedStyle(document.documentElement);
            return {touch: page.touchAction, select: page.userSelect};""")
        self.assertEqual(style, {"touch": "none", "select": "none"})
        # A finger dragged across the page and a double tap on the picture: no scroll, no
        # zoom, nothing selected.
        for points in ([(180, 600), (180, 200)], [(180, 200)], [(180, 200)]):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": "touchStart", "touchPoints": [{"x": points[0][0], "y": points[0][1]}]})
            for x, y in points[1:]:
                self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                    "type": "touchMove", "touchPoints": [{"x": x, "y": y}]})
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": "touchEnd", "touchPoints": []})
        still = self.driver.execute_script("""
            return {scrollX: scrollX, scrollY: scrollY, zoom: visualViewport.scale,
                    selected: String(getSelection())};""")
        self.assertEqual(still, {"scrollX": 0, "scrollY": 0, "zoom": 1, "selected": ""})

    def test_touch_enters_a_name_plays_leaves_and_quits(self):
        self.driver.get(self.server.address + "no-game-here")
        self.page.store_score_file(score_file_text(TABLE_ASKING_FOR_A_NAME))
        emulate(self.driver, PHONE)
        self.page.open(self.server.page(f"?seed={LEVEL_ONE_SEED}"))
        self.page.keep_picture("name-entry", picture_rgb("menu2.jpg"))
        self.page.wait_for_screen("name-entry", FIRST_SCREEN_TIMEOUT_S,
                                  tolerance=JPEG_DECODER_TOLERANCE, skip_rows=NAME_ROWS)
        start_key_log(self.driver)

        # Up held: the first letter steps on at the game's key repeat. A second finger
        # presses Right while Up is still held and repeating.
        up = self.fingers.put("Up")
        wait_for_keys(self.driver, 3, "Up to repeat")
        self.fingers.tap("Right")
        wait_for_keys(self.driver, len(key_log(self.driver)) + 2,
                      "Up to go on repeating after Right")
        self.fingers.lift(up)
        log = key_log(self.driver)
        ups = [key for key in log if key["key"] == "ArrowUp" and key["type"] == "keydown"]
        rights = [key for key in log if key["key"] == "ArrowRight"]
        self.assertEqual([key["type"] for key in rights], ["keydown", "keyup"])
        self.assertTrue(ups[0]["at"] < rights[0]["at"] < ups[-1]["at"], log)
        self.assertEqual([key["repeat"] for key in ups], [False] + [True] * (len(ups) - 1))
        self.assertGreaterEqual(ups[1]["at"] - ups[0]["at"], REPEAT_DELAY_MS - CLOCK_ROUNDING_MS)
        self.assertGreaterEqual(ups[-1]["at"] - ups[1]["at"],
                                (len(ups) - 2) * REPEAT_INTERVAL_MS - CLOCK_ROUNDING_MS)
        self.assertEqual(log[-1], {**log[-1], "type": "keyup", "key": "ArrowUp"})
        # Up's repeats after Right step the second letter on; one tap more, then Start
        # confirms the name.
        self.fingers.tap("Up", "Start")
        ups_before_right = len([key for key in ups if key["at"] < rights[0]["at"]])
        name = (chr(LOWEST_NAME_CODE + ups_before_right) +
                chr(LOWEST_NAME_CODE + len(ups) - ups_before_right + 1) + "A")
        table = TABLE_ASKING_FOR_A_NAME[:9] + [(0, name)]
        menu = native_screens(score_file_text(table))[2]
        self.page.keep_picture("menu-named", menu)
        self.page.wait_for_screen("menu-named", NEXT_SCREEN_TIMEOUT_S)

        # Start a game and hop right: the player one platform on, as the keys move it.
        start_key_log(self.driver)
        self.fingers.tap("Start")
        self.page.keep_picture(PLAYER_SPRITE, picture_rgb(PLAYER_SPRITE), PLAYER_SPRITE_WIDTH)
        left, top = wait_until(lambda: self.page.find_sprite(PLAYER_SPRITE), 10, "the player")[0]
        self.fingers.tap("Right")
        wait_until(lambda: self.page.find_sprite(PLAYER_SPRITE) == [[left + LEVEL_ONE_SPACING_X,
                                                                     top]],
                   5, "the player one platform to the right")
        touched = [(key["type"], key["key"], key["keyCode"]) for key in key_log(self.driver)]
        # Back leaves the game (its 0 points do not enter the table), and quits at the menu.
        self.fingers.tap("Back")
        self.page.wait_for_screen("menu-named", NEXT_SCREEN_TIMEOUT_S)
        self.fingers.tap("Back")
        wait_until(self.page.run_ended, 10, "the page to show that the run has ended")
        self.assertEqual(self.page.stored_score_file(), score_file_text(table))
        # The same seed's first game driven by the keys: the same board, the player in the
        # same place after the same hop.
        self.page.reload()
        self.page.keep_picture("menu-named", menu)
        self.page.wait_for_screen("menu-named", FIRST_SCREEN_TIMEOUT_S)
        self.page.keep_picture(PLAYER_SPRITE, picture_rgb(PLAYER_SPRITE), PLAYER_SPRITE_WIDTH)
        self.driver.execute_script("document.getElementById('canvas').focus()")
        start_key_log(self.driver)
        self.page.press(Keys.SPACE)
        self.assertEqual(wait_until(lambda: self.page.find_sprite(PLAYER_SPRITE), 10,
                                    "the player"), [[left, top]])
        self.page.press(Keys.ARROW_RIGHT)
        wait_until(lambda: self.page.find_sprite(PLAYER_SPRITE) == [[left + LEVEL_ONE_SPACING_X,
                                                                     top]],
                   5, "the player one platform to the right")
        # The buttons gave the game exactly the keys' events. (The frames themselves depend
        # on the moment: the platforms sink every 13 passes.)
        keyed = [(key["type"], key["key"], key["keyCode"]) for key in key_log(self.driver)]
        self.assertEqual(touched, keyed)


if __name__ == "__main__":
    unittest.main()
