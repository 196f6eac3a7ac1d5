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
# and "hotkey-exit" presses Select + Start and times the game's end. With
# stepfall.after=stubborn-hotkey-exit on the kernel's command line, once the launcher or
# program has ended, gptokeyb is started as a launcher starts it for a program that ignores
# SIGTERM, and its hotkey exit is timed: gptokeyb must kill it three seconds later. What
# the harness checks comes back on the serial line, each line starting with "board:".
# The game's seed, STEPFALL_SEED, comes from the kernel's command line in this script's
# environment and goes on with it to the launcher and the game.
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

. /port-commands.sh

waited=0
while [ ! -b /dev/vda ] || [ ! -e /dev/fb0 ] || [ ! -e /dev/hvc0 ]; do
  [ "$waited" -ge 100 ] && break
  sleep 0.1
  waited=$((waited + 1))
done
mount -t vfat /dev/vda /roms || echo "board: the card did not mount"
echo "board: screen $(cat /sys/class/graphics/fb0/virtual_size),$(cat /sys/class/graphics/fb0/bits_per_pixel)"

start_pad /virtual-pad

# gptokeyb started for a program that ignores SIGTERM, then its hotkey exit. From / so that
# nothing they leave keeps the card from being unmounted.
stubborn_hotkey_exit() {
  cd / || return
  bash -c 'trap "" TERM; exec -a stubborn-program bash -c "while :; do sleep 1; done"' &
  stubborn=$!
  start_gptokeyb stubborn-program || return
  hotkey_exit "$stubborn" "stubborn program"
  kill -9 "$stubborn" 2>/dev/null
  pkill -9 -f gptokeyb
}

read_commands board_command &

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
grep -q 'stepfall\.after=stubborn-hotkey-exit' /proc/cmdline && stubborn_hotkey_exit
echo "board: card holds: $(ls /roms/ports/stepfall | tr '\n' ' ')"
kill "$pad"
cd /
umount /roms && echo "board: card unmounted"
poweroff -f
