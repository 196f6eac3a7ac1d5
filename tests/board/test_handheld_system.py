"""The handheld's zips (make handheld) on an emulated ARM handheld with a real Linux kernel:
drawn on the kernel's framebuffer, played from its console keyboard, heard through its
sound chip or silent on a board without one, the table kept on a vfat card, across a
clean quit and a power cut, on today's screens. Each test boots both zips, armhf and
armel, side by side; emulatedboard.py holds the board and its parts.

make test-handheld-system runs these after building the zips and the desktop program."""
import concurrent.futures
import functools
import re
import time
import unittest

from PIL import Image

from emulatedboard import (BOARD_SEED, DIST, LEVEL_ONE_WAY, ROOT, Board, BoardParts, board_sound,
                           card_file, card_is_clean, card_listing, desktop_screens,
                           differing_pixels, effect_sound, effect_starts, game_picture,
                           sixteen_bit)

ARCHES = ["armhf", "armel"]
SMALL_SCREEN = (320, 240, 16)
WIDE_SCREEN_16 = (640, 480, 16)
WIDE_SCREEN_32 = (640, 480, 32)

# From qemu's start: the kernel, the card and the game's start.
GAME_START_TIMEOUT_S = 60
# From the game's start to its first splash, under emulation on a busy machine.
FIRST_SCREEN_TIMEOUT_S = 40
# The next splash or the title menu: four seconds each, and room for a slow machine.
NEXT_SCREEN_TIMEOUT_S = 20
PLAY_TIMEOUT_S = 15
END_TIMEOUT_S = 30
POLL_S = 0.2
# The power goes this long after the name is confirmed.
POWER_CUT_AFTER_NAME_S = 2.0

# The player's figure is the only thing on the board in this colour (after the screen's
# rounding); char.png holds 23 pixels of it.
PLAYER_COLOUR = (248, 208, 160)
PLAYER_PIXELS = range(15, 30)
# The status panel across the top of play: this row of it is cream from x = 16 to 252,
# but for the letters of "Lives".
STATUS_PANEL_ROW = 8
STATUS_PANEL_COLOUR = (240, 236, 208)
STATUS_PANEL_LEAST_PIXELS = 200
# The level's and the lives' numbers on the panel (one digit each here): a level completed
# changes the first and keeps the second, a fall the other way round.
LEVEL_NUMBER_BOX = (80, 10, 88, 18)
LIVES_NUMBER_BOX = (195, 10, 203, 18)
# Level 1's board: 5 columns, 4 rows, centres from (32, 65), 65 and 50 apart; the start
# is the bottom-left cell, the exit the top-right one.
BOARD_COLUMNS, BOARD_ROWS = 5, 4
BOARD_ORIGIN = (32, 65)
BOARD_SPACING = (65, 50)
PLATFORM_FILL = (200, 112, 24)  # (200, 115, 30) on the 16-bit screen
# A platform this wide (in pixels across its middle row) lasts seconds more before it
# sinks away; the way to the exit takes about one. A whole one is 57 wide.
SAFE_PLATFORM_WIDTH = 26
HOP_INTERVAL_S = 0.15
# The level's end: a 3000 ms pause, then the next level's board.
LEVEL_END_S = 4.5
# A level-1 platform sinks away within ten sinking ticks of 13 passes; then the fall's
# 3000 ms pause and the board laid again.
FALL_TIMEOUT_S = 20
# The game's start sound lasts 0.3 s.
START_SOUND_S = 0.6

# The name typed: up (A to B), right, up twice (A to C), space.
NAME_KEYS = ["up", "right", "up", "up", "spc"]
TYPED_NAME = "BCA"
# The name-entry screen is menu2.jpg with the name written across these rows; its JPEG
# may decode a few steps apart from PIL's.
NAME_ROWS = (126, 142)
JPEG_TOLERANCE = 13
NAME_SCREEN_MOST_DIFFERING = 100

_desktop = {}


def desktop(score_file=None):
    """The desktop program's splash screens and title menu for this score file."""
    if score_file not in _desktop:
        _desktop[score_file] = desktop_screens(score_file)
    return _desktop[score_file]


