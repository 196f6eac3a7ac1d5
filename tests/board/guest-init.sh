#!/bin/busybox sh
# The emulated handheld's whole system after the kernel: busybox sets up what a console's
# own start-up would (the card, the keyboard's and the card's drivers, the sound's when
# the board has it), starts the game from its folder on the card as a console's menu
# would, and reports on the serial line what the harness checks: the screen's mode before
# and after, the sound device, the game's exit status, and that the card is unmounted
# before the power goes. The game's seed, STEPFALL_SEED, comes from the kernel's command
# line in this script's environment and goes on with it to the launcher and the game.
/bin/busybox mkdir -p /proc /sys /dev /card /usr/bin /usr/sbin /sbin
/bin/busybox --install -s
export PATH=/bin:/sbin:/usr/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for module in $(cat /modules/order); do
  insmod "/modules/$module"
done
# A board with sound: the sound chip's driver, and OSS's /dev/dsp over it, which is what
# the game plays through. Without them the board has no sound device at all.
if grep -q 'stepfall.sound=on' /proc/cmdline; then
  for module in $(cat /modules/sound-order); do
    insmod "/modules/$module"
  done
  # The OSS emulation gives the game eight fragments of 2 kB rather than the two small
  # ones (one mixing buffer each) it asks for. With two, a moment in which the emulated
  # processor is starved (two boards on a busy machine) empties the buffer, and after
  # that underrun the emulated PL041 raises no more interrupts: the game's next write
  # fails after 10 s and SDL falls silent.
  echo "stepfall 8 2048" >/proc/asound/card0/pcm0p/oss
fi
echo "board: sound devices: $(ls /dev/dsp 2>/dev/null | wc -l)"
# A handheld has no mouse: the kernel's always-present mouse device goes.
rm -f /dev/input/mice /dev/input/mouse* /dev/psaux
echo "board: mouse devices: $(ls /dev/input/mice /dev/input/mouse* /dev/psaux 2>/dev/null | wc -l)"

waited=0
while [ ! -b /dev/mmcblk0 ] || [ ! -e /dev/fb0 ]; do
  [ "$waited" -ge 100 ] && break
  sleep 0.1
  waited=$((waited + 1))
done
mount -t vfat /dev/mmcblk0 /card || echo "board: the card did not mount"

screen_mode() {
  echo "$(cat /sys/class/graphics/fb0/virtual_size),$(cat /sys/class/graphics/fb0/bits_per_pixel)"
}
launch=$(sed -n 's/.*stepfall\.launch=\([a-z]*\).*/\1/p' /proc/cmdline)
echo "board: screen before $(screen_mode)"
cd /card/stepfall || poweroff -f
echo "board: game starts ($launch), seed ${STEPFALL_SEED:-none}"
if [ "$launch" = leader ]; then
  # As a menu that starts the launcher in a session of its own: the launcher's exec makes
  # the game the session's leader.
  setsid -c ./stepfall.sh </dev/tty1 &
else
  # As a console's shell: the game is the child of the session's leader.
  setsid -c sh -c './stepfall.sh; exit $?' </dev/tty1 &
fi
game=$!
sleep 1
program=$(pidof stepfall)
if [ -n "$program" ]; then
  echo "board: game leads its session: $(awk '{ print ($6 == $1) ? "yes" : "no" }' "/proc/$program/stat")"
fi
wait "$game"
status=$?
echo "board: game ended with status $status"
echo "board: screen after $(screen_mode)"
cd /
umount /card && echo "board: card unmounted"
poweroff -f
