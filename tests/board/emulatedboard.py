"""The emulated handheld for make test-handheld-system: qemu-system-arm's vexpress-a9 board
(Cortex-A9, PL111 display, PL050 keyboard, SD card slot) running Debian's armhf kernel with
busybox as its whole system, the game's zip on a vfat card; screendumps and keys through
qemu's monitor; the desktop program's screens to compare with.

The kernel and busybox come from the target root that make test-handheld-system assembles
in the user's cache (scripts/make-arm-root), the sound chip's driver from the folder where
scripts/build-board-sound-driver builds it for that kernel; everything made per run stays
in the folder that the Makefile names (build-handheld-system/), and so do the other
paths. The initramfs, the vfat cards, the boots and the pictures serve the aarch64
handheld of portmasterboard.py too."""
import gzip
import os
import pathlib
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import wave
import zipfile

import numpy
from PIL import Image, ImageChops



def named_path(variable):
    """A folder or file the Makefile names, given in the environment."""
    try:
        return pathlib.Path(os.environ[variable])
    except KeyError:
        raise RuntimeError(f"{variable} is not set: run these tests with make "
                           f"test-handheld-system") from None


ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = named_path("STEPFALL_HANDHELD_SYSTEM_DIR")
DIST = named_path("STEPFALL_DIST_DIR")
NATIVE_PROGRAM = named_path("STEPFALL_NATIVE_PROGRAM")
SCREEN_CAPTURE_LIBRARY = named_path("STEPFALL_SCREEN_CAPTURE_LIBRARY")
GUEST_INIT = pathlib.Path(__file__).resolve().parent / "guest-init.sh"

GAME_WIDTH = 320
GAME_HEIGHT = 240
# What the board needs beyond the kernel: the card slot, the keyboard port, the card's
# file system and the character sets of its names (fat comes as vfat's dependency).
MODULES = ["armmmci", "ambakmi", "vfat", "nls_cp437", "nls_ascii"]
# A board with sound loads these too: the PL041 sound chip's driver, built apart since the
# kernel's package has none, and OSS's /dev/dsp over ALSA.
SOUND_MODULES = ["snd_aaci", "snd_pcm_oss"]
# The card image: mkfs.vfat counts in kibibytes; qemu wants a power-of-two size.
CARD_KIB = 65536
CARD_FOLDER = "stepfall"
# Every boot's game is seeded with this number (STEPFALL_SEED), so that every run plays
# the same boards. Its first level-1 board has the whole bottom row and the whole right
# column (the way below), both neighbours of the start, and its one bonus off that way on
# a whole platform (row 2, column 1): the way is crossed long before any of it sinks away,
# and the first hop, right, lands on a platform without a bonus. The host's replay
# tests/replays/boards-way.replay plays the same way on the same seed.
BOARD_SEED = 1724
LEVEL_ONE_WAY = ["right", "right", "right", "right", "up", "up", "up"]
# A seed for a quick fall: its first level-1 board has, right of the start, a platform
# already sunk to half its height (31 pixels wide across its middle, where a whole one is
# 57) with no bonus on it. It sinks away at the sixth sinking tick, some 70 passes into the
# game where a whole one lasts 143: a slow board's player hopping there falls half a
# minute sooner.
SINKING_SEED = 4
SINKING_PLATFORM_WIDTH = 31
# How far a board without sound stands back on the host's processors: the least of nice's
# scale (0 is every process's own). The firmware's boot with sound beside two silent ones,
# all three on two processors, underran 53 and 65 times with none standing back, 20 and 32
# at niceness 10, 12 and 10 at this (3 alone), and the three boots ended 15 to 30 s sooner:
# the boot with sound sets their pace.
SILENT_BOARD_NICENESS = 19


def seeded(command, seed):
    """The qemu command with the game's seed on the kernel's command line. The kernel
    hands each word of its command line that has an "=" but no "." to init's environment;
    the board's start-up passes its environment on to the launcher and the game."""
    at = command.index("-append") + 1
    return command[:at] + [f"{command[at]} STEPFALL_SEED={seed}"] + command[at + 1:]


def system_root():
    return named_path("STEPFALL_SYSTEM_ROOT")


def sound_driver():
    """snd-aaci.ko, built for the root's kernel."""
    return named_path("STEPFALL_SOUND_DRIVER_DIR") / "snd-aaci.ko"


