"""The emulated aarch64 handheld for make test-handheld-system: qemu-system-aarch64's virt
board with a Cortex-A53 running Debian's arm64 kernel, a virtio GPU as its screen, busybox
and bash as its system, and a card laid out as a PortMaster firmware's: PortMaster's
runtime in /roms/ports/PortMaster/, the port unpacked beside it from
dist/stepfall-portmaster.zip. The runtime is PortMaster's own files and gptokeyb where the
folder the Makefile names (PORTMASTER_DIR) holds them, and the project's stand-ins for them
(portmaster-standins/) everywhere else. The device's pad is a uinput gamepad in the guest
(virtual-pad.c), pressed through the board's virtio console; screendumps come through
qemu's monitor, as on the ARM board of emulatedboard.py, whose parts this board shares."""
import concurrent.futures
import functools
import pathlib
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import zipfile

from emulatedboard import (BUILD, DIST, Board, kernel_version, make_initramfs, make_vfat_card,
                           named_path)

HERE = pathlib.Path(__file__).resolve().parent
PORT_ZIP_NAME = "stepfall-portmaster.zip"
PORT_FOLDER = "stepfall"
PORTS = "ports"
# What a firmware's card holds of PortMaster that a port's launcher uses: control.txt
# sources device_info.txt, funcs.txt and through it PortMasterDialog.txt; get_controls
# copies gamecontrollerdb.txt; libgl_default.txt puts the port's libraries on the library
# path; $GPTOKEYB is gptokeyb.
PORTMASTER_FILES = ["control.txt", "device_info.txt", "funcs.txt", "PortMasterDialog.txt",
                    "gamecontrollerdb.txt", "libgl_default.txt", "gptokeyb"]
# The project's stand-ins for them, written from PortMaster's documentation: control.txt
# (with what device_info.txt and funcs.txt give), libgl_default.txt, and gptokeyb, built
# from its C source for the board.
STANDINS = HERE / "portmaster-standins"
STANDIN_SCRIPTS = ["control.txt", "libgl_default.txt"]
# The board's drivers beyond the kernel's own: its PCI virtio devices, the card (virtio
# block), the screen (virtio GPU through DRM's framebuffer), the virtio console the harness
# steers through, uinput for the pad and for gptokeyb's keys, evdev and joydev for the
# readers of the pad, the card's file system and its names' character sets. Like a
# handheld, the board has no keyboard: gptokeyb's is the only one.
MODULES = ["virtio_pci", "virtio_blk", "virtio_gpu", "virtio_console", "uinput", "evdev",
           "joydev", "vfat", "nls_cp437", "nls_ascii"]
CARD_KIB = 262144
# The keys the game reads and the pad's buttons that give them through gptokeyb: A starts
# and confirms, Select leaves, the d-pad hops and picks the name's letters.
PAD_BUTTON_FOR_KEY = {"spc": "a", "esc": "select", "up": "up", "down": "down",
                      "left": "left", "right": "right"}
# The same with the left stick, pushed all the way, in place of the d-pad: the port's
# gptokeyb file gives the stick's directions the same keys.
STICK_FOR_KEY = dict(PAD_BUTTON_FOR_KEY, up="stick-up", down="stick-down", left="stick-left",
                     right="stick-right")
# The same keys' buttons for a program that reads the pad itself, numbered as the GP2X
# numbers its buttons: the n-th button SDL 1.2 finds on this pad acts as the GP2X's n-th
# (A is 0, the GP2X's up; X 2, left; L1 4, down; Select 6, right; Guide 8, Start; L3 9,
# Select; the fourth extra button 14, X). Space starts a game and takes a name: on the
# GP2X that is Start on the title menu and X in the name entry, so both are pressed, and
# each screen acts on its own (neither does anything in play).
GP2X_BUTTON_FOR_KEY = {"spc": ("guide", "extra4"), "esc": "l3", "up": "a", "left": "x",
                       "down": "l1", "right": "select"}
# The firmware's name, as PortMaster's device_info.txt reads it.
OS_RELEASE = 'NAME="Stepfall test handheld"\nID=stepfall-test-handheld\n'
# ELF's machine numbers of the port's two programs.
MACHINES = {40: "armhf", 183: "aarch64"}


def system_root():
    return named_path("STEPFALL_ARM64_SYSTEM_ROOT")


def portmaster_folder():
    return named_path("STEPFALL_PORTMASTER_DIR")


def holds_portmaster_files():
    """Whether the folder the Makefile names holds PortMaster's runtime: all of the files a
    launcher uses, or none (then the stand-ins serve). A folder with only some of them is
    named with what it lacks, rather than run half with PortMaster's and half without."""
    folder = portmaster_folder()
    missing = [name for name in PORTMASTER_FILES if not (folder / name).is_file()]
    if missing and len(missing) < len(PORTMASTER_FILES):
        raise RuntimeError(f"{folder} holds only part of PortMaster's runtime: "
                           f"{', '.join(missing)} missing")
    return not missing


