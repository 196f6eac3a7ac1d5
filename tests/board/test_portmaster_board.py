"""The PortMaster port (make handheld's dist/stepfall-portmaster.zip) on an emulated aarch64
handheld: started through its launcher Stepfall.sh as a firmware's menu starts it, with
PortMaster's runtime (control.txt, gptokeyb and the rest) on the card, played with the
device's pad, on a 640 x 480 and a 1280 x 720 screen; and the port's armhf program on the
same 64-bit kernel. The runtime is PortMaster's own where PORTMASTER_DIR holds it, the
project's stand-ins (portmaster-standins/) everywhere else: the same boots run with either.
portmasterboard.py holds the board. The boots run two at a time, side by side.

make test-handheld-system runs these after building the zips and the desktop program."""
import functools
import re
import time
import unittest

from PIL import Image

from emulatedboard import GAME_HEIGHT, GAME_WIDTH, card_file, card_listing, differing_pixels
from portmasterboard import (GP2X_BUTTON_FOR_KEY, PORTS, PORT_FOLDER, DIST, PORT_ZIP_NAME,
                             STICK_FOR_KEY, PortMasterBoard, PortMasterParts, boots_at_once,
                             port_programs)
from test_handheld_system import (BOARD_ROWS, END_TIMEOUT_S, GAME_START_TIMEOUT_S,
                                  SAFE_PLATFORM_WIDTH, TYPED_NAME, desktop, is_play,
                                  platform_widths, player_position, read_table, wait_for_title)

SCREEN = (640, 480)
WIDE_SCREEN = (1280, 720)
CARD_FOLDER = f"{PORTS}/{PORT_FOLDER}"
# A table already on the card for the hotkey exit: the game's points go above both.
OLD_TABLE = "20\nXYZ\n10\nQRS\n"
# The name a game stopped from outside, or whose name entry is confirmed at once, is kept
# under.
STARTING_NAME = "AAA"
# What reaching a level's exit is worth.
LEVEL_POINTS = 500
# gptokeyb kills the game outright this long after its hotkey's SIGTERM.
HOTKEY_KILL_S = 3.0
# How much later than that a program that ignores the SIGTERM may still be seen: the board
# looks every 50 ms, and PortMaster's own gptokeyb, after its three seconds, starts pgrep
# and then pkill -9 through a shell each, slow on the emulated board of a busy machine (its
# kill came up to 3.9 s late here; the stand-in's, which kills by itself, 0.5 to 0.7 s).
KILL_LATENESS_S = 5.0
# A stick resting a little off its centre (of 32767), in each direction: inside gptokeyb's
# dead zone, it gives no key.
STICK_DRIFT = 1000
STICK_DIRECTIONS = ["stick-up", "stick-down", "stick-left", "stick-right"]
# Every button and d-pad direction of the pad, pressed raw once gptokeyb is stopped.
RAW_PRESSES = ["a", "b", "x", "y", "l1", "r1", "select", "start", "guide", "l3", "r3", "extra1",
               "extra2", "extra3", "extra4", "up", "down", "left", "right"]
RAW_PRESS_INTERVAL_S = 0.2
# The start's neighbours on level one: above it and to its right.
START_NEIGHBOURS = [(BOARD_ROWS - 2, 0), (BOARD_ROWS - 1, 1)]
# How long after the last raw press the screen is looked at.
RAW_SETTLE_S = 1.0


def serial_value(board, pattern, timeout=END_TIMEOUT_S):
    return board.wait_for_serial(pattern, timeout).group(1)


def wait_for_end(board, pattern):
    """What the launcher or program ended with; then the card unmounted and the power off."""
    status = serial_value(board, pattern)
    board.wait_for_serial(r"board: card unmounted", END_TIMEOUT_S)
    board.wait_for_power_off()
    return status


