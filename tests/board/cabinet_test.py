#!/usr/bin/python3
"""A cabinet without a desktop, from the outside: a virtual machine (Debian's own kernel under
QEMU, systemd from this machine's files) boots with the package's unit, brasswood-cabinet.service,
enabled, and the game runs on the bare console through KMS, played by uinput encoders; then the
same game runs under an X server in the machine with the arcade encoder (cabinet_guest.py plays
both). What is checked, against the encoders' own send times (CLOCK_MONOTONIC in the guest, read
just before each write to uinput) and QEMU's pictures of the console:

- the machine boots into attract mode, the game run by the unit as a user of its own in the
  groups input, video, render and audio, with no X server anywhere; after a SIGKILL the unit
  starts it again and attract mode is back within 30 s (slow only because of the emulation);
  the exit key ends it with status 0 and the unit leaves it ended; the game's lines are in the
  unit's journal, the graphics driver's loader lines not;
- on the console, every key and pad press and release is in the trace once, with stamp=kernel,
  within 1 ms of its send, presses sent while the game was stopped included;
- the two players' fires, sent 1 to 7 ms apart, come out in the order sent in every round;
- a keyboard plugged in while attract mode runs works at once (its first press is the coin);
  presses that overflow the kernel's queue are void and said once; -cfg says how to set a
  cabinet up without a desktop;
- under X, every press of the arcade encoder has stamp=kernel within 1 ms too, and a player
  outside the group input is told what the game falls back to;
- the console's pictures of attract mode (its first frame) and of a round match this machine's
  own X server's (the same played here), within the tolerance the OpenGL ES frames are held to
  (every channel within 1 but for 0.5 % of the pixels; the blinking prompt left out).

    cabinet_test.py PROGRAM_DIR ENCODER OUT_DIR [ROUNDS]

Under emulation a frame takes about 300 ms, and the pans between the rounds are so many frames
each (25 s a round): the test plays 2 rounds of a two-player game (ROUNDS, 10 for the whole
game). DISPLAY names the X server for the references. Prints the stamps' figures (median, p95,
worst of stamp minus send) for docs/measurements.md. Exit status 77 (skipped) when this machine
cannot run QEMU or has no kernel to boot.
"""

import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "e2e"))
import harness  # noqa: E402
import vm as board  # noqa: E402

BOUND_US = 1000
SIZE = (640, 480)
REPO = HERE.parent.parent
BACK_WITHIN_S = 30
# The console's bwd.cfg: 640 x 480; P1 cock A, fire S; P2 cock and fire Pad 1 buttons 1 and 2;
# start 1 and 2, coin 5, view V, exit Escape.
SETTINGS = [640, 480, 1, 0, 1, 1, 1, 0, 1, 0, 1, 65, 83, 4096, 4097, 49, 50, 53, 86, 27]
FIRE_AFTER_BELL_S = 1.3  # as the guest fires: the frozen needle lies at 0
# The encoders' codes as the game names them: kernel key code -> virtual key; the arcade
# encoder's buttons (BTN_TRIGGER = 288 up) -> Pad 1 Button N.
KEYS = {1: 27, 3: 50, 6: 53, 16: 81, 30: 65, 31: 83}
PAD_FIRST_BUTTON = 288


