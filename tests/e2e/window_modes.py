#!/usr/bin/python3
"""A window or full screen, under a window manager: --window opens a window of the back
buffer's size, Alt+Enter switches to full screen and back, and the frame is drawn in each
(the picture scaled, letterboxed where the shapes differ)."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

check = h.Checks()
SCREEN_W, SCREEN_H = 1024, 768


def geometry(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                         capture_output=True, text=True).stdout
    fields = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(fields.get("WIDTH", 0)), int(fields.get("HEIGHT", 0))


def wait_size(window, size, timeout=5.0):
    end = time.time() + timeout
    while time.time() < end:
        if geometry(window) == size:
            return True
        time.sleep(0.05)  # the poll's pace: xdotool gets no event for another's size
    return False


def wait_property(what, name, timeout=10.0):
    """Waits for an X property (of "-root" or of "-id" window) to be set; its text, or None.
    An outside client could ask for property events, but xprop cannot: it looks again."""
    end = time.time() + timeout
    while True:
        out = subprocess.run(["xprop"] + what + [name], capture_output=True, text=True).stdout
        if out and "not found" not in out and "no such" not in out:
            return out.strip()
        if time.time() >= end:
            return None
        time.sleep(0.05)  # the poll's pace


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    if not shutil.which("openbox"):
        print("no openbox: cannot check window modes")
        return 1
    wm_said = tempfile.TemporaryFile()
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=wm_said)
    # The window manager is at work once it has named itself on the root window.
    if wait_property(["-root"], "_NET_SUPPORTING_WM_CHECK", timeout=30.0) is None:
        wm_said.seek(0)
        print("openbox did not name itself on the root window within 30 s (exit status %s, "
              "stderr %r)" % (wm.poll(), wm_said.read()[-500:]))
    g = h.Game(game_dir, capture=False, args=["--window"])
    try:
        check(g.wait_window(), "the game starts with --window")
        # Managed: the window manager has framed the window and said so on it.
        managed = g.window and wait_property(["-id", g.window], "WM_STATE")
        if not managed:
            print("the window manager had not taken the game's window within 10 s")
        wait_size(g.window, (640, 480))
        size = geometry(g.window)
        check(size == (640, 480), "--window opens a window of the back buffer's size (%dx%d)"
              % size)
        x0, y0 = (SCREEN_W - 640) // 2, (SCREEN_H - 480) // 2
        shot, inside = g.screenshot_until(
            os.path.join(shots_dir, "windowed.png"),
            lambda s: h.lit_fraction(s, (x0 + 20, y0 + 40, x0 + 620, y0 + 460)),
            lambda v: v > 0.5, timeout=10.0)
        check(inside > 0.5, "the frame is drawn in the window (%.2f lit)" % inside)

        subprocess.run(["xdotool", "windowactivate", "--sync", g.window])
        subprocess.run(["xdotool", "key", "--window", g.window, "alt+Return"], check=True)
        full = wait_size(g.window, (SCREEN_W, SCREEN_H))
        check(full, "Alt+Enter makes it full screen (%dx%d)" % geometry(g.window))
        # 640 x 480 on 1024 x 768 keeps its shape and fills the screen.
        shot, whole = g.screenshot_until(os.path.join(shots_dir, "full_screen.png"),
                                         lambda s: h.lit_fraction(s, (0, 0, SCREEN_W, SCREEN_H)),
                                         lambda v: v > 0.6, timeout=10.0)
        check(whole > 0.6, "the frame fills the full screen (%.2f lit)" % whole)

        subprocess.run(["xdotool", "key", "--window", g.window, "alt+Return"], check=True)
        back = wait_size(g.window, (640, 480))
        check(back, "Alt+Enter again gives the window back (%dx%d)" % geometry(g.window))
        time.sleep(1.0)  # a span of play after the switches: nothing to wait for but time
        check(g.process.poll() is None, "the game plays on through both switches")
        status = g.quit()
        check(status == 0, "the exit key still ends the game with status 0 (%s)" % status)
    finally:
        g.close(keep=bool(check.failed))
        wm.terminate()
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