def border_pixels(screen):
    """How many pixels around the enlarged game picture are not black."""
    factor = min(screen.width // GAME_WIDTH, screen.height // GAME_HEIGHT)
    width, height = GAME_WIDTH * factor, GAME_HEIGHT * factor
    left, top = (screen.width - width) // 2, (screen.height - height) // 2
    border = screen.copy()
    border.paste((0, 0, 0), (left, top, left + width, top + height))
    return sum(border.convert("L").point(lambda v: 255 if v else 0).histogram()[255:])


def stayed(before, after):
    """Whether the player is still in play where it was, to within a pixel."""
    return after is not None and max(abs(a - b) for a, b in zip(after, before)) < 1


def port_run(parts, box):
    """640 x 480 through Stepfall.sh on a fresh card: the title menu, A starts, the d-pad
    hops to level one's exit, Select leaves, a name with the d-pad and A, Select quits."""
    board = PortMasterBoard(parts, "port-640x480", SCREEN)
    box.append(board)
    result = {"board": board}
    board.wait_for_serial(r"board: launcher starts", GAME_START_TIMEOUT_S)
    result["screen"] = serial_value(board, r"board: screen (\S+)")
    player = wait_for_title(board, desktop()[2])
    player.finish_level_one_and_leave(keep_frames=True)
    player.type_name()
    menu_after = player.title_after_name("title-after-name")
    board.keep_as("title-after-name")
    board.sendkey("esc")
    result["status"] = wait_for_end(board, r"board: launcher ended with status (\d+)")
    result["table"] = read_table(card_file(board.card, "data.dat", CARD_FOLDER))
    result["log"] = card_file(board.card, "log.txt", CARD_FOLDER)
    if result["table"] is not None:
        score_file = "".join(f"{score}\n{name}\n" for score, name in result["table"])
        result["menu after name differs"] = differing_pixels(menu_after, desktop(score_file)[2])
    return result


def raw_pad_run(parts, box):
    """1280 x 720 through Stepfall.sh: the title menu three times as large, centred; A starts
    a game; the left stick leant a little each way, inside gptokeyb's dead zone: the player
    stays where it was; then gptokeyb is stopped and every raw button and direction of the
    pad is pressed: the player stays where it was, though two of them (A, the GP2X's up, and
    Select, its right) would hop it to a platform that is there: the seed's first board has
    both the start's neighbours whole."""
    board = PortMasterBoard(parts, "port-1280x720", WIDE_SCREEN)
    box.append(board)
    result = {"board": board}
    board.wait_for_serial(r"board: launcher starts", GAME_START_TIMEOUT_S)
    result["screen"] = serial_value(board, r"board: screen (\S+)")
    title = desktop()[2]
    player = wait_for_title(board, title)
    with Image.open(board.last_dump) as screen:
        result["title border"] = border_pixels(screen.convert("RGB"))
    raw_pad_presses(player, result)
    board.cut_power()
    return result


def raw_pad_presses(player, result):
    """A game on the seed's first board; the left stick leant a little each way, then
    gptokeyb stopped and every raw button and direction of the pad pressed. Into the
    result: where the player was, after the stick and after the presses (None when not in
    play), the start's neighbours' widths, gptokeyb's processes left and what the game
    holds open."""
    board = player.board
    picture, _ = player.seeded_game()
    board.keep_as("play")
    widths = platform_widths(picture)
    result["neighbour widths"] = [widths[cell] for cell in START_NEIGHBOURS]
    result["before"] = player_position(picture)
    for direction in STICK_DIRECTIONS:
        board.tilt(direction, STICK_DRIFT)
    board.wait_for_serial(rf"pad: tilt {STICK_DIRECTIONS[-1]} ", END_TIMEOUT_S)
    time.sleep(RAW_SETTLE_S)
    picture = player.look("after-stick-drift")[0]
    result["after drift"] = player_position(picture) if is_play(picture) else None
    board.tell("stop-gptokeyb")
    result["gptokeyb left"] = serial_value(board, r"board: gptokeyb processes left: (\d+)")
    board.tell("program-inputs")
    result["game holds"] = serial_value(board, r"board: game \d* ?holds: ([^\n]*)")
    for button in RAW_PRESSES:
        board.press(button)
        time.sleep(RAW_PRESS_INTERVAL_S)
    board.wait_for_serial(rf"pad: press {RAW_PRESSES[-1]} ", END_TIMEOUT_S)
    time.sleep(RAW_SETTLE_S)
    picture = player.look("after-raw-presses")[0]
    result["after"] = player_position(picture) if is_play(picture) else None
    board.keep_as("after-raw-presses")


def hotkey_run(parts, box):
    """640 x 480 through Stepfall.sh with a table on the card: level one played to its
    exit with the left stick, then gptokeyb's hotkey exit (Select + Start) during level
    two."""
    board = PortMasterBoard(parts, "port-hotkey-exit", SCREEN, score_file=OLD_TABLE,
                            keys=STICK_FOR_KEY)
    box.append(board)
    result = {"board": board}
    board.wait_for_serial(r"board: launcher starts", GAME_START_TIMEOUT_S)
    title = desktop(OLD_TABLE)[2]
    player = wait_for_title(board, title)
    player.cross_level_one(keep_frames=False)
    board.screendump("level-two")
    board.tell("hotkey-exit")
    result["gone after"] = float(serial_value(board, r"board: game gone ([\d.]+) s after"))
    signalled = re.search(r"board: pkill seen ([\d.]+) s after", board.serial())
    result["pkill after"] = float(signalled.group(1)) if signalled else None
    result["status"] = wait_for_end(board, r"board: launcher ended with status (\d+)")
    result["table"] = read_table(card_file(board.card, "data.dat", CARD_FOLDER))
    result["listing"] = card_listing(board.card, CARD_FOLDER)
    return result


def armhf_run(parts, box):
    """The port's armhf program started by hand from its folder on the 64-bit kernel, with
    no gptokeyb: it reads the pad itself in the GP2X's numbering, as it always has. The title
    menu, a game, a hop, the game left, the menu's quit. Then gptokeyb started by
    control.txt's $GPTOKEYB for a program that ignores SIGTERM, and its hotkey exit."""
    program = port_programs(DIST / PORT_ZIP_NAME)["armhf"]
    board = PortMasterBoard(parts, "armhf-program", SCREEN, launch=f"program:{program}",
                            keys=GP2X_BUTTON_FOR_KEY, after="stubborn-hotkey-exit")
    box.append(board)
    result = {"board": board}
    board.wait_for_serial(r"board: launcher starts", GAME_START_TIMEOUT_S)
    title = desktop()[2]
    player = wait_for_title(board, title)
    picture, key = player.seeded_game()
    board.keep_as("play")
    player.hop(key, picture)
    board.keep_as("hop")
    player.leave_game(title)
    board.sendkey("esc")
    result["status"] = wait_for_end(board, r"board: program ended with status (\d+)")
    serial = board.serial()
    gone = re.search(r"board: stubborn program gone ([\d.]+) s after", serial)
    result["stubborn gone after"] = float(gone.group(1)) if gone else None
    signalled = re.search(r"board: pkill seen ([\d.]+) s after", serial)
    result["stubborn pkill after"] = float(signalled.group(1)) if signalled else None
    return result


@functools.lru_cache(maxsize=None)
def parts():
    return PortMasterParts()


@functools.lru_cache(maxsize=None)
def side_by_side(*scenarios):
    """Each scenario's result (or failure), the boots run at once on the parts made
    before them."""
    return boots_at_once(parts(), scenarios)


class PortMasterBoardTest(unittest.TestCase):
    def pair(self, scenario):
        """The scenario's result, booted together with another: the launcher's full run
        with the raw pad's, the hotkey exit with the armhf program."""
        if scenario in (port_run, raw_pad_run):
            group = (port_run, raw_pad_run)
        else:
            group = (hotkey_run, armhf_run)
        outcome = side_by_side(*group)[scenario]
        if isinstance(outcome, Exception):
            self.fail(str(outcome))
        return outcome

    def test_port_played_with_the_pad_through_its_launcher_keeps_the_name_and_a_log(self):
        result = self.pair(port_run)
        board = result["board"]
        self.assertEqual(result["screen"], "640,480,32")
        self.assertEqual(result["status"], "0", board.report())
        table = result["table"]
        self.assertIsNotNone(table, board.report())
        # The one game's record: the typed name with level one's points.
        self.assertEqual([name for _, name in table], [TYPED_NAME], table)
        self.assertGreaterEqual(table[0][0], LEVEL_POINTS, table)
        self.assertEqual(result["menu after name differs"], 0)
        self.assertTrue(result["log"], "no log.txt in the port's folder" + board.report())
        # This board's firmware gives ports no SDL 2 with EGL: the launcher runs the static
        # program, and says so.
        self.assertIn("Stepfall: stepfall.aarch64, the self-contained program", result["log"])
        print(f"\nport at 640 x 480 with {parts().runtime}: table {table}; "
              f"screens in {board.folder}")

    def test_raw_pad_moves_nothing_once_gptokeyb_is_stopped_on_a_wide_screen(self):
        result = self.pair(raw_pad_run)
        board = result["board"]
        self.assertEqual(result["screen"], "1280,720,32")
        self.assertEqual(result["title border"], 0)
        self.assertTrue(stayed(result["before"], result["after drift"]),
                        "the player moved with the stick inside its dead zone" + board.report())
        self.assertEqual(result["gptokeyb left"], "0")
        # The raw presses had somewhere to hop to: both neighbours of the start are there.
        self.assertTrue(all(width >= SAFE_PLATFORM_WIDTH for width in result["neighbour widths"]),
                        result["neighbour widths"])
        self.assertIsNotNone(result["after"], "the player is not on the screen after the raw "
                             "presses" + board.report())
        self.assertTrue(stayed(result["before"], result["after"]), board.report())
        print(f"\nraw pad at 1280 x 720 with {parts().runtime}: the game holds "
              f"{result['game holds'] or 'nothing'}; "
              f"screens in {board.folder}")

    def test_hotkey_exit_during_play_leaves_a_whole_table_within_three_seconds(self):
        result = self.pair(hotkey_run)
        board = result["board"]
        # gptokeyb's three seconds start when its pkill has sent the stop signal; from the
        # press when the pkill ran too briefly to be seen.
        signalled = result["pkill after"] or 0.0
        self.assertLess(result["gone after"] - signalled, HOTKEY_KILL_S, board.report())
        table = result["table"]
        self.assertIsNotNone(table, f"not a whole table:\n{result['listing']}" + board.report())
        # The stopped game's points above the old records.
        self.assertEqual([name for _, name in table], [STARTING_NAME, "XYZ", "QRS"], table)
        self.assertGreaterEqual(table[0][0], LEVEL_POINTS, table)
        pkill = result["pkill after"]
        print(f"\nhotkey exit with {parts().runtime}: gptokeyb's pkill seen "
              f"{'never' if pkill is None else f'{pkill:.2f} s'} and the game ended "
              f"{result['gone after']:.2f} s after the hotkey; "
              f"the card holds {table}")

    def test_armhf_program_plays_on_the_64_bit_kernel_with_the_gp2x_buttons(self):
        result = self.pair(armhf_run)
        self.assertEqual(result["status"], "0", result["board"].report())

    def test_hotkey_exit_kills_a_program_that_ignores_sigterm_three_seconds_later(self):
        result = self.pair(armhf_run)
        board = result["board"]
        gone = result["stubborn gone after"]
        self.assertIsNotNone(gone, "the program was not stopped" + board.report())
        # Not before gptokeyb's three seconds after its SIGTERM (sent after the press), and
        # not long after them.
        self.assertGreaterEqual(gone, HOTKEY_KILL_S, board.report())
        signalled = result["stubborn pkill after"] or 0.0
        self.assertLess(gone - signalled, HOTKEY_KILL_S + KILL_LATENESS_S, board.report())
        print(f"\nhotkey exit of a program ignoring SIGTERM with {parts().runtime}: gone "
              f"{gone:.2f} s after the hotkey")


if __name__ == "__main__":
    unittest.main()
