#!/usr/bin/python3
"""Inside the board VM: the real game on the bare console (SDL's KMSDRM driver, no X), played by
uinput encoders, then the same game under an X server of its own (Xvfb) with the arcade
encoder. Started by cabinet_guest.sh; cabinet_test.py on the host takes the console's pictures
when asked and reads what is left in the results folder:

  console/trace.txt, console/encoder.log, console/stderr.txt, console/stops.txt   the console
  x/trace.txt, x/encoder.log, x/stderr.txt, x/stops.txt, x/outsider.txt           the X run
  steps.txt   each step's end, seconds since boot

    cabinet_guest.py ENCODER GAME_DIR WxH ROUNDS

On the console player 1 plays on a keyboard encoder (plugged in while attract mode runs, the
coin pressed on it at once), player 2 on an arcade encoder (BTN_TRIGGER cocks, BTN_THUMB
fires). Every round both fire 1 to 7 ms apart, each player first in turn, the second round's
while the game is stopped (SIGSTOP) for 25 ms. Fires come 1.3 s after the bell, so the frozen
needle lies at 0 and the round's picture does not depend on the draw. After ROUNDS rounds (10:
the whole game) the exit key ends it. Under X the encoder's buttons are pressed in attract
mode, some while the game is stopped.
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import threading
import time

RESULTS = os.environ["BW_RESULTS"]
ENCODER, GAME_DIR = sys.argv[1], sys.argv[2]
WIDTH, HEIGHT = (int(v) for v in sys.argv[3].split("x"))
ROUNDS = int(sys.argv[4])
STOPPED_ROUNDS = (1, 4, 7)
UNIT = "brasswood-cabinet.service"
FLOOD = 200  # taps, far more than the kernel queues for a reader that does not read  # zero-based: the fires are sent while the game is stopped
STOP_S = 0.025
FIRE_AFTER_BELL_S = 1.3
# bwd.cfg: the screen's size, and the keys: P1 cock A, fire S; P2 cock and fire Pad 1 buttons 1 and 2;
# start 1, start 2, coin 5, camera V, exit Escape.
SETTINGS = [WIDTH, HEIGHT, 1, 0, 1, 1, 1, 0, 1, 0, 1, 65, 83, 4096, 4097, 49, 50, 53, 86, 27]


def lit_share(png):
    from PIL import Image
    import numpy
    return (numpy.asarray(Image.open(png).convert("L")) > 10).mean()


def step(name):
    with open(os.path.join(RESULTS, "steps.txt"), "a") as f:
        f.write("%s %.2f\n" % (name, time.clock_gettime(time.CLOCK_BOOTTIME)))
    print("guest:", name, flush=True)


def ask_host(name, timeout=120):
    """Asks the host for something (a picture) and waits until it says it is done."""
    done = os.path.join(RESULTS, name + ".done")
    with open(os.path.join(RESULTS, "." + name), "w"):
        pass
    os.rename(os.path.join(RESULTS, "." + name), os.path.join(RESULTS, name))
    end = time.monotonic() + timeout
    while not os.path.exists(done):
        if time.monotonic() > end:
            raise RuntimeError("the host did not answer " + name)
        time.sleep(0.05)


class Trace:
    """Follows the game's trace file: lines "<us> <event> <detail>"."""

    def __init__(self, path, fresh=True):
        self.path = path
        self.lines = []
        self.changed = threading.Condition()
        self.stop = False
        if fresh:
            open(path, "w").close()
        threading.Thread(target=self._follow, daemon=True).start()

    def _follow(self):
        while not os.path.exists(self.path) and not self.stop:  # the game makes it
            time.sleep(0.05)
        with open(self.path) as f:
            partial = ""
            while not self.stop:
                chunk = f.read()
                if not chunk:
                    time.sleep(0.02)
                    continue
                partial += chunk
                *whole, partial = partial.split("\n")
                with self.changed:
                    for line in whole:
                        parts = line.split(" ", 2)
                        if len(parts) >= 2 and parts[0].lstrip("-").isdigit():
                            self.lines.append((int(parts[0]), parts[1],
                                               parts[2] if len(parts) > 2 else ""))
                    self.changed.notify_all()

    def wait(self, event, timeout, after=-1, detail=""):
        end = time.monotonic() + timeout
        with self.changed:
            while True:
                for line in self.lines:
                    if line[1] == event and line[0] > after and detail in line[2]:
                        return line
                left = end - time.monotonic()
                if left <= 0:
                    raise RuntimeError("no trace line %r %r within %s s" % (event, detail, timeout))
                self.changed.wait(left)


