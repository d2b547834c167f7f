"""A board-like Linux for tests: Debian's own kernel under QEMU (TCG), on this machine's files.

The guest's root is the host's / over 9p, read-only, under a tmpfs overlay (see init.sh), so the
game, its data and every tool are the host's own. Inside there is what a board without a
desktop has and this machine lacks: kernel modesetting (bochs-drm, /dev/dri/card0), uinput and
evdev (/dev/input/eventN). One folder is shared read-write, the results folder, mounted at
/mnt/results in the guest: the guest signals by writing files there, the host answers the same
way (the share is uncached in the guest, so host writes show at once).

    with BoardVM() as vm:
        vm.start("tests/board/smoke_guest.sh", ["arg"], size=(640, 480))
        vm.wait_for_file("ready", timeout=120)
        vm.screendump("shot.png")
        vm.write_file("go", "")
        status = vm.wait(timeout=120)      # the guest script's exit status

A guest script runs under /bin/sh as root, with PATH set, BW_RESULTS=/mnt/results and
BW_LIB naming guest_lib.sh (". "$BW_LIB"" gives it bw_signal / bw_wait_file). When it ends the
machine powers off. The serial console (kernel messages, the script's output) is kept in
console.log in the run's folder, for whoever reads a failing test.

Python's standard library only; screendump() uses PIL when QEMU cannot write PNG itself.
"""

import glob
import re
import os
import pathlib
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parent.parent
GUEST_RESULTS = "/mnt/results"
QEMU = "qemu-system-x86_64"
# QEMU's default CPU (qemu64) has no SSE4.1, and llvmpipe then takes its slowest paths: with
# "max" (every instruction TCG emulates, AVX2 too) the game was ready in 7-8 s instead of 15-17
# and drew as fast or faster (3-4 frames a second at 640 x 480 on 2 virtual CPUs, 1-1.5 on 1).
# Without AVX2: QEMU 7.2 emulates its gathers wrongly, and llvmpipe's code crashed on a
# vpgatherdd (SIGSEGV, seen under X in the machine, three runs of three).
DEFAULT_CPU_MODEL = "max,avx2=off"

sys.path.insert(0, str(HERE))
import make_initramfs  # noqa: E402


class BoardError(RuntimeError):
    pass


def cached_initramfs(cache_dir, version):
    """The initramfs for this kernel, built once: its name carries the kernel version and a
    digest of what goes into it, so an edited init.sh gets a new one."""
    import hashlib
    digest = hashlib.sha256()
    for f in ("init.sh", "make_initramfs.py"):
        digest.update((HERE / f).read_bytes())
    digest.update(pathlib.Path(make_initramfs.BUSYBOX).read_bytes())
    path = pathlib.Path(cache_dir) / f"initramfs-{version}-{digest.hexdigest()[:12]}.cpio.gz"
    if not path.exists():
        make_initramfs.build(path, version)
    return path


def cached_kernel(cache_dir, version):
    """The kernel as an uncompressed ELF file, taken once out of /boot/vmlinuz-VERSION.

    QEMU boots such a file directly (the PVH entry, CONFIG_PVH=y in Debian's kernel), which
    skips the kernel's own xz decompression: about 10 of a 20-second boot under emulation."""
    path = pathlib.Path(cache_dir) / f"vmlinux-{version}"
    if not path.exists():
        import lzma
        image = pathlib.Path(f"/boot/vmlinuz-{version}").read_bytes()
        start = image.find(b"\xfd7zXZ\x00")
        if start < 0:
            return pathlib.Path(f"/boot/vmlinuz-{version}")  # not xz: let QEMU load it as is
        elf = lzma.LZMADecompressor(format=lzma.FORMAT_XZ).decompress(image[start:])
        tmp = path.with_name(path.name + f".{os.getpid()}.tmp")
        tmp.write_bytes(elf)
        tmp.replace(path)
    return path


