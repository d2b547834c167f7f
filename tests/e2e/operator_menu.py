#!/usr/bin/python3
"""The operator's menu through the real program: opened with F2 in attract mode, the input
test lighting up for a key sent with xdotool and naming a test encoder's button, the sound
test's shot at the effects volume 100 and 50 measured in the captured mix (6 dB apart), free
play set in the game settings and a game started with no coin after leaving with Escape.
Screenshots of every page are kept in the shots folder."""

import os
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

# Player 1's fire on the test encoder's second button (Pad 1 Button 2); the rest as shipped.
PAD_FIRE = 4097
SETTINGS = list(h.DEFAULT_SETTINGS)
SETTINGS[12] = PAD_FIRE

check = h.Checks()


def lit_green(shot):
    """The share of the screen (a picture, or its file) in the input test's lamp green (the
    dial's fast zone)."""
    a = h.pixels(shot)
    r, g, b = a[..., 0], a[..., 1], a[..., 2]
    return float(((abs(r - 0x3C) < 30) & (abs(g - 0xB0) < 30) & (abs(b - 0x43) < 30)).mean())


def taken(g, key, sent, edge="up"):
    """Waits for the game to take a key sent at `sent`: its line in the trace."""
    line = g.wait_key(key, sent, edge)
    if line is None:
        check(False, "%s %s reaches the game (trace: %s)"
              % (key, edge, [e[2] for e in g.find("key", after=sent - 1)]))
    return line


class Menu:
    def __init__(self, g, shots_dir):
        self.g = g
        self.shots = shots_dir

    def press(self, key, page=None):
        """The key, and the game has taken it (every menu move is made as the key comes)."""
        sent = self.g.key(key)
        taken(self.g, key, sent)
        if page is not None:
            shown = self.g.wait_event("menu", timeout=5, after=sent - 1, detail="page=" + page)
            check(shown is not None, "%s shows the %s page" % (key, page))
        return sent

    def down(self, times):
        for _ in range(times):
            self.press("Down")

    def shot(self, name, measure=None, ok=None, timeout=5.0):
        """A screenshot of a frame drawn after everything sent so far was taken. The screen
        gives no event to wait on, but behind the menu's panel the cabinet turns, so each new
        frame differs from the one before: once two looks after the first (taken after the
        game had the input) have each found the picture changed, the screen has been drawn
        again since. Looks on until ok(measure(look)) too, if given; fails saying what it saw
        when the time is up. Returns the path, and the measure if given."""
        path = os.path.join(self.shots, name + ".png")
        end = time.monotonic() + timeout
        last, frames, looks = h.grab(), 0, []
        while True:
            shot = h.grab()
            change = h.changed_fraction(last, shot)
            if change > 0.0001:  # a still picture is the same to the pixel
                frames, last = frames + 1, shot
            value = measure(shot) if measure and frames >= 2 else None
            looks.append((round(change, 4), value))
            if frames >= 2 and (ok is None or ok(value)):
                break
            if time.monotonic() >= end:
                check(False, "%s: a frame drawn after the input within %.0f s (change from the "
                      "last new picture, measure: %s)" % (name, timeout, looks[-6:]))
                break
        if measure and value is None:
            value = measure(shot)
        shot.save(path)
        return (path, value) if measure else path


