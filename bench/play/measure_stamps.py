#!/usr/bin/python3
"""How far the game's input time stamps lie from the moment the keys were sent, measured from
outside: this process injects keys through XTest at known monotonic times (the trace's clock),
each followed by an X round trip, and compares every key line of the game's trace with its
send. Cases, each at 640 x 480 and 1024 x 768 on a screen of the same size:

  wait          keys read at once (the trace line within 2 ms of the send): the loop waited
  draw/present  keys read more than 2 ms after the send: they came while a frame was drawn
                or presented (sent at random phases, sorted after the fact)
  stopped       keys sent while the game was stopped (SIGSTOP, the key, 25 ms, SIGCONT)
  busy          the same with two busy loops running beside the game
  two players   both players fire 1 to 7 ms apart, in both orders

A stamp passes when it lies within 1.5 ms of its send, that is of the interval from the send
to the end of the round trip after it. Besides the fires and cocks of each round, harmless
probe keys ("x", no key of the cabinet's) are sent at random times between rounds. Every
one-player fire's draw time must lie within 1.5 ms of (send - bell heard). In two-player
rounds the earlier-sent fire's stamp and draw must not be the later ones, each draw must lie
within 1.5 ms of its own (send - heard), and both must score when the two keys surely reached
the X server less than 15.667 ms apart (the 16.667 ms the game allows, less the server's
whole milliseconds; a round where this process was held up longer says only the order).
Prints one table and the faults with what the trace and frame log show; exits 1 on any.

Usage: measure_stamps.py <program folder> [--resolutions 640x480,1024x768] [--games N]
                         [--seed S] [--keep run.json] [--from-kept run.json]
Starts its own Xvfb (xvfb-run) for each resolution; about 4.5 minutes per resolution."""

import argparse
import bisect
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
sys.path.insert(0, HERE)
import harness as h  # noqa: E402
from xtest import XTest, now_us  # noqa: E402

WINDOW_US = 1500  # a stamp's and a draw's allowed distance from the send
BOTH_SCORE_US = 16_667  # two fires this close both score
READ_LATE_US = 2000  # a trace line written later than this after the send was read late
STOP_S = 0.025  # a forced late frame
TRACE_CODES = {"Escape": 27}  # else the upper-case character's code, as the trace writes it
PROBE = "x"
P1_COCK, P1_FIRE, P2_COCK, P2_FIRE = "a", "s", "k", "l"
# Two-player rounds: gap between the fires in ms; which player fires first alternates.
GAPS_MS = [1, 1, 3, 3, 5, 5, 7, 7, 2, 6]
CASES = ["wait", "draw/present", "stopped", "busy", "two players"]


def trace_code(name):
    return TRACE_CODES.get(name, ord(name.upper()) if len(name) == 1 else None)


def sleep_until(t_us):
    left = (t_us - now_us()) / 1e6
    if left > 0:
        time.sleep(left)


def spin_until(t_us):
    """Sleeps to within a millisecond, then spins: for gaps of a millisecond or two."""
    left = (t_us - now_us()) / 1e6
    if left > 0.0015:
        time.sleep(left - 0.0012)
    while now_us() < t_us:
        pass


class Trace:
    """The game's trace read as it grows, looked through from a cursor so that waiting costs
    little however long the trace gets."""

    def __init__(self, game):
        self.game = game
        self.cursor = 0

    def wait(self, name, after, timeout):
        end = time.time() + timeout
        while True:
            self.game.poll()
            events = self.game.events
            for i in range(self.cursor, len(events)):
                if events[i][1] == name and events[i][0] > after:
                    self.cursor = i
                    return events[i]
            if time.time() > end or self.game.process.poll() is not None:
                return None
            time.sleep(0.002)

    def seen(self, name, after):
        self.game.poll()
        for e in self.game.events[self.cursor:]:
            if e[1] == name and e[0] > after:
                return e
        return None


