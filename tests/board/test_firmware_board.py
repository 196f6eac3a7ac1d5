"""The PortMaster port (make handheld's dist/stepfall-portmaster.zip) on an emulated aarch64
handheld whose firmware gives ports its own SDL 2 (firmwareboard.py): started through its
launcher Stepfall.sh, which must choose the port's SDL 2 program there, played with the
device's pad through gptokeyb as on the busybox board (test_portmaster_board.py, where the
launcher chooses the static program). Three boots, at once:

- under sway on a 640 x 480 screen, its seat bound to no virtual terminal, with no sound
  card: the title menu, a level played, a name, the menu's quit, the table on the card,
  the choice and the one line about the sound in log.txt; then, as a control, the static
  program started by hand on the same board: it draws on /dev/fb0, but sway keeps the
  screen, and nothing of it is seen;
- on KMSDRM with no compositor on a 640 x 480 screen, with only GLES (no libGL.so.1) and
  an Intel HDA sound card written to a WAV file: the title, a hop and a fall heard in that
  order, then gptokeyb's hotkey exit, the table kept;
- under sway on a 1280 x 720 screen: the title three times as large, the raw pad ignored
  once gptokeyb is stopped, the game ended as a shutdown ends it, the table kept.

Under emulation the SDL 2 program draws through Mesa's software GL, slowly (a frame takes
a fifth to a third of a second, the title menu comes about half a minute after the
launch); the waits below allow for it.

make test-handheld-system runs these after building the zips and the desktop program."""
import functools
import re
import subprocess
import time
import unittest

from PIL import Image

from emulatedboard import (ROOT, SINKING_PLATFORM_WIDTH, SINKING_SEED, board_sound, card_file,
                           differing_pixels, effect_sound, effect_starts, game_picture)
from firmwareboard import FirmwareBoard, FirmwareParts
from portmasterboard import PORT_FOLDER, PORTS, boots_at_once
from test_handheld_system import (END_TIMEOUT_S, NEXT_SCREEN_TIMEOUT_S, SAFE_PLATFORM_WIDTH,
                                  TYPED_NAME, Player, cells_on_the_way, desktop,
                                  holds_bonus, platform_widths, player_position, read_table)
from test_portmaster_board import (HOTKEY_KILL_S, KILL_LATENESS_S, OLD_TABLE, border_pixels,
                                   raw_pad_presses, serial_value, stayed)

SCREEN = (640, 480)
WIDE_SCREEN = (1280, 720)
CARD_FOLDER = f"{PORTS}/{PORT_FOLDER}"
SDL2_PROGRAM = "stepfall.aarch64-sdl2"
STATIC_PROGRAM = "stepfall.aarch64"
# From qemu's start to the board's commands: the kernel, udev, sway.
READY_TIMEOUT_S = 120
# From the launch to the title menu: the SDL 2 program's first frames compile Mesa's
# software shaders (about 30 s here).
TITLE_TIMEOUT_S = 150
# The sinking seed's platform sinks away within 80 passes, each a third of a second to two
# seconds here with three boards on two processors (and more on a machine busy with other
# work), then the fall's three seconds.
FALL_TIMEOUT_S = 200
# How often the SDL 2 program's screen is looked at while waiting.
SDL2_POLL_S = 1.0
# sway's background, the firmware's menu colour (firmware-init.sh).
SWAY_BACKGROUND = (0x1d, 0x35, 0x57)
# How long the static program is watched on sway's screen, looking at the screen and at
# the framebuffer each time: it shows its first splash within four seconds of its start on
# the busybox board.
STATIC_WATCH_S = 12
STATIC_LOOKS = 4
# The launcher's lines in log.txt for the two programs, and for GLES.
CHOSE_SDL2 = f"Stepfall: {SDL2_PROGRAM}, on the firmware's SDL 2"
CHOSE_GLES = "SDL 2 draws through libGLESv2.so.2"


def wait_for_launcher_end(board):
    return serial_value(board, r"board: launcher ended with status (\d+)", END_TIMEOUT_S)


def power_off(board):
    board.tell("power-off")
    board.wait_for_serial(r"board: card unmounted", END_TIMEOUT_S)
    board.wait_for_power_off()


def boot(parts, box, name, screen, **options):
    """The board powered on and ready for commands: (board, seconds from qemu's start)."""
    board = FirmwareBoard(parts, name, screen, **options)
    box.append(board)
    board.wait_for_serial(r"board: ready", READY_TIMEOUT_S)
    return board, time.monotonic() - board.started


