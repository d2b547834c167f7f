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
SAME = 0.0001  # two pictures no more apart than this show the camera at rest (a still
# scene draws the same pixels every frame; a pan or the needle moves far more than this)
APART = 0.002  # the tour's pictures must be further apart than this


def shot_at_rest(g, path, unlike=None, timeout=20.0, span=0.3):
    """A screenshot once two looks at least span seconds apart show the same picture (the
    camera has come to rest, and a needle that swings with it: a pan moves the picture every
    frame) and, given unlike (a screenshot's path), one other than that: the view has moved
    on. The screen gives no event to wait on, so each look is a new screenshot. Keeps the last
    look in path; fails saying what it saw when the time is up."""
    from PIL import Image
    end = time.monotonic() + timeout
    other = Image.open(unlike).convert("RGB") if unlike else None
    previous, previous_at = None, 0.0  # the look the next is held against
    looks = []
    while True:
        at = time.monotonic()
        shot = h.grab()
        moved = h.changed_fraction(other, shot) if other is not None else 1.0
        still = h.changed_fraction(previous, shot) if previous is not None else 1.0
        looks.append((still, moved))
        if still <= SAME and moved > APART and at - previous_at >= span:
            break
        if time.monotonic() >= end:
            check(False, "%s: a picture at rest%s within %.0f s (change from the last look, "
                  "from the view before: %s)"
                  % (os.path.basename(path), " unlike the one before" if unlike else "",
                     timeout, ", ".join("%.4f, %.4f" % x for x in looks[-6:])))
            break
        if still > SAME or moved <= APART or previous is None:
            previous, previous_at = shot, at  # still moving: held against the newest look
    shot.save(path)
    return path


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    shots = {}
    g = h.Game(game_dir, capture=False)
    try:
        check(g.wait_window(), "the game starts")
        # Attract mode: the cabinet turns, so the first picture with the scene in it.
        shots["attract"], _ = g.screenshot_until(os.path.join(shots_dir, "attract.png"),
                                                 h.lit_fraction, lambda v: v > 0.5, timeout=10.0)
        g.key("coin")
        g.key("start1")
        start = g.wait_event("start")
        # The camera pans down to the player's view; the view-change key does nothing until it
        # is there.
        shots["p1down"] = shot_at_rest(g, os.path.join(shots_dir, "p1down.png"),
                                       unlike=shots["attract"])
        before = shots["p1down"]
        for name in ("p1top", "p1up", "p1down_again"):
            g.key("view")
            shots[name] = shot_at_rest(g, os.path.join(shots_dir, name + ".png"), unlike=before)
            before = shots[name]
        # Dial close-ups at chosen readings: fire once the needle has come to rest (0, a second
        # after the bell is heard), on the first frame (107), after about 0.243 s (81) and
        # after 0.533 s (50).
        after = start[0]
        before = None
        for reading, delay in ((0, None), (107, 0.0), (81, 0.243), (50, 0.533)):
            bell = g.wait_event("bell", timeout=15, after=after)
            t0 = bell[0] / 1e6
            if delay is None:
                t0, delay = int(h.fields_of(bell[2])["heard"]) / 1e6, 1.1
            g.key("p1cock")
            # The fire at its chosen moment after the bell.
            time.sleep(max(0.0, t0 + delay - h.now_us() / 1e6))
            g.key("p1fire")
            shot = g.wait_event("shot", timeout=5, after=bell[0])
            after = shot[0]
            g.wait_event("state", timeout=10, after=after, detail="PanToDial -> DialShown")
            needle = dict(kv.split("=") for kv in shot[2].split())["needle"]
            print("close-up at reading %s (aimed at %d)" % (needle, reading))
            shots["dial_%d" % reading] = shot_at_rest(
                g, os.path.join(shots_dir, "dial_%d.png" % reading), unlike=before)
            before = shots["dial_%d" % reading]
        g.quit()

        g2 = h.Game(game_dir, capture=False)
        try:
            check(g2.wait_window(), "the game starts again")
            attract = os.path.join(shots_dir, "attract_again.png")
            g2.screenshot(attract)
            g2.key("coin")
            g2.key("start2")
            g2.wait_event("start")
            # The split view is set at once; the view-change key then pans.
            shots["p2split"] = shot_at_rest(g2, os.path.join(shots_dir, "p2split.png"),
                                            unlike=attract)
            before = shots["p2split"]
            for name in ("attractmode_in_game", "p2top"):
                g2.key("view")
                shots[name] = shot_at_rest(g2, os.path.join(shots_dir, name + ".png"),
                                           unlike=before)
                before = shots[name]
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
