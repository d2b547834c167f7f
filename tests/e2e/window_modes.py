#!/usr/bin/python3
"""A window or full screen, under a window manager: --window opens a window of the back
buffer's size, Alt+Enter switches to full screen and back, and the frame is drawn in each
(the picture scaled, letterboxed where the shapes differ)."""

import os
import shutil
import subprocess
import sys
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


def lit_in(shot, box):
    from PIL import Image
    import numpy as np
    x0, y0, x1, y1 = box
    a = np.asarray(Image.open(shot).convert("RGB"), dtype=np.int16)[y0:y1, x0:x1]
    return float((a.max(axis=2) > 16).mean()) if a.size else 0.0


def wait_size(window, size, timeout=5.0):
    end = time.time() + timeout
    while time.time() < end:
        if geometry(window) == size:
            return True
        time.sleep(0.1)
    return False


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    if not shutil.which("openbox"):
        print("no openbox: cannot check window modes")
        return 1
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    g = h.Game(game_dir, capture=False, args=["--window"])
    try:
        check(g.wait_window(), "the game starts with --window")
        time.sleep(1.5)
        size = geometry(g.window)
        check(size == (640, 480), "--window opens a window of the back buffer's size (%dx%d)"
              % size)
        shot = g.screenshot(os.path.join(shots_dir, "windowed.png"))
        x0, y0 = (SCREEN_W - 640) // 2, (SCREEN_H - 480) // 2
        inside = lit_in(shot, (x0 + 20, y0 + 40, x0 + 620, y0 + 460))
        check(inside > 0.5, "the frame is drawn in the window (%.2f lit)" % inside)

        subprocess.run(["xdotool", "windowactivate", "--sync", g.window])
        subprocess.run(["xdotool", "key", "--window", g.window, "alt+Return"], check=True)
        full = wait_size(g.window, (SCREEN_W, SCREEN_H))
        check(full, "Alt+Enter makes it full screen (%dx%d)" % geometry(g.window))
        time.sleep(1.0)
        shot = g.screenshot(os.path.join(shots_dir, "full_screen.png"))
        # 640 x 480 on 1024 x 768 keeps its shape and fills the screen.
        whole = lit_in(shot, (0, 0, SCREEN_W, SCREEN_H))
        check(whole > 0.6, "the frame fills the full screen (%.2f lit)" % whole)

        subprocess.run(["xdotool", "key", "--window", g.window, "alt+Return"], check=True)
        back = wait_size(g.window, (640, 480))
        check(back, "Alt+Enter again gives the window back (%dx%d)" % geometry(g.window))
        time.sleep(1.0)
        check(g.process.poll() is None, "the game plays on through both switches")
        status = g.quit()
        check(status == 0, "the exit key still ends the game with status 0 (%s)" % status)
    finally:
        g.close(keep=bool(check.failed))
        wm.terminate()
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
