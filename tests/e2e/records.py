#!/usr/bin/python3
"""The draws on record through the real program: a whole game ends in its summary, the fast
draws ask for initials typed on the player's keys, the table shows in attract mode, and the
table and the history are there after a restart. The cabinet is an installed one (read-only
bwd.cfg), so its records go to XDG_DATA_HOME and XDG_STATE_HOME, temporary folders here."""

import os
import shutil
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

W, H = 640, 480
DELAYS = [0.15, 0.30, 0.45, 0.60, 0.25, 0.20, 0.35, 0.50, 0.70, 0.12]
BRASS = (0xD8, 0xA8, 0x48)
FAST, MEDIUM, SLOW = (0x3C, 0xB0, 0x43), (0xFF, 0xB0, 0x00), (0xD0, 0x30, 0x20)

check = h.Checks()


def pixels(shot):
    from PIL import Image
    return np.asarray(Image.open(shot).convert("RGB"), dtype=np.int16)


def near(img, colour, tolerance=40):
    return (np.abs(img - np.array(colour, dtype=np.int16)).max(axis=2) <= tolerance)


def panel_shown(shot):
    """How much of the panel's brass frame (its top edge, 0.03 of the height down) shows."""
    img = pixels(shot)
    y = int(round(H * 0.03))
    row = near(img[y:y + 2, int(W * 0.1):int(W * 0.9)], BRASS)
    return float(row.any(axis=0).mean())


def count(shot, colour, box=(0, 0, W, H)):
    x0, y0, x1, y1 = box
    return int(near(pixels(shot)[y0:y1, x0:x1], colour, 24).sum())


def play_game(g):
    g.key("coin")
    g.wait_event("coin")
    g.key("start1")
    start = g.wait_event("start")
    after = start[0] if start else 0
    for index, delay in enumerate(DELAYS):
        bell = g.wait_event("bell", timeout=15, after=after)
        if bell is None:
            return start, check(False, "round %d: the bell rings" % (index + 1)) and None
        target = bell[0] / 1e6
        time.sleep(max(0.0, target + 0.05 - h.now_us() / 1e6))
        g.key("p1cock")
        time.sleep(max(0.0, target + delay - h.now_us() / 1e6))
        g.key("p1fire")
        shot = g.wait_event("shot", timeout=5, after=bell[0])
        if shot is None:
            return start, check(False, "round %d: the shot registers" % (index + 1)) and None
        after = shot[0]
    return start, g.wait_event("gameover", timeout=30, after=after)


