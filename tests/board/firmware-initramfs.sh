#!/bin/busybox sh
# The first stage of the emulated firmware's start, in its initramfs: the kernel's drivers
# that the firmware's own kernel would have built in or loaded (the virtio disks, GPU,
# console and input, the card's file system, the root's ext4, the sound card's HDA driver,
# uinput for the pad and gptokeyb), then the firmware's root on the second disk, with the
# board's own start-up copied in, and over to it.
/bin/busybox mkdir -p /proc /sys /dev /newroot /sbin /usr/bin /usr/sbin
/bin/busybox --install -s
export PATH=/bin:/sbin:/usr/bin:/usr/sbin
mount -t proc proc /proc
mount -t devtmpfs devtmpfs /dev
for module in $(cat /modules/order); do
  insmod "/modules/$module"
done
waited=0
while [ ! -b /dev/vdb ] && [ "$waited" -lt 100 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
mount -t ext4 /dev/vdb /newroot || echo "board: the firmware's root did not mount"
# The board's start-up and its helpers, beside the firmware's own files (the disk keeps no
# writes past the boot).
mkdir -p /newroot/board
cp /board/* /newroot/board/
# stepfall.gl=gles: a firmware with GLES but no libGL.so.1, as many have.
if grep -q 'stepfall\.gl=gles' /proc/cmdline; then
  rm -f /newroot/usr/lib/aarch64-linux-gnu/libGL.so.1* /newroot/usr/lib/aarch64-linux-gnu/libGLX*
fi
# As a firmware's system, the root is read-only from here on: what programs write goes to
# /run, /tmp and the card.
mount -o remount,ro /newroot
umount /proc
mount --move /dev /newroot/dev
exec switch_root /newroot /bin/busybox sh /board/firmware-init.sh
