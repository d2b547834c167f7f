#!/usr/bin/python3
"""The draws on record and the captions through the real program, in one whole game and a
restart.

Records: a whole game ends in its summary, the fast draws ask for initials typed on the
player's keys, the table shows in attract mode, and the table and the history are there after a
restart. The cabinet is an installed one (read-only bwd.cfg), so its records go to
XDG_DATA_HOME and XDG_STATE_HOME, temporary folders here.

Captions: with captions on (the first run), the intro is written at the foot of the attract
screen, each rank call above the draw-time readout in the dial's view, and the game-over call
under the summary, whose bars carry their times; with captions off (the restart, with the
options as shipped) no caption shows.

The two share a game: the caption panel lies at the foot of the screen or just above the
readout, below the summary's chart and away from the records' brass frame at the top, and its
brass is not one of the bars' colours."""

import os
import signal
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
CREAM = (0xF4, 0xE8, 0xC8)
FAST, MEDIUM, SLOW = (0x3C, 0xB0, 0x43), (0xFF, 0xB0, 0x00), (0xD0, 0x30, 0x20)
# Where a caption panel's bottom edge lies: at the foot, or above the draw-time readout.
FOOT = int(round(H * 0.985))
ABOVE_READOUT = int(round(H * 0.865))
# The summary's chart of the game's draws.
RECORDS_CHART = (int(W * 0.08), int(H * 0.13), int(W * 0.6), int(H * 0.77))
CAPTIONS_CHART = (int(W * 0.08), int(H * 0.13), int(W * 0.64), int(H * 0.77))
# The shortest call lasts 4.4 s (the game over), the intro 5.3 s, a rank call 1.7 s: each
# caption is looked for well within its call.
INTRO_WITHIN_S, RANK_WITHIN_S, GAME_OVER_WITHIN_S = 4.0, 1.5, 3.0
# Attract mode shows the logos for 10 s and then the table for 6 s.
TABLE_FROM_S, TABLE_UNTIL_S = 8.0, 15.0

check = h.Checks()


def pixels(shot):
    from PIL import Image
    return np.asarray(Image.open(shot).convert("RGB"), dtype=np.int16)


def near(img, colour, tolerance=40):
    return np.abs(img - np.array(colour, dtype=np.int16)).max(axis=2) <= tolerance


def panel_shown(shot):
    """How much of the records' panel's brass frame (its top edge, 0.03 of the height down)
    shows."""
    img = pixels(shot)
    y = int(round(H * 0.03))
    row = near(img[y:y + 2, int(W * 0.1):int(W * 0.9)], BRASS)
    return float(row.any(axis=0).mean())


def count(shot, colour, box=(0, 0, W, H)):
    x0, y0, x1, y1 = box
    return int(near(pixels(shot)[y0:y1, x0:x1], colour, 24).sum())


def caption_bottom(shot, bottom):
    """How much of a caption panel's brass bottom edge (ending at row `bottom`) shows across
    the middle fifth of the screen."""
    img = pixels(shot)
    rows = near(img[bottom - 2:bottom, int(W * 0.4):int(W * 0.6)], BRASS)
    return float(rows.all(axis=0).mean())


def cream_in(shot, box):
    x0, y0, x1, y1 = box
    return int(near(pixels(shot)[y0:y1, x0:x1], CREAM, 24).sum())


def until(at_s):
    """Seconds from now to at_s (monotonic seconds, as the trace's stamps / 1e6)."""
    return at_s - h.now_us() / 1e6


def sleep_until(at_s):
    """Sleeps until at_s: for inputs and pictures at chosen moments (each caller says why)."""
    time.sleep(max(0.0, until(at_s)))


def read_bookkeeping(path):
    counts = {}
    if os.path.exists(path):
        for line in open(path).read().splitlines():
            if "=" in line and not line.startswith("#"):
                name, value = line.split("=", 1)
                counts[name.strip()] = value.strip()
    return counts


def table_lines(path):
    text = open(path).read() if os.path.exists(path) else ""
    return [l for l in text.splitlines() if l and not l.startswith("#")]