class Encoder:
    def __init__(self, log):
        self.log = log
        # Ahead of the game's threads: nothing comes between reading the send time and the
        # write to uinput (under emulation a preempted encoder was seen 14 ms late).
        self.process = subprocess.Popen(["chrt", "-f", "50", ENCODER, log],
                                        stdin=subprocess.PIPE, text=True)

    def send(self, *lines):
        self.process.stdin.write("".join(line + "\n" for line in lines))
        self.process.stdin.flush()

    def make(self, kind, name, timeout=20):
        self.send("%s %s" % (kind, name))
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if os.path.exists(self.log):
                with open(self.log) as f:
                    for line in f:
                        fields = line.split()
                        if fields[:2] == ["device", name]:
                            return fields[2]
            time.sleep(0.02)
        raise RuntimeError("the encoder made no " + name)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


def start_game(folder, trace, env, settings):
    shutil.copytree(GAME_DIR, folder, dirs_exist_ok=True)
    with open(os.path.join(folder, "bwd.cfg"), "w", newline="") as f:
        f.write("".join((" " if v >= 0 else "-") + str(abs(v)) + " \r\n" for v in settings))
    full = dict(os.environ, ALSOFT_DRIVERS="null", BRASSWOOD_TRACE=trace, **env)
    stderr = open(os.path.join(folder, "stderr.txt"), "w")
    return subprocess.Popen([os.path.join(folder, "brasswood"), "--gl", "es"], cwd=folder,
                            env=full, stderr=stderr, stdout=stderr)


def note_stop(folder, game, seconds):
    """Stops the game for a while, noting when (CLOCK_MONOTONIC microseconds) for the host."""
    with open(os.path.join(folder, "stops.txt"), "a") as f:
        f.write("stop %d\n" % (time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000))
        os.kill(game.pid, signal.SIGSTOP)
        yield
        time.sleep(seconds)
        os.kill(game.pid, signal.SIGCONT)
        f.write("cont %d\n" % (time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000))


def stopped(folder, game, seconds, send):
    """Sends while the game is stopped for seconds."""
    steps = note_stop(folder, game, seconds)
    next(steps)
    send()
    next(steps, None)


def burst(enc, folder, game, devices, count):
    """Presses that act on nothing in attract mode (keys and buttons no action has), at random
    moments, every fourth while the game is stopped: more presses to measure the stamps on."""
    rng = random.Random(7)
    for i in range(count):
        device = devices[i % len(devices)]
        lines = ["press " + device, "sleep 20", "release " + device]
        if i % 4 == 3:
            stopped(folder, game, STOP_S, lambda: enc.send(*lines))
        else:
            enc.send(*lines)
        time.sleep(rng.uniform(0.05, 0.2))


def play_round(folder, trace, enc, game, index, after, fire_first_p1, gap_ms, stop):
    """Cocks both guns after the bell, fires both gap_ms apart (the given player first),
    optionally while the game is stopped; returns the round's shot line."""
    bell = trace.wait("bell", 60, after=after)
    heard = int(bell[2].split("heard=")[1].split()[0])
    enc.send("press kbd KEY_A", "press pad BTN_TRIGGER", "sleep 30",
             "release kbd KEY_A", "release pad BTN_TRIGGER")
    fire_at = heard / 1e6 + FIRE_AFTER_BELL_S
    time.sleep(max(0.0, fire_at - time.clock_gettime(time.CLOCK_MONOTONIC)))
    first, second = (("kbd KEY_S", "pad BTN_THUMB") if fire_first_p1 else
                     ("pad BTN_THUMB", "kbd KEY_S"))
    fires = ["press " + first, "sleep %d" % gap_ms, "press " + second]
    if stop:
        stopped(folder, game, STOP_S, lambda: enc.send(*fires))
    else:
        enc.send(*fires)
    enc.send("sleep 40", "release kbd KEY_S", "release pad BTN_THUMB")
    return trace.wait("shot", 60, after=bell[0])