@functools.lru_cache(maxsize=None)
def name_entry_background():
    return sixteen_bit(Image.open(ROOT / "Images" / "menu2.jpg"))


def is_play(picture):
    """A frame of play: the player on it, under the status panel. The title menu's picture
    shows the player's figure too, but not the panel."""
    panel = sum(1 for x in range(picture.width)
                if picture.getpixel((x, STATUS_PANEL_ROW)) == STATUS_PANEL_COLOUR)
    return panel >= STATUS_PANEL_LEAST_PIXELS and player_position(picture) is not None


def player_position(picture):
    pixels = [(i % picture.width, i // picture.width)
              for i, colour in enumerate(picture.getdata()) if colour == PLAYER_COLOUR]
    if len(pixels) not in PLAYER_PIXELS:
        return None
    return (sum(x for x, _ in pixels) / len(pixels), sum(y for _, y in pixels) / len(pixels))


def cell_centre(row, column):
    return (BOARD_ORIGIN[0] + column * BOARD_SPACING[0], BOARD_ORIGIN[1] + row * BOARD_SPACING[1])


def holds_bonus(picture, row, column):
    """Whether a bonus lies on this level-1 platform: its picture covers the platform's
    fill just above the centre, where a platform wide enough to hop to is whole."""
    x, y = cell_centre(row, column)
    return any(picture.getpixel((x + dx, y + dy)) != PLATFORM_FILL
               for dx in range(-3, 4) for dy in range(-4, -1))


def platform_widths(picture):
    """How wide each level-1 platform is across its middle row; 0 where it has gone."""
    widths = {}
    for row in range(BOARD_ROWS):
        for column in range(BOARD_COLUMNS):
            x = BOARD_ORIGIN[0] + column * BOARD_SPACING[0]
            y = BOARD_ORIGIN[1] + row * BOARD_SPACING[1]
            widths[row, column] = sum(
                1 for dx in range(-32, 33)
                if 0 <= x + dx < picture.width and picture.getpixel((x + dx, y)) == PLATFORM_FILL)
    return widths


HOPS = {"up": (-1, 0), "down": (1, 0), "left": (0, -1), "right": (0, 1)}


def cells_on_the_way(keys):
    """The cells that the hops reach from the start, in order."""
    row, column = BOARD_ROWS - 1, 0
    cells = []
    for key in keys:
        down, right = HOPS[key]
        row, column = row + down, column + right
        cells.append((row, column))
    return cells


def numbers_changed(picture, before):
    """Whether the level's and the lives' numbers on the panel differ from before's."""
    return tuple(differing_pixels(picture.crop(box), before.crop(box)) > 0
                 for box in (LEVEL_NUMBER_BOX, LIVES_NUMBER_BOX))


def read_table(text):
    """The records of a score file, or None when it is not a whole table: an even number
    of lines, a number on each score line, best first."""
    if text is None or not text.endswith("\n"):
        return None
    lines = text.split("\n")[:-1]
    if len(lines) % 2 or not 2 <= len(lines) <= 20:
        return None
    records = []
    for score, name in zip(lines[0::2], lines[1::2]):
        if not re.fullmatch(r"-?\d+", score):
            return None
        records.append((int(score), name))
    if records != sorted(records, key=lambda record: -record[0]):
        return None
    return records


class Player:
    """Watches one board's screen and plays on it through the emulated keyboard."""

    # How often the screen is looked at while waiting for something on it.
    poll_s = POLL_S

    def __init__(self, board):
        self.board = board

    def look(self, label="screen"):
        return game_picture(self.board.screendump(label))

    def wait_for(self, condition, timeout, what, label="screen"):
        """Polls the screen until condition(picture) holds: (picture, sharp, when)."""
        deadline = time.monotonic() + timeout
        while True:
            picture, sharp = self.look(label)
            if condition(picture):
                return picture, sharp, time.monotonic()
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.board.name}: no {what} within {timeout} s")
            time.sleep(self.poll_s)

    def wait_for_screen(self, expected, timeout, what):
        picture, sharp, when = self.wait_for(
            lambda picture: differing_pixels(picture, expected) == 0, timeout, what, what)
        if not sharp:
            raise AssertionError(f"{self.board.name}: the {what} is not drawn with sharp pixels")
        return when

    def wait_for_steady(self, condition, timeout, what, label):
        """Like wait_for, for a screen that stays: two screendumps in a row show the same
        picture, so that none is caught half drawn."""
        previous = [None]

        def steady(picture):
            same = previous[0] is not None and differing_pixels(picture, previous[0]) == 0
            previous[0] = picture
            return same and condition(picture)

        return self.wait_for(steady, timeout, what, label)

    def is_name_entry(self, picture):
        background = name_entry_background()
        mask = Image.new("L", picture.size, 255)
        mask.paste(0, (0, NAME_ROWS[0], picture.width, NAME_ROWS[1]))
        masked = Image.composite(picture, background, mask)
        return differing_pixels(masked, background, JPEG_TOLERANCE) <= NAME_SCREEN_MOST_DIFFERING

    def is_title(self, picture, title):
        return differing_pixels(picture, title) == 0

    def start_game(self, quiet=False):
        """Start from the title menu: the first frame of play with the player on it, seen
        whole (a program drawing on the framebuffer may be caught halfway through a frame,
        its platforms not all drawn). Quiet: a frame once the game's start sound has ended,
        so that a hop after it sounds alone."""
        self.board.sendkey("spc")
        picture, _, _ = self.wait_for_steady(is_play, PLAY_TIMEOUT_S, "frame of play", "play")
        if quiet:
            time.sleep(START_SOUND_S)
            picture, _, _ = self.wait_for_steady(is_play, PLAY_TIMEOUT_S, "frame of play",
                                                 "play")
        return picture

    def is_at(self, picture, position):
        """Whether the player is seen at this position, to a pixel or two."""
        found = player_position(picture)
        return found is not None and max(abs(a - b) for a, b in zip(found, position)) < 3

    def hop(self, key, picture):
        """One hop; the player is seen at the next platform."""
        before = player_position(picture)
        self.board.sendkey(key)
        down, right = HOPS[key]
        expected = (before[0] + right * BOARD_SPACING[0], before[1] + down * BOARD_SPACING[1])
        self.wait_for(lambda p: self.is_at(p, expected), PLAY_TIMEOUT_S, f"hop {key}", "hop")

    def seeded_game(self, quiet=False):
        """Starts a game from the title menu on the seed's first board: (its first frame, the
        key of the first hop on the way). Fails when the board is not the seed's: a platform
        of the way not whole, or (quiet) a bonus where the first hop lands. Quiet: the frame
        is taken once the game's start sound has ended, so that the hop sounds alone."""
        picture = self.start_game(quiet)
        widths = platform_widths(picture)
        way = cells_on_the_way(LEVEL_ONE_WAY)
        narrow = {cell: widths[cell] for cell in way if widths[cell] < SAFE_PLATFORM_WIDTH}
        if narrow:
            raise AssertionError(f"{self.board.name}: not the first board of seed {BOARD_SEED}: "
                                 f"platforms of the way are narrow or gone: {narrow}")
        if quiet and holds_bonus(picture, *way[0]):
            raise AssertionError(f"{self.board.name}: a bonus lies where the first hop lands")
        return picture, LEVEL_ONE_WAY[0]

    def cross_level_one(self, keep_frames):
        """Starts a game and hops the seed's way to level one's exit: the next level up, the
        player back at the start with the lives it had."""
        picture, key = self.seeded_game()
        if keep_frames:
            self.board.keep_as("play")
        self.hop(key, picture)
        if keep_frames:
            self.board.keep_as("play-after-hop")
        for key in LEVEL_ONE_WAY[1:]:
            time.sleep(HOP_INTERVAL_S)
            self.board.sendkey(key)
        time.sleep(LEVEL_END_S)
        # Keys pressed during the level's end pause are thrown away: on a slow board the next
        # level is waited for, the player back at the start.
        start = player_position(picture)
        self.wait_for(lambda p: is_play(p) and self.is_at(p, start)
                      and numbers_changed(p, picture) == (True, False),
                      NEXT_SCREEN_TIMEOUT_S, "next level", "next-level")

    def after_game(self, title):
        """The name entry or the title menu, whichever a game left ends on."""
        picture, _, _ = self.wait_for(
            lambda p: self.is_name_entry(p) or self.is_title(p, title), NEXT_SCREEN_TIMEOUT_S,
            "name entry or title menu after the game", "after-game")
        return picture

    def leave_game(self, title):
        """Leaves the game with ESC: the title menu it ends on. A game with points (a bonus)
        brings the name entry first, where the name is taken as it stands."""
        self.board.sendkey("esc")
        if not self.is_name_entry(self.after_game(title)):
            return title
        self.board.sendkey("spc")
        return self.title_after_name("title-menu-again")

    def finish_level_one_and_leave(self, keep_frames):
        """Points, and the name entry up for them: level one played to its exit and left
        with ESC."""
        self.cross_level_one(keep_frames)
        self.board.sendkey("esc")
        self.wait_for(self.is_name_entry, NEXT_SCREEN_TIMEOUT_S, "name entry after the game",
                      "name-entry")
        if keep_frames:
            self.board.keep_as("name-entry")

    def title_after_name(self, kept_as):
        """The title menu, once the name entry has closed and the screen is steady."""
        picture, _, _ = self.wait_for_steady(lambda p: not self.is_name_entry(p),
                                             NEXT_SCREEN_TIMEOUT_S, "title menu after the name",
                                             kept_as)
        return picture

    def type_name(self):
        for key in NAME_KEYS:
            self.board.sendkey(key)
            time.sleep(HOP_INTERVAL_S)
        return time.monotonic()