def wait_table_file(path, timeout):
    """The table's lines once records.txt holds the ten draws as BOB, or what it holds when
    timeout seconds have passed. The game saves it with fsync and a rename, so a read sees the
    old file or the new one whole; nothing tells another process when, so look every 50 ms."""
    end = time.time() + timeout
    while True:
        lines = table_lines(path)
        if (len(lines) == 10 and all(" BOB " in l for l in lines)) or time.time() >= end:
            return lines
        time.sleep(0.05)  # the poll's pace (see above)


def press(g, name, code):
    """A key press, and the game's word that it handled it (its trace line), or None."""
    sent = g.key(name)
    return g.wait_event("key", timeout=5, after=sent, detail="%d down" % code)


def play_game(g, shots_dir):
    """Coin, start and ten rounds, with the captions looked at on the way. Returns the start
    and game-over events (None where they did not come)."""
    g.key("coin")
    coin = g.wait_event("coin")
    # The coin's cue ends the intro's caption, at once: looked for until 0.3 s after it.
    coin_s = (coin[0] if coin else h.now_us()) / 1e6
    _, left = g.screenshot_until(os.path.join(shots_dir, "after_coin.png"),
                                 lambda s: caption_bottom(s, FOOT), lambda v: v < 0.1,
                                 until(coin_s + 0.3))
    check(left < 0.1, "captions: the coin's cue ends the intro's caption (%.2f)" % left)

    g.key("start1")
    start = g.wait_event("start")
    after = start[0] if start else 0
    shown = 0
    for index, delay in enumerate(DELAYS):
        bell = g.wait_event("bell", timeout=15, after=after)
        if bell is None:
            check(False, "records, captions: round %d: the bell rings" % (index + 1))
            return start, None
        # The player's inputs at chosen moments after the bell: sleeps that time them.
        target = bell[0] / 1e6
        sleep_until(target + 0.05)
        g.key("p1cock")
        sleep_until(target + delay)
        g.key("p1fire")
        shot = g.wait_event("shot", timeout=5, after=bell[0])
        if shot is None:
            check(False, "records: round %d: the shot registers" % (index + 1))
            return start, None
        rank = g.wait_event("rank", timeout=10, after=bell[0])
        if rank is None:
            check(False, "captions: round %d: the rank is called" % (index + 1))
            return start, None
        name = rank[2].rsplit("/", 1)[-1].replace(".mp3", "")
        _, above = g.screenshot_until(
            os.path.join(shots_dir, "round%02d_%s.png" % (index + 1, name)),
            lambda s: caption_bottom(s, ABOVE_READOUT), lambda v: v > 0.9,
            until(rank[0] / 1e6 + RANK_WITHIN_S))
        shown += above > 0.9
        after = rank[0]
    check(shown == len(DELAYS), "captions: each rank call's caption shows above the readout "
          "(%d of %d)" % (shown, len(DELAYS)))
    return start, g.wait_event("gameover", timeout=30, after=after)


def summary_measures(g, shot):
    return {"panel": panel_shown(shot),
            "bars": {name: count(shot, colour, RECORDS_CHART)
                     for name, colour in (("fast", FAST), ("medium", MEDIUM), ("slow", SLOW))},
            "logo": h.overlay_shown(shot, os.path.join(g.folder, "graphics/logo1.png"),
                                    (0, 0, W / 2, H * 0.2)),
            "caption": caption_bottom(shot, FOOT),
            "cream": cream_in(shot, CAPTIONS_CHART)}


def summary_complete(m):
    return (m["panel"] > 0.9 and min(m["bars"].values()) > 50 and m["logo"] < 0.5
            and m["caption"] > 0.9 and m["cream"] > 300)