def cross_compile(source, program):
    """A C source built into a static aarch64 program, as the board runs it."""
    subprocess.run(["aarch64-linux-gnu-gcc", "-static", "-O2", "-Wall", "-Wextra", "-Werror",
                    "-o", str(program), str(source)], check=True)


_runtime_lock = threading.Lock()


@functools.lru_cache(maxsize=None)
def _made_runtime():
    if holds_portmaster_files():
        return portmaster_folder(), f"PortMaster's own runtime from {portmaster_folder()}"
    folder = BUILD / "aarch64-board" / "portmaster-standins"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for name in STANDIN_SCRIPTS:
        shutil.copy(STANDINS / name, folder / name)
    cross_compile(STANDINS / "gptokeyb.c", folder / "gptokeyb")
    return folder, "the project's stand-ins for PortMaster's runtime"


def portmaster_runtime():
    """The folder a card's PortMaster folder is copied from, and what it holds: PortMaster's
    own from the folder the Makefile names, or the stand-ins with their gptokeyb built, made
    once per run in the build folder (by one of the boots that ask at once)."""
    with _runtime_lock:
        return _made_runtime()


def port_programs(port_zip):
    """The port folder's programs by architecture, from the zip's listing and contents."""
    programs = {}
    with zipfile.ZipFile(port_zip) as archive:
        for info in archive.infolist():
            parts = pathlib.PurePosixPath(info.filename).parts
            if len(parts) == 2 and parts[0] == PORT_FOLDER and not info.is_dir():
                header = archive.open(info).read(20)
                if header[:4] == b"\x7fELF":
                    machine = MACHINES.get(int.from_bytes(header[18:20], "little"))
                    if machine:
                        programs[machine] = parts[1]
    return programs


def shared_libraries(root, names, found=None):
    """The files of the root's shared libraries that these libraries and programs need,
    all the way down, by the names readelf reads in them: {soname: path in the root}."""
    found = {} if found is None else found
    # The last is PulseAudio's own, which its client library's run path names.
    folders = [root / "lib" / "aarch64-linux-gnu", root / "usr" / "lib" / "aarch64-linux-gnu",
               root / "usr" / "lib" / "aarch64-linux-gnu" / "pulseaudio"]
    for name in names:
        path = name if isinstance(name, pathlib.Path) else None
        if path is None:
            if name in found:
                continue
            path = next((folder / name for folder in folders if (folder / name).exists()), None)
            if path is None:
                raise RuntimeError(f"{name} is not in {root}")
            found[name] = path
        dynamic = subprocess.run(["readelf", "-d", str(path)], check=True, capture_output=True,
                                 text=True).stdout
        needed = [line.split("[", 1)[1].split("]", 1)[0] for line in dynamic.splitlines()
                  if "(NEEDED)" in line]
        shared_libraries(root, [n for n in needed if n not in found], found)
    return found


def run_guarded(scenario, parts):
    """The scenario's result on a board of these parts, or its failure with the board's
    screen and serial log; the board is stopped whatever happens."""
    box = []
    try:
        return scenario(parts, box)
    except Exception as failure:  # reported with the board's last screendump and serial log
        report = box[0].report() if box else ""
        return AssertionError(f"{type(failure).__name__}: {failure}{report}")
    finally:
        if box:
            box[0].stop()


def boots_at_once(parts, scenarios):
    """Each scenario's result (or failure), the boots run at once on these parts."""
    with concurrent.futures.ThreadPoolExecutor(len(scenarios)) as pool:
        return dict(zip(scenarios, pool.map(lambda scenario: run_guarded(scenario, parts),
                                            scenarios)))


class PortMasterParts:
    """The kernel, the virtual pad, PortMaster's runtime and the initramfs of the aarch64
    board, made once per run in the build folder."""

    def __init__(self):
        self.root = system_root()
        self.version = kernel_version(self.root)
        self.folder = BUILD / "aarch64-board"
        self.folder.mkdir(parents=True, exist_ok=True)
        self.kernel = self.root / "boot" / f"vmlinuz-{self.version}"
        self.pad = self.folder / "virtual-pad"
        cross_compile(HERE / "virtual-pad.c", self.pad)
        self.portmaster, self.runtime = portmaster_runtime()
        self.initramfs = self.folder / "initramfs.cpio.gz"
        make_initramfs(self.root, self.version, self.initramfs, MODULES,
                       HERE / "portmaster-init.sh", self.system_files())

    def system_files(self):
        """What the firmware itself provides beyond busybox: bash (PortMaster's files are
        bash), procps's pkill and pgrep, the pad and the commands the harness steers it with
        (shared with the firmware board), and the 64-bit C library with its loader, by whose
        presence PortMaster tells an aarch64 device and which PortMaster's own gptokeyb runs
        on, with the libraries that one needs (SDL 2 and the C++ library, as firmwares ship
        them); the stand-in is static."""
        files = [("bin/bash", 0o100755, (self.root / "bin" / "bash-static").read_bytes()),
                 ("etc/os-release", 0o100644, OS_RELEASE.encode()),
                 ("virtual-pad", 0o100755, self.pad.read_bytes()),
                 ("port-commands.sh", 0o100644, (HERE / "port-commands.sh").read_bytes())]
        # busybox has no pkill or pgrep, which gptokeyb's hotkey exit and PortMaster's
        # pm_finish use: a firmware has procps's.
        for tool in ("pkill", "pgrep"):
            files.append((f"usr/bin/{tool}", 0o100755,
                          (self.root / "usr" / "bin" / tool).read_bytes()))
        libraries = shared_libraries(self.root, ["ld-linux-aarch64.so.1", "libc.so.6",
                                                 self.root / "usr" / "bin" / "pgrep"])
        shared_libraries(self.root, [self.portmaster / "gptokeyb"], libraries)
        for soname, path in sorted(libraries.items()):
            files.append((f"lib/aarch64-linux-gnu/{soname}", 0o100755, path.read_bytes()))
        loader = libraries["ld-linux-aarch64.so.1"].read_bytes()
        files.append(("lib/ld-linux-aarch64.so.1", 0o100755, loader))
        return files