@functools.lru_cache(maxsize=None)
def board_parts():
    """The kernel, initramfs and device trees, made once per run."""
    return BoardParts()


def on_both_zips(scenario, *arguments):
    """Runs the scenario on the armhf and the armel zip at once, each on its own board;
    returns each one's result or the exception it raised, with the board's report."""
    parts = board_parts()

    def run(arch):
        board = None
        try:
            board = scenario(parts, arch, *arguments)
            return board
        except Exception as failure:  # reported with the board's screen and serial log
            boards = getattr(failure, "board", None)
            raise AssertionError(f"{failure}{boards.report() if boards else ''}") from failure

    with concurrent.futures.ThreadPoolExecutor(len(ARCHES)) as pool:
        futures = {arch: pool.submit(run, arch) for arch in ARCHES}
        return {arch: future for arch, future in futures.items()}


def boot(parts, arch, name, screen, launch="child", score_file=None, sound=False):
    return Board(parts, f"{arch}-{name}", DIST / f"stepfall-{arch}.zip", screen, launch,
                 score_file, sound)


def guarded(scenario):
    """Stops the board whatever happens, and hands it to the failure's report."""

    def run(parts, arch, *arguments):
        board_box = []
        try:
            return scenario(parts, arch, board_box, *arguments)
        except Exception as failure:
            failure.board = board_box[0] if board_box else None
            raise
        finally:
            if board_box:
                board_box[0].stop()

    return run


