#!/bin/busybox sh
# /init of the board VM's initramfs (make_initramfs.py packs it; vm.py boots it).
#
# The root is this host's own / over 9p, read-only, under a tmpfs overlay: the guest may write
# anywhere and nothing reaches the host. The one way out is the second 9p share, mounted
# read-write at /mnt/results. Kernel command line:
#   bw.run=PATH       (default) run PATH with /bin/sh in the new root, write its exit status
#                     to /mnt/results/exit-status, power off
#   bw.init=systemd   copy /mnt/results/overlay/ over the new root, then hand over to systemd
# Any failure here powers the machine off too (panic=1 and QEMU's -no-reboot end QEMU when
# PID 1 dies), so a broken boot ends the test instead of hanging it.

export PATH=/bin
busybox mount -t proc proc /proc
busybox mount -t sysfs sysfs /sys
busybox mount -t devtmpfs devtmpfs /dev

say() { echo "bw-init: $*" > /dev/console; }
die() { say "$*"; echo o > /proc/sysrq-trigger; sleep 5; exit 1; }

# The order matters: each needs the ones before it (insmod does not follow dependencies).
for m in virtio_ring virtio virtio_pci_modern_dev virtio_pci_legacy_dev virtio_pci \
         netfs fscache 9pnet 9pnet_virtio 9p overlay; do
    if [ -f /modules/$m.ko ]; then
        insmod /modules/$m.ko || die "insmod $m failed"
    fi
done

run= ; mode=run ; rootcache=loose
for w in $(cat /proc/cmdline); do
    case "$w" in
        bw.run=*) run="${w#bw.run=}" ;;
        bw.init=*) mode="${w#bw.init=}" ;;
        bw.rootcache=*) rootcache="${w#bw.rootcache=}" ;;
    esac
done

# The host's files do not change under a test, so the root may be cached in the guest (much
# faster under emulation than asking the host for every read). The results share is never
# cached: the host answers by writing files there, and the guest must see them at once.
mkdir -p /lower /rw /newroot
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=512000,cache=$rootcache rootfs /lower \
    || die "cannot mount the host's root (9p tag rootfs)"
mount -t tmpfs -o mode=0755 tmpfs /rw
mkdir -p /rw/upper /rw/work
# 9p has no file handles and no xattrs overlayfs could trust: keep its extras off.
mount -t overlay overlay \
    -o lowerdir=/lower,upperdir=/rw/upper,workdir=/rw/work,index=off,xino=off,metacopy=off,redirect_dir=off \
    /newroot || die "cannot mount the overlay"

mkdir -p /newroot/mnt/results
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=none results /newroot/mnt/results \
    || die "cannot mount the results share (9p tag results)"

# The host's own /proc, /sys, /dev, /tmp and /run show through the lower layer: cover them.
mount --move /proc /newroot/proc
mount --move /sys /newroot/sys
mount --move /dev /newroot/dev
mkdir -p /newroot/dev/pts /newroot/dev/shm
mount -t devpts -o gid=5,mode=0620,ptmxmode=0666 devpts /newroot/dev/pts
mount -t tmpfs -o mode=1777 tmpfs /newroot/dev/shm
mount -t tmpfs -o mode=1777 tmpfs /newroot/tmp
mount -t tmpfs -o mode=0755 tmpfs /newroot/run
# The host's fstab and hostname are not the guest's. The host may be a container: its
# /.dockerenv would make systemd believe it runs in one too (it then ignores the kernel's
# command line, systemd.unit= included).
echo board > /newroot/etc/hostname
: > /newroot/etc/fstab
rm -f /newroot/.dockerenv

if [ "$mode" = systemd ]; then
    if [ -d /newroot/mnt/results/overlay ]; then
        cp -a /newroot/mnt/results/overlay/. /newroot/ || die "cannot copy the overlay folder"
    fi
    say "switching to systemd"
    exec switch_root /newroot /lib/systemd/systemd
fi

[ -n "$run" ] || die "no bw.run= on the kernel command line"
# The second stage runs in the new root with the host's own shell; the guest script's exit
# status goes to the results share before the machine powers off.
cat > /newroot/run/bw-stage2 <<EOF
#!/bin/sh
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=linux
cd /
/bin/sh '$run'
echo \$? > /mnt/results/exit-status
sync
# Powers off now (the sysrq way would let this shell exit first, and PID 1's end panics).
/bin/busybox poweroff -f
EOF
chmod 755 /newroot/run/bw-stage2
say "running $run"
exec switch_root /newroot /run/bw-stage2