def with_captions(g, shots_dir, records, history):
    """The first run: captions on, a whole game, the initials, the table in attract mode.
    Returns the start and game-over events."""
    ready = g.wait_window()
    check(ready, "records: the game is ready")
    check(ready, "captions: the game is ready")
    ready_event = g.wait_event("ready", timeout=0)
    ready_s = (ready_event[0] if ready_event else h.now_us()) / 1e6
    intro = os.path.join(shots_dir, "intro_caption.png")
    g.screenshot_until(intro, lambda s: (caption_bottom(s, FOOT),
                                         cream_in(s, (0, int(H * 0.8), W, H))),
                       lambda v: v[0] > 0.9 and v[1] > 300, until(ready_s + INTRO_WITHIN_S))
    check(caption_bottom(intro, FOOT) > 0.9,
          "captions: the intro's caption shows at the foot (%.2f)" % caption_bottom(intro, FOOT))
    check(cream_in(intro, (0, int(H * 0.8), W, H)) > 300, "captions: its text is written in cream")

    start, over = play_game(g, shots_dir)
    check(over is not None, "records: the game ends after ten rounds")
    check(over is not None, "captions: the game ends")
    if over is None:
        return start, over

    # The summary, its bars and the game-over call's caption under it, all in one picture.
    shot, m = g.screenshot_until(os.path.join(shots_dir, "summary_and_gameover_caption.png"),
                                 lambda s: summary_measures(g, s), summary_complete,
                                 until(over[0] / 1e6 + GAME_OVER_WITHIN_S))
    check(m["panel"] > 0.9, "records: the summary's panel shows (%.2f)" % m["panel"])
    check(min(m["bars"].values()) > 50,
          "records: the bars show in the dial's three colours (%s pixels)" % m["bars"])
    check(m["logo"] < 0.5, "records: the summary takes the logos' place (%.2f)" % m["logo"])
    check(m["caption"] > 0.9, "captions: the game-over call's caption shows under the summary "
          "(%.2f)" % m["caption"])
    check(m["cream"] > 300,
          "captions: the summary's bars carry their times (%d cream pixels)" % m["cream"])

    # The summary holds 8 s and then the initials are asked for; the trace does not say when,
    # so the initials are typed at a moment after that (a timed input, not a wait).
    sleep_until(over[0] / 1e6 + 8.6)
    handled = []
    for presses in (1, 14, 1):  # B, O, B, typed on the player's cock and fire keys
        for _ in range(presses):
            handled.append(press(g, "p1cock", h.KEY_CODES["a"]))
        if presses == 1 and not os.path.exists(os.path.join(shots_dir, "initials.png")):
            g.screenshot(os.path.join(shots_dir, "initials.png"))
        handled.append(press(g, "p1fire", h.KEY_CODES["s"]))
    check(all(handled), "records: the game takes each of the %d presses typing the initials "
          "(%d taken)" % (len(handled), sum(1 for e in handled if e)))
    done_s = (handled[-1][0] if handled[-1] else h.now_us()) / 1e6

    lines = wait_table_file(records, 5.0)
    check(len(lines) == 10 and all(" BOB " in l for l in lines),
          "records: the ten draws enter the table as BOB (%r)" % lines[:3])
    times = [float(l.split()[0]) for l in lines]
    check(times == sorted(times), "records: the table is fastest first (%s)" % times)
    check(os.path.exists(history) and len(open(history).read().splitlines()) == 11,
          "records: draws.csv holds a header and the ten draws")

    # Attract mode from the end of the initials: the logos for 10 s, then the table. Nothing
    # to look for before then (a pause, not a wait), then screenshots until the table shows.
    sleep_until(done_s + TABLE_FROM_S)
    _, table = g.screenshot_until(os.path.join(shots_dir, "table_attract.png"), panel_shown,
                                  lambda v: v > 0.9, until(done_s + TABLE_UNTIL_S))
    check(table > 0.9, "records: the table shows in attract mode after the logos (%.2f)" % table)
    errors = g.stderr()
    check("caption" not in errors,
          "captions: nothing is said about the captions (%r)" % errors[-300:])
    status = g.quit()
    check(status == 0, "records: the exit key ends the program (%s)" % status)
    check(status == 0, "captions: the exit key ends the program")
    errors = g.stderr()
    check("skipped" not in errors, "records: no line of the records is skipped (%r)" % errors[-300:])
    return start, over


