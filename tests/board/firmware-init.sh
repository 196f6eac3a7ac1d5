#!/bin/busybox sh
# The emulated firmware's start after its initramfs, on its own root: Debian's arm64
# packages as a firmware that gives ports its own SDL 2 has them (SDL 2, Mesa's GL, sway,
# seatd, udev, ALSA; no sdl12-compat, the port brings it), with busybox for what the
# packages leave out; its root is read-only, as a firmware's system is. It mounts what a
# firmware mounts, starts udev for the input, display and sound devices, unmutes the sound
# card, mounts the card at /roms, creates the device's pad, and gives the display to ports
# as the kernel's command line says:
#   stepfall.display=sway     sway (as the player, uid 1000) on seatd's seat with no virtual
#                             terminal bound to it (SEATD_VTBOUND=0), as a firmware whose
#                             compositor keeps the display; ports get SDL_VIDEODRIVER=wayland
#   stepfall.display=kmsdrm   no compositor: ports take the display themselves (KMSDRM)
#   stepfall.gl=gles          no libGL.so.1, only GLES, as many firmwares have it (taken
#                             out by the initramfs, before the root is made read-only)
#
# Then the harness steers the board through the virtio console (/dev/hvc0), one command a
# line: those of port-commands.sh, and
#   launch port            the port's launcher Stepfall.sh, from /roms/ports on tty1, as the
#                          firmware's menu starts it; "board: launcher ended with status N"
#   launch program:NAME    one of the port's programs by hand from its folder, as from a
#                          shell; "board: program NAME ended with status N"
#   launch fbcon-program:NAME  the same with no video driver named to SDL, which a static
#                          program's SDL 1.2 then takes as its framebuffer's
#   game-display           whether the game runs, and which display devices it holds open
#   keep-framebuffer NAME  what /dev/fb0 holds, shown or not, copied to the card's NAME.raw
#   stop-game              ends the game as a shutdown does (SIGTERM)
#   power-off              the card unmounted, then the power
# What the harness checks comes back on the serial line, each line starting with "board:".
export PATH=/usr/sbin:/usr/bin:/sbin:/bin:/run/busybox
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t sysfs sysfs /sys
/bin/busybox mount -t tmpfs -o mode=755 tmpfs /run
/bin/busybox mkdir -p /run/busybox
/bin/busybox --install -s /run/busybox
mount -t tmpfs tmpfs /tmp
mkdir -p /dev/shm /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t devpts devpts /dev/pts
# What a firmware's device manager makes, and bash's process substitution (the launcher's
# log) needs.
ln -sf /proc/self/fd /dev/fd
ln -sf /proc/self/fd/0 /dev/stdin
ln -sf /proc/self/fd/1 /dev/stdout
ln -sf /proc/self/fd/2 /dev/stderr
export HOME=/root

setting() { sed -n "s/.*stepfall\.$1=\([a-z0-9:._-]*\).*/\1/p" /proc/cmdline; }

# udev names the input, display and sound devices for libinput, wlroots and SDL 2; only
# those are announced (all of them would take most of a minute under emulation).
/lib/systemd/systemd-udevd --daemon
udevadm trigger --action=add --subsystem-match=input --subsystem-match=drm \
  --subsystem-match=sound --subsystem-match=graphics
udevadm settle --timeout=30
# A handheld has no mouse: the kernel's always-present mouse device goes.
rm -f /dev/input/mice /dev/input/mouse* /dev/psaux

mkdir -p /roms
mount -t vfat /dev/vda /roms || echo "board: the card did not mount"
echo "board: screen $(cat /sys/class/graphics/fb0/virtual_size),$(cat /sys/class/graphics/fb0/bits_per_pixel)"

# ALSA's controls start muted.
cards=$(grep -c '^ *[0-9]' /proc/asound/cards 2>/dev/null)
echo "board: sound devices: ${cards:-0}"
if [ "${cards:-0}" -gt 0 ]; then
  amixer -q sset Master 100% unmute
  amixer -q sset PCM 100% unmute
fi

case "$(setting display)" in
  sway)
    SEATD_VTBOUND=0 seatd -g video >/run/seatd.log 2>&1 &
    while [ ! -S /run/seatd.sock ]; do sleep 0.1; done
    mkdir -p /run/user/1000
    chown player:player /run/user/1000
    chmod 700 /run/user/1000
    # sway draws its cursor wherever a game's surface does not cover the screen (around
    # a picture that keeps its shape) once gptokeyb's device, a mouse too, is there; as a
    # handheld firmware's sway does, it hides a cursor left still for a second.
    cat >/run/sway.config <<'EOF'
output * bg #1d3557 solid_color
default_border none
default_floating_border none
xwayland disable
for_window [title=".*"] fullscreen enable
seat * hide_cursor 1000
EOF
    su player -s /bin/sh -c 'XDG_RUNTIME_DIR=/run/user/1000 WLR_RENDERER=pixman \
      WLR_NO_HARDWARE_CURSORS=1 LIBSEAT_BACKEND=seatd exec sway -c /run/sway.config' \
      >/run/sway.log 2>&1 &
    waited=0
    while [ ! -S /run/user/1000/wayland-1 ] && [ "$waited" -lt 600 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    echo "board: sway $([ -S /run/user/1000/wayland-1 ] && echo answers || echo "never answered: $(tail -n 5 /run/sway.log)")"
    export XDG_RUNTIME_DIR=/run/user/1000 WAYLAND_DISPLAY=wayland-1 SDL_VIDEODRIVER=wayland
    ;;
esac

. /board/port-commands.sh

launch() {
  cd /roms/ports || return
  case "$1" in
    port)
      setsid -c bash -c './Stepfall.sh; echo "board: launcher ended with status $?"' </dev/tty1 & ;;
    program:* | fbcon-program:*)
      program=${1#*program:}
      video=
      [ "${1%%:*}" = fbcon-program ] && video="-u SDL_VIDEODRIVER"
      # shellcheck disable=SC2086 # video is empty or two words
      setsid -c env $video bash -c "cd stepfall && ./$program; echo \"board: program $program ended with status \$?\"" \
        </dev/tty1 & ;;
    *) echo "board: nothing to launch as $1" ;;
  esac
  cd /
}

power_off() {
  echo "board: card holds: $(ls /roms/ports/stepfall | tr '\n' ' ')"
  kill "$pad"
  umount /roms && echo "board: card unmounted"
  poweroff -f
}

firmware_command() {
  case "$1" in
    launch) launch "$2" ;;
    game-display)
      game=$(game_pid)
      echo "board: game ${game:-none} holds display: $(devices_held "$game" '/dev/(fb|dri/)')" ;;
    keep-framebuffer) cat /dev/fb0 >"/roms/$2.raw" && sync && echo "board: framebuffer kept as $2" ;;
    stop-game)
      game=$(game_pid)
      [ -n "$game" ] && kill "$game"
      echo "board: game ${game:-none} told to stop" ;;
    power-off) power_off ;;
    *) board_command "$@" ;;
  esac
}

start_pad /board/virtual-pad
# The console held open from before the harness is told to send: what comes while no one
# has it open is lost.
exec 3</dev/hvc0
stty -F /dev/hvc0 -echo raw 2>/dev/null
echo "board: ready"
# The console's input ends whenever the harness lets go of it; the board waits for more.
while :; do
  read_commands firmware_command
  sleep 0.1
done
