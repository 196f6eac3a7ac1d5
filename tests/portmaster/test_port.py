"""The PortMaster port as a player's device meets it.

dist/stepfall-portmaster.zip is checked as PortMaster's installer reads it (the launcher
at the top, one port folder, port.json, the key map, the screenshot, the licences) and as
a firmware's dynamic loader reads its SDL 2 program, then unpacked onto a stand-in card
and started through its launcher, with stand-ins for PortMaster's control.txt,
libgl_default.txt, gptokeyb, the firmware's libraries and the game's programs that write
down how they were called. make test-arm builds the port and runs these; the emulated
handheld's tests run the port on emulated firmwares with PortMaster's runtime (its own
files where the machine has them, else the project's stand-ins in
tests/board/portmaster-standins/).
"""
import json
import os
import re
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
COMPAT_ROOT = os.environ["STEPFALL_HANDHELD_AARCH64_COMPAT_ROOT"]
LAUNCHER_TIMEOUT_S = 30
SDL2_PROGRAM = "stepfall.aarch64-sdl2"
# The only shared libraries the SDL 2 program may ask a firmware for: sdl12-compat (in the
# port), the C library with its loader, and GCC's unwinder that goes with it.
SDL2_PROGRAM_LIBRARIES = {"libSDL-1.2.so.0", "libc.so.6", "libm.so.6", "ld-linux-aarch64.so.1",
                          "libgcc_s.so.1"}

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
# PortMaster's GL set-up puts the port's libs.$DEVICE_ARCH on the library path.
LIBGL_TXT = """echo "$(basename "${BASH_SOURCE[0]}") in $(pwd -P)" >>"$STANDIN_CALLS"
export LD_LIBRARY_PATH="$PWD/libs.$DEVICE_ARCH:$LD_LIBRARY_PATH"
"""
# The firmware's loader cache and ldd, as the test gives them.
LDCONFIG = """#!/bin/sh
[ "$1" = -p ] && printf '%s' "$STANDIN_LDCONFIG"
"""
LDD = """#!/bin/sh
[ "$1" = --version ] && [ -n "$STANDIN_LDD" ] && echo "$STANDIN_LDD"
"""
GPTOKEYB = """#!/bin/sh
echo "gptokeyb $*" >>"$STANDIN_CALLS"
while :; do sleep 0.1; done
"""
# Stands in for the game: where it ran, and what the launcher told it.
PROGRAM = """#!/bin/sh
echo "program $(basename "$0") in $(pwd -P) ignore-joystick=${STEPFALL_IGNORE_JOYSTICK-unset} \
nomouse=${SDL_NOMOUSE-unset}" >>"$STANDIN_CALLS"
echo "gl-driver=${SDL_VIDEO_GL_DRIVER-unset} scale=${SDL12COMPAT_SCALE_METHOD-unset} \
window=${SDL12COMPAT_WINDOW_SCALING-unset}" >>"$STANDIN_CALLS"
echo "the game's own output"
"""
# ELF's machine numbers.
AARCH64, ARM = 183, 40


def elf_header(machine):
    """The start of a shared library for this processor, as far as a loader's first look."""
    return (b"\x7fELF" + bytes([2 if machine == AARCH64 else 1, 1, 1]) + bytes(9) +
            struct.pack("<HH", 3, machine) + bytes(44))


def readelf(path, *options):
    return subprocess.run(["readelf", "-W", *options, path], check=True, capture_output=True,
                          text=True).stdout


def glibc_versions(path):
    """The C library's symbol versions a program or library asks for, as (2, 34) pairs."""
    return {tuple(map(int, found)) for found in
            re.findall(r"Name: GLIBC_(\d+)\.(\d+)", readelf(path, "--version-info"))}