class BoardVM:
    """One virtual machine. The run's folder (run_dir, kept afterwards) holds console.log,
    the monitor's socket and results/, the folder shared with the guest."""

    def __init__(self, run_dir=None, memory_mb=2048, cpus=2, cache_dir=None,
                 kernel_version=None, cpu_model=DEFAULT_CPU_MODEL):
        self.cache_dir = pathlib.Path(cache_dir or os.environ.get("BW_BOARD_CACHE")
                                      or REPO / "build" / "board")
        self.cache_dir.mkdir(parents=True, exist_ok=True)
        if run_dir is None:
            run_dir = tempfile.mkdtemp(prefix="run-", dir=self.cache_dir)
        self.run_dir = pathlib.Path(run_dir)
        self.run_dir.mkdir(parents=True, exist_ok=True)
        self.results = self.run_dir / "results"
        self.console_log = self.run_dir / "console.log"
        # A unix socket's path must stay under 108 bytes: the monitor's lives in /tmp.
        self._sock_dir = tempfile.mkdtemp(prefix="bw-mon-")
        self.monitor_path = pathlib.Path(self._sock_dir) / "monitor.sock"
        self.memory_mb = memory_mb
        self.cpus = cpus
        self.cpu_model = cpu_model
        self.kernel_version = kernel_version or make_initramfs.default_kernel_version()
        self.process = None
        self.started_at = None

    # --- starting and stopping -------------------------------------------------------------

    def start(self, guest_script, args=(), size=(640, 480), env=None, systemd=False,
              user=None, overlay=None, kernel_args=(), files=None):
        """Boots the machine and runs guest_script (a host path; it is copied into the results
        folder, since the guest's /tmp is its own) with args. size sets the display's mode.
        files ({name: host file or folder}) are copied into the results folder first, for the
        guest to find at /mnt/results/name: the way in for anything under a path the guest
        covers with its own (visible_in_guest()).

        systemd=True boots systemd, which runs the script as root in a service (bw-run.service,
        after udev and the rest of sysinit). user names an account made for the run, in the
        groups input, video, render and audio as a cabinet's player account is; the script
        finds its name in $BW_PLAYER and starts programs as it with bw_as_player (guest_lib.sh)
        while it keeps root for uinput itself. overlay is a host folder copied over the guest's
        root before systemd starts (more units, configuration)."""
        if self.process:
            raise BoardError("already started")
        if self.results.exists():
            shutil.rmtree(self.results)
        self.results.mkdir(parents=True)
        # Writable for the guest's users too, not only its root.
        self.results.chmod(0o777)
        shutil.copy(HERE / "guest_lib.sh", self.results / "board-lib.sh")
        for name, path in (files or {}).items():
            if pathlib.Path(path).is_dir():
                shutil.copytree(path, self.results / name, symlinks=True)
            else:
                shutil.copy(path, self.results / name)
        env = dict(env or {})
        env.setdefault("BW_RESULTS", GUEST_RESULTS)
        env.setdefault("BW_LIB", GUEST_RESULTS + "/board-lib.sh")
        if user:
            env.setdefault("BW_PLAYER", user)
        shutil.copy(guest_script, self.results / "board-script")
        exports = "".join(f"export {k}={shlex.quote(str(v))}\n" for k, v in env.items())
        quoted = " ".join(shlex.quote(str(a)) for a in args)
        (self.results / "board-run.sh").write_text(
            f"#!/bin/sh\n{exports}exec /bin/sh {GUEST_RESULTS}/board-script {quoted}\n")
        if systemd:
            write_systemd_overlay(self.results / "overlay", user)
        if overlay is not None:
            shutil.copytree(overlay, self.results / "overlay", symlinks=True, dirs_exist_ok=True)

        initrd = cached_initramfs(self.cache_dir, self.kernel_version)
        kernel = cached_kernel(self.cache_dir, self.kernel_version)
        width, height = size
        append = ["console=ttyS0", "panic=1", f"video=Virtual-1:{width}x{height}",
                  "loglevel=4"]
        if systemd:
            append += ["bw.init=systemd", "systemd.unit=bw-board.target"]
            append += [f"systemd.mask={unit}" for unit in SYSTEMD_MASKED]
        else:
            append += [f"bw.run={GUEST_RESULTS}/board-run.sh"]
        append += list(kernel_args)
        command = [
            QEMU, "-accel", "tcg", "-m", str(self.memory_mb), "-smp", str(self.cpus),
            # No network, no disks, nothing but what is asked for below.
            "-nodefaults", "-no-reboot", "-display", "none",
            *(["-cpu", self.cpu_model] if self.cpu_model else []),
            "-vga", "std",
            "-serial", f"file:{self.console_log}",
            "-monitor", f"unix:{self.monitor_path},server,nowait",
            "-kernel", str(kernel), "-initrd", str(initrd),
            "-append", " ".join(append),
            # multidevs=remap: without it the host's /proc and /sys (inode 1 of their own file
            # systems each) collide in the guest.
            "-fsdev", "local,id=root,path=/,security_model=none,readonly=on,multidevs=remap",
            "-device", "virtio-9p-pci,fsdev=root,mount_tag=rootfs",
            "-fsdev", f"local,id=results,path={self.results},security_model=none",
            "-device", "virtio-9p-pci,fsdev=results,mount_tag=results",
        ]
        self.command = command
        self.started_at = time.monotonic()
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return self

    def wait(self, timeout):
        """Waits for the machine to power off; returns the guest script's exit status (None in
        systemd mode, or when the script never finished). Raises on timeout (the machine is
        killed)."""
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise BoardError(f"the machine did not end within {timeout} s\n{self.console_tail()}")
        status = self.results / "exit-status"
        return int(status.read_text()) if status.exists() else None

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def running(self):
        return self.process is not None and self.process.poll() is None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()
        shutil.rmtree(self._sock_dir, ignore_errors=True)

    # --- talking to the guest ----------------------------------------------------------------

    def wait_for_file(self, name, timeout):
        """Waits until the guest has written results/name; returns its host path. Fails at once
        if the machine ends first."""
        path = self.results / name
        end = time.monotonic() + timeout
        while not path.exists():
            if not self.running():
                raise BoardError(f"the machine ended before writing {name}\n{self.console_tail()}")
            if time.monotonic() > end:
                raise BoardError(f"no {name} after {timeout} s\n{self.console_tail()}")
            time.sleep(0.05)
        return path

    def write_file(self, name, text):
        """Answers the guest: writes results/name whole (a rename, so the guest never reads it
        half written)."""
        path = self.results / name
        tmp = path.with_name("." + path.name + ".tmp")
        tmp.write_text(text)
        tmp.replace(path)

    def monitor(self, command, timeout=30):
        """One QEMU monitor command; returns what it printed."""
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(timeout)
            s.connect(str(self.monitor_path))
            reply = b""
            while not reply.endswith(b"(qemu) "):
                reply += s.recv(4096)
            s.sendall(command.encode() + b"\n")
            reply = b""
            while not reply.endswith(b"(qemu) "):
                chunk = s.recv(4096)
                if not chunk:
                    break
                reply += chunk
        # The monitor echoes the command with terminal escapes; keep the lines after it.
        lines = reply.decode(errors="replace").replace("\r", "").split("\n")[1:-1]
        return "\n".join(lines)

    def screendump(self, png_path):
        """The display's picture as the guest shows it, saved as PNG."""
        png_path = pathlib.Path(png_path).resolve()
        ppm = png_path.with_suffix(".ppm")
        said = self.monitor(f"screendump {ppm}")
        if not ppm.exists():
            raise BoardError(f"screendump wrote nothing: {said}")
        from PIL import Image
        Image.open(ppm).save(png_path)
        ppm.unlink()
        return png_path

    def console_tail(self, lines=40):
        try:
            text = self.console_log.read_text(errors="replace")
        except FileNotFoundError:
            return "(no console log)"
        tail = "\n".join(text.splitlines()[-lines:])
        return f"--- last lines of {self.console_log} ---\n{tail}"


