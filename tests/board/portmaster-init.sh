#!/bin/busybox sh
# The emulated aarch64 handheld's whole system after the kernel, as a PortMaster firmware
# leaves it once its menu has closed: busybox and bash, the C library's loader (by which
# PortMaster tells a 64-bit device), the card mounted at /roms with PortMaster beside the
# ports, and the device's pad (virtual-pad, on uinput). The launcher chosen on the
# kernel's command line is started from /roms/ports on tty1, as the firmware's menu starts
# a port.
#
# The harness steers the board through the virtio console (/dev/hvc0), one command a
# line: "pad ..." goes to the pad, "stop-gptokeyb" stops gptokeyb as PortMaster's own
# pm_gptokeyb_finish does, "program-inputs" says which input devices the game holds open,
# and "hotkey-exit" presses Select + Start and times the game's end. What the harness
# checks comes back on the serial line, each line starting with "board:". The game's seed,
# STEPFALL_SEED, comes from the kernel's command line in this script's environment and goes
# on with it to the launcher and the game.
/bin/busybox mkdir -p /proc /sys /dev /roms /tmp /usr/bin /usr/sbin /sbin /dev/shm /root
/bin/busybox --install -s
export PATH=/bin:/sbin:/usr/bin:/usr/sbin HOME=/root
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/shm
mount -t tmpfs tmpfs /dev/shm
# What a firmware's device manager makes, and bash's process substitution (the launcher's
# log) needs.
ln -s /proc/self/fd /dev/fd
ln -s /proc/self/fd/0 /dev/stdin
ln -s /proc/self/fd/1 /dev/stdout
ln -s /proc/self/fd/2 /dev/stderr
mount -t tmpfs tmpfs /tmp
for module in $(cat /modules/order); do
  insmod "/modules/$module"
done
# A handheld has no mouse: the kernel's always-present mouse device goes.
rm -f /dev/input/mice /dev/input/mouse* /dev/psaux

uptime_s() { cut -d' ' -f1 /proc/uptime; }

waited=0
while [ ! -b /dev/vda ] || [ ! -e /dev/fb0 ] || [ ! -e /dev/hvc0 ]; do
  [ "$waited" -ge 100 ] && break
  sleep 0.1
  waited=$((waited + 1))
done
mount -t vfat /dev/vda /roms || echo "board: the card did not mount"
echo "board: screen $(cat /sys/class/graphics/fb0/virtual_size),$(cat /sys/class/graphics/fb0/bits_per_pixel)"

mkfifo /tmp/pad
/virtual-pad /tmp/pad &
pad=$!

# The processes whose program is a file matching this pattern.
running_from() {
  for exe in /proc/[0-9]*/exe; do
    case "$(readlink "$exe" 2>/dev/null)" in
      $1) pid=${exe#/proc/}; echo "${pid%/exe}" ;;
    esac
  done
}

# The game: the process whose program is a file of the port's folder on the card.
game_pid() { running_from '/roms/ports/stepfall/*' | head -n 1; }

since() { awk -v a="$(uptime_s)" -v b="$1" 'BEGIN { printf "%.2f", a - b }'; }

# Select + Start, gptokeyb's hotkey exit; then how long after the press gptokeyb's pkill
# (which sends the stop signal) was first seen running, and the game took to end, in
# hundredths of a second by the kernel's clock.
hotkey_exit() {
  before=$(game_pid)
  echo "hold select" >/tmp/pad
  sleep 0.2
  echo "press start 200" >/tmp/pad
  pressed=$(uptime_s)
  (sleep 0.4; echo "release select" >/tmp/pad) &
  signalled=
  while [ -n "$before" ] && [ -d "/proc/$before" ] && [ "$(cut -d' ' -f3 "/proc/$before/stat")" != Z ]; do
    if [ -z "$signalled" ] && pidof pkill >/dev/null; then
      signalled=$(since "$pressed")
      echo "board: pkill seen $signalled s after the hotkey"
    fi
    if [ "$(since "$pressed" | cut -d. -f1)" -ge 10 ]; then
      echo "board: game still running 10 s after the hotkey"
      return
    fi
    sleep 0.05
  done
  echo "board: game gone $(since "$pressed") s after the hotkey"
}

commands() {
  stty -F /dev/hvc0 -echo raw 2>/dev/null
  while read -r command argument; do
    case "$command" in
      pad) echo "$argument" >/tmp/pad ;;
      stop-gptokeyb)
        pkill -9 -f gptokeyb
        sleep 0.3
        echo "board: gptokeyb processes left: $(running_from /roms/ports/PortMaster/gptokeyb | wc -w)" ;;
      program-inputs)
        game=$(game_pid)
        echo "board: game $game holds: $(ls -l "/proc/$game/fd" 2>/dev/null | awk '/\/dev\/input\// { print $NF }' | sort | tr '\n' ' ')" ;;
      hotkey-exit) hotkey_exit ;;
      *) echo "board: unknown command $command" ;;
    esac
  done </dev/hvc0
}
commands &

# "port": the port's launcher, as the firmware's menu starts it. "program:NAME": one of
# the port's programs started by hand from its folder, as from a shell on the device.
launch=$(sed -n 's/.*stepfall\.launch=\([a-z0-9:._]*\).*/\1/p' /proc/cmdline)
echo "board: launcher starts ($launch), seed ${STEPFALL_SEED:-none}"
cd /roms/ports || poweroff -f
case "$launch" in
  port) setsid -c bash -c './Stepfall.sh; echo "board: launcher ended with status $?"' </dev/tty1 & ;;
  program:*)
    program=${launch#program:}
    setsid -c bash -c "cd stepfall && ./$program; echo \"board: program ended with status \$?\"" </dev/tty1 & ;;
esac
wait $!
echo "board: card holds: $(ls /roms/ports/stepfall | tr '\n' ' ')"
kill "$pad"
cd /
umount /roms && echo "board: card unmounted"
poweroff -f