def launcher_glibc_floor(launcher_text):
    found = re.search(r"^SDL2_PROGRAM_GLIBC=(\d+)\.(\d+)$", launcher_text, re.M)
    return tuple(map(int, found.groups()))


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
        expected = ["Images", "README.md", "libs.aarch64", "licenses", "port.json",
                    "screenshot.png", "stepfall.aarch64", "stepfall.aarch64-sdl2", "stepfall.armhf",
                    "stepfall.gptk"]
        if os.path.isdir(os.path.join(SOURCE_DIR, "Sounds")):
            expected.append("Sounds")
        self.assertEqual(folder, sorted(expected))
        # PortMaster warns of scripts inside a port's folder; the table is the player's.
        self.assertEqual([n for n in self.names if n.startswith("stepfall/") and n.endswith(".sh")],
                         [])
        self.assertNotIn("stepfall/data.dat", self.names)
        for name in ("Stepfall.sh", "stepfall/stepfall.aarch64", "stepfall/stepfall.armhf",
                     f"stepfall/{SDL2_PROGRAM}"):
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

    def test_sdl2_program_asks_the_firmware_only_for_sdl_2_and_a_glibc_the_launcher_checks(self):
        with tempfile.TemporaryDirectory() as folder:
            self.zip.extract(f"stepfall/{SDL2_PROGRAM}", folder)
            self.zip.extract("stepfall/libs.aarch64/libSDL-1.2.so.0", folder)
            program = os.path.join(folder, "stepfall", SDL2_PROGRAM)
            library = os.path.join(folder, "stepfall", "libs.aarch64", "libSDL-1.2.so.0")
            header = readelf(program, "--file-header")
            self.assertIn("AArch64", header)
            self.assertIn("DYN (Position-Independent Executable file)", header)
            dynamic = readelf(program, "--dynamic")
            self.assertEqual(set(re.findall(r"\(NEEDED\).*\[(.+)\]", dynamic)),
                             SDL2_PROGRAM_LIBRARIES)
            self.assertIn("Library runpath: [$ORIGIN/libs.aarch64]", dynamic)
            # The C++ library is inside: no GLIBCXX or CXXABI version is asked of the firmware.
            self.assertNotRegex(readelf(program, "--version-info"), r"GLIBCXX|CXXABI")
            # The launcher's floor is the newest C library version either file asks for.
            newest = max(glibc_versions(program) | glibc_versions(library))
            self.assertEqual(launcher_glibc_floor(self.read("Stepfall.sh").decode()), newest)
            # sdl12-compat as Debian builds it: it loads SDL 2 itself, which is not carried.
            debian = os.path.join(COMPAT_ROOT, "usr", "lib", "aarch64-linux-gnu",
                                  "libSDL-1.2.so.0")
            with open(library, "rb") as carried, open(debian, "rb") as original:
                self.assertEqual(carried.read(), original.read())
        self.assertEqual([n for n in self.names if n.startswith("stepfall/libs.aarch64/")
                          and not n.endswith("/")], ["stepfall/libs.aarch64/libSDL-1.2.so.0"])
        self.assertEqual([n for n in self.names if "SDL2" in n], [])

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
        # The static programs need no C library at all: a floor would hide the port from
        # the firmwares they serve.
        self.assertEqual(attr["min_glibc"], "")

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
        # The SDL 2 program's: sdl12-compat beside it, the rest inside it, each named in its
        # note and its Debian copyright file carried (the program's own copy where the
        # static programs' differs).
        note = self.read("stepfall/licenses/README-aarch64-sdl2.txt").decode()
        for package, name in (("libsdl1.2-compat-shim", "sdl12-compat"),
                              ("libsdl-image1.2", "SDL_image"), ("libsdl-mixer1.2", "SDL_mixer"),
                              ("libsdl-gfx1.2-5", "SDL_gfx"), ("zlib1g", "zlib"),
                              ("libpng16-16", "libpng"), ("libjpeg62-turbo", "libjpeg-turbo"),
                              ("libstdc++6", "gcc-runtime")):
            self.assertIn(f"{name}.txt", note)
            with open(os.path.join(COMPAT_ROOT, "usr", "share", "doc", package, "copyright"),
                      "rb") as copyright:
                text = copyright.read()
            self.assertIn(text, [self.read(f"stepfall/licenses/{file}")
                                 for file in (f"{name}.txt", f"{name}-aarch64-sdl2.txt")
                                 if f"stepfall/licenses/{file}" in self.names], name)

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
        self.control = os.path.join(self.xdg, "PortMaster")
        os.makedirs(self.control)
        self.write(os.path.join(self.control, "control.txt"), CONTROL_TXT)
        self.write(os.path.join(self.control, "mod_StandIn.txt"), MOD_TXT)
        self.write(os.path.join(self.control, "libgl_default.txt"), LIBGL_TXT)
        self.write(os.path.join(self.control, "gptokeyb"), GPTOKEYB, executable=True)
        for program in ("stepfall.aarch64", "stepfall.armhf", SDL2_PROGRAM):
            self.write(os.path.join(self.gamedir, program), PROGRAM)
        # The firmware: its tools ahead of the host's, and a folder for its libraries.
        self.tools = os.path.join(self.xdg, "firmware-tools")
        os.makedirs(self.tools)
        self.write(os.path.join(self.tools, "ldconfig"), LDCONFIG, executable=True)
        self.write(os.path.join(self.tools, "ldd"), LDD, executable=True)
        self.libraries = os.path.join(self.xdg, "firmware libraries")

    @staticmethod
    def write(path, text, executable=False):
        with open(path, "w") as out:
            out.write(text)
        os.chmod(path, 0o755 if executable else 0o644)

    def firmware_library(self, name, machine, folder=""):
        """A library of the stand-in firmware, in a folder of its own: its path."""
        path = os.path.join(self.libraries, folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(elf_header(machine))
        return path

    def launch(self, arch, ldconfig="", ldd="", library_path=None, environment=None):
        """The launcher's run on a firmware whose loader cache lists ldconfig, whose ldd
        says ldd, and whose library path is library_path: (its run, the calls made)."""
        if os.path.exists(self.calls):
            os.remove(self.calls)
        env = dict(os.environ, XDG_DATA_HOME=self.xdg, STANDIN_CARD=self.card,
                   STANDIN_ARCH=arch, STANDIN_CALLS=self.calls, STANDIN_LDCONFIG=ldconfig,
                   STANDIN_LDD=ldd, PATH=f"{self.tools}:{os.environ['PATH']}")
        for name in ("STEPFALL_IGNORE_JOYSTICK", "SDL_NOMOUSE", "SDL_VIDEO_GL_DRIVER",
                     "SDL12COMPAT_SCALE_METHOD", "SDL12COMPAT_WINDOW_SCALING", "LD_LIBRARY_PATH",
                     "DISPLAY_WIDTH", "DISPLAY_HEIGHT"):
            env.pop(name, None)
        if library_path is not None:
            env["LD_LIBRARY_PATH"] = library_path
        env.update(environment or {})
        started = subprocess.run(["bash", os.path.join(self.ports, "Stepfall.sh")],
                                 cwd=self.card, env=env, capture_output=True, text=True,
                                 timeout=LAUNCHER_TIMEOUT_S)
        with open(self.calls) as calls:
            return started, calls.read().splitlines()

    def test_runs_the_program_for_the_device_under_gptokeyb_in_the_port_folder(self):
        gamedir = os.path.realpath(self.gamedir)
        for arch in ("aarch64", "armhf"):
            with self.subTest(arch=arch):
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
                    f"libgl_default.txt in {gamedir}",
                    f"pm_platform_helper {self.gamedir}/stepfall.{arch}",
                    f"program stepfall.{arch} in {gamedir} ignore-joystick=1 nomouse=1",
                    "gl-driver=unset scale=unset window=unset",
                    "pm_finish",
                ])
                # gptokeyb is no longer running.
                self.assertNotEqual(
                    subprocess.run(["pgrep", "-f", f"{self.xdg}/PortMaster/gptokeyb"]).returncode,
                    0)
                with open(os.path.join(self.gamedir, "log.txt")) as log:
                    self.assertIn("the game's own output", log.read())

    def test_chooses_the_sdl_2_program_where_the_firmware_has_sdl_2_and_a_new_enough_glibc(self):
        sdl2 = self.firmware_library("libSDL2-2.0.so.0", AARCH64, "aarch64")
        egl = self.firmware_library("libEGL.so.1", AARCH64, "aarch64")
        sdl2_32 = self.firmware_library("libSDL2-2.0.so.0", ARM, "lib32")
        egl_32 = self.firmware_library("libEGL.so.1", ARM, "lib32")
        egl_cache = f"\tlibEGL.so.1 (libc6,AArch64) => {egl}\n"
        cache = f"\tlibSDL2-2.0.so.0 (libc6,AArch64) => {sdl2}\n" + egl_cache
        cache_32 = (f"\tlibSDL2-2.0.so.0 (libc6,hard-float) => {sdl2_32}\n"
                    f"\tlibEGL.so.1 (libc6,hard-float) => {egl_32}\n")
        debian = "ldd (Debian GLIBC 2.36-9+deb12u4) 2.36"
        path_32 = os.path.dirname(sdl2_32)
        cases = [
            # (firmware, loader cache, ldd, library path, program, its line in the log)
            ("Debian 12", cache, debian, None, SDL2_PROGRAM,
             f"on the firmware's SDL 2 ({sdl2}) and glibc 2.36 (2.34 or newer needed)"),
            ("ROCKNIX", cache, "ldd (GNU libc) 2.40", None, SDL2_PROGRAM, "glibc 2.40 (2.34"),
            ("the floor itself", cache, "ldd (GNU libc) 2.34", None, SDL2_PROGRAM, "glibc 2.34"),
            ("SDL 2 on the library path only", "", debian, os.path.dirname(sdl2), SDL2_PROGRAM,
             f"on the firmware's SDL 2 ({sdl2})"),
            ("TrimUI", cache, "ldd (GNU libc) 2.33", None, "stepfall.aarch64",
             "the firmware's glibc is 2.33, and the SDL 2 program needs 2.34 or newer"),
            ("ArkOS", cache, "ldd (Ubuntu GLIBC 2.30-0ubuntu2.3) 2.30", None,
             "stepfall.aarch64", "the firmware's glibc is 2.30"),
            ("no SDL 2", "", debian, None, "stepfall.aarch64",
             "the firmware has no SDL 2 for aarch64"),
            ("a 32-bit SDL 2 only", cache_32 + egl_cache, debian, path_32, "stepfall.aarch64",
             "the firmware has no SDL 2 for aarch64"),
            ("SDL 2 without EGL", cache.replace(egl_cache, ""), debian, None,
             "stepfall.aarch64", f"the firmware's SDL 2 ({sdl2}) has no EGL (libEGL.so.1)"),
            ("musl", cache, "", None, "stepfall.aarch64", "no glibc version could be read"),
        ]
        for firmware, ldconfig, ldd, library_path, program, reason in cases:
            with self.subTest(firmware):
                started, calls = self.launch("aarch64", ldconfig, ldd, library_path)
                self.assertEqual(started.returncode, 0, started.stderr)
                self.assertIn(f"pm_platform_helper {self.gamedir}/{program}", calls)
                said = [line for line in started.stdout.splitlines()
                        if line.startswith("Stepfall: stepfall.")]
                self.assertEqual(len(said), 1, started.stdout)
                self.assertTrue(said[0].startswith(f"Stepfall: {program}, "), said)
                self.assertIn(reason, said[0])
                with open(os.path.join(self.gamedir, "log.txt")) as log:
                    self.assertIn(said[0], log.read())

    def test_gives_the_sdl_2_program_gles_where_the_firmware_has_no_libgl_and_the_screens_size(self):
        folder = os.path.dirname(self.firmware_library("libSDL2-2.0.so.0", AARCH64))
        debian = "ldd (GNU libc) 2.36"
        for library in ("libEGL.so.1", "libGLESv2.so.2"):
            self.firmware_library(library, AARCH64)
        vga = {"DISPLAY_WIDTH": "640", "DISPLAY_HEIGHT": "480"}
        cases = [
            # (the firmware: what it has, what it sets; the GL driver, scaling and window size
            # the program gets)
            ("GLES only, 640 x 480", vga, "gl-driver=libGLESv2.so.2 scale=nearest window=2"),
            ("GLES only, 854 x 480", {"DISPLAY_WIDTH": "854", "DISPLAY_HEIGHT": "480"},
             "gl-driver=libGLESv2.so.2 scale=nearest window=2"),
            ("GLES only, its own choices", dict(vga, SDL_VIDEO_GL_DRIVER="libGL.so.7",
                                                SDL12COMPAT_SCALE_METHOD="linear",
                                                SDL12COMPAT_WINDOW_SCALING="1"),
             "gl-driver=libGL.so.7 scale=linear window=1"),
            ("libGL.so.1 too, 1280 x 720", {"libGL.so.1": True, "DISPLAY_WIDTH": "1280",
                                           "DISPLAY_HEIGHT": "720"},
             "gl-driver=unset scale=nearest window=3"),
            ("1920 x 1152", {"DISPLAY_WIDTH": "1920", "DISPLAY_HEIGHT": "1152"},
             "gl-driver=unset scale=nearest window=4.8"),
        ]
        for firmware, settings, given in cases:
            with self.subTest(firmware):
                if settings.pop("libGL.so.1", False):
                    self.firmware_library("libGL.so.1", AARCH64)
                started, calls = self.launch("aarch64", ldd=debian, library_path=folder,
                                             environment=settings)
                self.assertEqual(started.returncode, 0, started.stderr)
                program = calls.index(f"program {SDL2_PROGRAM} in "
                                      f"{os.path.realpath(self.gamedir)} ignore-joystick=1 "
                                      "nomouse=1")
                self.assertEqual(calls[program + 1], given)

    def test_sources_the_firmwares_own_gl_set_up_where_portmaster_has_one(self):
        self.write(os.path.join(self.control, "libgl_StandIn.txt"), LIBGL_TXT)
        started, calls = self.launch("armhf")
        self.assertEqual(started.returncode, 0, started.stderr)
        self.assertIn(f"libgl_StandIn.txt in {os.path.realpath(self.gamedir)}", calls)
        self.assertNotIn(f"libgl_default.txt in {os.path.realpath(self.gamedir)}", calls)

    def test_refuses_a_processor_it_has_no_program_for(self):
        started, calls = self.launch("x86_64")
        self.assertEqual(started.returncode, 1)
        self.assertIn("no program for this device's processor (x86_64)", started.stdout)
        self.assertEqual(calls, ["mod_StandIn.txt", "get_controls",
                                 f"libgl_default.txt in {os.path.realpath(self.gamedir)}",
                                 "pm_finish"])

    def test_keeps_the_players_table_when_the_port_is_unpacked_again(self):
        table = os.path.join(self.gamedir, "data.dat")
        self.write(table, "1200\nABC\n")
        subprocess.run(["unzip", "-q", "-o", ZIP, "-d", self.ports], check=True)
        with open(table) as kept:
            self.assertEqual(kept.read(), "1200\nABC\n")


if __name__ == "__main__":
    unittest.main()
