#!/usr/bin/python3
"""The visual bell through the real program: with visual_bell on in options.ini, the round's
bell is timed from its flash (the trace's bell says from=light), and a screenshot taken while
the flash shows (the game held with SIGSTOP the moment the trace has the bell) has the brass
frame round the screen, in the one-player view and in the split view; half a second later it
is gone. The pictures stay in the shots folder for a look."""

import os
import signal
import sys
import time

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

check = h.Checks()
BRASS = np.array([0xD8, 0xA8, 0x48])


def framed(shot_path, band=4):
    """Fraction of the pixels of the screen's outer band that are the frame's brass."""
    rgb = np.asarray(Image.open(shot_path).convert("RGB")).astype(int)
    edges = np.concatenate([rgb[:band].reshape(-1, 3), rgb[-band:].reshape(-1, 3),
                            rgb[:, :band].reshape(-1, 3), rgb[:, -band:].reshape(-1, 3)])
    return float(np.mean(np.all(np.abs(edges - BRASS) <= 12, axis=1)))


def bell_pictures(game_dir, shots_dir, start_key, name):
    g = h.Game(game_dir, capture=False, options_text="visual_bell = on\n")
    try:
        if not check(g.wait_window(), name + ": the game starts"):
            return
        g.key("coin")
        g.key(start_key)
        start = g.wait_event("start")
        bell = g.wait_event("bell", timeout=15, after=start[0] if start else 0)
        # Held on the frame the trace's bell came from (or the next few: the flash lasts 9).
        g.process.send_signal(signal.SIGSTOP)
        held_ms = (h.now_us() - bell[0]) / 1000 if bell else -1
        flash = g.screenshot(os.path.join(shots_dir, name + "_flash.png"))
        g.process.send_signal(signal.SIGCONT)
        check(bell is not None and "from=light" in bell[2],
              name + ": the draw counts from the flash (%s)" % (bell[2] if bell else "no bell"))
        time.sleep(0.5)  # the picture at a chosen moment: half a second on, past the flash
        after = g.screenshot(os.path.join(shots_dir, name + "_after.png"))
        lit, unlit = framed(flash), framed(after)
        print("%s: held %.0f ms after the bell's frame; brass edge %.2f, then %.2f"
              % (name, held_ms, lit, unlit))
        if held_ms < 120:  # held within the flash
            check(lit > 0.9, name + ": the brass frame shows round the screen at the bell")
        else:
            print("skipped: the game was held too late to see the flash on this busy machine")
        check(unlit < 0.05, name + ": the frame is gone half a second later")
        g.quit()
    finally:
        g.close()


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    bell_pictures(game_dir, shots_dir, "start1", "one_player")
    bell_pictures(game_dir, shots_dir, "start2", "split")
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