class Checks:
    def __init__(self):
        self.failed = 0

    def __call__(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        self.failed += not ok
        return ok


def read_trace(path):
    lines = []
    for line in pathlib.Path(path).read_text(errors="replace").splitlines():
        parts = line.split(" ", 2)
        if len(parts) >= 2 and parts[0].lstrip("-").isdigit():
            lines.append((int(parts[0]), parts[1], parts[2] if len(parts) > 2 else ""))
    return lines


def fields(detail):
    return dict(word.split("=", 1) for word in detail.split() if "=" in word)


def sent_presses(log):
    """The encoder's key and button events: (send us, device, game's name, down, us when the
    write returned)."""
    presses = []
    for line in pathlib.Path(log).read_text().splitlines():
        words = line.split()
        if len(words) != 5 or not words[0].isdigit() or words[2].startswith("abs:"):
            continue
        us, device, code, value = int(words[0]), words[1], int(words[2]), int(words[3])
        returned = int(words[4])
        if device == "warm-up":
            continue  # pressed before the game started
        if code >= PAD_FIRST_BUTTON:
            name = ("pad", 4096 + code - PAD_FIRST_BUTTON)
        elif code in KEYS:
            name = ("key", KEYS[code])
        else:
            continue
        presses.append((us, device, name, value == 1, returned))
    return presses


def traced_inputs(trace):
    """The game's key and pad lines: (event us, stamp source, game's name, down)."""
    inputs = []
    for _, event, detail in trace:
        if event not in ("key", "pad"):
            continue
        words = detail.split()
        f = fields(detail)
        inputs.append((int(f["event_us"]), f["stamp"], (event, int(words[0])), words[1] == "down"))
    return inputs


def pair(presses, inputs):
    """Each press sent with the game's line for it, in order per input and direction; the
    lines left over (a press counted twice) and the presses without a line."""
    queues = {}
    for traced in inputs:
        queues.setdefault((traced[2], traced[3]), []).append(traced)
    pairs, missing = [], []
    for sent in presses:
        queue = queues.get((sent[2], sent[3]), [])
        if queue:
            pairs.append((sent, queue.pop(0)))
        else:
            missing.append(sent)
    extra = [t for queue in queues.values() for t in queue]
    return pairs, missing, extra


def stops(folder):
    """The spans the game was stopped, from the guest's notes."""
    path = pathlib.Path(folder) / "stops.txt"
    spans, start = [], None
    if path.exists():
        for line in path.read_text().split("\n"):
            words = line.split()
            if words and words[0] == "stop":
                start = int(words[1])
            elif words and words[0] == "cont" and start is not None:
                spans.append((start, int(words[1])))
    return spans


def figures(deltas):
    if not deltas:
        return "no presses"
    ordered = sorted(deltas)
    p95 = ordered[min(len(ordered) - 1, int(round(0.95 * (len(ordered) - 1))))]
    return "median %.3f ms, p95 %.3f ms, worst %.3f ms over %d" % (
        statistics.median(ordered) / 1000, p95 / 1000, ordered[-1] / 1000, len(ordered))


def check_stamps(check, where, folder, kinds):
    trace = read_trace(folder / "trace.txt")
    presses = sent_presses(folder / "encoder.log")
    # W is the flood's key, checked on its own (its presses in the overflow are void).
    inputs = [t for t in traced_inputs(trace) if t[2][0] in kinds and t[2] != ("key", 87)]
    presses = [p for p in presses if p[2][0] in kinds]
    pairs, missing, extra = pair(presses, inputs)
    downs = [(s, t) for s, t in pairs if s[3]]
    check(not missing, "%s: every press sent is in the trace (%d sent, missing %s)"
          % (where, len(presses), missing[:3]))
    check(not extra, "%s: no press is in the trace twice or unasked (%s)" % (where, extra[:3]))
    not_kernel = [(s, t) for s, t in pairs if t[1] != "kernel"]
    check(not not_kernel, "%s: every press and release has stamp=kernel (%d of %d not: %s)"
          % (where, len(not_kernel), len(pairs), not_kernel[:2]))
    deltas = [t[0] - s[0] for s, t in pairs]
    # Under emulation a write to uinput was seen to take 2 ms now and then (the virtual CPU
    # held up in the call): the kernel stamps the event inside the call, and the game can have
    # no better time than that. Such a press counts when its stamp lies inside its write.
    held_up = [(s, t) for s, t in pairs if t[0] - s[0] > BOUND_US and s[0] <= t[0] <= s[4]]
    late = [(s, t) for s, t in pairs
            if not 0 <= t[0] - s[0] <= BOUND_US and (s, t) not in held_up]
    check(deltas and not late, "%s: every stamp within 1 ms after its send (%s%s)"
          % (where, late[:2] if late else figures(deltas),
             "; %d writes held up over 1 ms, each press stamped inside its write: %s"
             % (len(held_up), ", ".join("%.2f ms" % ((s[4] - s[0]) / 1000) for s, _ in held_up))
             if held_up else ""))
    spans = stops(folder)
    while_stopped = [(s, t) for s, t in downs if any(a <= s[0] <= b for a, b in spans)]
    check(not spans or while_stopped,
          "%s: %d presses sent while the game was stopped for 25 ms, each stamped at its send"
          % (where, len(while_stopped)))
    for kind in kinds:
        kind_deltas = [t[0] - s[0] for s, t in downs if s[2][0] == kind]
        if kind_deltas:
            print("     %s, %s presses, stamp minus send: %s" % (where, kind, figures(kind_deltas)))
    return trace, pairs


def check_fire_order(check, trace, pairs, rounds):
    """Each round's two fires come out in the order they were sent."""
    fires = sorted(((s[0], t[0], s[2]) for s, t in pairs
                    if s[3] and s[2] in (("key", 83), ("pad", 4097))), key=lambda f: f[0])
    shots = [fields(d) for _, e, d in trace if e == "shot"]
    wrong = []
    for index in range(0, len(fires) - 1, 2):
        a, b = fires[index], fires[index + 1]
        if a[2] == b[2] or not (a[1] < b[1]):
            wrong.append((index // 2 + 1, a, b))
    check(len(fires) == 2 * rounds and not wrong,
          "console: the two fires of each of %d rounds, sent 1 to 7 ms apart, are stamped in the "
          "order sent (%d fires; wrong %s)" % (rounds, len(fires), wrong[:2]))
    ranked = []
    for round_index, shot in enumerate(shots):
        if "draw_ms_p1" in shot and "draw_ms_p2" in shot and 2 * round_index + 1 < len(fires):
            p1_first = fires[2 * round_index][2] == ("key", 83)
            d1, d2 = float(shot["draw_ms_p1"]), float(shot["draw_ms_p2"])
            if (d1 > d2) if p1_first else (d2 > d1):
                ranked.append((round_index + 1, d1, d2))
    check(len(shots) == rounds and not ranked,
          "console: both players score each round and the earlier fire has the shorter draw "
          "(%d shots; wrong %s)" % (len(shots), ranked[:2]))


def lit_share(png):
    from PIL import Image
    import numpy
    return (numpy.asarray(Image.open(png).convert("L")) > 10).mean()


def compare(check, what, a, b, allowed_share, band=None):
    from PIL import Image
    import numpy
    x = numpy.asarray(Image.open(a).convert("RGB")).astype(int)
    y = numpy.asarray(Image.open(b).convert("RGB")).astype(int)
    if x.shape != y.shape:
        return check(False, "%s: the pictures have one size (%s, %s)" % (what, x.shape, y.shape))
    off = (numpy.abs(x - y) > 1).any(axis=2)
    if band:
        off[int(band[0] * off.shape[0]):int(band[1] * off.shape[0]), :] = False
    share = off.mean()
    where = ""
    if off.any():
        rows, cols = numpy.nonzero(off)
        where = "; first at %d,%d" % (cols[0], rows[0])
        Image.fromarray((off * 255).astype("uint8")).save(str(a).replace(".png", "-diff.png"))
    lit = (x.sum(axis=2) > 30).mean()
    return check(share <= allowed_share and lit > 0.2,
                 "%s: the console's picture matches the X server's within 1 a channel "
                 "(%.3f %% of pixels off, %.0f %% lit%s)" % (what, 100 * share, 100 * lit, where))


def attract_here(program_dir, png):
    """Attract mode's first second on this machine's X server, the cabinet still standing."""
    game = harness.Game(program_dir, settings=list(harness.DEFAULT_SETTINGS), capture=False,
                        args=("--gl", "es"))
    try:
        if not game.wait_window():
            return "no window"
        time.sleep(0.3)
        game.screenshot(png)
        game.quit()
        return None
    finally:
        game.close()


def round_here(program_dir, png):
    """The console's round as this machine's X server shows it: the first round of a two-player
    game, both players firing within a tick period 1.3 s after the bell, pictured while the
    second round waits for its bell."""
    settings = list(harness.DEFAULT_SETTINGS)
    game = harness.Game(program_dir, settings=settings, capture=False, args=("--gl", "es"))
    try:
        if not game.wait_window():
            return "no window"
        game.key("coin")
        game.wait_event("coin")
        game.key("start2")
        start = game.wait_event("start")
        bell = game.wait_event("bell", timeout=15, after=start[0])
        heard = int(fields(bell[2])["heard"])
        game.key("p1cock")
        game.key("p2cock")
        time.sleep(max(0.0, heard / 1e6 + FIRE_AFTER_BELL_S - harness.now_us() / 1e6))
        subprocess.run(["xdotool", "keydown", "s", "keydown", "l", "keyup", "s", "keyup", "l"],
                       check=True)
        shot = game.wait_event("shot", timeout=10, after=bell[0])
        if "p1=1 p2=1" not in shot[2]:
            return "not both scored: " + shot[2]
        game.wait_event("state", timeout=20, after=shot[0], detail="ReturnPan -> SignalWait")
        time.sleep(1.0)
        game.screenshot(png)
        game.quit()
        return None
    finally:
        game.close()


def unit_overlay(folder, program):
    """The cabinet's unit enabled as `systemctl enable` does it, a drop-in for the test (the
    program built here, the trace to the results folder, no sound), and the cabinet's bwd.cfg
    where the unit's user keeps its settings."""
    units = folder / "etc/systemd/system"
    (units / "brasswood-cabinet.service.d").mkdir(parents=True)
    shutil.copy(REPO / "packaging/brasswood-cabinet.service", units)
    console = board.GUEST_RESULTS + "/console"
    (units / "brasswood-cabinet.service.d/board.conf").write_text(
        "[Service]\n"
        # The unit's user may write nowhere but its own folder: the trace goes to the host.
        "ReadWritePaths=%s\n"
        "ExecStartPre=+/bin/mkdir -p -m 0777 %s\n"
        "Environment=ALSOFT_DRIVERS=null BRASSWOOD_TRACE=%s/boot-trace.txt\n"
        # The guest names another trace before it kills the game.
        "EnvironmentFile=-/run/bw-cabinet.env\n"
        "ExecStart=\n"
        "ExecStart=%s/brasswood --gl es\n" % (board.GUEST_RESULTS, console, console, program))
    for target in ("multi-user.target.wants", "bw-board.target.wants"):
        (units / target).mkdir(exist_ok=True)
        os.symlink("../brasswood-cabinet.service", units / target / "brasswood-cabinet.service")
    private = folder / "var/lib/private"
    config = private / "brasswood/config/brasswood"
    config.mkdir(parents=True)
    os.chmod(private, 0o700)
    with open(config / "bwd.cfg", "w", newline="") as f:
        f.write("".join((" " if v >= 0 else "-") + str(abs(v)) + " \r\n" for v in SETTINGS))


def main(program_dir, encoder, out_dir, rounds="2"):
    if not shutil.which(board.QEMU) or not list(pathlib.Path("/boot").glob("vmlinuz-*")):
        print("skipped: no qemu-system-x86_64 or no kernel in /boot")
        return 77
    out = pathlib.Path(out_dir)
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    check = Checks()
    rounds = int(rounds)
    started = time.monotonic()
    # Where the guest cannot see them (it mounts its own /tmp), the program and the encoder go
    # in through the results folder.
    files = {"cabinet_guest.py": HERE / "cabinet_guest.py"}
    guest_game, guest_encoder = program_dir, encoder
    if not board.visible_in_guest(program_dir):
        files["game"], guest_game = program_dir, board.GUEST_RESULTS + "/game"
    if not board.visible_in_guest(encoder):
        files["uinput_encoder"], guest_encoder = encoder, board.GUEST_RESULTS + "/uinput_encoder"
    unit_overlay(out / "overlay", guest_game)
    with board.BoardVM(run_dir=out / "vm") as vm:
        vm.start(HERE / "cabinet_guest.sh", [guest_encoder, guest_game, "%dx%d" % SIZE, rounds],
                 size=SIZE, files=files, systemd=True, overlay=out / "overlay")
        pictures = {"attract": out / "console-attract.png", "killed": out / "after-kill.png",
                    "back": out / "attract-again.png", "round": out / "console-round.png"}
        moments = {}
        end = time.monotonic() + 900
        while vm.running() and time.monotonic() < end:
            for name, png in pictures.items():
                if (vm.results / name).exists() and name not in moments:
                    moments[name] = time.monotonic()
                    # Attract mode as its first frame shows it (the cabinet stands still until
                    # the game has counted its frame rate): the display until it is lit. After
                    # the kill, until the game's picture has gone; then until it is back.
                    for _ in range(600):
                        vm.screendump(png)
                        lit = lit_share(png) > 0.2
                        if name == "round" or lit == (name != "killed"):
                            break
                    moments[name + " shown"] = time.monotonic()
                    vm.write_file(name + ".done", "")
            time.sleep(0.05)
        status = vm.wait(timeout=max(1, end - time.monotonic()))
        results = vm.results
        print("     the machine ran %.0f s; its console: %s" % (time.monotonic() - started,
                                                              vm.console_log))
        print((results / "steps.txt").read_text() if (results / "steps.txt").exists() else "")
        if (results / "failed").exists():
            print("guest failed:", (results / "failed").read_text())
        check(status == 0, "the guest played both runs to the end (status %s)" % status)
        console, x = results / "console", results / "x"
        # The cabinet's unit.
        if "attract shown" in moments:
            check(lit_share(pictures["attract"]) > 0.2,
                  "the machine boots into attract mode on the console (%.0f s after QEMU "
                  "started)" % (moments["attract shown"] - started))
        back = moments.get("back shown", 0) - moments.get("killed", 0)
        check("back shown" in moments and "killed" in moments and
              lit_share(pictures["back"]) > 0.2 and back <= BACK_WITHIN_S,
              "after SIGKILL the unit starts the game again and attract mode is back within "
              "%d s (%.1f s)" % (BACK_WITHIN_S, back))
        boot = (console / "boot.txt").read_text() if (console / "boot.txt").exists() else ""
        game_line = next((line for line in boot.splitlines() if line.startswith("game:")), "")
        groups = game_line.split()[3].split(",") if len(game_line.split()) > 3 else []
        check(bool(game_line) and game_line.split()[1] != "root" and
              all(g in groups for g in ("input", "video", "render", "audio")),
              "the unit runs the game as a user of its own in input, video, render and audio "
              "(%s)" % game_line)
        check("x servers: none" in boot, "no X server runs anywhere while the unit's game runs")
        after = (console / "after-exit.txt").read_text() \
            if (console / "after-exit.txt").exists() else ""
        state = dict(line.split("=", 1) for line in after.splitlines() if "=" in line)
        check(state.get("ExecMainStatus") == "0" and state.get("ActiveState") == "inactive",
              "console: the exit key ends the game with status 0 and the unit leaves it ended "
              "(%s)" % state)
        if (console / "trace.txt").exists():
            trace, pairs = check_stamps(check, "console", console, ("key", "pad"))
            check_fire_order(check, trace, pairs, rounds)
            coin = [(s, t) for s, t in pairs if s[2] == ("key", 53) and s[3]]
            plugged = (console / "plugged.txt").read_text().strip() \
                if (console / "plugged.txt").exists() else "?"
            check(bool(coin), "console: the keyboard plugged in during attract mode works at once "
                  "(read by the game %s s after it appeared; its coin %s)"
                  % (plugged, "stamped %.3f ms after its send"
                     % ((coin[0][1][0] - coin[0][0][0]) / 1000) if coin else "never counted"))
            # The unit's journal holds what the game says.
            errors = (console / "journal.txt").read_text(errors="replace") \
                if (console / "journal.txt").exists() else ""
            check("brasswood: drawing with OpenGL ES" in errors and "MESA" not in errors and
                  "kmsro" not in errors,
                  "console: the game's lines are in the unit's journal, the graphics driver's "
                  "loader lines not")
            flooded = sum(1 for _, e, d in trace if e == "key" and d.startswith("87 down"))
            check(errors.count("overflowed") == 1 and flooded < 200,
                  "console: presses that overflow the kernel's queue while the game is stopped are "
                  "void (%d of 200 counted) and said once (%d)"
                  % (flooded, errors.count("overflowed")))
            dialog = (console / "dialog.txt").read_text() if (console / "dialog.txt").exists() \
                else ""
            check(dialog.startswith("status 2") and "needs a desktop" in dialog,
                  "console: -cfg says in one line how to set a cabinet up (%r)" % dialog[:200])
        status_file = x / "exit-status"
        check(status_file.exists() and status_file.read_text().strip() == "0",
              "x: the exit key ends the game with status 0")
        if (x / "trace.txt").exists():
            check_stamps(check, "X", x, ("pad",))
        outsider = (x / "outsider.txt").read_text() if (x / "outsider.txt").exists() else ""
        outsider_trace = x / "outsider-trace.txt"
        check("cannot be read" in outsider and "group input" in outsider and
              outsider_trace.exists() and " ready" in outsider_trace.read_text(),
              "X: a player outside the group input is told what the game falls back to and "
              "which group to join, and plays on (%r)" % outsider[:400])
    # The references, from this machine's own X server.
    why_not = attract_here(program_dir, out / "x-attract.png")
    check(why_not is None, "attract mode shown on this machine's X server (%s)" % why_not)
    why_not = round_here(program_dir, out / "x-round.png")
    check(why_not is None, "the round played on this machine's X server (%s)" % why_not)
    # The prompt blinks on a 450 ms timer, whose phase falls on other frames at 3 frames a
    # second: its band (0.83 to 0.92 of the height) is left out of attract mode's comparison.
    for name, share, band in (("attract", 0.005, (0.83, 0.92)), ("round", 0.005, None)):
        ours, theirs = pictures[name], out / ("x-" + name + ".png")
        if ours.exists() and theirs.exists():
            compare(check, name, ours, theirs, share, band)
        else:
            check(False, "%s: both pictures were taken" % name)
    print("%d failed" % check.failed)
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