class SdlTwoPlayer(Player):
    """A player of the SDL 2 program, which shows a frame every third of a second or so
    here: its screen is looked at less often, which leaves the emulators more of the
    machine."""

    poll_s = SDL2_POLL_S

    def sinking_game(self):
        """Starts a game from the title menu on the sinking seed's first board, and takes
        its frame once the game's start sound has ended: (that frame, the key of the hop
        onto the sinking platform). Fails when the board is not the seed's."""
        picture = self.start_game(quiet=True)
        key = "right"
        cell = cells_on_the_way([key])[0]
        width = platform_widths(picture)[cell]
        if not 0 < width <= SINKING_PLATFORM_WIDTH or holds_bonus(picture, *cell):
            raise AssertionError(
                f"{self.board.name}: not the first board of seed {SINKING_SEED}: the platform "
                f"{key} of the start is {width} wide, "
                f"{'with' if holds_bonus(picture, *cell) else 'no'} bonus on it")
        return picture, key


def launch_to_title(board, title):
    """The port's launcher started, and the title menu waited for: (the player, seconds from
    the launch to the title menu)."""
    board.tell("launch port")
    launched = time.monotonic()
    player = SdlTwoPlayer(board)
    shown = player.wait_for_screen(title, TITLE_TIMEOUT_S, "title-menu")
    board.keep_as("title-menu")
    return player, shown - launched


def card_bytes(card, name):
    """A file at the top of the card, as bytes."""
    return subprocess.run(["mcopy", "-n", "-i", str(card), f"::/{name}", "-"], check=True,
                          capture_output=True).stdout


def shows_a_first_screen(framebuffer, size, screens):
    """Whether a 32-bit framebuffer's contents show one of these screens of the game (its
    splash screens and title menu), enlarged as the static program enlarges them."""
    picture = Image.frombytes("RGB", size, framebuffer[:size[0] * size[1] * 4], "raw", "BGRX")
    shown, _ = game_picture(picture)
    return any(differing_pixels(shown, screen) == 0 for screen in screens)


def background_only(picture):
    """How many of the screen's pixels are not sway's background."""
    return picture.width * picture.height - sum(count for count, colour in picture.getcolors(
        picture.width * picture.height) if colour == SWAY_BACKGROUND)


def sway_run(parts, box):
    """Under sway at 640 x 480, no sound card: the port through its launcher, a level, a
    name, the quit; then the static program by hand, unseen."""
    board, ready = boot(parts, box, "firmware-sway-640x480", SCREEN, display="sway")
    result = {"board": board, "ready": ready}
    result["screen"] = serial_value(board, r"board: screen (\S+)")
    result["sway"] = serial_value(board, r"board: sway (\w+)")
    title = desktop()[2]
    player, result["title after"] = launch_to_title(board, title)
    player.cross_level_one(keep_frames=True)
    board.sendkey("esc")
    player.wait_for(player.is_name_entry, NEXT_SCREEN_TIMEOUT_S, "name entry after the game",
                    "name-entry")
    board.keep_as("name-entry")
    player.type_name()
    menu_after = player.title_after_name("title-after-name")
    board.keep_as("title-after-name")
    board.sendkey("esc")
    result["status"] = wait_for_launcher_end(board)
    result["log"] = card_file(board.card, "log.txt", CARD_FOLDER)

    # The control: the static program, with no video driver named, draws on the
    # framebuffer, which sway never shows.
    board.tell(f"launch fbcon-program:{STATIC_PROGRAM}")
    seen = 0
    for look in range(STATIC_LOOKS):
        time.sleep(STATIC_WATCH_S / STATIC_LOOKS)
        seen = max(seen, background_only(board.screendump("static-program")))
        board.tell(f"keep-framebuffer framebuffer-{look}")
        board.wait_for_serial(rf"board: framebuffer kept as framebuffer-{look}\b", END_TIMEOUT_S)
    board.keep_as("static-program")
    board.tell("game-display")
    result["static holds"] = serial_value(board, r"board: game \S+ holds display: ([^\n]*)")
    result["static seen"] = seen
    board.tell("stop-game")
    result["static status"] = serial_value(
        board, rf"board: program {STATIC_PROGRAM} ended with status (\d+)")
    power_off(board)
    result["table"] = read_table(card_file(board.card, "data.dat", CARD_FOLDER))
    score_file = None
    if result["table"] is not None:
        score_file = "".join(f"{score}\n{name}\n" for score, name in result["table"])
        result["menu after name differs"] = differing_pixels(menu_after, desktop(score_file)[2])
    # What the static program drew: one of its first screens, whole, in the framebuffer.
    result["static drew"] = [shows_a_first_screen(card_bytes(board.card, f"framebuffer-{look}.raw"),
                                                  SCREEN, desktop(score_file))
                             for look in range(STATIC_LOOKS)]
    return result


