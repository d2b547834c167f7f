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
    """The share of the screen in the input test's lamp green (the dial's fast zone)."""
    from PIL import Image
    a = np.asarray(Image.open(shot).convert("RGB"), dtype=np.int16)
    r, g, b = a[..., 0], a[..., 1], a[..., 2]
    return float(((abs(r - 0x3C) < 30) & (abs(g - 0xB0) < 30) & (abs(b - 0x43) < 30)).mean())


class Menu:
    def __init__(self, g, shots_dir):
        self.g = g
        self.shots = shots_dir

    def press(self, key, page=None):
        sent = self.g.key(key)
        if page is not None:
            shown = self.g.wait_event("menu", timeout=5, after=sent - 1, detail="page=" + page)
            check(shown is not None, "%s shows the %s page" % (key, page))
        time.sleep(0.15)
        return sent

    def down(self, times):
        for _ in range(times):
            self.press("Down")

    def shot(self, name):
        time.sleep(0.25)
        return self.g.screenshot(os.path.join(self.shots, name + ".png"))


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    fifo = os.path.join(tempfile.mkdtemp(prefix="bw-pads-"), "pads")
    os.mkfifo(fifo)
    g = h.Game(game_dir, settings=SETTINGS, env={"BRASSWOOD_TEST_PADS": fifo},
               options_text="volume_music = 0\n")
    pads = None
    try:
        if not check(g.wait_window(), "the game is ready"):
            return check.finish()
        pads = os.open(fifo, os.O_WRONLY)
        time.sleep(0.5)
        m = Menu(g, shots_dir)

        opened = g.key("F2")
        check(g.wait_event("menu", timeout=5, after=opened - 1, detail="open") is not None,
              "F2 in attract mode: menu open")
        m.press("Down")
        m.press("Up")
        m.shot("main")

        # Input test: a key held lights its row; the encoder's button is named.
        m.press("Return", "input_test")
        idle = lit_green(m.shot("input_test_idle"))
        g.key("a", "keydown")
        held = lit_green(m.shot("input_test_key_held"))
        g.key("a", "keyup")
        check(held > idle + 0.001 and g.wait_event("menu", timeout=3, detail="input A"),
              "the input test lights P1 Cock Gun while A is held (green %.4f against %.4f)"
              % (held, idle))
        os.write(pads, b"press 1 2\n")
        pad_held = lit_green(m.shot("input_test_pad_held"))
        os.write(pads, b"release 1 2\n")
        named = g.wait_event("menu", timeout=3, detail="input Pad 1 Button 2")
        check(named is not None and pad_held > idle + 0.001,
              "the encoder's button lights P1 Fire and is named (green %.4f)" % pad_held)
        esc = g.key("Escape")
        time.sleep(0.3)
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
        time.sleep(1.2)
        m.down(9)  # on to Effects volume
        for _ in range(10):
            m.press("Left")
        m.shot("sound_test_effects_50")
        for _ in range(9):
            m.press("Up")  # back to Shot
        half_at = m.press("Return")
        time.sleep(1.2)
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
        time.sleep(0.5)
        check(g.process.poll() is None, "the program goes on after the menu closed")
        saved = open(os.path.join(g.folder, "options.ini")).read()
        check("free_play = on" in saved or "free_play = yes" in saved,
              "free play is saved in options.ini (%r)" % saved)
        check("volume_effects = 50" in saved, "the effects volume is saved at 50")
        m.shot("closed")

        g.key("start1")
        start = g.wait_event("start", timeout=5)
        check(start is not None and "players=1" in start[2] and not g.find("coin"),
              "free play from the menu: start 1 begins a game with no coin")
        time.sleep(0.5)
        opened = g.key("F2")
        time.sleep(0.5)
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
