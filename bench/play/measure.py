#!/usr/bin/python3
"""The measurements a player cares about, taken from the outside on the real program under
Xvfb: draw timing (with late frames forced during some sweeps), gun-cue latency, frame pacing,
start-up, memory and CPU. Prints one table.
Usage: measure.py <program folder> [--attract-seconds N] [--games N]"""

import argparse
import os
import signal
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
import harness as h  # noqa: E402

DELAYS = [0.12, 0.25, 0.40, 0.60, 0.90]
FRAME = 1.0 / 60.0


def proc_status(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])  # kB
    return 0


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def expected_rank(reading):
    if reading >= 81:
        return "fast"
    if reading >= 50:
        return "medium"
    return "slow"


def pacing(times_us):
    intervals = [(b - a) / 1e6 for a, b in zip(times_us, times_us[1:])]
    if not intervals:
        return {}
    duration = (times_us[-1] - times_us[0]) / 1e6
    intervals_sorted = sorted(intervals)
    return {
        "fps": len(intervals) / duration,
        "p50_ms": 1000 * intervals_sorted[len(intervals) // 2],
        "p99_ms": 1000 * intervals_sorted[int(len(intervals) * 0.99)],
        "max_ms": 1000 * intervals_sorted[-1],
        "stdev_ms": 1000 * statistics.pstdev(intervals),
        "late": sum(1 for i in intervals if i > 1.5 * FRAME),
        "frames": len(intervals),
    }


def stall(pid, seconds):
    """Stops the process for a while: the frame it is drawing comes that much late."""
    os.kill(pid, signal.SIGSTOP)
    time.sleep(seconds)
    os.kill(pid, signal.SIGCONT)


def play_game(g, delays, after, stalls):
    """One game: returns per round the draw as the trace stamps it and as the game read it.
    stalls: for each round, None or the seconds to stop the process in the middle of the
    sweep."""
    g.key("coin")
    g.wait_event("coin", after=after)
    g.key("start1")
    start = g.wait_event("start", after=after)
    after = start[0]
    rounds = []
    for delay, pause in zip(delays, stalls):
        bell = g.wait_event("bell", timeout=15, after=after)
        t0 = bell[0] / 1e6
        time.sleep(max(0.0, t0 + 0.05 - h.now_us() / 1e6))
        g.key("p1cock")
        if pause:
            time.sleep(max(0.0, t0 + delay / 2 - h.now_us() / 1e6))
            stall(g.process.pid, pause)
        time.sleep(max(0.0, t0 + delay - h.now_us() / 1e6))
        sent = g.key("p1fire")
        shot = g.wait_event("shot", timeout=5, after=bell[0])
        heard, fire_us, fields = h.draw_timing(g, bell, shot, ("83 down",))
        fire = [e for e in g.find("key", after=bell[0]) if e[2].startswith("83 down")][0]
        rank = g.wait_event("rank", timeout=10, after=shot[0])
        true_s = max(0.0, (fire_us - heard) / 1e6)
        rounds.append({"delay": delay, "stall": pause, "true": true_s,
                       "reading": float(fields["needle"]),
                       "draw_ms": float(fields["draw_ms_p1"]),
                       "rank": os.path.basename(rank[2].strip()) if rank else "",
                       "fire_us": fire_us, "handled_us": fire[0], "sent_us": sent,
                       "heard_minus_play_ms": (heard - bell[0]) / 1000.0})
        after = shot[0]
    over = g.wait_event("gameover", timeout=25, after=after)
    return rounds, over[0] if over else after, start[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game_dir")
    parser.add_argument("--attract-seconds", type=float, default=60)
    parser.add_argument("--games", type=int, default=2)
    args = parser.parse_args()

    launch = h.now_us()
    g = h.Game(args.game_dir)
    assert g.wait_window(), "the game did not start"
    pid = g.process.pid
    cpu0, t0 = cpu_seconds(pid), time.time()
    time.sleep(args.attract_seconds)
    attract_cpu = (cpu_seconds(pid) - cpu0) / (time.time() - t0)
    attract_end = h.now_us()

    rounds, after, game_start = [], 0, None
    for game in range(args.games):
        delays = (DELAYS * 2)[:10]
        # Every other round a late frame (15 to 30 ms) in the middle of the sweep.
        stalls = [None if i % 2 == 0 else 0.015 + 0.015 * ((i // 2) % 4) / 3 for i in range(10)]
        played, after, start = play_game(g, delays, after, stalls)
        game_start = game_start or start
        rounds += played
        time.sleep(4.0)  # the game-over pan and call
    game_end = after
    peak_kb = proc_status(pid, "VmHWM")
    time.sleep(1.0)
    g.quit()

    frames = g.frame_times()
    mix = g.mix()
    origin = g.sound_origin()
    sound = g.find("sound")[0][2]
    shot_cue = h.decode_mp3(os.path.join(g.folder, "sound fx", "shot.mp3"))

    print("| measurement | result | goal |")
    print("|---|---|---|")
    # Draw timing: the game's reading and draw time against the interval between the trace's
    # own time stamps (the fire key's event time minus the time the bell is heard).
    def reading_ms_error(r):
        true_reading = max(0.0, 107 * (1 - r["true"]))
        return (r["reading"] - true_reading) / 107 * 1000  # in ms of draw time
    for name, rs in (("all rounds", rounds), ("rounds with a late frame",
                                              [r for r in rounds if r["stall"]])):
        errors = [abs(reading_ms_error(r)) for r in rs]
        draw_errors = [abs(r["draw_ms"] - 1000 * r["true"]) for r in rs]
        shown = [abs(round(r["draw_ms"] / 1000, 3) * 1000 - 1000 * r["true"]) for r in rs]
        rank_ok = sum(1 for r in rs if r["rank"].startswith(expected_rank(107 - 107 * r["true"])))
        print("| draw timing, %s (%d): reading, draw_ms and shown time vs fire minus heard | worst %.4f / %.4f / %.3f ms; rank right %d of %d | within 1 ms |"
              % (name, len(rs), max(errors), max(draw_errors), max(shown), rank_ok, len(rs)))
    arrival = [(r["handled_us"] - r["fire_us"]) / 1000 for r in rounds]
    print("| fire key: event read to handled (trace) | median %.3f ms, worst %.3f ms | median under 1 ms |"
          % (statistics.median(arrival), max(arrival)))
    latency = [r["heard_minus_play_ms"] for r in rounds]
    print("| bell: heard minus play call | median %.2f ms (min %.2f, max %.2f) | the device's latency |"
          % (statistics.median(latency), min(latency), max(latency)))
    # Gun-cue latency.
    handled, sent = [], []
    for r in rounds:
        expected = (r["handled_us"] - origin) / 1e6
        found, score = h.find_cue(mix, shot_cue, expected, window_s=0.1)
        if found is not None and score > 0.5:
            handled.append(1000 * (found - expected))
            sent.append(1000 * (found - (r["sent_us"] - origin) / 1e6))
    print("| gun cue: key handled to first sample in the mix | median %.1f ms, worst %.1f ms (%d cues) | within one period |"
          % (statistics.median(handled), max(handled), len(handled)))
    print("| gun cue: key sent (xdotool) to first sample | median %.1f ms, worst %.1f ms | |"
          % (statistics.median(sent), max(sent)))
    print("| sound device | %s | latency at most 15 ms |" % sound)
    # Frame pacing.
    attract = pacing([t for t in frames if t < attract_end])
    game = pacing([t for t in frames if game_start <= t <= game_end])
    for name, p in (("attract", attract), ("game", game)):
        print("| frame pacing, %s | %.2f fps; frame time median %.2f ms, p99 %.2f ms, max %.2f ms, sd %.2f ms; %d of %d frames later than 1.5 frame times | 60 fps, none late |"
              % (name, p["fps"], p["p50_ms"], p["p99_ms"], p["max_ms"], p["stdev_ms"], p["late"], p["frames"]))
    print("| start-up: launch to first presented frame | %.0f ms (the loading window alone is 300 ms) | |"
          % ((frames[0] - launch) / 1000))
    print("| peak memory (VmHWM) | %.1f MB | |" % (peak_kb / 1024))
    print("| CPU while capped at 60 fps (attract) | %.0f %% of one core | |" % (100 * attract_cpu))
    g.cleanup()


if __name__ == "__main__":
    main()
