"""The PortMaster port as a player's device meets it.

dist/stepfall-portmaster.zip is checked as PortMaster's installer reads it (the launcher
at the top, one port folder, port.json, the key map, the screenshot, the licences), then
unpacked onto a stand-in card and started through its launcher, with stand-ins for
PortMaster's control.txt, gptokeyb and the game's program that write down how they were
called. make test-arm builds the port and runs these; the emulated handheld's tests run
the port with PortMaster's runtime (its own files where the machine has them, else the
project's stand-ins in tests/board/portmaster-standins/).
"""
import json
import os
import shutil
import stat
import struct
import subprocess
import tempfile
import unittest
import zipfile

ZIP = os.environ["STEPFALL_PORTMASTER_ZIP"]
SOURCE_DIR = os.environ["STEPFALL_SOURCE_DIR"]
PROGRAM_ZIPS = {arch: os.environ[f"STEPFALL_HANDHELD_{arch.upper()}_ZIP"]
                for arch in ("aarch64", "armhf")}
LAUNCHER_TIMEOUT_S = 30

# Stands in for PortMaster's control.txt: the names a launcher relies on, each call written
# to calls.txt. GPTOKEYB is a program that writes down its arguments and stays until the
# launcher's pm_finish ends it, as PortMaster's does.
CONTROL_TXT = r"""
export directory="${STANDIN_CARD#/}"
export ESUDO=""
export CFW_NAME="StandIn"
export DEVICE_ARCH="$STANDIN_ARCH"
export GPTOKEYB="$XDG_DATA_HOME/PortMaster/gptokeyb -1"
get_controls() { echo "get_controls" >>"$STANDIN_CALLS"; }
pm_platform_helper() { echo "pm_platform_helper $*" >>"$STANDIN_CALLS"; }
pm_finish() {
  echo "pm_finish" >>"$STANDIN_CALLS"
  pkill -f "$XDG_DATA_HOME/PortMaster/gptokeyb"
  true
}
"""
MOD_TXT = 'echo "mod_StandIn.txt" >>"$STANDIN_CALLS"\n'
GPTOKEYB = """#!/bin/sh
echo "gptokeyb $*" >>"$STANDIN_CALLS"
while :; do sleep 0.1; done
"""
# Stands in for the game: where it ran, and what the launcher told it.
PROGRAM = """#!/bin/sh
echo "program $(basename "$0") in $(pwd -P) ignore-joystick=${STEPFALL_IGNORE_JOYSTICK-unset} \
nomouse=${SDL_NOMOUSE-unset}" >>"$STANDIN_CALLS"
echo "the game's own output"
"""


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def gptk_mapping(text):
    mapping = {}
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            button, key = (part.strip() for part in line.split("=", 1))
            mapping[button] = key
    return mapping


