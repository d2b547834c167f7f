#!/usr/bin/python3
"""The start and the early end of the real program, timed from the outside under an X server:
launch to the first presented frame, and SIGTERM while the loading window shows to the
process's end (goal: at most 0.5 s). Each run starts a fresh copy of the program folder.
Usage: start_up.py <program folder> [--runs N] [--end-only | --start-only]
Prints one line per run and the medians; --start-only prints just the start's milliseconds,
one run, for a harness that repeats and interleaves runs itself."""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
import harness as h  # noqa: E402


def first_frame_ms(game_dir):
    """Launch to the first presented frame, in milliseconds (the frame log's first time)."""
    g = h.Game(game_dir, capture=False)  # copies the program folder, then starts it
    try:
        if not g.wait_window():
            return None
        time.sleep(0.2)
        g.process.send_signal(signal.SIGTERM)  # the quit event: the frame log is written
        g.wait_exit()
        frames = g.frame_times()
        return (frames[0] - g.start_us) / 1000 if frames else None
    finally:
        g.close()


def end_while_loading_ms(game_dir, after_s):
    """SIGTERM `after_s` after the loading window shows, to the end of the process."""
    g = h.Game(game_dir, capture=False)
    try:
        end = time.time() + 20
        while time.time() < end and g.process.poll() is None:
            if subprocess.run(["xdotool", "search", "--name", "^Loading"],
                              capture_output=True, text=True).stdout.strip():
                break
            time.sleep(0.005)
        time.sleep(after_s)
        sent = time.monotonic()
        g.process.send_signal(signal.SIGTERM)
        g.process.wait()
        return (time.monotonic() - sent) * 1000
    finally:
        g.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game_dir")
    parser.add_argument("--runs", type=int, default=8)
    parser.add_argument("--end-only", action="store_true")
    parser.add_argument("--start-only", action="store_true")
    args = parser.parse_args()
    if args.start_only:
        print("%.1f" % first_frame_ms(args.game_dir))
        return
    if not args.end_only:
        starts = [first_frame_ms(args.game_dir) for _ in range(args.runs)]
        starts = [s for s in starts if s is not None]
        print("launch to first frame, ms:", " ".join("%.0f" % s for s in starts))
        print("median %.0f ms (%.0f to %.0f)" % (statistics.median(starts), min(starts),
                                                  max(starts)))
    ends = [end_while_loading_ms(args.game_dir, 0.05 + 0.25 * i / max(1, args.runs - 1))
            for i in range(args.runs)]
    print("SIGTERM while loading to the end, ms:", " ".join("%.0f" % e for e in ends))
    print("median %.0f ms, worst %.0f ms" % (statistics.median(ends), max(ends)))


if __name__ == "__main__":
    main()
