#!/usr/bin/python3
"""Captions and the summary's bar times through the real program: with captions on, the intro
is written at the foot of the attract screen, each rank call above the draw-time readout in the
dial's view, and the game-over call under the summary, whose bars carry their times; with
captions off no caption shows."""

import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(__file__))
import harness as h  # noqa: E402

W, H = 640, 480
DELAYS = [0.15, 0.45, 0.70, 0.20, 0.30, 0.60, 0.25, 0.50, 0.35, 0.12]
BRASS = (0xD8, 0xA8, 0x48)
CREAM = (0xF4, 0xE8, 0xC8)

check = h.Checks()


def pixels(shot):
    from PIL import Image
    return np.asarray(Image.open(shot).convert("RGB"), dtype=np.int16)


def near(img, colour, tolerance=40):
    return np.abs(img - np.array(colour, dtype=np.int16)).max(axis=2) <= tolerance


def caption_bottom(shot, bottom):
    """How much of a caption panel's brass bottom edge (ending at row `bottom`) shows across
    the middle fifth of the screen."""
    img = pixels(shot)
    rows = near(img[bottom - 2:bottom, int(W * 0.4):int(W * 0.6)], BRASS)
    return float(rows.all(axis=0).mean())


def cream_in(shot, box):
    x0, y0, x1, y1 = box
    return int(near(pixels(shot)[y0:y1, x0:x1], CREAM, 24).sum())


FOOT = int(round(H * 0.985))
ABOVE_READOUT = int(round(H * 0.865))


def main(game_dir, shots_dir):
    os.makedirs(shots_dir, exist_ok=True)
    g = h.Game(game_dir, capture=False, options_text="captions = on\n")
    try:
        check(g.wait_window(), "the game is ready")
        time.sleep(1.2)
        intro = g.screenshot(os.path.join(shots_dir, "intro_caption.png"))
        check(caption_bottom(intro, FOOT) > 0.9,
              "the intro's caption shows at the foot (%.2f)" % caption_bottom(intro, FOOT))
        check(cream_in(intro, (0, int(H * 0.8), W, H)) > 300, "its text is written in cream")

        g.key("coin")
        g.wait_event("coin")
        time.sleep(0.3)
        coin = g.screenshot(os.path.join(shots_dir, "after_coin.png"))
        check(caption_bottom(coin, FOOT) < 0.1, "the coin's cue ends the intro's caption")
        g.key("start1")
        after = g.wait_event("start")[0]
        shown = 0
        for index, delay in enumerate(DELAYS):
            bell = g.wait_event("bell", timeout=15, after=after)
            if bell is None:
                return check(False, "round %d: the bell rings" % (index + 1)) or check.finish()
            target = bell[0] / 1e6
            time.sleep(max(0.0, target + 0.05 - h.now_us() / 1e6))
            g.key("p1cock")
            time.sleep(max(0.0, target + delay - h.now_us() / 1e6))
            g.key("p1fire")
            rank = g.wait_event("rank", timeout=10, after=bell[0])
            if rank is None:
                return check(False, "round %d: the rank is called" % (index + 1)) or check.finish()
            time.sleep(0.4)
            name = rank[2].rsplit("/", 1)[-1].replace(".mp3", "")
            shot = g.screenshot(os.path.join(shots_dir, "round%02d_%s.png" % (index + 1, name)))
            shown += caption_bottom(shot, ABOVE_READOUT) > 0.9
            after = rank[0]
        check(shown == len(DELAYS), "each rank call's caption shows above the readout (%d of %d)"
              % (shown, len(DELAYS)))
        over = g.wait_event("gameover", timeout=30, after=after)
        check(over is not None, "the game ends")
        time.sleep(1.0)
        summary = g.screenshot(os.path.join(shots_dir, "summary_and_gameover_caption.png"))
        check(caption_bottom(summary, FOOT) > 0.9, "the game-over call's caption shows under the summary")
        chart = (int(W * 0.08), int(H * 0.13), int(W * 0.64), int(H * 0.77))
        check(cream_in(summary, chart) > 300,
              "the summary's bars carry their times (%d cream pixels)" % cream_in(summary, chart))
        check("caption" not in g.stderr(), "nothing is said about the captions (%r)" % g.stderr()[-300:])
        check(g.quit() == 0, "the exit key ends the program")
    finally:
        g.close(keep=bool(check.failed))

    # Captions off (the default): the intro shows no caption.
    g = h.Game(game_dir, capture=False)
    try:
        check(g.wait_window(), "the game is ready with captions off")
        time.sleep(1.2)
        off = g.screenshot(os.path.join(shots_dir, "intro_captions_off.png"))
        check(caption_bottom(off, FOOT) < 0.1, "no caption shows with captions off")
        g.quit()
    finally:
        g.close(keep=bool(check.failed))
    return check.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