class PortZipTest(unittest.TestCase):
    def setUp(self):
        self.zip = zipfile.ZipFile(ZIP)
        self.addCleanup(self.zip.close)
        self.names = [info.filename for info in self.zip.infolist()]

    def read(self, name):
        return self.zip.read(name)

    def test_holds_the_launcher_and_one_port_folder_as_portmaster_installs_them(self):
        self.assertEqual(sorted({name.split("/")[0] for name in self.names}),
                         ["Stepfall.sh", "stepfall"])
        folder = sorted({name.split("/")[1] for name in self.names if name.count("/") >= 1}
                        - {""})
        expected = ["Images", "README.md", "licenses", "port.json", "screenshot.png",
                    "stepfall.aarch64", "stepfall.armhf", "stepfall.gptk"]
        if os.path.isdir(os.path.join(SOURCE_DIR, "Sounds")):
            expected.append("Sounds")
        self.assertEqual(folder, sorted(expected))
        # PortMaster warns of scripts inside a port's folder; the table is the player's.
        self.assertEqual([n for n in self.names if n.startswith("stepfall/") and n.endswith(".sh")],
                         [])
        self.assertNotIn("stepfall/data.dat", self.names)
        for name in ("Stepfall.sh", "stepfall/stepfall.aarch64", "stepfall/stepfall.armhf"):
            mode = self.zip.getinfo(name).external_attr >> 16
            self.assertTrue(mode & stat.S_IXUSR, f"{name} is not executable")

    def test_carries_the_pictures_and_sounds_of_the_repository(self):
        for kind in ("Images", "Sounds"):
            folder = os.path.join(SOURCE_DIR, kind)
            if not os.path.isdir(folder):
                continue
            carried = sorted(n.split("/", 2)[2] for n in self.names
                             if n.startswith(f"stepfall/{kind}/") and not n.endswith("/"))
            self.assertEqual(carried, sorted(os.listdir(folder)))
            for name in carried:
                with open(os.path.join(folder, name), "rb") as original:
                    self.assertEqual(self.read(f"stepfall/{kind}/{name}"), original.read(), name)

    def test_programs_are_those_of_the_handhelds_zips(self):
        for arch, program_zip in PROGRAM_ZIPS.items():
            with zipfile.ZipFile(program_zip) as plain:
                self.assertEqual(self.read(f"stepfall/stepfall.{arch}"),
                                 plain.read("stepfall/stepfall"), arch)

    def test_port_json_lists_both_processors_at_version_four(self):
        info = json.loads(self.read("stepfall/port.json"))
        self.assertEqual(info["version"], 4)
        self.assertEqual(info["name"], "stepfall.zip")
        self.assertEqual(info["items"], ["Stepfall.sh", "stepfall/"])
        attr = info["attr"]
        self.assertEqual(sorted(attr["arch"]), ["aarch64", "armhf"])
        self.assertEqual(attr["title"], "Stepfall")
        for field in ("desc", "inst"):
            self.assertGreater(len(attr[field]), 40, field)
        self.assertTrue(attr["rtr"])
        self.assertEqual(attr["runtime"], [])
        self.assertEqual(attr["genres"], ["arcade"])

    def test_key_map_makes_the_games_keys_of_the_pad(self):
        self.assertEqual(gptk_mapping(self.read("stepfall/stepfall.gptk").decode()), {
            "up": "up", "down": "down", "left": "left", "right": "right",
            "left_analog_up": "up", "left_analog_down": "down",
            "left_analog_left": "left", "left_analog_right": "right",
            "a": "space", "start": "space", "back": "esc",
        })

    def test_screenshot_is_640_by_480(self):
        self.assertEqual(png_size(self.read("stepfall/screenshot.png")), (640, 480))

    def test_readme_gives_the_controls(self):
        readme = self.read("stepfall/README.md").decode()
        for words in ("| D-pad, left stick |", "| A, Start | Start a game |",
                      "| Select | Quit | Leave the game |", "Select + Start", "zlib licence"):
            self.assertIn(words, readme)

    def test_licences_name_the_game_and_every_library(self):
        licenses = sorted(n.split("/", 2)[2] for n in self.names
                          if n.startswith("stepfall/licenses/") and not n.endswith("/"))
        with open(os.path.join(SOURCE_DIR, "LICENSE"), "rb") as licence:
            self.assertEqual(self.read("stepfall/licenses/Stepfall.txt"), licence.read())
        # Every file the handheld's zips carry for their libraries, once for both programs
        # or once per program where the two roots' copies differ.
        with zipfile.ZipFile(PROGRAM_ZIPS["aarch64"]) as plain:
            libraries = sorted(n.split("/", 2)[2] for n in plain.namelist()
                               if n.startswith("stepfall/licences/") and not n.endswith("/")
                               and not n.endswith("README.txt"))
        self.assertIn("SDL-1.2.txt", libraries)
        for name in libraries:
            stem = name[:-4] if name.endswith(".txt") else name
            self.assertTrue(name in licenses or {f"{stem}-aarch64.txt", f"{stem}-armhf.txt"}
                            <= set(licenses), name)
        for arch in ("aarch64", "armhf"):
            note = self.read(f"stepfall/licenses/README-{arch}.txt").decode()
            self.assertIn("Relinking with a changed library", note)
            self.assertIn("under the zlib licence", note)

    def test_launcher_passes_shellcheck(self):
        with tempfile.TemporaryDirectory() as folder:
            launcher = os.path.join(folder, "Stepfall.sh")
            with open(launcher, "wb") as out:
                out.write(self.read("Stepfall.sh"))
            check = subprocess.run(["shellcheck", launcher], capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stdout)