def kmsdrm_run(parts, box):
    """On KMSDRM at 640 x 480, GLES only, a sound card, a table on the card: the title, a hop
    and a fall heard in that order, then gptokeyb's hotkey exit, the table kept."""
    board, ready = boot(parts, box, "firmware-kmsdrm-640x480-sound", SCREEN, display="kmsdrm",
                        gl="gles", sound=True, score_file=OLD_TABLE, seed=SINKING_SEED)
    result = {"board": board, "ready": ready}
    result["screen"] = serial_value(board, r"board: screen (\S+)")
    result["sound devices"] = serial_value(board, r"board: sound devices: (\d+)")
    title = desktop(OLD_TABLE)[2]
    player, result["title after"] = launch_to_title(board, title)
    # A hop once the start's sound has ended, onto a platform without a bonus, so that the
    # hop's own sound is heard alone; then the platform, already half sunk, sinks away under
    # the player.
    picture, key = player.sinking_game()
    board.keep_as("play")
    start = player_position(picture)
    player.hop(key, picture)
    board.keep_as("hop")
    player.wait_for(lambda p: player.is_at(p, start), FALL_TIMEOUT_S, "fall", "fall")
    board.keep_as("after-fall")
    # Back in play on the board laid again: gptokeyb's hotkey exit.
    board.tell("hotkey-exit")
    result["gone after"] = float(serial_value(board, r"board: game gone ([\d.]+) s after"))
    serial = board.serial()
    signalled = re.search(r"board: pkill seen ([\d.]+) s after", serial)
    result["pkill after"] = float(signalled.group(1)) if signalled else 0.0
    written = re.search(r"board: table written ([\d.]+) s after", serial)
    result["written after"] = float(written.group(1)) if written else None
    result["status"] = wait_for_launcher_end(board)
    result["log"] = card_file(board.card, "log.txt", CARD_FOLDER)
    power_off(board)
    result["table"] = read_table(card_file(board.card, "data.dat", CARD_FOLDER))
    heard = board_sound(board.sound_path)
    result["sound seconds"] = len(heard) / 44100
    result["effects"] = {name: effect_starts(heard, effect_sound(ROOT / "Sounds" / f"{name}.wav"))
                         for name in ("hop", "life-lost")}
    return result


def wide_sway_run(parts, box):
    """Under sway at 1280 x 720 with a table on the card: the title three times as large, a
    game, the raw pad ignored once gptokeyb is stopped, the game ended as a shutdown ends
    it, the table kept."""
    board, ready = boot(parts, box, "firmware-sway-1280x720", WIDE_SCREEN, display="sway",
                        score_file=OLD_TABLE)
    result = {"board": board, "ready": ready}
    result["screen"] = serial_value(board, r"board: screen (\S+)")
    title = desktop(OLD_TABLE)[2]
    player, result["title after"] = launch_to_title(board, title)
    with Image.open(board.last_dump) as screen:
        result["title border"] = border_pixels(screen.convert("RGB"))
    # The left stick a little off its centre, then gptokeyb stopped and every raw button
    # pressed; a hop up or right would land on a platform that is there.
    raw_pad_presses(player, result)

    # The game ended as a shutdown ends it.
    board.tell("stop-game")
    result["status"] = wait_for_launcher_end(board)
    result["log"] = card_file(board.card, "log.txt", CARD_FOLDER)
    power_off(board)
    result["table"] = read_table(card_file(board.card, "data.dat", CARD_FOLDER))
    return result


@functools.lru_cache(maxsize=None)
def parts():
    return FirmwareParts()


@functools.lru_cache(maxsize=None)
def all_boots():
    """Each boot's result (or failure), the three run at once on the parts made before them:
    each emulator keeps one processor busy, and the machine's two are kept busy to the end."""
    made = parts()
    started = time.monotonic()
    outcomes = boots_at_once(made, (sway_run, kmsdrm_run, wide_sway_run))
    print(f"\nthe firmware board's three boots: {time.monotonic() - started:.0f} s, at once")
    return outcomes