def serial_value(board, pattern, timeout=END_TIMEOUT_S):
    return board.wait_for_serial(pattern, timeout).group(1)


@guarded
def console_run(parts, arch, box):
    """320 x 240 x 16, started as a console's shell starts it, on a fresh card: the
    screens in order against the desktop program's, a level played and left, a name,
    the menu's quit."""
    board = boot(parts, arch, "small-screen", SMALL_SCREEN)
    box.append(board)
    splash1, splash2, title = desktop()
    result = {"board": board}
    board.wait_for_serial(r"board: game starts", GAME_START_TIMEOUT_S)
    started = time.monotonic()
    result["mice"] = serial_value(board, r"board: mouse devices: (\d+)")
    result["sound devices"] = serial_value(board, r"board: sound devices: (\d+)")
    result["mode before"] = serial_value(board, r"board: screen before (\S+)")
    player = Player(board)
    result["first splash"] = player.wait_for_screen(splash1, FIRST_SCREEN_TIMEOUT_S,
                                                    "first-splash") - started
    board.keep_as("first-splash")
    result["second splash"] = player.wait_for_screen(splash2, NEXT_SCREEN_TIMEOUT_S,
                                                     "second-splash") - started
    result["title menu"] = player.wait_for_screen(title, NEXT_SCREEN_TIMEOUT_S,
                                                  "title-menu") - started
    board.keep_as("title-menu")
    player.finish_level_one_and_leave(keep_frames=True)
    player.type_name()
    # The title menu with the new table; compared below, once the table is known.
    menu_after = player.title_after_name("title-after-name")
    board.keep_as("title-after-name")
    board.sendkey("esc")
    result["status"] = serial_value(board, r"board: game ended with status (\d+)")
    result["mode after"] = serial_value(board, r"board: screen after (\S+)")
    board.wait_for_serial(r"board: card unmounted", END_TIMEOUT_S)
    board.wait_for_power_off()
    result["no sound said"] = re.findall(r"No sound: .*", board.serial())
    result["table"] = read_table(card_file(board.card, "data.dat"))
    if result["table"] is not None:
        score_file = "".join(f"{score}\n{name}\n" for score, name in result["table"])
        result["menu after name differs"] = differing_pixels(menu_after, desktop(score_file)[2])
    return result