class Player:
    """Plays games through XTest and keeps what it sent and what the rounds gave."""

    def __init__(self, game, x, rng):
        self.g, self.x, self.rng = game, x, rng
        self.trace = Trace(game)
        self.pid = game.process.pid
        self.rounds = []

    def stop(self):
        os.kill(self.pid, signal.SIGSTOP)

    def cont(self):
        os.kill(self.pid, signal.SIGCONT)

    def stopped_tap(self, name, tag):
        """A key pressed and released while the game is stopped; the game goes on 25 ms
        after the press."""
        self.stop()
        try:
            press = self.x.key(name, True, tag)
            self.x.key(name, False, tag)
            sleep_until(press.sent_us + int(STOP_S * 1e6))
        finally:
            self.cont()
        return press

    def probe_until_bell(self, after, tag, stopped_share):
        """Probe keys at random moments until the next bell (or the game's end)."""
        while True:
            time.sleep(self.rng.uniform(0.06, 0.16))
            for name in ("bell", "gameover"):
                event = self.trace.seen(name, after)
                if event:
                    return event
            if self.g.process.poll() is not None:
                return None
            if self.rng.random() < stopped_share:
                self.stopped_tap(PROBE, "stopped")
            else:
                self.x.key(PROBE, True, tag)
                time.sleep(self.rng.uniform(0.0, 0.012))
                self.x.key(PROBE, False, tag)

    def fire_time(self, bell_us, index):
        """From 150 to 900 ms after the bell, in turn at a random moment of the first 9 ms of
        a frame period (counted from the bell, which is written just before a frame is drawn)
        and of the whole period: the frame's work is hit often enough, whatever it costs."""
        t = bell_us + int(self.rng.uniform(0.15, 0.9) * 1e6)
        if index % 4 < 2:
            period = 1_000_000 / 60
            frames = int((t - bell_us) / period)
            t = bell_us + int(frames * period + self.rng.uniform(0, 9000))
        return t

    def game_over(self, last):
        over = last if last and last[1] == "gameover" else self.trace.wait("gameover", 0, 30)
        if over is None:
            raise RuntimeError("the game did not end")
        time.sleep(0.5)  # back in attract mode, where a coin counts
        return over[0]

    def start(self, players, after):
        self.x.tap("5", "other")
        if not self.trace.wait("coin", after, 10):
            raise RuntimeError("the coin was not taken")
        self.x.tap("1" if players == 1 else "2", "other")
        start = self.trace.wait("start", after, 10)
        if not start:
            raise RuntimeError("the game did not start")
        return start[0]

    def one_player_game(self, tag, stopped_fires, after):
        """Ten rounds; fires at random moments from 150 to 900 ms after the bell, every other
        one (stopped_fires) while the game is stopped."""
        after = self.start(1, after)
        stopped_share = 0.25 if stopped_fires else 0.0
        bell = self.trace.wait("bell", after, 15)
        for index in range(10):
            if bell is None or bell[1] != "bell":
                raise RuntimeError("round %d: no bell" % (index + 1))
            t0 = bell[0]
            sleep_until(t0 + 50_000)
            self.x.tap(P1_COCK, tag)
            sleep_until(self.fire_time(t0, index))
            if stopped_fires and index % 2 == 1:
                fire = self.stopped_tap(P1_FIRE, "stopped")
            else:
                fire = self.x.key(P1_FIRE, True, tag)
                time.sleep(self.rng.uniform(0.01, 0.05))
                self.x.key(P1_FIRE, False, tag)
            shot = self.trace.wait("shot", t0, 5)
            if shot is None:
                raise RuntimeError("round %d: no shot" % (index + 1))
            self.rounds.append({"players": 1, "tag": fire.tag, "bell": bell[2], "shot": shot[2],
                                "fires": [[P1_FIRE, fire.sent_us, fire.synced_us]]})
            bell = self.probe_until_bell(shot[0], tag, stopped_share)
        return self.game_over(bell)

    def two_player_game(self, tag, first_p1, after):
        """Ten rounds; both fire 1 to 7 ms apart at a random moment, the first alternating."""
        after = self.start(2, after)
        bell = self.trace.wait("bell", after, 15)
        for index in range(10):
            if bell is None or bell[1] != "bell":
                raise RuntimeError("two players, round %d: no bell" % (index + 1))
            t0 = bell[0]
            sleep_until(t0 + 40_000)
            self.x.tap(P1_COCK, tag)
            self.x.tap(P2_COCK, tag)
            p1_first = first_p1 == (index % 2 == 0)
            keys = (P1_FIRE, P2_FIRE) if p1_first else (P2_FIRE, P1_FIRE)
            sleep_until(self.fire_time(t0, index))
            a = self.x.key(keys[0], True, tag)
            spin_until(a.sent_us + GAPS_MS[index] * 1000)
            b = self.x.key(keys[1], True, tag)
            time.sleep(self.rng.uniform(0.01, 0.04))
            self.x.key(keys[0], False, tag)
            self.x.key(keys[1], False, tag)
            shot = self.trace.wait("shot", t0, 5)
            if shot is None:
                raise RuntimeError("two players, round %d: no shot" % (index + 1))
            self.rounds.append({"players": 2, "tag": tag, "bell": bell[2], "shot": shot[2],
                                "gap_ms": GAPS_MS[index],
                                "fires": [[k.name, k.sent_us, k.synced_us] for k in (a, b)]})
            bell = self.probe_until_bell(shot[0], tag, 0.0)
        return self.game_over(bell)