def kernel_version(root):
    (kernel,) = (root / "boot").glob("vmlinuz-*")
    return kernel.name[len("vmlinuz-"):]


# --- The kernel's modules and the initramfs -------------------------------------------

def module_files(root, version, names, extra=(), loaded=()):
    """The .ko files of the named modules and all they depend on, dependencies first, as
    modinfo reads them from each module; extra modules beside the kernel's own, and none
    of those already loaded. A module built into the kernel needs no file."""
    found = {}
    modules = root / "lib" / "modules" / version
    for path in [*(modules / "kernel").rglob("*.ko"), *extra]:
        found[path.stem.replace("-", "_")] = path
    builtin_list = modules / "modules.builtin"
    builtin = set()
    if builtin_list.exists():
        builtin = {pathlib.Path(line).name[:-len(".ko")].replace("-", "_")
                   for line in builtin_list.read_text().split()}
    ordered = list(loaded)

    def add(name):
        if name.replace("-", "_") in builtin:
            return
        path = found[name.replace("-", "_")]
        if path in ordered:
            return
        depends = subprocess.run(["modinfo", "-F", "depends", str(path)], check=True,
                                 capture_output=True, text=True).stdout.strip()
        for dependency in filter(None, depends.split(",")):
            add(dependency)
        ordered.append(path)

    for name in names:
        add(name)
    return ordered[len(loaded):]


def newc_entry(name, mode, data=b"", rdev=(0, 0), ino=1):
    """One member of a newc cpio archive: a header, the name, the data, each padded to four
    bytes. Written here rather than by cpio so that /dev/console can be given without
    being root."""
    name_bytes = name.encode() + b"\0"
    fields = [ino, mode, 0, 0, 1, 0, len(data), 0, 0, rdev[0], rdev[1], len(name_bytes), 0]
    header = b"070701" + b"".join(b"%08X" % field for field in fields)

    def pad(blob):
        return blob + b"\0" * (-len(blob) % 4)

    return pad(header + name_bytes) + pad(data)


def make_initramfs(root, version, path, modules=MODULES, init=GUEST_INIT, extra_files=(),
                   sound_driver_file=None):
    """busybox as /init's shell, the guest's start-up script and the modules, gzipped;
    extra_files are (path in the guest, mode, contents) and come with their folders. The
    board's own modules are listed in modules/order; with sound_driver_file, the sound's
    in modules/sound-order, which only a board with sound loads."""
    modules = module_files(root, version, modules)
    sound = []
    if sound_driver_file is not None:
        sound = module_files(root, version, SOUND_MODULES, extra=[sound_driver_file],
                             loaded=modules)
    members = [("dev", 0o040755, b"", (0, 0)), ("dev/console", 0o020600, b"", (5, 1)),
               ("bin", 0o040755, b"", (0, 0)),
               ("bin/busybox", 0o100755, (root / "bin" / "busybox").read_bytes(), (0, 0)),
               ("init", 0o100755, init.read_bytes(), (0, 0)),
               ("modules", 0o040755, b"", (0, 0)),
               ("modules/order", 0o100644, "".join(m.name + "\n" for m in modules).encode(),
                (0, 0)),
               ("modules/sound-order", 0o100644, "".join(m.name + "\n" for m in sound).encode(),
                (0, 0))]
    members += [(f"modules/{m.name}", 0o100644, m.read_bytes(), (0, 0))
                for m in modules + sound]
    folders = {name for name, _, _, _ in members}
    for name, mode, data in extra_files:
        parents = list(pathlib.PurePosixPath(name).parents)[-2::-1]
        for parent in map(str, parents):
            if parent not in folders:
                members.append((parent, 0o040755, b"", (0, 0)))
                folders.add(parent)
        members.append((name, mode, data, (0, 0)))
    archive = b"".join(newc_entry(name, mode, data, rdev=rdev, ino=i + 1)
                       for i, (name, mode, data, rdev) in enumerate(members))
    archive += newc_entry("TRAILER!!!", 0, ino=0)
    path.write_bytes(gzip.compress(archive, compresslevel=6))


# --- Device trees: one per screen -------------------------------------------------------

