#!/usr/bin/python3
"""The program started with bad files: a damaged bwd.cfg still plays; a removed mesh or
texture stops the start with a message naming the file; a removed sound only silences its cue."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

check = h.Checks()


def damaged_settings(game_dir):
    # Binary junk after a readable resolution: the keys fall back to what the lines give.
    g = h.Game(game_dir, capture=False, cfg_text=b" 640 \r\n 480 \r\n\x00\xff garbage\r\n")
    try:
        check(g.wait_window(), "a damaged bwd.cfg still starts the game")
        time.sleep(0.5)  # a span in which it must not fall over: nothing to wait for but time
        check(g.process.poll() is None, "and it keeps running")
    finally:
        g.close()


def missing_file(game_dir, relative):
    g = h.Game(game_dir, capture=False, remove=[relative])
    try:
        status = g.wait_exit(timeout=20)
        message = g.stderr()
        check(status not in (0, None), "without %s the start stops (status %s)" % (relative, status))
        check(os.path.basename(relative) in message,
              "and the message names the file: %s" % message.strip().splitlines()[-1:])
        check(not os.path.exists(g.frames_path) or not g.frame_times(), "no frame was drawn")
    finally:
        g.close()


def missing_sound(game_dir):
    g = h.Game(game_dir, remove=["sound fx/shot.mp3"])
    try:
        check(g.wait_window(), "without shot.mp3 the game starts")
        g.key("coin")
        g.key("start1")
        bell = g.wait_event("bell", timeout=10)
        check(bell is not None, "the bell rings")
        cocked = g.key("p1cock")
        # The fire once the game has taken the cock (its key line in the trace).
        check(g.wait_key("p1cock", cocked) is not None, "the cock key reaches the game")
        g.key("p1fire")
        shot = g.wait_event("shot", timeout=5)
        check(shot is not None and "p1=1" in shot[2], "the shot still registers, silently")
        check(g.quit() == 0, "and the exit key ends the program with status 0")
    finally:
        g.close()


def main(game_dir):
    damaged_settings(game_dir)
    missing_file(game_dir, "models/needle/needle.x")
    missing_file(game_dir, "graphics/coin.png")
    missing_sound(game_dir)
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
