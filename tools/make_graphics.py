#!/usr/bin/env python3
"""Makes the screen overlays (logo halves, coin and start prompts, half-screen player labels) and
the splash picture of the loading window.

The overlays are stretched by the game to their screen rectangles (logo halves: half the width by
a fifth of the height each; prompts: a third of the width by 5 % or 10 % of the height; labels:
half the screen), so each is painted here at the shape of its rectangle on a 1024 x 768 screen.

The player labels are plates at the bottom of their half. The plate of "p2scr.png" is opaque and
light at u 0.1, v 0.94: the needle, which has no texture of its own, samples that spot while this
picture is still bound from the frame before.

Usage: make_graphics.py DATA_DIR
"""

import os
import sys

from PIL import Image, ImageDraw

import paint

kGold = (245, 205, 110)
kBrown = (60, 25, 8)


def Logo():
    """The whole logo, 1024 x 154 (the top fifth of a 1024 x 768 screen), transparent ground."""
    W, H = 1024, 154
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    f = paint.FitFont(d, "BRASSWOOD", W - 180, H - 30)
    paint.CentredText(d, (W / 2, H / 2), "BRASSWOOD", f, kGold, shadow=(20, 8, 2, 230), outline=kBrown,
                      outlineWidth=4, offset=(6, 6))
    for x in (52, W - 52):
        paint.Star(d, (x, H / 2), 36, kBrown)
        paint.Star(d, (x, H / 2), 28, kGold)
    return img


def Prompt(text, W, H, fill):
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    f = paint.FitFont(d, text, W - 20, H - 8)
    paint.CentredText(d, (W / 2, H / 2), text, f, fill, shadow=(10, 4, 0, 220), outline=kBrown, outlineWidth=2,
                      offset=(3, 3))
    return img


def PlayerLabel(n):
    """Half a 1024 x 768 screen: clear, with a plate at the bottom."""
    W, H = 512, 768
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    x0, y0, x1, y1 = int(W * 0.05), int(H * 0.89), int(W * 0.95), int(H * 0.99)
    plate = paint.Brass(x1 - x0, y1 - y0, seed=100 + n, base=(222, 190, 120)).convert("RGBA")
    img.paste(plate, (x0, y0))
    d = ImageDraw.Draw(img)
    d.rectangle((x0, y0, x1 - 1, y1 - 1), outline=(80, 50, 15, 255), width=4)
    f = paint.FitFont(d, "PLAYER %d" % n, (x1 - x0) * 0.6, (y1 - y0) * 0.7)
    paint.CentredText(d, ((x0 + x1) / 2, (y0 + y1) / 2), "PLAYER %d" % n, f, kBrown)
    return img


def Splash():
    W, H = 640, 480
    img = Image.new("RGB", (W, H))
    d = ImageDraw.Draw(img)
    for y in range(H):
        t = y / H
        d.line((0, y, W, y), fill=(int(250 - 120 * t), int(150 - 90 * t), int(60 - 30 * t)))
    d.ellipse((W * 0.35, H * 0.36, W * 0.65, H * 0.76), fill=(255, 225, 130))
    d.polygon([(0, H * 0.66), (W * 0.25, H * 0.56), (W * 0.45, H * 0.66), (W * 0.7, H * 0.52), (W, H * 0.62), (W, H), (0, H)],
              fill=(100, 40, 35))
    d.rectangle((0, H * 0.8, W, H), fill=(140, 85, 45))
    cx = W * 0.16
    green = (30, 65, 35)
    d.rectangle((cx - 10, H * 0.5, cx + 10, H * 0.86), fill=green)
    d.rectangle((cx - 40, H * 0.58, cx - 28, H * 0.68), fill=green)
    d.rectangle((cx - 40, H * 0.66, cx, H * 0.7), fill=green)
    d.rectangle((cx + 28, H * 0.54, cx + 40, H * 0.64), fill=green)
    d.rectangle((cx, H * 0.62, cx + 40, H * 0.66), fill=green)
    logo = Logo().resize((600, 90), Image.LANCZOS)
    img.paste(logo, (20, 40), logo)
    paint.CentredText(d, (W / 2, 160), "THE QUICK-DRAW CABINET", paint.Font(30, "DejaVuSerifCondensed-Bold.ttf"),
                      (255, 240, 200), shadow=(40, 15, 5))
    paint.CentredText(d, (W / 2, H - 40), "LOADING...", paint.Font(28), kGold, shadow=(30, 10, 0))
    d.rectangle((0, 0, W - 1, H - 1), outline=(90, 50, 15), width=8)
    return img


def main():
    out = os.path.join(sys.argv[1], "graphics")
    os.makedirs(out, exist_ok=True)
    logo = Logo()
    logo.crop((0, 0, 512, logo.size[1])).save(os.path.join(out, "logo1.png"), optimize=True)
    logo.crop((512, 0, 1024, logo.size[1])).save(os.path.join(out, "logo2.png"), optimize=True)
    Prompt("INSERT COIN", 341, 38, (255, 235, 160)).save(os.path.join(out, "coin.png"), optimize=True)
    Prompt("PRESS START", 341, 77, (255, 235, 160)).save(os.path.join(out, "PressStart.png"), optimize=True)
    PlayerLabel(1).save(os.path.join(out, "p1scr.png"), optimize=True)
    PlayerLabel(2).save(os.path.join(out, "p2scr.png"), optimize=True)
    Splash().save(os.path.join(out, "splash.png"), optimize=True)


if __name__ == "__main__":
    main()