class UnitGame:
    """The game the cabinet's unit runs: its process, which the unit starts again."""

    def __init__(self, pid):
        self.pid = pid

    @staticmethod
    def main_pid():
        out = subprocess.run(["systemctl", "show", "-p", "MainPID", "--value", UNIT],
                             capture_output=True, text=True).stdout.strip()
        return int(out or 0)

    @classmethod
    def wait_running(cls, other_than=0, timeout=600):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            pid = cls.main_pid()
            if pid and pid != other_than:
                return cls(pid)
            time.sleep(0.2)
        raise RuntimeError("the unit runs no game: " + subprocess.run(
            ["systemctl", "status", UNIT], capture_output=True, text=True).stdout[:1500])

    def wait_holding(self, node, timeout=20):
        """Waits until the game holds the device node open (udev gives a new node its group a
        moment after it appears: a press before that is the kernel's, not the game's)."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                for fd in os.listdir("/proc/%d/fd" % self.pid):
                    if os.readlink("/proc/%d/fd/%s" % (self.pid, fd)) == node:
                        return
            except OSError:
                pass
            time.sleep(0.02)
        raise RuntimeError("the game did not open %s within %d s" % (node, timeout))

    def wait_gone(self, timeout):
        end = time.monotonic() + timeout
        while os.path.exists("/proc/%d" % self.pid):
            if time.monotonic() > end:
                raise RuntimeError("the game still runs %d s after the exit key" % timeout)
            time.sleep(0.2)


def console_run():
    """The game as the cabinet's unit runs it at boot (cabinet_test.py enables the unit):
    attract mode, a SIGKILL and the unit's restart, then the play, ended by the exit key."""
    folder = os.path.join(RESULTS, "console")
    os.makedirs(folder, exist_ok=True)
    enc = Encoder(os.path.join(folder, "encoder.log"))
    enc.make("pad", "pad")
    # Under emulation the kernel's first run through a keyboard's input path is slow (QEMU
    # translates its code on first use, 2 ms here): a keyboard pressed and let go before the
    # play, so that the keyboard plugged in later is timed as a board would time it.
    enc.make("keyboard", "warm-up")
    enc.send("tap warm-up KEY_Q", "tap warm-up KEY_Q", "unplug warm-up")
    step("pad")
    booted = Trace(os.path.join(folder, "boot-trace.txt"), fresh=False)
    game = UnitGame.wait_running()
    booted.wait("ready", 600)
    step("ready")
    ps = subprocess.run(["ps", "-o", "user=,group=,supgrp=,args=", "-p", str(game.pid)],
                        capture_output=True, text=True).stdout.strip()
    xs = subprocess.run(["pgrep", "-l", "-x", "Xorg|Xvfb|Xwayland|X"], capture_output=True,
                        text=True).stdout.strip()
    with open(os.path.join(folder, "boot.txt"), "w") as f:
        f.write("game: %s\nx servers: %s\n" % (ps, xs or "none"))
    ask_host("attract")
    # SIGKILL: the unit starts the game again, tracing into trace.txt.
    with open("/run/bw-cabinet.env", "w") as f:
        f.write("BRASSWOOD_TRACE=%s\n" % os.path.join(folder, "trace.txt"))
    booted.stop = True
    os.kill(game.pid, signal.SIGKILL)
    ask_host("killed", timeout=60)
    step("killed")
    trace = Trace(os.path.join(folder, "trace.txt"), fresh=False)
    game = UnitGame.wait_running(other_than=game.pid)
    ready = trace.wait("ready", 600)
    step("restarted")
    ask_host("back")
    # A keyboard plugged in while attract mode runs, its coin pressed at once.
    plugged = time.monotonic()
    game.wait_holding(enc.make("keyboard", "kbd"))
    with open(os.path.join(folder, "plugged.txt"), "w") as f:
        f.write("%.3f\n" % (time.monotonic() - plugged))
    step("keyboard")
    enc.send("tap kbd KEY_5")
    trace.wait("coin", 30, after=ready[0])
    step("coin")
    burst(enc, folder, game, ["kbd KEY_Q", "pad BTN_BASE"], 16)
    step("burst")
    # A keyboard whose presses overflow the kernel's queue while the game is stopped (W, no
    # action's key): the presses in the gap are void and the game says so once. Then it goes.
    game.wait_holding(enc.make("keyboard", "flood"))
    stopped(folder, game, 1.0, lambda: enc.send(*["tap flood KEY_W"] * FLOOD))
    time.sleep(1.0)
    enc.send("unplug flood")
    step("flood")
    enc.send("tap kbd KEY_2")
    start = trace.wait("start", 30, after=ready[0])
    after = start[0]
    for index in range(ROUNDS):
        shot = play_round(folder, trace, enc, game, index, after, index % 2 == 0, 1 + index % 7,
                          index in STOPPED_ROUNDS)
        after = shot[0]
        if index == 0:
            back = trace.wait("state", 60, after=after, detail="ReturnPan -> SignalWait")
            time.sleep(1.0)
            ask_host("round")
            after = back[0]
        step("round %d" % (index + 1))
    if ROUNDS == 10:
        trace.wait("gameover", 60, after=after)
        step("gameover")
    time.sleep(1.0)  # the last releases read before the exit key
    enc.send("tap kbd KEY_ESC")
    game.wait_gone(120)
    step("exited")
    trace.stop = True
    time.sleep(6)  # longer than the unit's RestartSec: an ended game stays ended
    with open(os.path.join(folder, "after-exit.txt"), "w") as f:
        subprocess.run(["systemctl", "show", "-p", "ActiveState", "-p", "SubState", "-p",
                        "ExecMainStatus", "-p", "NRestarts", UNIT], stdout=f)
    with open(os.path.join(folder, "journal.txt"), "w") as f:
        subprocess.run(["journalctl", "-u", UNIT, "-o", "cat", "--no-pager"], stdout=f,
                       stderr=subprocess.STDOUT)
    step("console done")
    # The settings dialog has no desktop to open on: it says how to set the cabinet up.
    shutil.copytree(GAME_DIR, "/tmp/console-game", dirs_exist_ok=True)
    dialog = subprocess.run(["/tmp/console-game/brasswood", "-cfg"], capture_output=True,
                            text=True, timeout=120,
                            env=dict(os.environ, SDL_VIDEODRIVER="kmsdrm", ALSOFT_DRIVERS="null"))
    with open(os.path.join(folder, "dialog.txt"), "w") as f:
        f.write("status %d\n%s" % (dialog.returncode, dialog.stderr))
    step("dialog")
    return enc