class LauncherTest(unittest.TestCase):
    """The port unpacked onto a stand-in card and started through Stepfall.sh."""

    def setUp(self):
        self.card = tempfile.mkdtemp(prefix="stepfall card ")
        self.addCleanup(shutil.rmtree, self.card)
        self.ports = os.path.join(self.card, "ports")
        os.makedirs(self.ports)
        subprocess.run(["unzip", "-q", ZIP, "-d", self.ports], check=True)
        self.gamedir = os.path.join(self.ports, "stepfall")
        self.calls = os.path.join(self.card, "calls.txt")
        # PortMaster's folder as $XDG_DATA_HOME/PortMaster, one of the places the launcher
        # looks. The card's path has a blank, as a player's may; PortMaster's own path has
        # none, as its GPTOKEYB is split into words.
        self.xdg = tempfile.mkdtemp(prefix="stepfall-portmaster-")
        self.addCleanup(shutil.rmtree, self.xdg)
        control = os.path.join(self.xdg, "PortMaster")
        os.makedirs(control)
        self.write(os.path.join(control, "control.txt"), CONTROL_TXT)
        self.write(os.path.join(control, "mod_StandIn.txt"), MOD_TXT)
        self.write(os.path.join(control, "gptokeyb"), GPTOKEYB, executable=True)
        for arch in ("aarch64", "armhf"):
            self.write(os.path.join(self.gamedir, f"stepfall.{arch}"), PROGRAM)

    @staticmethod
    def write(path, text, executable=False):
        with open(path, "w") as out:
            out.write(text)
        os.chmod(path, 0o755 if executable else 0o644)

    def launch(self, arch):
        env = dict(os.environ, XDG_DATA_HOME=self.xdg, STANDIN_CARD=self.card,
                   STANDIN_ARCH=arch, STANDIN_CALLS=self.calls)
        env.pop("STEPFALL_IGNORE_JOYSTICK", None)
        env.pop("SDL_NOMOUSE", None)
        started = subprocess.run(["bash", os.path.join(self.ports, "Stepfall.sh")],
                                 cwd=self.card, env=env, capture_output=True, text=True,
                                 timeout=LAUNCHER_TIMEOUT_S)
        with open(self.calls) as calls:
            return started, calls.read().splitlines()

    def test_runs_the_program_for_the_device_under_gptokeyb_in_the_port_folder(self):
        gamedir = os.path.realpath(self.gamedir)
        for arch in ("aarch64", "armhf"):
            with self.subTest(arch=arch):
                if os.path.exists(self.calls):
                    os.remove(self.calls)
                started, calls = self.launch(arch)
                self.assertEqual(started.returncode, 0, started.stderr)
                # gptokeyb starts in the background: its line may come at any point before
                # pm_finish ends it.
                gptokeyb = f"gptokeyb -1 stepfall.{arch} -c {self.gamedir}/stepfall.gptk"
                self.assertIn(gptokeyb, calls)
                self.assertLess(calls.index(gptokeyb), calls.index("pm_finish"))
                self.assertEqual([call for call in calls if call != gptokeyb], [
                    "mod_StandIn.txt",
                    "get_controls",
                    f"pm_platform_helper {self.gamedir}/stepfall.{arch}",
                    f"program stepfall.{arch} in {gamedir} ignore-joystick=1 nomouse=1",
                    "pm_finish",
                ])
                # gptokeyb is no longer running.
                self.assertNotEqual(
                    subprocess.run(["pgrep", "-f", f"{self.xdg}/PortMaster/gptokeyb"]).returncode,
                    0)
                with open(os.path.join(self.gamedir, "log.txt")) as log:
                    self.assertIn("the game's own output", log.read())

    def test_refuses_a_processor_it_has_no_program_for(self):
        started, calls = self.launch("x86_64")
        self.assertEqual(started.returncode, 1)
        self.assertIn("no program for this device's processor (x86_64)", started.stdout)
        self.assertEqual(calls, ["mod_StandIn.txt", "get_controls", "pm_finish"])

    def test_keeps_the_players_table_when_the_port_is_unpacked_again(self):
        table = os.path.join(self.gamedir, "data.dat")
        self.write(table, "1200\nABC\n")
        subprocess.run(["unzip", "-q", "-o", ZIP, "-d", self.ports], check=True)
        with open(table) as kept:
            self.assertEqual(kept.read(), "1200\nABC\n")


if __name__ == "__main__":
    unittest.main()