def make_port_card(port_zip, path, score_file=None):
    """The firmware's card: ports/ with PortMaster's folder (its own runtime or the
    stand-ins) and the port unpacked from its zip as PortMaster installs it, and the given
    score table in the port's folder."""
    with tempfile.TemporaryDirectory() as stage:
        ports = pathlib.Path(stage) / PORTS
        ports.mkdir()
        with zipfile.ZipFile(port_zip) as archive:
            archive.extractall(ports)
        shutil.copytree(portmaster_runtime()[0], ports / "PortMaster")
        if score_file is not None:
            (ports / PORT_FOLDER / "data.dat").write_text(score_file)
        make_vfat_card([ports], path, label="ROMS", kib=CARD_KIB)


class PortMasterBoard(Board):
    """One boot of the aarch64 handheld: the screen's size, what starts (the port's
    launcher, or one of its programs by hand), the commands to the guest."""

    def __init__(self, parts, name, screen, launch="port", score_file=None,
                 keys=PAD_BUTTON_FOR_KEY, after=None):
        self.make_folder(name)
        self.keys = keys
        make_port_card(DIST / PORT_ZIP_NAME, self.card, score_file)
        self.commands_path = self.folder / "commands.sock"
        command = self.qemu_command(parts, screen, 512, f"stepfall.launch={launch}"
                                    + (f" stepfall.after={after}" if after else ""))
        self.commands = None
        self.start(command)
        self.connect_commands()

    def qemu_command(self, parts, screen, memory_mb, settings, devices=()):
        """qemu's command for this boot of the aarch64 handheld: its kernel and initramfs,
        the card as its first disk, the virtio GPU at the screen's size, the console the
        harness steers it through, the serial line into a file, the monitor on a socket;
        the settings on the kernel's command line, and other devices."""
        width, height = screen
        return [
            "qemu-system-aarch64", "-M", "virt", "-cpu", "cortex-a53", "-m", str(memory_mb),
            "-display", "none", "-nic", "none",
            "-kernel", str(parts.kernel), "-initrd", str(parts.initramfs),
            "-append", f"console=ttyAMA0 {settings}",
            "-drive", f"if=virtio,format=raw,file={self.card}",
            *devices,
            "-device", f"virtio-gpu-pci,xres={width},yres={height}",
            "-device", "virtio-serial-pci",
            "-chardev", f"socket,id=commands,path={self.commands_path},server=on,wait=off",
            "-device", "virtconsole,chardev=commands",
            "-serial", f"file:{self.serial_path}",
            "-monitor", f"unix:{self.monitor_path},server=on,wait=off",
            "-no-reboot",
        ]

    def connect_commands(self):
        deadline = time.monotonic() + 30
        while True:
            try:
                self.commands = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.commands.connect(str(self.commands_path))
                return
            except OSError:
                self.commands.close()
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError(f"{self.name}: the board's console never answered")
                time.sleep(0.1)

    def tell(self, line):
        """One command to the guest's start-up script (portmaster-init.sh)."""
        self.check_lifetime()
        self.commands.sendall(line.encode() + b"\n")

    def press(self, button, hold_ms=100):
        """A press of the pad's button, as a thumb gives it."""
        self.tell(f"pad press {button} {hold_ms}")

    def tilt(self, direction, amount, hold_ms=300):
        """The left stick leant part of the way (of 32767) and let go."""
        self.tell(f"pad tilt {direction} {amount} {hold_ms}")

    def sendkey(self, key):
        """The player's key, given with the pad's button that stands for it (or its buttons,
        one after the other): by default the one that the port's gptokeyb file turns into
        that key."""
        buttons = self.keys[key]
        for button in (buttons,) if isinstance(buttons, str) else buttons:
            self.press(button)

    def stop(self):
        if self.commands is not None:
            self.commands.close()
        super().stop()
