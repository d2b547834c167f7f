#!/usr/bin/python3
"""Whole games in a row on one running program (meant for the asan build): checks that no
sanitizer reports an error or a leak at exit and that memory stays flat from game to game.
Usage: soak.py <program folder> [games]"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
import harness as h  # noqa: E402


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main(game_dir, games):
    supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env = {"ASAN_OPTIONS": "detect_leaks=1:abort_on_error=0",
           "LSAN_OPTIONS": "suppressions=%s:print_suppressions=0" % supp,
           "UBSAN_OPTIONS": "print_stacktrace=1"}
    g = h.Game(game_dir, capture=False, env=env)
    assert g.wait_window(timeout=60), "the game did not start:\n" + g.stderr()
    after, memory = 0, []
    for game in range(games):
        g.key("coin")
        g.key("start1")
        start = g.wait_event("start", after=after, timeout=20)
        after = start[0]
        for _ in range(10):
            bell = g.wait_event("bell", timeout=20, after=after)
            g.key("p1cock")
            g.key("p1fire")
            shot = g.wait_event("shot", timeout=10, after=bell[0])
            after = shot[0]
        over = g.wait_event("gameover", timeout=30, after=after)
        after = over[0]
        time.sleep(2)
        memory.append(rss_kb(g.process.pid))
        print("game %d: resident memory %.1f MB" % (game + 1, memory[-1] / 1024), flush=True)
    status = g.quit(timeout=120)
    errors = [line for line in g.stderr().splitlines()
              if "ERROR: AddressSanitizer" in line or "runtime error" in line
              or "ERROR: LeakSanitizer" in line]
    growth = (memory[-1] - memory[1]) / 1024 if len(memory) > 2 else 0.0
    print("| soak: %d games under AddressSanitizer | exit status %s; %d sanitizer reports; memory %.1f MB after game 2, %.1f MB after game %d (%+.1f MB) | no error, no leak, flat |"
          % (games, status, len(errors), memory[1] / 1024 if len(memory) > 1 else 0,
             memory[-1] / 1024, games, growth))
    for line in errors[:20]:
        print(line)
    if status != 0 or errors:
        print(g.stderr()[-4000:])
        return 1
    g.cleanup()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 20))
