"""The project's stand-ins for PortMaster's control.txt and libgl_default.txt
(portmaster-standins/), sourced by bash on this machine as a port's launcher sources them on
a device: what they set, what get_controls gives SDL, what pm_finish asks of the system
(with a pkill that only writes down how it was called, and a file for the terminal: the real
ones would end every gptokeyb of the machine and reset its console), and where the port's
own libraries come on the library path. The boots of test_portmaster_board.py run them,
with the gptokeyb stand-in, on the emulated aarch64 handheld.

make test-handheld-system runs these with the boards; they need nothing but bash."""
import os
import pathlib
import platform
import shutil
import subprocess
import tempfile
import unittest

STANDINS = pathlib.Path(__file__).resolve().parent / "portmaster-standins"
# PortMaster's names of the processors, by the kernel's.
ARCH_NAMES = {"x86_64": "x86_64", "aarch64": "aarch64", "armv7l": "armhf", "i686": "x86"}
VARIABLES = ["controlfolder", "directory", "ESUDO", "ESUDOKILL", "GPTOKEYB", "DEVICE_ARCH",
             "CFW_NAME", "CFW_GLIBC", "SDL_GAMECONTROLLERCONFIG_FILE", "sdl_controllerconfig"]


def os_release_name():
    for line in pathlib.Path("/etc/os-release").read_text().splitlines():
        if line.startswith("NAME="):
            return line.split("=", 1)[1].strip('"')
    return "Unknown"


class StandInsTest(unittest.TestCase):
    def setUp(self):
        stage = tempfile.TemporaryDirectory()
        self.addCleanup(stage.cleanup)
        self.temporary = pathlib.Path(stage.name) / "tmp"
        self.temporary.mkdir()
        self.card = pathlib.Path(stage.name) / "roms"
        self.control = self.card / "ports" / "PortMaster"
        self.port = self.card / "ports" / "stepfall"
        self.control.mkdir(parents=True)
        self.port.mkdir()
        for name in ("control.txt", "libgl_default.txt"):
            shutil.copy(STANDINS / name, self.control / name)

    def launcher(self, lines, environment=None):
        """What a launcher's lines print, run from the port's folder after sourcing
        control.txt as a launcher does."""
        script = f'source "{self.control}/control.txt"\n' + "\n".join(lines)
        return subprocess.run(["bash", "-c", script], cwd=self.port, check=True,
                              capture_output=True, text=True, timeout=30,
                              env=dict(os.environ, TMPDIR=str(self.temporary),
                                       **(environment or {}))).stdout

    def variables(self, lines=()):
        printed = self.launcher([*lines, *(f'printf "%s\\0" "${name}"' for name in VARIABLES)])
        return dict(zip(VARIABLES, printed.split("\0")))

    def test_control_txt_names_the_card_the_device_and_gptokeyb(self):
        found = self.variables()
        self.assertEqual(found["controlfolder"], str(self.control))
        self.assertEqual("/" + found["directory"], str(self.card))
        self.assertEqual(found["DEVICE_ARCH"], ARCH_NAMES[platform.machine()])
        self.assertEqual(found["CFW_NAME"], os_release_name())
        library_version = os.confstr("CS_GNU_LIBC_VERSION").split()[1]
        self.assertEqual(found["CFW_GLIBC"], library_version.replace(".", ""))
        self.assertIn(found["ESUDOKILL"], ("-1", "-sudokill"))
        self.assertEqual(found["GPTOKEYB"].split()[-2:],
                         [f"{self.control}/gptokeyb", found["ESUDOKILL"]])
        self.assertEqual(found["SDL_GAMECONTROLLERCONFIG_FILE"],
                         f"{self.control}/gamecontrollerdb.txt")

    def test_get_controls_hands_sdl_portmasters_mappings_or_none(self):
        mapping = "030000005e0400008e02000014010000,Stand-in pad,a:b0,platform:Linux,"
        for database, expected in ((None, ""), (mapping, mapping)):
            with self.subTest(database=database):
                if database is not None:
                    (self.control / "gamecontrollerdb.txt").write_text(database + "\n")
                found = self.variables(["get_controls"])
                self.assertEqual(found["SDL_GAMECONTROLLERCONFIG_FILE"],
                                 f"{self.temporary}/gamecontrollerdb.txt")
                self.assertEqual(found["sdl_controllerconfig"], expected)

    def test_pm_finish_kills_every_gptokeyb_resets_the_terminal_and_succeeds(self):
        # pkill finds no gptokeyb here, and says so with its status 1.
        tools = self.temporary / "bin"
        tools.mkdir()
        (tools / "pkill").write_text('#!/bin/sh\necho "pkill $*" >>"$TMPDIR/calls"\nexit 1\n')
        (tools / "pkill").chmod(0o755)
        terminal = self.temporary / "tty"
        terminal.touch()
        printed = self.launcher([f'CUR_TTY="{terminal}"', "pm_finish", 'echo "status $?"'],
                                {"PATH": f"{tools}:{os.environ['PATH']}"})
        self.assertEqual(printed, "status 0\n")
        self.assertEqual((self.temporary / "calls").read_text(), "pkill -9 -f gptokeyb\n")
        self.assertEqual(terminal.read_bytes(), b"\033c")

    def test_libgl_default_puts_the_ports_libraries_first(self):
        arch = ARCH_NAMES[platform.machine()]
        cases = [
            (["libs." + arch, "libs"], "/firmware/lib", f"{self.port}/libs.{arch}:/firmware/lib"),
            (["libs"], "/firmware/lib", f"{self.port}/libs:/firmware/lib"),
            (["libs." + arch], "", f"{self.port}/libs.{arch}"),
            ([], "/firmware/lib", "/firmware/lib"),
        ]
        for folders, before, expected in cases:
            with self.subTest(folders=folders, before=before):
                for folder in ("libs." + arch, "libs"):
                    shutil.rmtree(self.port / folder, ignore_errors=True)
                for folder in folders:
                    (self.port / folder).mkdir()
                printed = self.launcher([f'source "{self.control}/libgl_default.txt"',
                                         'printf "%s" "$LD_LIBRARY_PATH"'],
                                        {"LD_LIBRARY_PATH": before})
                self.assertEqual(printed, expected)


if __name__ == "__main__":
    unittest.main()