PLAYER_GROUPS = ("input", "video", "render", "audio")

# Units of this host's systemd that a test machine does without: each costs time under
# emulation and none serves the game (no network, no persistent journal, no clock to set, the
# users are written beforehand, the modules loaded by the service).
SYSTEMD_MASKED = ("systemd-timesyncd.service", "systemd-journal-flush.service",
                  "systemd-random-seed.service", "systemd-binfmt.service",
                  "proc-sys-fs-binfmt_misc.automount", "systemd-update-utmp.service",
                  "modprobe@dm_mod.service", "modprobe@loop.service", "modprobe@fuse.service",
                  "modprobe@efi_pstore.service", "sys-kernel-debug.mount",
                  "sys-kernel-tracing.mount", "dev-hugepages.mount", "dev-mqueue.mount",
                  "sys-fs-fuse-connections.mount", "sys-kernel-config.mount",
                  "systemd-pstore.service", "systemd-sysusers.service",
                  "systemd-remount-fs.service", "systemd-sysctl.service",
                  "systemd-modules-load.service")

RUN_SERVICE = """\
[Unit]
Description=The board test's guest script
# After udev has seen the devices there are: SDL finds displays and keyboards through it.
After=systemd-udev-trigger.service systemd-udevd.service
Wants=systemd-udev-trigger.service

[Service]
Type=exec
# What the plain mode's scripts load themselves; udev has loaded bochs already.
ExecStartPre=/sbin/modprobe -a bochs uinput evdev
ExecStart=/bin/sh /mnt/results/board-run.sh
# Its exit status for the host, then off at once with reboot(2) (the results share writes
# through and the rest is a tmpfs: nothing needs an orderly stop). SuccessAction=poweroff-*
# left this machine running after a status of 0; FailureAction stays as a second way out.
ExecStopPost=/bin/sh -c 'echo $$EXIT_STATUS > /mnt/results/exit-status; /bin/busybox poweroff -f'
FailureAction=poweroff-immediate
StandardOutput=journal+console
StandardError=journal+console
"""