def busy_loops(count):
    return [subprocess.Popen(["nice", "-n", "0", "/bin/sh", "-c", "while :; do :; done"])
            for _ in range(count)]


def end_all(processes):
    for p in processes:
        p.kill()
        p.wait()


def play_resolution(game_dir, width, height, games, seed):
    """Inside an X server of the game's size: plays the games, returns every key sent with its
    trace line, and the rounds."""
    rng = random.Random(seed)
    settings = list(h.DEFAULT_SETTINGS)
    settings[0], settings[1] = width, height
    x = XTest()
    g = h.Game(game_dir, settings=settings, capture=False)
    try:
        if not g.wait_window():
            raise RuntimeError("the game did not start")
        player = Player(g, x, rng)
        after = 0
        for n in range(games):
            after = player.one_player_game("quiet", True, after)
            busy = busy_loops(2)
            try:
                time.sleep(0.5)
                after = player.one_player_game("busy", False, after)
            finally:
                end_all(busy)
            after = player.two_player_game("two players", n % 2 == 0, after)
        x.tap("Escape", "other")
        try:
            status = g.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            status = None
        g.poll()
        keys = match_keys(x.log, g.events)
        try:
            frames = g.frame_times()
        except OSError:
            frames = []
        return {"resolution": "%dx%d" % (width, height), "exit": status, "keys": keys,
                "rounds": player.rounds, "stderr": g.stderr()[-2000:],
                "events": [e for e in g.events if e[1] != "key"], "frames": frames}
    finally:
        x.close()
        g.close()


def match_keys(log, events):
    """Pairs each key sent with its trace line: the first not yet taken with the same code and
    direction written after the send."""
    lines = {}
    for written, name, detail in events:
        if name != "key":
            continue
        parts = detail.split()
        fields = h.fields_of(detail)
        lines.setdefault((int(parts[0]), parts[1]), []).append(
            (written, int(fields["event_us"]), fields.get("stamp", "?")))
    taken = {key: 0 for key in lines}
    out = []
    for sent in log:
        key = (trace_code(sent.name), "down" if sent.down else "up")
        row = {"name": sent.name, "down": sent.down, "sent": sent.sent_us,
               "synced": sent.synced_us, "tag": sent.tag, "written": None, "stamp": None,
               "source": None}
        candidates = lines.get(key, [])
        i = taken.get(key, 0)
        while i < len(candidates) and candidates[i][0] < sent.sent_us:
            i += 1
        if i < len(candidates):
            row["written"], row["stamp"], row["source"] = candidates[i]
            taken[key] = i + 1
        out.append(row)
    return out


# --- the analysis ----------------------------------------------------------------------------
def case_of(key):
    if key["tag"] == "stopped":
        return "stopped"
    if key["tag"] in ("busy", "two players"):
        return key["tag"]
    if key["tag"] == "quiet":
        if key["written"] is None:
            return "wait"
        return "draw/present" if key["written"] - key["sent"] > READ_LATE_US else "wait"
    return None


def outside_us(value, sent, synced):
    """How far value lies outside [sent, synced]; 0 inside."""
    return max(sent - value, value - synced, 0)


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]


def frame_around(frames, t):
    """The presented frames before and after time t, and the interval between them, in ms."""
    i = bisect.bisect_right(frames, t)
    if i == 0 or i >= len(frames):
        return ""
    return "; the game presented frames %.1f ms before and %.1f ms after the send" % (
        (t - frames[i - 1]) / 1000, (frames[i] - t) / 1000)