def wait_for_title(board, title):
    """A player on the board once the title menu shows, after both splash screens; the
    screen is kept as title-menu."""
    player = Player(board)
    player.wait_for_screen(title, FIRST_SCREEN_TIMEOUT_S + 2 * NEXT_SCREEN_TIMEOUT_S,
                           "title-menu")
    board.keep_as("title-menu")
    return player


@guarded
def power_cut_run(parts, arch, box):
    """640 x 480 x 16, started by a menu with setsid so that the game leads its session: the
    title twice as large, a level played, a name, and the power cut two seconds after it."""
    board = boot(parts, arch, "wide-16-power-cut", WIDE_SCREEN_16, launch="leader")
    box.append(board)
    title = desktop()[2]
    result = {"board": board}
    board.wait_for_serial(r"board: game starts", GAME_START_TIMEOUT_S)
    result["leads"] = serial_value(board, r"board: game leads its session: (\w+)")
    player = wait_for_title(board, title)
    player.finish_level_one_and_leave(keep_frames=True)
    confirmed = player.type_name()
    time.sleep(max(0.0, confirmed + POWER_CUT_AFTER_NAME_S - time.monotonic()))
    board.cut_power()
    result["table"] = read_table(card_file(board.card, "data.dat"))
    result["listing"] = card_listing(board.card)
    result["fsck"] = card_is_clean(board.card)
    return result


@guarded
def deep_screen_run(parts, arch, box):
    """640 x 480 x 32 on a board with sound: the title twice as large, a game started, a
    hop, a stay on that platform until it sinks away and the player falls, ESC, the menu's
    quit, and the console's mode as it was."""
    board = boot(parts, arch, "wide-32-sound", WIDE_SCREEN_32, sound=True)
    box.append(board)
    title = desktop()[2]
    result = {"board": board}
    board.wait_for_serial(r"board: game starts", GAME_START_TIMEOUT_S)
    result["sound devices"] = serial_value(board, r"board: sound devices: (\d+)")
    result["mode before"] = serial_value(board, r"board: screen before (\S+)")
    player = wait_for_title(board, title)
    # A hop once the start's sound has ended, onto a platform without a bonus, so that the
    # hop's own sound is heard alone.
    picture, key = player.seeded_game(quiet=True)
    board.keep_as("play")
    start = player_position(picture)
    player.hop(key, picture)
    board.keep_as("hop")
    # The platform sinks away under the player: the board is laid again, the player back
    # at the start with a life less.
    player.wait_for(lambda p: is_play(p) and player.is_at(p, start)
                    and numbers_changed(p, picture) == (False, True),
                    FALL_TIMEOUT_S, "fall", "fall")
    board.keep_as("after-fall")
    player.leave_game(title)
    board.sendkey("esc")
    result["status"] = serial_value(board, r"board: game ended with status (\d+)")
    result["mode after"] = serial_value(board, r"board: screen after (\S+)")
    board.wait_for_serial(r"board: card unmounted", END_TIMEOUT_S)
    board.wait_for_power_off()
    result["serial"] = board.serial()
    heard = board_sound(board.sound_path)
    result["sound seconds"] = len(heard) / 44100
    result["effects"] = {name: effect_starts(heard, effect_sound(ROOT / "Sounds" / f"{name}.wav"))
                         for name in ("hop", "life-lost")}
    return result


