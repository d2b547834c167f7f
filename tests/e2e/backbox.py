#!/usr/bin/python3
"""The backbox screen through the real program on a real X server with two monitors (Xorg's
dummy driver: a 1024 x 768 monitor and an 800 x 300 one beside it): the game on monitor 0 and
the backbox on monitor 1, screenshots of both in attract mode, during a round and at the dial
close-up; the backbox's monitor switched off mid-game and on again; a turned backbox on a
300 x 800 monitor. Screenshots are kept in the shots folder."""

import os
import select
import subprocess
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

XORG_CONF = """Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 3000 1200
    EndSubSection
EndSection
"""
MODES = {"800x300": "19.0 800 816 896 992 300 301 304 319",
         "300x800": "19.0 300 316 396 492 800 801 804 819"}

check = h.Checks()


class DummyServer:
    """Xorg with the dummy driver on a display it chooses itself, its first two outputs side
    by side. Xorg takes the first free display number and writes it to -displayfd once it
    takes connections, so servers started at the same time never race for one number."""

    def __init__(self, folder, timeout=30.0):
        conf = os.path.join(folder, "xorg.conf")
        with open(conf, "w") as f:
            f.write(XORG_CONF)
        self.log = os.path.join(folder, "xorg.log")
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xorg", "-displayfd", str(write_end), "-config", conf, "-noreset",
                 "-nolisten", "tcp", "-logfile", self.log],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
        finally:
            # Only Xorg holds the write end now: if it ends, the read end sees the end.
            os.close(write_end)
        said = b""
        end = time.time() + timeout
        try:
            while not said.endswith(b"\n"):
                left = end - time.time()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    break
                chunk = os.read(read_end, 64)
                if not chunk:
                    break  # Xorg ended without a display
                said += chunk
        finally:
            os.close(read_end)
        self.number = int(said) if said.strip().isdigit() else None
        self.display = ":%s" % self.number if self.number is not None else "(none)"
        if self.number is None:
            print("Xorg gave no display number within %.0f s (%r, exit status %s); its log: %s"
                  % (timeout, said, self.process.poll(), self.log))

    def xrandr(self, *args):
        if self.number is None:
            return subprocess.CompletedProcess([], 1, "", "no display")
        return subprocess.run(["xrandr", "--display", self.display] + list(args),
                              capture_output=True, text=True)

    def second_monitor(self, mode):
        self.xrandr("--newmode", mode, *MODES[mode].split())
        self.xrandr("--addmode", "DUMMY1", mode)
        done = self.xrandr("--output", "DUMMY0", "--mode", "1024x768", "--output", "DUMMY1",
                           "--mode", mode, "--right-of", "DUMMY0")
        # A full probe of the outputs once they are set: without it the next client to look
        # (the game) is told of one monitor only.
        self.xrandr("--query")
        return done.returncode == 0

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def crop(shot, box, path):
    from PIL import Image
    Image.open(shot).crop(box).save(path)
    return path


def lit(path):
    """The share of the picture that is not black (the backbox's dark wood counts)."""
    return float((h.pixels(path, "L") > 12).mean())


def extent(path):
    """The bounding box of what is not black."""
    ys, xs = np.nonzero(h.pixels(path, "L") > 12)
    if len(xs) == 0:
        return None
    return int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1


def screens(shot, shots_dir, name, backbox_box):
    """The game's screen and the backbox's cut out of a screenshot: their pictures' paths."""
    game = crop(shot, (0, 0, 1024, 768), os.path.join(shots_dir, name + "_game.png"))
    backbox = crop(shot, backbox_box, os.path.join(shots_dir, name + "_backbox.png"))
    return game, backbox


def both_screens(g, shots_dir, name, backbox_box):
    shot = g.screenshot(os.path.join(shots_dir, name + ".png"))
    return screens(shot, shots_dir, name, backbox_box)


def screens_until(g, shots_dir, name, backbox_box, ok, timeout=10.0):
    """Screenshots of both screens until ok(game, backbox) holds (the pictures' paths) or
    timeout seconds have passed. Returns the last pair."""
    _, (game, backbox) = g.screenshot_until(
        os.path.join(shots_dir, name + ".png"),
        lambda shot: screens(shot, shots_dir, name, backbox_box), lambda pair: ok(*pair),
        timeout)
    return game, backbox


