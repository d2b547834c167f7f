#!/usr/bin/python3
"""A whole two-player game through the real window: both players cock and fire; the earlier
shot wins the round; one round only player 2 fires. The split layout's labels show, and hide
during the dial close-up."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

W, H = 640, 480
# Per round: (player 1 fire delay or None, player 2 fire delay or None), seconds after the bell.
ROUNDS = [(0.20, 0.45), (0.50, 0.25), (None, 0.30), (0.30, 0.60), (0.60, 0.30),
          (0.25, 0.50), (0.40, 0.20), (0.20, 0.40), (0.35, 0.15), (0.30, 0.55)]

check = h.Checks()


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    g = h.Game(game_dir, capture=False)
    try:
        check(g.wait_window(), "the Brasswood window opens")
        g.key("coin")
        g.wait_event("coin")
        g.key("start2")
        start = g.wait_event("start")
        check(start is not None and "players=2" in start[2], "start 2 begins a two-player game")
        _, labels = g.screenshot_until(
            os.path.join(shots_dir, "split.png"),
            lambda shot: min(h.overlay_shown(shot, os.path.join(g.folder, "graphics/p1scr.png"),
                                             (0, 0, W / 2, H)),
                             h.overlay_shown(shot, os.path.join(g.folder, "graphics/p2scr.png"),
                                             (W / 2, 0, W, H))),
            lambda v: v > 0.8, 3.0)
        check(labels > 0.8, "the split layout shows both player labels (%.2f)" % labels)

        after = start[0] if start else 0
        p1 = p2 = 0
        for index, (d1, d2) in enumerate(ROUNDS):
            bell = g.wait_event("bell", timeout=15, after=after)
            if bell is None:
                check(False, "round %d: the bell rings" % (index + 1))
                break
            # The players' inputs at chosen moments after the bell: sleeps that time them.
            t0 = bell[0] / 1e6
            time.sleep(max(0.0, t0 + 0.04 - h.now_us() / 1e6))
            if d1 is not None:
                g.key("p1cock")
            g.key("p2cock")
            plan = sorted([(d, name) for d, name in ((d1, "p1fire"), (d2, "p2fire")) if d is not None])
            for delay, name in plan:
                time.sleep(max(0.0, t0 + delay - h.now_us() / 1e6))
                g.key(name)
            shot = g.wait_event("shot", timeout=5, after=bell[0])
            if shot is None:
                check(False, "round %d: a shot registers" % (index + 1))
                break
            fields = dict(kv.split("=") for kv in shot[2].split())
            winner = plan[0][1][:2]
            check(fields[winner] == "1" and fields["p1" if winner == "p2" else "p2"] == "0",
                  "round %d: the earlier shot (%s) alone wins" % (index + 1, winner))
            p1 += fields["p1"] == "1"
            p2 += fields["p2"] == "1"
            after = shot[0]
            if index == 0:
                dial = g.wait_event("state", timeout=10, after=after, detail="PanToDial -> DialShown")
                _, hidden = g.screenshot_until(
                    os.path.join(shots_dir, "dial_closeup.png"),
                    lambda shot: h.overlay_shown(shot, os.path.join(g.folder, "graphics/p1scr.png"),
                                                 (0, 0, W / 2, H)),
                    lambda v: v < 0.5, 0.5)
                check(dial is not None and hidden < 0.5, "labels hidden during the close-up (%.2f)" % hidden)

        over = g.wait_event("gameover", timeout=25, after=after)
        check(over is not None, "the game ends after ten rounds")
        check((p1, p2) == (5, 5), "scores follow the earlier shots (%d : %d)" % (p1, p2))
        # A session ending right after the game over (SIGTERM): the game is in the files,
        # its draws waiting for initials entered as they stand.
        g.process.send_signal(signal.SIGTERM)
        status = g.wait_exit(15)
        check(status == 0, "SIGTERM after the game over ends the program with status 0 (%s)"
              % status)
        with open(os.path.join(g.folder, "draws.csv")) as f:
            rows = [line for line in f.read().splitlines()[1:] if line]
        check(len(rows) == 10, "draws.csv holds the game's draws, one shot a round (%d)"
              % len(rows))
        with open(os.path.join(g.folder, "records.txt")) as f:
            entries = [line for line in f.read().splitlines() if line and line[0] != "#"]
        check(len(entries) == 10, "records.txt holds the game's ten fastest (%d)" % len(entries))
        with open(os.path.join(g.folder, "bookkeeping.txt")) as f:
            book = f.read()
        check("two_player_games = 1\n" in book and "rounds = 10\n" in book,
              "bookkeeping.txt counts the game and its rounds (%r)" % book[:300])
    finally:
        g.close(keep=bool(check.failed))
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "/tmp/bw-shots-2p"))