def panel_timing(width, height):
    """A plain panel's timing at 60 frames a second: porches and syncs as a small LCD has,
    or VGA's for 640 x 480."""
    if (width, height) == (640, 480):
        h, v = (16, 96, 48), (10, 2, 33)
    else:
        h, v = (20, 30, 38), (4, 3, 15)
    clock = (width + sum(h)) * (height + sum(v)) * 60
    return clock, h, v


def make_device_tree(root, version, width, height, bpp, path):
    """The board's own tree with the CoreTile's display given a fixed panel of this size,
    and a memory bandwidth that makes the kernel's CLCD driver start at this depth (it
    takes bandwidth / pixel clock, rounded down to a power of two). The motherboard's
    display is turned off. The stock tree routes the display through a DVI chip that the
    kernel's framebuffer driver cannot follow, and no /dev/fb0 comes up."""
    stock = root / "usr" / "lib" / f"linux-image-{version}" / "vexpress-v2p-ca9.dtb"
    source = subprocess.run(["dtc", "-q", "-I", "dtb", "-O", "dts", str(stock)], check=True,
                            capture_output=True, text=True).stdout
    clock, (hfront, hsync, hback), (vfront, vsync, vback) = panel_timing(width, height)
    pixel_clock_khz = 10 ** 9 // (10 ** 12 // clock)
    bandwidth = pixel_clock_khz * 125 * bpp * 3 // 2
    panel_endpoint = 0x7f00

    display = re.search(r"\tclcd@10020000 \{.*?\n\t\};\n", source, re.S)
    node = display.group(0)
    endpoint = re.search(r"remote-endpoint = <(0x[0-9a-f]+)>;", node).group(1)
    node = node.replace(f"remote-endpoint = <{endpoint}>;",
                        f"remote-endpoint = <{panel_endpoint:#x}>;")
    node = re.sub(r"max-memory-bandwidth = <0x[0-9a-f]+>;",
                  f"max-memory-bandwidth = <{bandwidth:#x}>;", node)
    own_endpoint = re.search(r"arm,pl11x,tft-r0g0b0-pads = <[^>]*>;\n\t+phandle = <(0x[0-9a-f]+)>;",
                             node).group(1)
    panel = f"""
	panel {{
		compatible = "panel-dpi";
		port {{
			endpoint {{
				remote-endpoint = <{own_endpoint}>;
				phandle = <{panel_endpoint:#x}>;
			}};
		}};
		panel-timing {{
			clock-frequency = <{clock}>;
			hactive = <{width}>;
			vactive = <{height}>;
			hfront-porch = <{hfront}>;
			hsync-len = <{hsync}>;
			hback-porch = <{hback}>;
			vfront-porch = <{vfront}>;
			vsync-len = <{vsync}>;
			vback-porch = <{vback}>;
		}};
	}};
"""
    source = source.replace(display.group(0), node + panel)
    source = source.replace('clcd@1f000 {\n', 'clcd@1f000 {\n\t\t\t\t\tstatus = "disabled";\n')
    subprocess.run(["dtc", "-q", "-I", "dts", "-O", "dtb", "-o", str(path), "-"], check=True,
                   input=source, text=True)


# --- The card --------------------------------------------------------------------------

def make_vfat_card(folders, path, label="HANDHELD", kib=CARD_KIB):
    """A fresh vfat card image holding the given folders at its top."""
    path.unlink(missing_ok=True)
    subprocess.run(["mkfs.vfat", "-C", "-n", label, str(path), str(kib)], check=True,
                   capture_output=True)
    subprocess.run(["mcopy", "-i", str(path), "-s", "-p", "-m", *map(str, folders), "::/"],
                   check=True, capture_output=True)


def make_card(zip_path, path, score_file=None):
    """A fresh vfat card holding the zip's folder, as a player copies it, and the given
    score table if any."""
    with tempfile.TemporaryDirectory() as stage:
        stage = pathlib.Path(stage)
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(stage)
        # zipfile keeps no modes: the program and launcher are executable in the zip.
        for name in ("stepfall", "stepfall.sh"):
            (stage / CARD_FOLDER / name).chmod(0o755)
        if score_file is not None:
            (stage / CARD_FOLDER / "data.dat").write_text(score_file)
        make_vfat_card([stage / CARD_FOLDER], path)


def card_file(card, name, folder=CARD_FOLDER):
    """A file of the game's folder on the card, or None when it is not there."""
    result = subprocess.run(["mtype", "-i", str(card), f"::/{folder}/{name}"],
                            capture_output=True)
    return result.stdout.decode() if result.returncode == 0 else None


