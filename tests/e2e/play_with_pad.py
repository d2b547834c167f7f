#!/usr/bin/python3
"""A whole one-player game played with a controller through the real program: the game's
test-only virtual encoders (BRASSWOOD_TEST_PADS) worked through a fifo, with the pad unplugged
and plugged back in the middle of a round. Checked from the trace, the sound mix and stderr.
Prints the controller-to-gun-cue latency."""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

DELAYS = [0.15, 0.30, 0.45, 0.60, 0.25, 0.20, 0.35, 0.50, 0.70, 0.12]
HOTPLUG_ROUND = 3  # zero-based: unplugged after the cock, back before the shot

# Pad 1 Button 1 to 4: cock, fire, coin, start 1 (code = 4096 + slot * 1024 + button - 1).
P1_COCK, P1_FIRE, COIN, START1 = 4096, 4097, 4098, 4099
UNKNOWN = 600  # on line 17 (start 2): names no input
SETTINGS = [640, 480, 1, 0, 1, 1, 1, 0, 1, 0, 1,
            P1_COCK, P1_FIRE, 75, 76, START1, UNKNOWN, COIN, 86, 27]

check = h.Checks()


class Pads:
    def __init__(self, path):
        os.mkfifo(path)
        self.path = path
        self.fd = None
        self.game = None  # the game reading the encoders, whose trace says what it handled

    def send(self, line):
        if self.fd is None:
            self.fd = os.open(self.path, os.O_WRONLY)
        sent = h.now_us()
        os.write(self.fd, (line + "\n").encode())
        return sent

    def click(self, button, timeout=2.0):
        """Presses a button of pad 1 and holds it until the game's trace shows the press
        handled, then releases it and waits for the release handled: the game reads the
        encoder's state each frame, so a press shorter than a slow frame could be missed.
        Returns the press's trace line, or None."""
        code = 4096 + button - 1
        sent = self.send("press 1 %d" % button)
        pressed = self.game.wait_event("pad", timeout=timeout, after=sent, detail="%d down" % code)
        released = self.send("release 1 %d" % button)
        self.game.wait_event("pad", timeout=timeout, after=released, detail="%d up" % code)
        return pressed