def read_until(path, done, timeout=5.0):
    """The file's text once done(text) holds, or as it is when timeout seconds have passed
    (it is written as the menu closes; a file gives no event to wait on, so it is read again)."""
    end = time.monotonic() + timeout
    while True:
        try:
            with open(path) as f:
                text = f.read()
        except FileNotFoundError:
            text = ""
        if done(text) or time.monotonic() >= end:
            return text
        time.sleep(0.02)  # the poll's pace


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    fifo = os.path.join(tempfile.mkdtemp(prefix="bw-pads-"), "pads")
    os.mkfifo(fifo)
    # No music and no intro call: the sound test's shots are measured in the mix alone (the
    # intro plays for its first six seconds, over both shots when the menu is quick).
    g = h.Game(game_dir, settings=SETTINGS, env={"BRASSWOOD_TEST_PADS": fifo},
               options_text="volume_music = 0\nattract_sounds = off\n")
    pads = None
    try:
        if not check(g.wait_window(), "the game is ready"):
            return check.finish()
        pads = os.open(fifo, os.O_WRONLY)  # returns once the game has the fifo open
        m = Menu(g, shots_dir)

        opened = g.key("F2")
        check(g.wait_event("menu", timeout=5, after=opened - 1, detail="open") is not None,
              "F2 in attract mode: menu open")
        m.press("Down")
        m.press("Up")
        m.shot("main")

        # Input test: a key held lights its row; the encoder's button is named.
        m.press("Return", "input_test")
        _, idle = m.shot("input_test_idle", measure=lit_green)
        taken(g, "a", g.key("a", "keydown"), "down")
        _, held = m.shot("input_test_key_held", measure=lit_green, ok=lambda v: v > idle + 0.001)
        taken(g, "a", g.key("a", "keyup"))
        check(held > idle + 0.001 and g.wait_event("menu", timeout=3, detail="input A"),
              "the input test lights P1 Cock Gun while A is held (green %.4f against %.4f)"
              % (held, idle))
        written = h.now_us()
        os.write(pads, b"press 1 2\n")
        if g.wait_event("pad", timeout=5, after=written - 1, detail=" down") is None:
            check(False, "the encoder's button reaches the game")
        _, pad_held = m.shot("input_test_pad_held", measure=lit_green,
                             ok=lambda v: v > idle + 0.001)
        os.write(pads, b"release 1 2\n")
        named = g.wait_event("menu", timeout=3, detail="input Pad 1 Button 2")
        check(named is not None and pad_held > idle + 0.001,
              "the encoder's button lights P1 Fire and is named (green %.4f)" % pad_held)
        esc = g.key("Escape")
        taken(g, "Escape", esc)
        time.sleep(0.3)  # a span in which nothing may follow: nothing to wait for but time
        left = [e for e in g.find("menu", after=esc - 1) if e[2] != "input Escape"]
        check(not g.find("exit") and g.process.poll() is None and not left,
              "Escape is under test in the input test: nothing happens")
        m.press("F2", "main")

        # Sound test: the shot at 100 and at 50.
        m.press("Down")
        m.press("Return", "sound_test")
        m.shot("sound_test")
        m.down(3)  # Bell, Coin, Cock gun, Shot
        full_at = m.press("Return")
        time.sleep(1.2)  # the test shot plays out into the captured mix
        m.down(9)  # on to Effects volume
        for _ in range(10):
            m.press("Left")
        m.shot("sound_test_effects_50")
        for _ in range(9):
            m.press("Up")  # back to Shot
        half_at = m.press("Return")
        time.sleep(1.2)  # the test shot plays out into the captured mix
        m.press("Escape", "main")

        # Game settings: free play on.
        m.press("Down")
        m.press("Return", "game_settings")
        m.down(3)
        m.press("Return")
        m.shot("game_settings_free_play")
        m.press("Escape", "main")
        m.press("Down")
        m.press("Return", "bookkeeping")
        m.shot("bookkeeping")
        m.press("Escape", "main")
        m.press("Down")
        m.press("Return", "records")
        m.shot("records")
        m.press("Return", "confirm")
        m.shot("records_confirm")
        m.press("Return", "records")  # "No"
        m.press("Escape", "main")
        closed = m.press("Escape")
        check(g.wait_event("menu", timeout=3, after=closed - 1, detail="close") is not None,
              "Escape on the main page: menu close")
        time.sleep(0.5)  # a span in which it must go on: nothing to wait for but time
        check(g.process.poll() is None, "the program goes on after the menu closed")
        path = os.path.join(g.folder, "options.ini")
        saved = read_until(path, lambda text: ("free_play = on" in text or "free_play = yes" in
                                               text) and "volume_effects = 50" in text)
        check("free_play = on" in saved or "free_play = yes" in saved,
              "free play is saved in options.ini (%r)" % saved)
        check("volume_effects = 50" in saved, "the effects volume is saved at 50")
        m.shot("closed")

        g.key("start1")
        start = g.wait_event("start", timeout=5)
        check(start is not None and "players=1" in start[2] and not g.find("coin"),
              "free play from the menu: start 1 begins a game with no coin")
        opened = g.key("F2")
        taken(g, "F2", opened)
        time.sleep(0.5)  # a span in which no menu may open: nothing to wait for but time
        check(not g.find("menu", after=opened - 1), "F2 during a game does nothing")
        g.quit()

        mix = g.mix()
        origin = g.sound_origin()
        cue = h.decode_mp3(os.path.join(g.folder, "sound fx", "shot.mp3"))
        gains = []
        for at in (full_at, half_at):
            t, score = h.find_cue(mix, cue, (at - origin) / 1e6, window_s=0.3)
            gains.append(h.cue_gain(mix, cue, t) if t is not None and score > 0.5 else None)
        if None in gains or min(gains) <= 0:
            check(False, "both test shots are found in the mix (%s)" % gains)
        else:
            db = 20 * np.log10(gains[1] / gains[0])
            check(abs(db + 6.02) <= 0.5,
                  "the sound test's shot at effects 50 against 100: %+.2f dB (want -6.0 within "
                  "0.5)" % db)
    finally:
        if pads is not None:
            os.close(pads)
        g.close(keep=bool(check.failed))
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
