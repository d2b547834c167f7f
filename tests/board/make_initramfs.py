#!/usr/bin/python3
"""Packs the board VM's initramfs: busybox-static, a few kernel modules and init.sh as /init.

    make_initramfs.py OUT.cpio.gz [KERNEL_VERSION]

The kernel version defaults to the newest /boot/vmlinuz-* whose modules are installed. The
modules are the ones /init needs to reach the host's root over 9p and lay an overlay on it;
everything else (bochs, uinput, evdev, ...) the guest loads with modprobe from the host's own
/lib/modules. Modules shipped compressed (.ko.xz) are stored decompressed, since busybox's
insmod may not read xz. Written in Python's standard library alone: no cpio or xz tool needed.
"""

import gzip
import lzma
import os
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
# In the order /init loads them: each needs the ones before it.
MODULES = ["virtio_ring", "virtio", "virtio_pci_modern_dev", "virtio_pci_legacy_dev",
           "virtio_pci", "netfs", "fscache", "9pnet", "9pnet_virtio", "9p", "overlay"]
BUSYBOX = "/bin/busybox"


def kernel_versions():
    """Installed kernels with their modules, oldest first."""
    found = []
    for image in pathlib.Path("/boot").glob("vmlinuz-*"):
        version = image.name[len("vmlinuz-"):]
        if pathlib.Path("/lib/modules", version).is_dir():
            found.append(version)
    key = lambda v: [int(x) if x.isdigit() else x for x in re.split(r"(\d+)", v)]
    return sorted(found, key=key)


def default_kernel_version():
    versions = kernel_versions()
    if not versions:
        sys.exit("make_initramfs: no /boot/vmlinuz-* with /lib/modules (apt-get install linux-image-amd64)")
    return versions[-1]


def find_module(version, name):
    """The module's file, or None when it is built into the kernel (nothing to load)."""
    root = pathlib.Path("/lib/modules", version)
    builtin = (root / "modules.builtin").read_text() if (root / "modules.builtin").exists() else ""
    for path in root.rglob(name + ".ko*"):
        if path.name in (name + ".ko", name + ".ko.xz"):
            return path
    if re.search(r"/" + re.escape(name) + r"\.ko$", builtin, re.M):
        return None
    sys.exit(f"make_initramfs: module {name} not found for kernel {version}")


class Cpio:
    """A newc archive, as the kernel unpacks an initramfs."""

    def __init__(self):
        self.data = bytearray()
        self.ino = 1

    def _entry(self, name, mode, body=b""):
        fields = [self.ino, mode, 0, 0, 1, 0, len(body), 0, 0, 0, 0, len(name) + 1, 0]
        self.ino += 1
        header = b"070701" + b"".join(b"%08x" % f for f in fields)
        self.data += header + name.encode() + b"\0"
        self.data += b"\0" * (-len(self.data) % 4)
        self.data += body
        self.data += b"\0" * (-len(self.data) % 4)

    def dir(self, name):
        self._entry(name, 0o040755)

    def file(self, name, body, mode=0o644):
        self._entry(name, 0o100000 | mode, body)

    def symlink(self, name, target):
        self._entry(name, 0o120777, target.encode())

    def finish(self):
        self._entry("TRAILER!!!", 0)
        return bytes(self.data)


def build(out, version):
    archive = Cpio()
    for d in ["bin", "dev", "proc", "sys", "modules"]:
        archive.dir(d)
    archive.file("bin/busybox", pathlib.Path(BUSYBOX).read_bytes(), 0o755)
    # A link for every applet this busybox has.
    listing = os.popen(f"{BUSYBOX} --list").read().split()
    for applet in listing:
        if applet != "busybox":
            archive.symlink("bin/" + applet, "busybox")
    for name in MODULES:
        path = find_module(version, name)
        if path is None:
            continue
        body = path.read_bytes()
        if path.name.endswith(".xz"):
            body = lzma.decompress(body)
        archive.file(f"modules/{name}.ko", body)
    archive.file("init", (HERE / "init.sh").read_bytes(), 0o755)
    out = pathlib.Path(out)
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp = out.with_name(out.name + ".tmp")
    # mtime=0: the same inputs give the same bytes.
    with open(tmp, "wb") as f, gzip.GzipFile(fileobj=f, mode="wb", mtime=0) as gz:
        gz.write(archive.finish())
    tmp.replace(out)  # another test may be reading the cached file: never show it half written


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    version = sys.argv[2] if len(sys.argv) == 3 else default_kernel_version()
    build(sys.argv[1], version)
    print(f"{sys.argv[1]}: initramfs for kernel {version}")


if __name__ == "__main__":
    main()