def card_listing(card, folder=CARD_FOLDER):
    return subprocess.run(["mdir", "-i", str(card), "-b", f"::/{folder}"],
                          capture_output=True, text=True).stdout


def card_is_clean(card):
    """fsck's word on the card, read only: (clean, what it said)."""
    result = subprocess.run(["fsck.vfat", "-n", str(card)], capture_output=True, text=True)
    return result.returncode == 0, result.stdout + result.stderr


# --- Pictures --------------------------------------------------------------------------

def sixteen_bit(picture):
    """The picture as the 16-bit screen holds it: red and blue keep 5 bits, green 6."""
    red, green, blue = picture.convert("RGB").split()
    return Image.merge("RGB", (red.point(lambda v: v & 0xF8), green.point(lambda v: v & 0xFC),
                               blue.point(lambda v: v & 0xF8)))


def differing_pixels(a, b, tolerance=0):
    difference = ImageChops.difference(a, b)
    channels = [band.point(lambda v: 255 if v > tolerance else 0) for band in difference.split()]
    changed = ImageChops.lighter(ImageChops.lighter(channels[0], channels[1]), channels[2])
    return changed.histogram()[255]


def game_picture(screen):
    """The game's 320 x 240 picture as the screen shows it, enlarged by the largest whole
    multiple and centred: (picture, sharp). Sharp when each game pixel is a square of one
    colour, so that sampling one pixel a square and averaging each square agree."""
    factor = min(screen.width // GAME_WIDTH, screen.height // GAME_HEIGHT)
    left = (screen.width - factor * GAME_WIDTH) // 2
    top = (screen.height - factor * GAME_HEIGHT) // 2
    area = screen.crop((left, top, left + factor * GAME_WIDTH, top + factor * GAME_HEIGHT))
    if factor == 1:
        return sixteen_bit(area), True
    sampled = area.resize((GAME_WIDTH, GAME_HEIGHT), Image.NEAREST)
    averaged = area.reduce(factor)
    return sixteen_bit(sampled), differing_pixels(sampled, averaged) == 0


def desktop_screens(score_file=None):
    """The desktop program's first three frames on SDL's dummy driver, rounded to 16 bits:
    the two splash screens and the title menu with the given score table."""
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        (folder / "Images").symlink_to(ROOT / "Images")
        (folder / "Sounds").symlink_to(ROOT / "Sounds")
        if score_file is not None:
            (folder / "data.dat").write_text(score_file)
        frames = folder / "frames"
        frames.mkdir()
        environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                           LD_PRELOAD=str(SCREEN_CAPTURE_LIBRARY),
                           STEPFALL_CAPTURE_DIR=str(frames))
        subprocess.run([str(NATIVE_PROGRAM)], cwd=folder, env=environment, check=True,
                       timeout=60, stdout=subprocess.DEVNULL)
        return [sixteen_bit(Image.open(frames / f"frame-{n}.bmp")) for n in (1, 2, 3)]


# --- Sound ------------------------------------------------------------------------------

# The board's sound chip plays into qemu's WAV file at this rate.
BOARD_SOUND_RATE = 44100
# How alike a stretch of the board's sound and an effect must be to be that effect: their
# normalised correlation, 1 for the same waveform at any level. The effect comes back
# resampled twice (by the guest's OSS layer and by qemu) and mixed with whatever else plays.
EFFECT_LIKENESS = 0.8


def board_sound(path):
    """The left channel of the board's WAV file as numbers from -1 to 1. The samples are
    read up to the file's end: qemu writes the sizes in the header only when it ends
    cleanly."""
    data = path.read_bytes()
    fmt = data.find(b"fmt ")
    channels, rate, bits = (struct.unpack_from("<H", data, fmt + 10)[0],
                            struct.unpack_from("<I", data, fmt + 12)[0],
                            struct.unpack_from("<H", data, fmt + 22)[0])
    if (rate, bits) != (BOARD_SOUND_RATE, 16):
        raise AssertionError(f"{path}: {rate} Hz, {bits} bits")
    start = data.find(b"data", fmt) + 8
    frames = (len(data) - start) // (2 * channels)
    samples = numpy.frombuffer(data, dtype="<i2", count=frames * channels, offset=start)
    return samples.reshape(frames, channels)[:, 0] / 32768.0


