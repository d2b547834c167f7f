#!/usr/bin/python3
"""Every camera view of the real game, reached with the view-change key, and the dial close-up
at the readings 107, 81, 50 and 0: each picture must show the scene (not a black or empty
frame) and differ from the others. The pictures stay in the shots folder for a look."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

check = h.Checks()


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    shots = {}
    g = h.Game(game_dir, capture=False)
    try:
        check(g.wait_window(), "the game starts")
        time.sleep(0.5)
        shots["attract"] = g.screenshot(os.path.join(shots_dir, "attract.png"))
        g.key("coin")
        g.key("start1")
        start = g.wait_event("start")
        time.sleep(1.5)
        shots["p1down"] = g.screenshot(os.path.join(shots_dir, "p1down.png"))
        for name in ("p1top", "p1up", "p1down_again"):
            g.key("view")
            time.sleep(2.0)
            shots[name] = g.screenshot(os.path.join(shots_dir, name + ".png"))
        # Dial close-ups at chosen readings. The round under way has waited past its bell
        # while the views were toured, so its needle has come to rest (0); then fire on the
        # first frame (107), after about 0.243 s (81) and after 0.533 s (50).
        after = start[0]
        for reading, delay in ((0, None), (107, 0.0), (81, 0.243), (50, 0.533)):
            bell = g.wait_event("bell", timeout=15, after=after)
            t0 = bell[0] / 1e6
            g.key("p1cock")
            if delay is not None:
                time.sleep(max(0.0, t0 + delay - h.now_us() / 1e6))
            g.key("p1fire")
            shot = g.wait_event("shot", timeout=5, after=bell[0])
            after = shot[0]
            g.wait_event("state", timeout=10, after=after, detail="PanToDial -> DialShown")
            time.sleep(0.2)
            needle = dict(kv.split("=") for kv in shot[2].split())["needle"]
            print("close-up at reading %s (aimed at %d)" % (needle, reading))
            shots["dial_%d" % reading] = g.screenshot(os.path.join(shots_dir, "dial_%d.png" % reading))
        g.quit()

        g2 = h.Game(game_dir, capture=False)
        try:
            check(g2.wait_window(), "the game starts again")
            g2.key("coin")
            g2.key("start2")
            g2.wait_event("start")
            time.sleep(0.5)
            shots["p2split"] = g2.screenshot(os.path.join(shots_dir, "p2split.png"))
            for name in ("attractmode_in_game", "p2top"):
                g2.key("view")
                time.sleep(2.5)
                shots[name] = g2.screenshot(os.path.join(shots_dir, name + ".png"))
            g2.quit()
        finally:
            g2.close()
    finally:
        g.close()

    for name, path in shots.items():
        lit = h.lit_fraction(path)
        check(lit > 0.5, "%s shows the scene (%.0f%% of the picture lit)" % (name, 100 * lit))
    names = [n for n in shots if n not in ("p1down_again",)]
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            if {a, b} == {"attract", "attractmode_in_game"}:
                continue
            changed = h.changed_fraction(shots[a], shots[b])
            if changed < 0.002:
                check(False, "%s and %s look the same (%.4f)" % (a, b, changed))
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "/tmp/bw-tour"))