def restart(g, shots_dir, bookkeeping, counts):
    """The second run, with the options as shipped (captions off): the table found again and
    shown in turn with the logos; no caption on the intro."""
    ready = g.wait_window()
    check(ready, "records: the game is ready again")
    check(ready, "captions: the game is ready with captions off")
    ready_event = g.wait_event("ready", timeout=0)
    ready_s = (ready_event[0] if ready_event else h.now_us()) / 1e6
    # A moment into the intro's call, when the first run showed its caption, and long before
    # the logos' 10 s are up: what shows then is the claim, so a pause and not a wait.
    sleep_until(ready_s + 1.2)
    first = g.screenshot(os.path.join(shots_dir, "restart_logos_captions_off.png"))
    check(panel_shown(first) < 0.2, "records: after the start the logos come first (%.2f)"
          % panel_shown(first))
    check(caption_bottom(first, FOOT) < 0.1, "captions: no caption shows with captions off "
          "(%.2f)" % caption_bottom(first, FOOT))
    # The logos show for 10 s from the start (a pause), then screenshots until the table shows.
    sleep_until(ready_s + TABLE_FROM_S)
    _, again = g.screenshot_until(os.path.join(shots_dir, "restart_table.png"), panel_shown,
                                  lambda v: v > 0.9, until(ready_s + TABLE_UNTIL_S))
    check(again > 0.9, "records: after a restart the table shows in attract mode (%.2f)" % again)
    # A coin, and the session ends at once (SIGTERM): the coin is in the file, and nothing else
    # changed.
    sent = g.key("coin")
    check(g.wait_event("coin", timeout=5, after=sent) is not None, "records: the coin is taken")
    g.process.send_signal(signal.SIGTERM)
    check(g.wait_exit(15) == 0, "records: SIGTERM after a coin ends the program with status 0")
    expected = dict(counts)
    for name in ("coins", "credits"):
        expected[name] = str(int(counts.get(name, "0")) + 1)
    check(read_bookkeeping(bookkeeping) == expected,
          "records: the coin before SIGTERM is in bookkeeping.txt, and nothing else changed "
          "(%s)" % read_bookkeeping(bookkeeping))


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    home = tempfile.mkdtemp(prefix="bw-e2e-xdg-")
    env = {"XDG_DATA_HOME": os.path.join(home, "data"),
           "XDG_STATE_HOME": os.path.join(home, "state")}
    records = os.path.join(home, "data", "brasswood", "records.txt")
    history = os.path.join(home, "state", "brasswood", "draws.csv")
    bookkeeping = os.path.join(home, "state", "brasswood", "bookkeeping.txt")
    g = h.Game(game_dir, capture=False, env=env, cfg_read_only=True,
               options_text="captions = on\n")
    try:
        start, over = with_captions(g, shots_dir, records, history)
    finally:
        g.close(keep=bool(check.failed))
    if start is None or over is None:
        return check.finish()

    # The bookkeeping beside the history counted the game; the play time is the game's, from
    # its start to its game over.
    counts = read_bookkeeping(bookkeeping)
    check({k: counts.get(k) for k in ("coins", "credits", "one_player_games", "rounds", "draws")}
          == {"coins": "1", "credits": "1", "one_player_games": "1", "rounds": "10",
              "draws": "10"},
          "records: bookkeeping.txt counts the coin, the game, its rounds and draws (%s)" % counts)
    game_seconds = (over[0] - start[0]) / 1e6
    check(abs(int(counts.get("play_seconds", "-9")) - game_seconds) <= 1.5,
          "records: bookkeeping.txt's play time is the game's (%s s, %.1f s)"
          % (counts.get("play_seconds"), game_seconds))
    check(sum(int(v) for k, v in counts.items() if k.startswith("draw_ms_")) == 10,
          "records: each draw is counted by its millisecond")

    g = h.Game(game_dir, capture=False, env=env, cfg_read_only=True)
    try:
        restart(g, shots_dir, bookkeeping, counts)
    finally:
        g.close(keep=bool(check.failed))
        if not check.failed:
            shutil.rmtree(home, ignore_errors=True)
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "/tmp/bw-shots-records-captions"))
