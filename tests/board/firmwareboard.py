"""The emulated aarch64 handheld with a firmware that gives ports its own SDL 2, for make
test-handheld-system: qemu-system-aarch64's virt board with a Cortex-A53 running Debian's
arm64 kernel, a virtio GPU as its screen, and as its root a firmware made of Debian's arm64
packages (scripts/make-firmware-root: SDL 2, Mesa's software GL, sway, seatd, udev, ALSA;
no sdl12-compat, which the port carries), an ext4 image that every boot opens with its
writes kept apart. The card is laid out as a PortMaster firmware's, as on the aarch64
board of portmasterboard.py, whose pad, PortMaster runtime, console and screendumps this
board shares; the display goes to ports under sway or on KMSDRM, and the sound, when the
board has it, through an Intel HDA card into a WAV file. A keyboard device stands for the
handheld's own power and volume keys, which its kernel gives as one: the harness never
presses them, but sway, like a firmware's compositor, starts with an input device (started
with none, it notices gptokeyb's keyboard only at its first key, which is lost)."""
from emulatedboard import (BOARD_SEED, BUILD, DIST, kernel_version, make_initramfs,
                           named_path)
from portmasterboard import (HERE, PAD_BUTTON_FOR_KEY, PORT_ZIP_NAME, PortMasterBoard,
                             cross_compile, make_port_card, portmaster_runtime)

# The drivers the firmware's kernel has beyond Debian's built-in ones: the virtio disks
# (the card and the root), console, GPU, keys and PCI; the root's ext4 and the checksum it asks
# for by name; uinput for the pad and gptokeyb, evdev and joydev for their readers; the
# card's file system and its names' character sets; the HDA sound card and its codec. The
# codec's driver goes in first: the card looks for it as soon as it is probed, in the
# background, and a card that finds no driver for its codec gives up ("Cannot probe
# codecs") and leaves the board without sound.
MODULES = ["virtio_pci", "virtio_blk", "virtio_gpu", "virtio_console", "virtio_input", "ext4",
           "crc32c_generic",
           "uinput", "evdev", "joydev", "vfat", "nls_cp437", "nls_ascii",
           "snd_hda_codec_generic", "snd_hda_intel"]
# The board's own start-up and the commands it shares with the aarch64 board, copied into
# the firmware's root by its initramfs.
BOARD_FILES = ["firmware-init.sh", "port-commands.sh"]


def firmware_image():
    return named_path("STEPFALL_FIRMWARE_IMAGE")


class FirmwareParts:
    """The kernel, the virtual pad, PortMaster's runtime and the initramfs of the firmware
    board, made once per run in the build folder; the kernel and busybox are those of the
    aarch64 board, and so is PortMaster's runtime (its own, or the stand-ins)."""

    def __init__(self):
        self.root = named_path("STEPFALL_ARM64_SYSTEM_ROOT")
        self.version = kernel_version(self.root)
        self.image = firmware_image()
        self.folder = BUILD / "firmware-board"
        self.folder.mkdir(parents=True, exist_ok=True)
        self.kernel = self.root / "boot" / f"vmlinuz-{self.version}"
        pad = self.folder / "virtual-pad"
        cross_compile(HERE / "virtual-pad.c", pad)
        self.portmaster, self.runtime = portmaster_runtime()
        files = [(f"board/{name}", 0o100755, (HERE / name).read_bytes()) for name in BOARD_FILES]
        files.append(("board/virtual-pad", 0o100755, pad.read_bytes()))
        self.initramfs = self.folder / "initramfs.cpio.gz"
        make_initramfs(self.root, self.version, self.initramfs, MODULES,
                       HERE / "firmware-initramfs.sh", files)


class FirmwareBoard(PortMasterBoard):
    """One boot of the firmware board: the screen's size, how the display goes to ports
    (under sway or on KMSDRM), whether the firmware has libGL.so.1 or only GLES, whether the
    board has a sound card (then qemu writes what it plays to sound.wav)."""

    # The SDL 2 program draws through Mesa's software GL under emulation: its title menu
    # takes 30 to 50 s, a pass a sixth to two thirds of a second.
    LIFETIME_S = 900

    def __init__(self, parts, name, screen, display="sway", gl="full", sound=False,
                 score_file=None, seed=BOARD_SEED):
        self.make_folder(name)
        # The player's keys come through gptokeyb, as the port's launcher starts it.
        self.keys = PAD_BUTTON_FOR_KEY
        make_port_card(DIST / PORT_ZIP_NAME, self.card, score_file)
        self.commands_path = self.folder / "commands.sock"
        self.sound_path = self.folder / "sound.wav" if sound else None
        # The firmware's root is the second disk; a keyboard stands for the device's keys.
        command = self.qemu_command(
            parts, screen, 1024, f"stepfall.display={display} stepfall.gl={gl}",
            ["-drive", f"if=virtio,format=raw,file={parts.image},snapshot=on",
             "-device", "virtio-keyboard-pci"])
        if sound:
            command += ["-audiodev", f"wav,id=board-sound,path={self.sound_path}",
                        "-device", "intel-hda", "-device", "hda-duplex,audiodev=board-sound"]
        self.commands = None
        self.start(command, seed)
        self.connect_commands()
