#!/usr/bin/python3
"""A cabinet that boots into the game, from the outside: a virtual machine (Debian's own kernel
under QEMU, systemd from this machine's files) with the package's unit, brasswood-cabinet.service,
enabled. Checked from QEMU's pictures of the console and the guest's notes (boot_guest.sh):

- the machine boots into attract mode on the console, the game run by the unit as a user of its
  own in the groups input, video, render and audio, with no X server anywhere;
- after a SIGKILL of the game, the unit starts it again and attract mode is back on the screen
  within 30 s (slow only because of the emulation);
- the exit key ends the game with status 0 and the unit leaves it ended;
- the game's lines are in the unit's journal, the graphics driver's loader lines are not.

    boot_test.py PROGRAM_DIR ENCODER OUT_DIR

The unit runs as it ships, with a drop-in that points it at PROGRAM_DIR's program and at a
trace file in the results folder, and plays no sound. Exit status 77 (skipped) when this machine
cannot run QEMU or has no kernel to boot.
"""

import os
import pathlib
import shutil
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parent.parent
sys.path.insert(0, str(HERE))
import vm as board  # noqa: E402

BACK_WITHIN_S = 30
# bwd.cfg as the cabinet keeps it, 640 x 480 and the default keys.
SETTINGS = [640, 480, 1, 0, 1, 1, 1, 0, 1, 0, 1, 65, 83, 75, 76, 49, 50, 53, 86, 27]


class Checks:
    def __init__(self):
        self.failed = 0

    def __call__(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        self.failed += not ok
        return ok


def lit_share(png):
    from PIL import Image
    import numpy
    return (numpy.asarray(Image.open(png).convert("L")) > 10).mean()


def overlay(folder, program):
    """The unit enabled as `systemctl enable` does it, a drop-in for the test, and the
    cabinet's bwd.cfg where the unit's user keeps its settings."""
    units = folder / "etc/systemd/system"
    (units / "brasswood-cabinet.service.d").mkdir(parents=True)
    shutil.copy(REPO / "packaging/brasswood-cabinet.service", units)
    (units / "brasswood-cabinet.service.d/board.conf").write_text(
        "[Service]\n"
        # The unit's user may write nowhere but its own folder: the trace goes to the host.
        "ReadWritePaths=%s\n"
        "Environment=ALSOFT_DRIVERS=null BRASSWOOD_TRACE=%s/trace-1.txt\n"
        "EnvironmentFile=-/run/bw-cabinet.env\n"
        "ExecStart=\n"
        "ExecStart=%s/brasswood --gl es\n" % (board.GUEST_RESULTS, board.GUEST_RESULTS, program))
    for target in ("multi-user.target.wants", "bw-board.target.wants"):
        (units / target).mkdir(exist_ok=True)
        os.symlink("../brasswood-cabinet.service", units / target / "brasswood-cabinet.service")
    private = folder / "var/lib/private"
    config = private / "brasswood/config/brasswood"
    config.mkdir(parents=True)
    os.chmod(private, 0o700)
    with open(config / "bwd.cfg", "w", newline="") as f:
        f.write("".join((" " if v >= 0 else "-") + str(abs(v)) + " \r\n" for v in SETTINGS))


def wait_lit(vm, png, timeout):
    """Pictures of the console until one is lit (attract mode's first frame); its time."""
    end = time.monotonic() + timeout
    while time.monotonic() < end and vm.running():
        vm.screendump(png)
        if lit_share(png) > 0.2:
            return time.monotonic()
        time.sleep(0.3)
    return None


def main(program_dir, encoder, out_dir):
    why = board.host_ready()
    if why:
        print("skipped:", why)
        return 77
    out = pathlib.Path(out_dir)
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    check = Checks()
    files = {}
    guest_program, guest_encoder = program_dir, encoder
    if not board.visible_in_guest(program_dir):
        files["game"], guest_program = program_dir, board.GUEST_RESULTS + "/game"
    if not board.visible_in_guest(encoder):
        files["uinput_encoder"], guest_encoder = encoder, board.GUEST_RESULTS + "/uinput_encoder"
    overlay(out / "overlay", guest_program)
    started = time.monotonic()
    with board.BoardVM(run_dir=out / "vm") as vm:
        vm.start(HERE / "boot_guest.sh", [guest_encoder], size=(640, 480), systemd=True,
                 overlay=out / "overlay", files=files)
        results = vm.results
        try:
            vm.wait_for_file("booted", 300)
            lit = wait_lit(vm, out / "attract.png", 120)
            check(lit is not None, "the machine boots into attract mode on the console "
                  "(lit %.0f s after QEMU started)" % ((lit or started) - started))
            vm.write_file("kill", "")
            vm.wait_for_file("killed", 60)
            killed = time.monotonic()
            # The dead game's last picture may stay a moment: wait until the console changed,
            # then until attract mode is lit again.
            for _ in range(100):
                vm.screendump(out / "after-kill.png")
                if lit_share(out / "after-kill.png") < 0.2:
                    break
                time.sleep(0.2)
            back = wait_lit(vm, out / "attract-again.png", 120)
            check(back is not None and back - killed <= BACK_WITHIN_S,
                  "after SIGKILL the unit starts the game again and attract mode is back within "
                  "%d s (%s)" % (BACK_WITHIN_S, "%.1f s" % (back - killed) if back else "never"))
            vm.write_file("back", "")
            vm.wait(timeout=300)
        except board.BoardError as error:
            check(False, "the machine ran the scenario: %s" % error)
        print("     the machine ran %.0f s; its console: %s" % (time.monotonic() - started,
                                                              vm.console_log))
    if (results / "failed").exists():
        print("guest failed:", (results / "failed").read_text())
    if (results / "steps.txt").exists():
        print((results / "steps.txt").read_text())
    boot = (results / "boot.txt").read_text() if (results / "boot.txt").exists() else ""
    print(boot)
    game_line = next((line for line in boot.splitlines() if line.startswith("game:")), "")
    groups = game_line.split()[3].split(",") if len(game_line.split()) > 3 else []
    check(game_line and game_line.split()[1] != "root" and
          all(g in groups for g in ("input", "video", "render", "audio")),
          "the unit runs the game as a user of its own in input, video, render and audio (%s)"
          % game_line)
    check("x servers: none" in boot, "no X server runs anywhere")
    after = (results / "after-exit.txt").read_text() if (results / "after-exit.txt").exists() \
        else ""
    state = dict(line.split("=", 1) for line in after.splitlines() if "=" in line)
    check(state.get("ExecMainStatus") == "0" and state.get("ActiveState") == "inactive",
          "the exit key ends the game with status 0 and the unit leaves it ended (%s)"
          % state)
    journal = (results / "journal.txt").read_text(errors="replace") \
        if (results / "journal.txt").exists() else ""
    check("brasswood: drawing with OpenGL ES" in journal and "MESA" not in journal and
          "kmsro" not in journal,
          "the game's lines are in the unit's journal, the graphics driver's loader lines not")
    print("%d failed" % check.failed)
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