def beside_the_game(server, game_dir, shots_dir):
    if not check(server.second_monitor("800x300"), "two monitors: 1024 x 768 and 800 x 300"):
        return
    env = {"DISPLAY": server.display}
    g = h.Game(game_dir, capture=False, args=["--backbox", "1"], env=env,
               settings=[1024, 768] + h.DEFAULT_SETTINGS[2:])
    try:
        if not check(g.wait_window(), "the game is ready with a backbox"):
            return
        opened = g.find("backbox")
        check(opened and opened[0][2] == "display=1 size=800x300",
              "trace: backbox display=1 size=800x300 (%s)" % (opened[0][2] if opened else None))
        box = (1024, 0, 1824, 300)
        game, backbox = screens_until(g, shots_dir, "attract", box,
                                      lambda game, backbox: min(lit(game), lit(backbox)) > 0.3)
        check(lit(game) > 0.3 and lit(backbox) > 0.3,
              "attract: both screens show a picture (%.2f, %.2f lit)" % (lit(game), lit(backbox)))
        g.key("coin")
        g.wait_event("coin", timeout=5)
        g.key("start1")
        bell = g.wait_event("bell", timeout=15)
        _, in_round = both_screens(g, shots_dir, "round", box)
        if bell:
            time.sleep(0.25)  # the draw at a player's pace after the bell
        cocked = g.key("p1cock")
        g.wait_key("p1cock", cocked)  # the game has it
        g.key("p1fire")
        shown = g.wait_event("state", timeout=10, detail="-> DialShown")

        def backbox_changed(backbox):
            return h.changed_fraction(in_round, backbox, threshold=30, mode="L")

        _, at_dial = screens_until(g, shots_dir, "dial", box,
                                   lambda _, backbox: backbox_changed(backbox) > 0.005)
        changed = backbox_changed(at_dial)
        check(shown is not None and changed > 0.005,
              "the backbox follows the game: score and last draw change by the dial close-up "
              "(%.3f of its pixels)" % changed)

        server.xrandr("--output", "DUMMY1", "--off")
        gone = g.wait_event("backbox", timeout=5, detail="gone")
        check(gone is not None, "DUMMY1 switched off: trace backbox gone")
        after = g.find("state")[-1][0] if g.find("state") else 0
        moved = g.wait_event("state", timeout=15, after=max(after, gone[0] if gone else 0))
        check(moved is not None and g.process.poll() is None,
              "the game plays on without its backbox (%s)" % (moved[2] if moved else None))
        server.xrandr("--output", "DUMMY1", "--mode", "800x300", "--right-of", "DUMMY0")
        back = g.wait_event("backbox", timeout=5, after=gone[0] if gone else 0, detail="size=")
        check(back is not None and back[2] == "display=1 size=800x300",
              "DUMMY1 on again: the backbox opens there (%s)" % (back[2] if back else None))
        _, again = screens_until(g, shots_dir, "back_on", box,
                                 lambda _, backbox: lit(backbox) > 0.3)
        check(lit(again) > 0.3, "the backbox shows its panel again (%.2f lit)" % lit(again))
        check(g.quit() == 0, "the exit key ends the program")
        two_screens_pace(g, opened[0][0] if opened else 0, gone[0] if gone else 0)
    finally:
        g.close(keep=bool(check.failed))


def two_screens_pace(g, start, end):
    """From the backbox's opening until its monitor went: both windows presented every frame,
    at 60 frames a second (the median interval; a loaded machine holds up a frame now and
    then)."""
    main = [t for t in g.frame_times() if start < t < end]
    backbox = [t for t in g.frame_times("backbox") if start < t < end]
    if not check(len(main) > 60 and len(backbox) > 60,
                 "the frame log holds both windows' presents (%d, %d)" % (len(main), len(backbox))):
        return
    median = {name: float(np.median(np.diff(times))) / 1000.0
              for name, times in (("main", main), ("backbox", backbox))}
    check(len(backbox) == len(main) and all(15.5 < m < 18.0 for m in median.values()),
          "two screens at 60 frames a second: %d frames each in %.1f s, median %.2f ms (main), "
          "%.2f ms (backbox)" % (len(main), (main[-1] - main[0]) / 1e6, median["main"],
                                  median["backbox"]))


def turned(server, game_dir, shots_dir):
    if not check(server.second_monitor("300x800"), "a 300 x 800 monitor beside the game's"):
        return
    g = h.Game(game_dir, capture=False, args=["--backbox", "1"],
               env={"DISPLAY": server.display}, options_text="backbox_rotation = 90\n")
    try:
        if not check(g.wait_window(), "the game is ready with a turned backbox"):
            return

        def upright(box):
            return box is not None and (box[3] - box[1]) > 2 * (box[2] - box[0])

        # Looks until the panel shows, or the time is up.
        _, box = g.screenshot_until(
            os.path.join(shots_dir, "turned.png"),
            lambda shot: extent(crop(shot, (1024, 0, 1324, 800),
                                     os.path.join(shots_dir, "turned_backbox.png"))),
            upright, 10)
        check(upright(box),
              "turned 90 degrees, the wide panel stands upright on the tall monitor (%s)" % (box,))
        g.quit()
    finally:
        g.close(keep=bool(check.failed))


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="bw-xdummy-")
    server = DummyServer(folder)
    try:
        if not check(server.xrandr("--query").returncode == 0,
                     "Xorg with the dummy driver runs on %s" % server.display):
            return check.finish()
        # xdotool and the screenshots go to this server too.
        os.environ["DISPLAY"] = server.display
        beside_the_game(server, game_dir, shots_dir)
        turned(server, game_dir, shots_dir)
    finally:
        server.close()
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