def wait_stderr(g, test, timeout):
    """The game's standard error once test(text) holds, or as it is when timeout seconds have
    passed. It is a file and says nothing when it grows, so it is read every 50 ms."""
    end = time.time() + timeout
    while True:
        text = g.stderr()
        if test(text) or time.time() >= end:
            return text
        time.sleep(0.05)  # the poll's pace: stderr has no line to wait on


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    fifo_dir = __import__("tempfile").mkdtemp(prefix="bw-pads-")
    fifo = os.path.join(fifo_dir, "pads")
    pads = Pads(fifo)
    g = h.Game(game_dir, settings=SETTINGS, env={"BRASSWOOD_TEST_PADS": fifo})
    pads.game = g
    try:
        check(g.wait_window(), "the Brasswood window opens and the game is ready")
        errors = wait_stderr(g, lambda text: all(said in text for said in (
            "line 17: 600", "Pad 1 connected", "Pad 2 connected")), 5.0)
        check("line 17: 600" in errors and errors.count("line 17") == 1,
              "the unknown code on line 17 is named once on stderr")
        check("Pad 1 connected" in errors and "Pad 2 connected" in errors,
              "both test encoders are connected as Pad 1 and Pad 2")

        held = pads.send("press 1 3")
        check(g.wait_event("pad", timeout=2, after=held, detail="%d down" % COIN) is not None,
              "the coin button's press reaches the game")
        released = pads.send("release 1 3")
        up = g.wait_event("pad", timeout=2, after=released, detail="%d up" % COIN)
        coin = g.wait_event("coin")
        check(coin is not None and "credits=1" in coin[2], "releasing the coin button gives a credit")
        # The trace is in the order the game handled things: everything it did while the
        # button was held comes before the release's line.
        check(up is not None and not [e for e in g.events[:g.events.index(up)] if e[1] == "coin"],
              "the coin button does nothing while held: its credit comes with the release")
        pads.click(4)
        start = g.wait_event("start")
        check(start is not None and "players=1" in start[2], "the start button begins a game")

        after = start[0] if start else 0
        fires = []
        for index, delay in enumerate(DELAYS):
            bell = g.wait_event("bell", timeout=15, after=after)
            if bell is None:
                check(False, "round %d: the bell rings" % (index + 1))
                break
            # The player's inputs at chosen moments after the bell: sleeps that time them.
            target = bell[0] / 1e6
            time.sleep(max(0.0, target + 0.05 - h.now_us() / 1e6))
            pads.click(1)  # a held state: the pad is read, not queued
            if index == HOTPLUG_ROUND:
                # Unplugged with the cock button's release handled, so nothing is held. The game
                # says on stderr when it has dropped the pad and when it has it back.
                unplugged = pads.send("unplug 1")
                wait_stderr(g, lambda text: "Pad 1 disconnected" in text, 2.0)
                pads.send("plug 1")
                wait_stderr(g, lambda text: text.count("Pad 1 connected") >= 2, 2.0)
            time.sleep(max(0.0, target + delay - h.now_us() / 1e6))
            sent = pads.send("press 1 2")
            shot = g.wait_event("shot", timeout=5, after=bell[0])
            pads.send("release 1 2")
            if shot is None:
                check(False, "round %d: the shot registers" % (index + 1))
                break
            fields = dict(kv.split("=") for kv in shot[2].split())
            check(fields["p1"] == "1",
                  "round %d: the pad's shot registers%s (needle %s)"
                  % (index + 1, " after the pad was unplugged and back" if index == HOTPLUG_ROUND
                     else "", fields["needle"]))
            handled = g.wait_event("pad", timeout=1, after=bell[0], detail="4097 down")
            if handled:
                fires.append((sent, handled[0], int(h.fields_of(handled[2])["event_us"])))
            if index == HOTPLUG_ROUND:
                # The fire's press is the next input the game is to see after the unplugging.
                stray = [e for e in g.find("pad", after=unplugged)
                         if handled is None or e[0] < handled[0]]
                check(handled is not None and not stray,
                      "unplugging the pad and plugging it back send no stray input (%s)" % stray)
            after = shot[0]

        over = g.wait_event("gameover", timeout=25, after=after)
        check(over is not None, "the game ends after ten rounds")
        errors = g.stderr()
        check("Pad 1 disconnected" in errors and errors.count("Pad 1 connected") == 2,
              "the unplugged pad is dropped and comes back as Pad 1")
        status = g.quit()
        check(status == 0, "the exit key ends the program with status 0 (%s)" % status)

        mix = g.mix()
        origin = g.sound_origin()
        shot_cue = h.decode_mp3(os.path.join(g.folder, "sound fx", "shot.mp3"))
        from_handled, from_sent = [], []
        for sent, handled, _ in fires:
            expected = (handled - origin) / 1e6
            found, score = h.find_cue(mix, shot_cue, expected, window_s=0.1)
            if found is not None and score > 0.5:
                from_handled.append(1000 * (found - expected))
                from_sent.append(1000 * (found - (sent - origin) / 1e6))
        check(len(from_handled) >= 8, "the shot cue is heard for the pad's shots (%d of %d)"
              % (len(from_handled), len(fires)))
        if from_handled:
            print("gun cue: pad input handled to first sample: median %.1f ms, worst %.1f ms (%d)"
                  % (statistics.median(from_handled), max(from_handled), len(from_handled)))
            print("gun cue: button pressed (fifo written) to first sample: median %.1f ms, "
                  "worst %.1f ms" % (statistics.median(from_sent), max(from_sent)))
            print("button pressed to stamped: median %.2f ms, worst %.2f ms"
                  % (statistics.median([(c - a) / 1000 for a, _, c in fires]),
                     max((c - a) / 1000 for a, _, c in fires)))
            print("button pressed to handled: median %.2f ms, worst %.2f ms"
                  % (statistics.median([(b - a) / 1000 for a, b, _ in fires]),
                     max((b - a) / 1000 for a, b, _ in fires)))
    finally:
        g.close(keep=bool(check.failed))
        if pads.fd is not None:
            os.close(pads.fd)
        os.remove(fifo)
        os.rmdir(fifo_dir)
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "/tmp/bw-shots-pad"))