BOARD_TARGET = """\
[Unit]
Description=The board test's machine: sysinit, udev and the guest script, nothing else
Requires=sysinit.target bw-run.service
After=sysinit.target
AllowIsolate=yes
"""


def write_systemd_overlay(folder, user):
    """The files systemd mode lays over the guest's root: the target the kernel names
    (systemd.unit=bw-board.target), the service, and the user with its groups. /etc/passwd and
    /etc/group are this host's with the user added, since the folder's files replace the
    root's whole."""
    folder = pathlib.Path(folder)
    units = folder / "etc/systemd/system"
    units.mkdir(parents=True, exist_ok=True)
    if user:
        passwd = pathlib.Path("/etc/passwd").read_text()
        if not re.search(rf"^{re.escape(user)}:", passwd, re.M):
            uids = [int(l.split(":")[2]) for l in passwd.splitlines() if l.count(":") >= 6]
            uid = max([u for u in uids if 1000 <= u < 60000], default=999) + 1
            passwd += f"{user}:x:{uid}:{uid}:board player:/tmp:/bin/sh\n"
            # Members of the groups in /etc/group as well, as a player account made on a board
            # would be (SupplementaryGroups= alone would do for the service).
            group = ""
            for line in pathlib.Path("/etc/group").read_text().splitlines():
                name, _, _, members = line.split(":", 3)
                if name in PLAYER_GROUPS:
                    line += ("," if members else "") + user
                group += line + "\n"
            group += f"{user}:x:{uid}:\n"
            (folder / "etc").mkdir(parents=True, exist_ok=True)
            (folder / "etc/passwd").write_text(passwd)
            (folder / "etc/group").write_text(group)
    (units / "bw-run.service").write_text(RUN_SERVICE)
    (units / "bw-board.target").write_text(BOARD_TARGET)


def visible_in_guest(path):
    """Whether the guest sees this host path as it is: the guest mounts its own /tmp, /run,
    /dev, /proc and /sys over the host's."""
    resolved = pathlib.Path(path).resolve()
    return not any(resolved == pathlib.Path(p) or pathlib.Path(p) in resolved.parents
                   for p in ("/tmp", "/run", "/dev", "/proc", "/sys"))


def host_ready():
    """None when this machine can boot the board VM, else what is missing."""
    if not shutil.which(QEMU):
        return "qemu-system-x86_64 is not installed (apt-get install qemu-system-x86)"
    if not glob.glob("/boot/vmlinuz-*"):
        return "no kernel in /boot (apt-get install linux-image-amd64)"
    if not os.path.exists(make_initramfs.BUSYBOX):
        return "no /bin/busybox (apt-get install busybox-static)"
    return None
