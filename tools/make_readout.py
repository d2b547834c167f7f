#!/usr/bin/env python3
"""Draws the lit readout that shows the draw time in the dial close-up: graphics/readout.png.

The picture is an atlas of 512 x 128 pixels. The top half is the plate (a brass-rimmed pane of
dark glass, 512 x 64); the bottom half holds the glyphs "0123456789.sP" in cells of 32 x 64,
amber with a soft glow, on a clear background. The game cuts quads out of it. Same bytes on
every run.

    make_readout.py DATA_FOLDER
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
GLYPHS = "0123456789.sP"
CELL_W, CELL_H = 32, 64
AMBER = (255, 178, 56)


def plate():
    w, h = 512, 64
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # Brass rim: darker outer edge, a bright bevel, then the glass.
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=12, fill=(120, 86, 30, 255))
    d.rounded_rectangle([2, 2, w - 3, h - 3], radius=10, fill=(214, 170, 84, 255))
    d.rounded_rectangle([4, 4, w - 5, h - 5], radius=9, fill=(150, 108, 40, 255))
    d.rounded_rectangle([7, 7, w - 8, h - 8], radius=7, fill=(20, 12, 8, 240))
    # A faint reflection across the top of the glass.
    shine = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    s = ImageDraw.Draw(shine)
    s.rounded_rectangle([12, 10, w - 13, 24], radius=6, fill=(255, 240, 210, 34))
    img.alpha_composite(shine.filter(ImageFilter.GaussianBlur(2)))
    return img


def glyphs():
    w, h = 512, 64
    font = ImageFont.truetype(FONT, 50)
    text = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(text)
    # One baseline for all: the digits are centred in the cell, the rest sit on their line.
    _, digit_top, _, digit_bottom = d.textbbox((0, 0), "0", font=font)
    y = (CELL_H - (digit_bottom - digit_top)) / 2 - digit_top
    for i, ch in enumerate(GLYPHS):
        left, _, right, _ = d.textbbox((0, 0), ch, font=font)
        x = i * CELL_W + (CELL_W - (right - left)) / 2 - left
        d.text((x, y), ch, font=font, fill=255)
    glow = text.filter(ImageFilter.GaussianBlur(3))
    alpha = Image.eval(Image.merge("L", [glow]), lambda v: min(255, v * 2))
    alpha = Image.composite(text, alpha, text)
    colour = Image.new("RGBA", (w, h), AMBER + (0,))
    colour.putalpha(alpha)
    # The strokes themselves glow paler than their halo.
    core = Image.new("RGBA", (w, h), (255, 226, 150, 0))
    core.putalpha(text)
    colour.alpha_composite(core)
    return colour


def main():
    data = sys.argv[1]
    atlas = Image.new("RGBA", (512, 128), (0, 0, 0, 0))
    atlas.paste(plate(), (0, 0))
    atlas.paste(glyphs(), (0, 64))
    out = os.path.join(data, "graphics", "readout.png")
    atlas.save(out, optimize=False)
    print(out)


if __name__ == "__main__":
    main()