def read_bookkeeping(path):
    counts = {}
    if os.path.exists(path):
        for line in open(path).read().splitlines():
            if "=" in line and not line.startswith("#"):
                name, value = line.split("=", 1)
                counts[name.strip()] = value.strip()
    return counts


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    home = tempfile.mkdtemp(prefix="bw-e2e-xdg-")
    env = {"XDG_DATA_HOME": os.path.join(home, "data"),
           "XDG_STATE_HOME": os.path.join(home, "state")}
    records = os.path.join(home, "data", "brasswood", "records.txt")
    history = os.path.join(home, "state", "brasswood", "draws.csv")
    bookkeeping = os.path.join(home, "state", "brasswood", "bookkeeping.txt")
    g = h.Game(game_dir, capture=False, env=env, cfg_read_only=True)
    try:
        check(g.wait_window(), "the game is ready")
        start, over = play_game(g)
        check(over is not None, "the game ends after ten rounds")
        if over is None:
            return check.finish()

        time.sleep(1.5)
        shot = g.screenshot(os.path.join(shots_dir, "summary.png"))
        check(panel_shown(shot) > 0.9, "the summary's panel shows (%.2f)" % panel_shown(shot))
        chart = (int(W * 0.08), int(H * 0.13), int(W * 0.6), int(H * 0.77))
        bars = {name: count(shot, colour, chart)
                for name, colour in (("fast", FAST), ("medium", MEDIUM), ("slow", SLOW))}
        check(bars["fast"] > 50 and bars["medium"] > 50 and bars["slow"] > 50,
              "the bars show in the dial's three colours (%s pixels)" % bars)
        logo = h.overlay_shown(shot, os.path.join(g.folder, "graphics/logo1.png"),
                               (0, 0, W / 2, H * 0.2))
        check(logo < 0.5, "the summary takes the logos' place (%.2f)" % logo)

        # After about 8 seconds: the initials, typed on the player's cock and fire keys.
        time.sleep(max(0.0, over[0] / 1e6 + 8.6 - h.now_us() / 1e6))
        for presses in (1, 14, 1):  # B, O, B
            for _ in range(presses):
                g.key("p1cock")
                time.sleep(0.03)
            if presses == 1 and not os.path.exists(os.path.join(shots_dir, "initials.png")):
                g.screenshot(os.path.join(shots_dir, "initials.png"))
            g.key("p1fire")
            time.sleep(0.05)
        time.sleep(0.5)
        text = open(records).read() if os.path.exists(records) else ""
        lines = [l for l in text.splitlines() if l and not l.startswith("#")]
        check(len(lines) == 10 and all(" BOB " in l for l in lines),
              "the ten draws enter the table as BOB (%r)" % lines[:3])
        times = [float(l.split()[0]) for l in lines]
        check(times == sorted(times), "the table is fastest first (%s)" % times)
        check(os.path.exists(history) and len(open(history).read().splitlines()) == 11,
              "draws.csv holds a header and the ten draws")

        # Attract mode: the logos for 10 s, then the table.
        time.sleep(10.8)
        table = g.screenshot(os.path.join(shots_dir, "table_attract.png"))
        check(panel_shown(table) > 0.9, "the table shows in attract mode after the logos")
        status = g.quit()
        check(status == 0, "the exit key ends the program (%s)" % status)
        errors = g.stderr()
        check("skipped" not in errors, "no line of the records is skipped (%r)" % errors[-300:])
    finally:
        g.close(keep=bool(check.failed))

    # The bookkeeping beside the history counted the game; the play time is the game's, from
    # its start to its game over.
    counts = read_bookkeeping(bookkeeping)
    check({k: counts.get(k) for k in ("coins", "credits", "one_player_games", "rounds", "draws")}
          == {"coins": "1", "credits": "1", "one_player_games": "1", "rounds": "10",
              "draws": "10"}, "bookkeeping.txt counts the coin, the game, its rounds and draws (%s)"
          % counts)
    game_seconds = (over[0] - start[0]) / 1e6
    check(abs(int(counts.get("play_seconds", "-9")) - game_seconds) <= 1.5,
          "bookkeeping.txt's play time is the game's (%s s, %.1f s)"
          % (counts.get("play_seconds"), game_seconds))
    check(sum(int(v) for k, v in counts.items() if k.startswith("draw_ms_")) == 10,
          "each draw is counted by its millisecond")

    # A restart finds the table and shows it in turn with the logos.
    g = h.Game(game_dir, capture=False, env=env, cfg_read_only=True)
    try:
        check(g.wait_window(), "the game is ready again")
        time.sleep(1.0)
        first = g.screenshot(os.path.join(shots_dir, "restart_logos.png"))
        check(panel_shown(first) < 0.2, "after the start the logos come first")
        time.sleep(10.0)
        again = g.screenshot(os.path.join(shots_dir, "restart_table.png"))
        check(panel_shown(again) > 0.9, "after a restart the table shows in attract mode")
        g.quit()
        check(read_bookkeeping(bookkeeping) == counts,
              "a restart without play leaves bookkeeping.txt's counts as they were")
    finally:
        g.close(keep=bool(check.failed))
        if not check.failed:
            shutil.rmtree(home, ignore_errors=True)
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "/tmp/bw-shots-records"))