class FirmwareBoardTest(unittest.TestCase):
    def outcome(self, scenario):
        result = all_boots()[scenario]
        if isinstance(result, Exception):
            self.fail(str(result))
        return result

    def assertChoseSdl2(self, result):
        log = result["log"] or ""
        self.assertIn(CHOSE_SDL2, log, "log.txt: " + log + result["board"].report())

    def test_under_sway_the_sdl_2_program_is_played_to_a_name_and_the_static_one_is_unseen(self):
        result = self.outcome(sway_run)
        board = result["board"]
        self.assertEqual(result["screen"], "640,480,32")
        self.assertEqual(result["sway"], "answers")
        self.assertChoseSdl2(result)
        # The firmware has libGL.so.1: SDL 2 is left to load it.
        self.assertNotIn(CHOSE_GLES, result["log"])
        # No sound card: said once, and the game played in silence.
        self.assertEqual(len(re.findall(r"^No sound: ", result["log"], re.M)), 1, result["log"])
        self.assertEqual(result["status"], "0", board.report())
        table = result["table"]
        self.assertIsNotNone(table, board.report())
        self.assertIn(TYPED_NAME, [name for _, name in table], table)
        self.assertEqual(result["menu after name differs"], 0)
        # The control: the static program ran and drew its screens on the framebuffer,
        # and none of it was seen.
        self.assertIn("/dev/fb0", result["static holds"], board.report())
        self.assertTrue(any(result["static drew"]), board.report())
        self.assertEqual(result["static seen"], 0, board.report())
        self.assertEqual(result["static status"], "0", board.report())
        print(f"\nunder sway: ready {result['ready']:.0f} s after power-on, title menu "
              f"{result['title after']:.0f} s after the launch; table {table}; screens in "
              f"{board.folder}")

    def test_on_kmsdrm_with_gles_only_the_sdl_2_program_is_heard_and_takes_the_hotkey(self):
        result = self.outcome(kmsdrm_run)
        board = result["board"]
        self.assertEqual(result["screen"], "640,480,32")
        self.assertEqual(result["sound devices"], "1")
        self.assertChoseSdl2(result)
        self.assertIn(CHOSE_GLES, result["log"])
        self.assertNotIn("No sound", result["log"])
        # gptokeyb's hotkey reaches the SDL 2 program by its name: it is gone by the time
        # of gptokeyb's kill, three seconds after the stop signal, ended by itself or by the
        # kill, and the table on the card is whole. How soon it saves and ends by itself is
        # the emulator's: on a busy machine SDL 2's frames and its letting go of the display
        # and the sound take seconds here (a device takes a fraction of one), so it is said,
        # not required; the static program's is required on the busybox board.
        signalled = result["pkill after"]
        self.assertLess(result["gone after"] - signalled, HOTKEY_KILL_S + KILL_LATENESS_S,
                        board.report())
        killed = re.search(r'Killed +"\./\$program"', result["log"]) is not None
        written = result["written after"]
        self.assertEqual(result["status"], "0", board.report())
        table = result["table"]
        self.assertIsNotNone(table, board.report())
        self.assertEqual([name for _, name in table][-2:], ["XYZ", "QRS"], table)
        (hops, hop_best), (falls, fall_best) = (result["effects"]["hop"],
                                                result["effects"]["life-lost"])
        print(f"\non KMSDRM: ready {result['ready']:.0f} s after power-on, title menu "
              f"{result['title after']:.0f} s after the launch; "
              f"{result['sound seconds']:.1f} s of sound, hop heard at {hops} s (likeness "
              f"{hop_best:.3f}), fall at {falls} s (likeness {fall_best:.3f}); after the hotkey, "
              f"gptokeyb's stop signal {signalled:.2f} s, the table written "
              f"{'never' if written is None else f'{written:.2f} s'}, the game gone "
              f"{result['gone after']:.2f} s ({'killed by gptokeyb' if killed else 'by itself'}); "
              f"screens in {board.folder}")
        # One hop, then the fall from the platform it reached.
        self.assertEqual(len(hops), 1, hops)
        self.assertEqual(len(falls), 1, falls)
        self.assertLess(hops[0], falls[0])

    def test_under_sway_on_a_wide_screen_the_picture_is_three_times_and_the_raw_pad_ignored(self):
        result = self.outcome(wide_sway_run)
        board = result["board"]
        self.assertEqual(result["screen"], "1280,720,32")
        self.assertChoseSdl2(result)
        # Three times as large, centred, black around.
        self.assertEqual(result["title border"], 0, board.report())
        # The stick inside its dead zone and the raw buttons move nothing, though a raw hop
        # up or right would have landed.
        self.assertTrue(all(width >= SAFE_PLATFORM_WIDTH for width in result["neighbour widths"]),
                        result["neighbour widths"])
        self.assertTrue(stayed(result["before"], result["after drift"]), board.report())
        self.assertEqual(result["gptokeyb left"], "0")
        self.assertTrue(stayed(result["before"], result["after"]), board.report())
        self.assertEqual(result["status"], "0", board.report())
        table = result["table"]
        self.assertIsNotNone(table, board.report())
        self.assertEqual([name for _, name in table][-2:], ["XYZ", "QRS"], table)
        print(f"\nunder sway at 1280 x 720: title menu {result['title after']:.0f} s after the "
              f"launch; the card holds {table}; screens in {board.folder}")


if __name__ == "__main__":
    unittest.main()