class HandheldSystemTest(unittest.TestCase):
    def results(self, scenario):
        outcomes = {}
        for arch, future in on_both_zips(scenario).items():
            try:
                outcomes[arch] = future.result()
            except AssertionError as failure:
                outcomes[arch] = failure
        return outcomes

    def test_small_screen_splashes_title_play_name_and_quit(self):
        for arch, result in self.results(console_run).items():
            with self.subTest(arch):
                if isinstance(result, Exception):
                    self.fail(str(result))
                board = result["board"]
                print(f"\n{arch}: from the program's start, first splash after "
                      f"{result['first splash']:.1f} s, title menu after "
                      f"{result['title menu']:.1f} s (emulated); screens in {board.folder}")
                self.assertEqual(result["mice"], "0")
                # A board without a sound device: said once, and played in silence.
                self.assertEqual(result["sound devices"], "0")
                self.assertEqual(len(result["no sound said"]), 1, result["no sound said"])
                self.assertLess(result["first splash"], result["second splash"])
                self.assertLess(result["second splash"], result["title menu"])
                self.assertEqual(result["status"], "0", board.report())
                self.assertEqual(result["mode after"], result["mode before"])
                self.assertEqual(result["mode before"], "320,240,16")
                table = result["table"]
                self.assertIsNotNone(table, board.report())
                self.assertEqual(len(table), 1, table)
                score, name = table[0]
                self.assertEqual(name, TYPED_NAME)
                self.assertGreater(score, 0)  # the exit's points, or a bonus's on the way
                self.assertEqual(result["menu after name differs"], 0)

    def test_wide_sixteen_bit_screen_leading_its_session_keeps_the_name_across_a_power_cut(self):
        for arch, result in self.results(power_cut_run).items():
            with self.subTest(arch):
                if isinstance(result, Exception):
                    self.fail(str(result))
                board = result["board"]
                self.assertEqual(result["leads"], "yes")
                table = result["table"]
                self.assertIsNotNone(table, f"not a whole table on the card:\n{result['listing']}"
                                     + board.report())
                self.assertIn(TYPED_NAME, [name for _, name in table], table)
                fsck_words = "; ".join(line.strip() for line in result["fsck"][1].splitlines()[1:])
                print(f"\n{arch}: after the power cut the card holds {table}; fsck -n: {fsck_words}")

    def test_wide_thirty_two_bit_screen_plays_heard_through_the_sound_chip(self):
        for arch, result in self.results(deep_screen_run).items():
            with self.subTest(arch):
                if isinstance(result, Exception):
                    self.fail(str(result))
                self.assertEqual(result["mode before"], "640,480,32")
                self.assertEqual(result["mode after"], result["mode before"])
                self.assertEqual(result["status"], "0", result["board"].report())
                self.assertEqual(result["sound devices"], "1")
                self.assertNotIn("No sound", result["serial"])
                (hops, hop_best), (falls, fall_best) = (result["effects"]["hop"],
                                                        result["effects"]["life-lost"])
                print(f"\n{arch}: {result['sound seconds']:.1f} s of sound from the board; hop "
                      f"heard at {hops} s (likeness {hop_best:.3f}), fall at {falls} s "
                      f"(likeness {fall_best:.3f})")
                self.assertTrue(hops, f"no hop in {result['board'].sound_path}")
                self.assertTrue(falls, f"no fall in {result['board'].sound_path}")
                # One hop, then the fall on the platform it reached.
                self.assertEqual(len(hops), 1, hops)
                self.assertEqual(len(falls), 1, falls)
                self.assertLess(hops[0], falls[0])


if __name__ == "__main__":
    unittest.main()