def analyse(results):
    """Rows of the table and the list of faults."""
    rows, faults = [], []
    for res in results:
        frames = res.get("frames", [])
        by_case = {c: {"offsets": [], "within": 0, "read": 0, "missing": 0, "rt": [],
                       "fires": 0, "draw_worst": 0.0, "draw_bad": 0, "order_ok": 0,
                       "order_n": 0, "both": 0, "both_n": 0, "fires_late": 0,
                       "gaps": []} for c in CASES}
        keys = res["keys"]
        for k in keys:
            case = case_of(k)
            if case is None:
                continue
            c = by_case[case]
            if k["stamp"] is None:
                c["missing"] += 1
                faults.append("%s %s: %s %s sent at %d has no trace line"
                              % (res["resolution"], case, k["name"], "down" if k["down"] else "up",
                                 k["sent"]))
                continue
            c["offsets"].append(k["stamp"] - k["sent"])
            c["rt"].append(k["synced"] - k["sent"])
            c["read"] += k["source"] != "server"
            if outside_us(k["stamp"], k["sent"], k["synced"]) <= WINDOW_US:
                c["within"] += 1
            else:
                faults.append("%s %s: %s %s sent %d (round trip %d us), stamped %d (%s), "
                              "written %d: %+.3f ms from the send%s"
                              % (res["resolution"], case, k["name"],
                                 "down" if k["down"] else "up", k["sent"],
                                 k["synced"] - k["sent"], k["stamp"], k["source"], k["written"],
                                 (k["stamp"] - k["sent"]) / 1000,
                                 frame_around(frames, k["sent"])))
        fire_case = {}
        for k in keys:
            if k["down"] and k["name"] in (P1_FIRE, P2_FIRE):
                fire_case[k["sent"]] = (case_of(k), k)
        for r in res["rounds"]:
            bell = h.fields_of(r["bell"])
            heard = int(bell["heard"])
            shot = h.fields_of(r["shot"])
            draws = []
            for name, sent, synced in r["fires"]:
                case, key = fire_case[sent]
                player = "p1" if name == P1_FIRE else "p2"
                draw = shot.get("draw_ms_" + player)
                draws.append((player, sent, synced, key, float(draw) if draw else None))
            case = "two players" if r["players"] == 2 else case_of(draws[0][3])
            c = by_case[case]
            c["fires"] += 1
            c["fires_late"] += any(key["written"] is not None
                                   and key["written"] - key["sent"] > READ_LATE_US
                                   for _, _, _, key, _ in draws)
            # Both must score when the two keys surely reached the X server within the period
            # (less a millisecond for the server's whole milliseconds); else the round says
            # only which came first.
            span_us = draws[-1][2] - draws[0][1]
            both_due = len(draws) == 2 and span_us < BOTH_SCORE_US - 1000
            for i, (player, sent, synced, key, draw) in enumerate(draws):
                if draw is None:
                    if i == 0 or both_due:
                        c["draw_bad"] += 1
                        faults.append("%s %s: %s fired at %d but has no draw time: bell %s, "
                                      "shot %s" % (res["resolution"], case, player, sent,
                                                   r["bell"], r["shot"]))
                    continue
                off = outside_us(draw * 1000, sent - heard, synced - heard) / 1000
                c["draw_worst"] = max(c["draw_worst"], off)
                if off > WINDOW_US / 1000:
                    c["draw_bad"] += 1
                    faults.append("%s %s: %s draw %.3f ms, send - heard %.3f ms (round trip "
                                  "%.3f ms): %.3f ms outside; bell %s, shot %s"
                                  % (res["resolution"], case, player, draw, (sent - heard) / 1000,
                                     (synced - sent) / 1000, off, r["bell"], r["shot"]))
            if r["players"] == 2:
                (pa, sa, _, ka, da), (pb, sb, _, kb, db) = draws
                c["gaps"].append((sb - sa) / 1000)
                stamps_ordered = ka["stamp"] is not None and kb["stamp"] is not None \
                    and ka["stamp"] <= kb["stamp"]
                ordered = stamps_ordered and da is not None and (db is None or da <= db)
                both = shot.get("p1") == "1" and shot.get("p2") == "1"
                c["order_n"] += 1
                c["order_ok"] += ordered
                if both_due:
                    c["both_n"] += 1
                    c["both"] += both
                if not ordered or (both_due and not both):
                    faults.append("%s two players: %s sent first, %s %.3f ms later (its round "
                                  "trip ended %.3f ms after the first send): draws %s / %s ms, "
                                  "stamps %s / %s, shot %s"
                                  % (res["resolution"], pa, pb, (sb - sa) / 1000,
                                     span_us / 1000, da, db, ka["stamp"], kb["stamp"],
                                     r["shot"]))
        for case in CASES:
            c = by_case[case]
            rows.append((res["resolution"], case, c))
        if res["exit"] != 0:
            faults.append("%s: the game ended with status %s; stderr %r"
                          % (res["resolution"], res["exit"], res["stderr"]))
    return rows, faults