def effect_sound(path):
    """A sound effect's samples (mono, 16 bits) brought to the board's rate."""
    with wave.open(str(path)) as effect:
        if effect.getnchannels() != 1 or effect.getsampwidth() != 2:
            raise AssertionError(f"{path}: not mono 16-bit")
        rate = effect.getframerate()
        samples = numpy.frombuffer(effect.readframes(effect.getnframes()), dtype="<i2") / 32768.0
    times = numpy.arange(int(len(samples) * BOARD_SOUND_RATE / rate)) * rate / BOARD_SOUND_RATE
    return numpy.interp(times, numpy.arange(len(samples)), samples)


def effect_starts(sound, effect):
    """Where the effect plays in the sound, in seconds from its start: each place where the
    two are at least EFFECT_LIKENESS alike, the best-matching sample of each run of such
    places. With the best likeness found anywhere, for reports: (starts, best)."""
    size = 1 << int(len(sound) + len(effect)).bit_length()
    correlation = numpy.fft.irfft(numpy.fft.rfft(sound, size) *
                                  numpy.conj(numpy.fft.rfft(effect, size)), size)
    correlation = correlation[:len(sound) - len(effect) + 1]
    energy = numpy.concatenate(([0.0], numpy.cumsum(sound * sound)))
    window = energy[len(effect):] - energy[:-len(effect)]
    likeness = correlation / (numpy.sqrt(numpy.maximum(window, 1e-12)) *
                              numpy.linalg.norm(effect))
    # Silence is alike nothing.
    likeness[window < 1e-6 * len(effect)] = 0.0
    starts = []
    above = numpy.flatnonzero(likeness >= EFFECT_LIKENESS)
    if len(above):
        runs = numpy.split(above, numpy.flatnonzero(numpy.diff(above) > len(effect) // 2) + 1)
        starts = [(run[numpy.argmax(likeness[run])]) / BOARD_SOUND_RATE for run in runs]
    return starts, float(likeness.max(initial=0.0))


# --- The board -------------------------------------------------------------------------

class BoardParts:
    """The kernel, initramfs and device trees, made in the build folder."""

    def __init__(self):
        self.root = system_root()
        self.version = kernel_version(self.root)
        self.folder = BUILD / "board"
        self.folder.mkdir(parents=True, exist_ok=True)
        self.kernel = self.root / "boot" / f"vmlinuz-{self.version}"
        self.initramfs = self.folder / "initramfs.cpio.gz"
        make_initramfs(self.root, self.version, self.initramfs, sound_driver_file=sound_driver())
        self.trees = {}

    def device_tree(self, width, height, bpp):
        key = (width, height, bpp)
        if key not in self.trees:
            path = self.folder / f"vexpress-{width}x{height}x{bpp}.dtb"
            make_device_tree(self.root, self.version, width, height, bpp, path)
            self.trees[key] = path
        return self.trees[key]


class Board:
    """One boot of the emulated handheld: its own folder in the build folder with the card,
    the serial log, the monitor's socket and the screendumps."""

    # How long a boot may take at most, whatever happens in it.
    LIFETIME_S = 240

    def __init__(self, parts, name, zip_path, screen, launch="child", score_file=None,
                 sound=False):
        self.make_folder(name)
        make_card(zip_path, self.card, score_file)
        # With sound, the board's PL041 plays into a WAV file (44.1 kHz stereo, 16 bits),
        # and the guest loads its driver; without, the guest has no sound device.
        self.sound_path = self.folder / "sound.wav" if sound else None
        command = [
            "qemu-system-arm", "-M", "vexpress-a9", "-m", "256", "-display", "none",
            "-kernel", str(parts.kernel), "-initrd", str(parts.initramfs),
            "-dtb", str(parts.device_tree(*screen)),
            "-append", f"console=ttyAMA0 fw_devlink=permissive stepfall.launch={launch}"
                       f" stepfall.sound={'on' if sound else 'off'}",
            "-drive", f"if=sd,format=raw,file={self.card}",
            # A file never makes qemu wait, as an unread serial socket would.
            "-serial", f"file:{self.serial_path}",
            "-monitor", f"unix:{self.monitor_path},server=on,wait=off",
            "-no-reboot",
        ]
        if sound:
            command += ["-audiodev", f"wav,id=board-sound,path={self.sound_path}",
                        "-global", "pl041.audiodev=board-sound"]
        self.start(command)

    def make_folder(self, name):
        """The boot's own folder, emptied, and the names of what it will hold."""
        self.name = name
        self.folder = BUILD / name
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.mkdir(parents=True)
        self.card = self.folder / "card.img"
        self.serial_path = self.folder / "serial.log"
        self.monitor_path = self.folder / "monitor.sock"
        self.last_dump = None
        self.dumps = 0
        self.monitor = None

    def start(self, command, seed=BOARD_SEED):
        """Powers the board on: qemu started with this command, the game seeded, its monitor
        answering."""
        command = seeded(command, seed)
        environment = dict(os.environ)
        # A board without a sound backend of its own plays into none. Its emulator also
        # yields the host's processors to a board that has sound, whose boot it may share
        # them with: qemu plays a guest's sound at the host's pace, so a guest kept waiting
        # for a processor falls behind its sound card (ALSA's underruns) and part of an
        # effect is never played, whereas a silent guest loses nothing by waiting.
        if "-audiodev" not in command:
            environment["QEMU_AUDIO_DRV"] = "none"
            command = ["nice", "-n", str(SILENT_BOARD_NICENESS)] + command
        self.log = open(self.folder / "qemu.log", "w")
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT,
                                        env=environment)
        self.started = time.monotonic()
        self.connect_monitor()

    def connect_monitor(self):
        deadline = time.monotonic() + 30
        while True:
            try:
                self.monitor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.monitor.connect(str(self.monitor_path))
                break
            except OSError:
                self.monitor.close()
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError(f"{self.name}: qemu's monitor never answered")
                time.sleep(0.1)
        self.monitor.settimeout(30)
        self.read_to_prompt()

    def read_to_prompt(self):
        received = b""
        while not received.endswith(b"(qemu) "):
            chunk = self.monitor.recv(65536)
            if not chunk:
                raise OSError("closed")
            received += chunk
        return received.decode(errors="replace")

    def command(self, text):
        self.check_lifetime()
        try:
            self.monitor.sendall(text.encode() + b"\n")
            return self.read_to_prompt()
        except OSError as failure:
            raise AssertionError(f"{self.name}: the board has powered off (the monitor says "
                                 f"{failure}); the game's last words are in the serial log") from None

    def check_lifetime(self):
        if time.monotonic() - self.started > self.LIFETIME_S:
            raise AssertionError(f"{self.name}: the boot ran over {self.LIFETIME_S} s")

    def serial(self):
        try:
            return self.serial_path.read_text(errors="replace")
        except FileNotFoundError:
            return ""

    def wait_for_serial(self, pattern, timeout):
        """Waits for a line of the guest's serial output; returns the match."""
        deadline = time.monotonic() + timeout
        while True:
            found = re.search(pattern, self.serial())
            if found:
                return found
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise AssertionError(f"{self.name}: no {pattern!r} on the serial line "
                                     f"within {timeout} s")
            time.sleep(0.05)

    def screendump(self, label="screen"):
        """What the display shows now, as a picture; kept as NAME/NNN-label.ppm."""
        self.dumps += 1
        path = self.folder / f"{self.dumps:03d}-{label}.ppm"
        self.command(f"screendump {path}")
        self.last_dump = path
        with Image.open(path) as picture:
            return picture.convert("RGB")

    def keep_as(self, label):
        """Keeps the last screendump under a name that says what it shows, as a PNG."""
        with Image.open(self.last_dump) as picture:
            path = self.folder / f"{label}.png"
            picture.save(path)
        return path

    def sendkey(self, key):
        self.command(f"sendkey {key}")

    def cut_power(self):
        """The monitor's quit: qemu ends at once, with no shutdown in the guest."""
        try:
            self.monitor.sendall(b"quit\n")
        except OSError:
            pass
        self.process.wait(30)

    def wait_for_power_off(self, timeout=30):
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.name}: the board did not power off") from None

    def stop(self):
        """Ends qemu by its process id if it still runs."""
        if self.monitor is not None:
            self.monitor.close()
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(30)
        self.log.close()

    def report(self):
        """What a failure shows: the last screendump and the guest's serial output."""
        return (f"\n--- {self.name}: last screendump {self.last_dump}\n"
                f"--- {self.name}: serial log {self.serial_path}:\n{self.serial()[-6000:]}")
