#!/usr/bin/python3
"""A whole one-player game on a slow disk, as a cabinet on an SD card has it: every fsync and
fdatasync of the game delayed (strace's fault injection), the worst gap between presented frames
around the coin, the start, the ten shots and the game over, and what the files hold afterwards.
Each delay runs under strace, the baseline too, so that strace's own cost is in both.
Usage: slow_disk.py <program folder> [--delays-ms 0 200]"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
import harness as h  # noqa: E402

AROUND_US = 500_000  # the frames within half a second of an event count as around it


def strace(delay_ms):
    command = ["strace", "-f", "-qq", "-o", "/dev/null", "--seccomp-bpf",
               "-e", "trace=fsync,fdatasync"]
    if delay_ms:
        command += ["-e", "inject=fsync:delay_enter=%dms" % delay_ms,
                    "-e", "inject=fdatasync:delay_enter=%dms" % delay_ms]
    return command


def worst_gap_ms(frames, around):
    """The longest time between two presented frames whose later one lies within AROUND_US of
    a moment in `around`."""
    worst = 0.0
    for a, b in zip(frames, frames[1:]):
        if any(t - AROUND_US <= b <= t + AROUND_US for t in around):
            worst = max(worst, (b - a) / 1000.0)
    return worst


def play(game_dir, delay_ms):
    g = h.Game(game_dir, capture=False, wrap=strace(delay_ms))
    try:
        assert g.wait_window(), "the game did not start"
        moments = {}
        sent = g.key("coin")
        moments["coin"] = [g.wait_event("coin", after=sent)[0]]
        sent = g.key("start1")
        start = g.wait_event("start", after=sent)
        moments["start"] = [start[0]]
        after, shots = start[0], []
        for _ in range(10):
            bell = g.wait_event("bell", timeout=15, after=after)
            time.sleep(max(0.0, bell[0] / 1e6 + 0.25 - h.now_us() / 1e6))
            g.key("p1cock")
            g.key("p1fire")
            shot = g.wait_event("shot", timeout=5, after=bell[0])
            shots.append(shot[0])
            after = shot[0]
        moments["ten shots"] = shots
        over = g.wait_event("gameover", timeout=25, after=after)
        moments["game over"] = [over[0]]
        time.sleep(5.0)  # the return pan; the summary shows
        g.key("start1")  # closes the summary: the initials are asked
        time.sleep(0.5)
        for _ in range(3):
            g.key("p1fire")  # each letter kept as it stands
            time.sleep(0.2)
        time.sleep(1.0)
        status = g.quit(timeout=30)
        frames = g.frame_times()
        folder = g.folder
        with open(os.path.join(folder, "draws.csv")) as f:
            rows = [line for line in f.read().splitlines()[1:] if line]
        with open(os.path.join(folder, "records.txt")) as f:
            entries = [line for line in f.read().splitlines() if line and not line.startswith("#")]
        with open(os.path.join(folder, "bookkeeping.txt")) as f:
            book = dict(line.split(" = ", 1) for line in f.read().splitlines()
                        if " = " in line and not line.startswith("#"))
        # Where the worst gap lies: the event it comes nearest after.
        events = sorted((t, name) for name, at in moments.items() for t in at)
        gap, at = max(((b - a) / 1000.0, b) for a, b in zip(frames, frames[1:])
                      if moments["coin"][0] - AROUND_US <= b)
        before = [(t, name) for t, name in events if t <= at]
        where = ("%.2f s after the %s" % ((at - before[-1][0]) / 1e6, before[-1][1])
                 if before else "before the coin")
        return {
            "status": status,
            "where": where,
            "gaps": {name: worst_gap_ms(frames, at) for name, at in moments.items()},
            "worst": max((b - a) / 1000.0 for a, b in zip(frames, frames[1:])
                         if moments["coin"][0] - AROUND_US <= b),
            "rows": len(rows), "entries": len(entries),
            "coins": book.get("coins"), "games": book.get("one_player_games"),
            "rounds": book.get("rounds"),
            "stderr": g.stderr().strip(),
        }
    finally:
        g.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game_dir")
    parser.add_argument("--delays-ms", type=int, nargs="+", default=[0, 200])
    args = parser.parse_args()
    print("| fsync delay | worst frame gap around: coin / start / ten shots / game over; "
          "from the coin to the exit | files afterwards |")
    print("|---|---|---|")
    for delay in args.delays_ms:
        r = play(args.game_dir, delay)
        gaps = " / ".join("%.1f" % r["gaps"][k] for k in ("coin", "start", "ten shots",
                                                         "game over"))
        print("| %d ms | %s ms; %.1f ms | exit %s; draws.csv %d rows, records.txt %d entries, "
              "bookkeeping coins %s, one-player games %s, rounds %s |"
              % (delay, gaps, r["worst"], r["status"], r["rows"], r["entries"], r["coins"],
                 r["games"], r["rounds"]))
        print("  the worst gap ends %s" % r["where"])
        if r["stderr"]:
            print("  stderr: %r" % r["stderr"][-500:])


if __name__ == "__main__":
    main()