def print_table(rows):
    print("| screen | case | keys | stamp - send: median / p95 / worst (earliest) ms "
          "| within 1.5 ms | round trip p95 ms | fires | draw vs send - heard, worst ms "
          "| two players |")
    print("|---|---|---|---|---|---|---|---|---|")
    for resolution, case, c in rows:
        offs = [o / 1000 for o in c["offsets"]]
        n = len(offs) + c["missing"]
        if offs:
            worst = max(offs, key=abs)
            stamp = "%.3f / %.3f / %.3f (%.3f)" % (percentile(offs, 50), percentile(offs, 95),
                                                   worst, min(offs))
            rt = "%.3f" % (percentile(c["rt"], 95) / 1000)
        else:
            stamp, rt = "-", "-"
        extra = []
        if c["read"]:
            extra.append("%d read time" % c["read"])
        if c["missing"]:
            extra.append("%d missing" % c["missing"])
        within = "%d of %d%s" % (c["within"], n, (" (" + ", ".join(extra) + ")") if extra else "")
        order = ("in order %d of %d, both scored %d of %d (sent %.1f to %.1f ms apart)"
                 % (c["order_ok"], c["order_n"], c["both"], c["both_n"], min(c["gaps"]),
                    max(c["gaps"])) if c["order_n"] else "")
        draw = ("%.3f%s" % (c["draw_worst"], " (%d over)" % c["draw_bad"] if c["draw_bad"] else "")
                if c["fires"] else "-")
        fires = "%d (%d read late)" % (c["fires"], c["fires_late"]) if c["fires"] else "0"
        print("| %s | %s | %d | %s | %s | %s | %s | %s | %s |"
              % (resolution.replace("x", " x "), case, n, stamp, within, rt, fires, draw, order))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("game_dir")
    parser.add_argument("--resolutions", default="640x480,1024x768")
    parser.add_argument("--games", type=int, default=1,
                        help="rounds of the three games (quiet, busy, two players) per screen")
    parser.add_argument("--seed", type=int, default=23)
    parser.add_argument("--inside", help=argparse.SUPPRESS)  # WxH:out.json, under xvfb-run
    parser.add_argument("--keep", help="also write the raw sends and rounds to this file")
    parser.add_argument("--from-kept", help="print the table of a kept run instead of playing")
    args = parser.parse_args()
    game_dir = os.path.abspath(args.game_dir)

    if args.inside:
        size, out = args.inside.split(":", 1)
        width, height = (int(v) for v in size.split("x"))
        result = play_resolution(game_dir, width, height, args.games, args.seed + width)
        with open(out, "w") as f:
            json.dump(result, f)
        return 0

    results = []
    if args.from_kept:
        with open(args.from_kept) as f:
            results = json.load(f)
    for size in [] if args.from_kept else args.resolutions.split(","):
        with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as f:
            out = f.name
        started = time.time()
        run = subprocess.run(
            ["xvfb-run", "-a", "-s", "-screen 0 %sx24 -nolisten tcp" % size, sys.executable,
             os.path.abspath(__file__), game_dir, "--games", str(args.games), "--seed",
             str(args.seed), "--inside", "%s:%s" % (size, out)])
        try:
            with open(out) as f:
                results.append(json.load(f))
        except (OSError, ValueError):
            print("%s: the measuring run failed (status %d)" % (size, run.returncode))
            return 1
        finally:
            os.remove(out)
        print("%s: played in %.0f s" % (size, time.time() - started), flush=True)
    if args.keep and not args.from_kept:
        with open(args.keep, "w") as f:
            json.dump(results, f)
    rows, faults = analyse(results)
    print_table(rows)
    for fault in faults:
        print("FAULT", fault)
    print("%d faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