def wait_exit(game, timeout, folder=None, binary=None):
    try:
        status = game.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        game.kill()
        return "killed"
    core = "/tmp/core.%d" % game.pid
    if status < 0 and folder and os.path.exists(core):
        # Where it crashed, for whoever reads the failure.
        with open(os.path.join(folder, "crash.txt"), "w") as f:
            subprocess.run(["gdb", "-batch", "-ex", "bt", "-ex", "x/6i $pc",
                            "-ex", "info symbol $pc", "-ex", "info sharedlibrary",
                            "-ex", "thread apply all bt 8", binary, core],
                           stdout=f, stderr=subprocess.STDOUT, timeout=300)
    return status


def x_run(enc):
    folder = os.path.join(RESULTS, "x")
    os.makedirs(folder, exist_ok=True)
    # The pad's presses from here on go to this run's log.
    enc.close()
    enc = Encoder(os.path.join(folder, "encoder.log"))
    enc.make("pad", "pad")
    xvfb = subprocess.Popen(["Xvfb", ":5", "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT),
                             "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
    env = {"DISPLAY": ":5"}
    xenv = dict(os.environ, **env)
    for _ in range(200):
        if subprocess.run(["xdpyinfo"], env=xenv, capture_output=True).returncode == 0:
            break
        time.sleep(0.1)
    step("xvfb")
    trace = Trace(os.path.join(folder, "trace.txt"))
    game = start_game("/tmp/x-game", trace.path, env, SETTINGS)
    trace.wait("ready", 600)
    step("x ready")
    # Pressed once attract mode shows, as a player would: the first frames take seconds here,
    # and a game held up that long loses what SDL's own queue of a pad cannot hold.
    shot = "/tmp/x-attract.png"
    for _ in range(100):
        subprocess.run(["import", "-window", "root", shot], env=xenv)
        if lit_share(shot) > 0.2:
            break
        time.sleep(0.2)
    step("x attract")
    burst(enc, folder, game, ["pad BTN_TRIGGER", "pad BTN_THUMB", "pad BTN_BASE"], 40)
    step("x burst")
    time.sleep(1.0)
    subprocess.run(["xdotool", "key", "Escape"], env=xenv)
    status = wait_exit(game, 120, folder, "/tmp/x-game/brasswood")
    with open(os.path.join(folder, "exit-status"), "w") as f:
        f.write("%s\n" % status)
    trace.stop = True
    shutil.copy("/tmp/x-game/stderr.txt", folder)
    # A player outside the group input: the game says what it falls back to, and plays on.
    os.chmod("/tmp/x-game", 0o777)
    outsider = subprocess.Popen(
        ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
         "/tmp/x-game/brasswood", "--gl", "es"],
        stderr=subprocess.PIPE, text=True, cwd="/tmp",
        env=dict(os.environ, ALSOFT_DRIVERS="null", HOME="/tmp",
                 BRASSWOOD_TRACE="/tmp/outsider.txt", **env))
    end = time.monotonic() + 120
    while time.monotonic() < end and outsider.poll() is None:
        if os.path.exists("/tmp/outsider.txt") and " ready" in open("/tmp/outsider.txt").read():
            break
        time.sleep(0.2)
    subprocess.run(["xdotool", "key", "Escape"], env=xenv)
    try:
        _, errors = outsider.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        outsider.kill()
        _, errors = outsider.communicate()
    outsider.stderr_text = errors
    outsider.stderr = None
    with open(os.path.join(folder, "outsider.txt"), "w") as f:
        f.write("status %d\n%s" % (outsider.returncode, outsider.stderr_text))
    if os.path.exists("/tmp/outsider.txt"):
        shutil.copy("/tmp/outsider.txt", os.path.join(folder, "outsider-trace.txt"))
    step("x outsider")
    xvfb.terminate()
    enc.close()
    step("x done %s" % status)


def main():
    enc = console_run()
    x_run(enc)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Exception as error:  # the host reads the reason
        with open(os.path.join(RESULTS, "failed"), "w") as f:
            f.write("%s\n" % error)
        print("guest: FAILED:", error, flush=True)
        sys.exit(1)
