"""Painting helpers shared by the picture tools: wood, brass, lettering. Deterministic: every
random pattern comes from a generator with a fixed seed."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

kFontDir = "/usr/share/fonts/truetype/dejavu/"


def Font(size, name="DejaVuSerif-Bold.ttf"):
    return ImageFont.truetype(kFontDir + name, size)


def SmoothNoise(w, h, cells_x, cells_y, seed):
    rng = np.random.default_rng(seed)
    small = Image.fromarray((rng.random((cells_y, cells_x)) * 255).astype(np.uint8), "L")
    return np.asarray(small.resize((w, h), Image.BICUBIC)).astype(np.float64) / 255.0


def Wood(w, h, base=(120, 72, 38), seed=1, rings=22.0, vertical=False):
    """Wood grain running along x (or along y when vertical)."""
    if vertical:
        return Wood(h, w, base, seed, rings).transpose(Image.Transpose.ROTATE_90)
    y = np.arange(h)[:, None] / h
    warp = SmoothNoise(w, h, 6, 3, seed) * 2.5 + SmoothNoise(w, h, 24, 8, seed + 1) * 0.6
    grain = 0.5 + 0.5 * np.sin(2 * np.pi * (y * rings + warp))
    grain = grain ** 3
    rng = np.random.default_rng(seed + 2)
    fibre = SmoothNoise(w, h, w // 2, h // 32, seed + 3) * 0.12 + rng.random((h, w)) * 0.04
    shade = 0.78 + 0.30 * grain + fibre - 0.08
    rgb = np.stack([np.clip(shade * c, 0, 255) for c in base], axis=-1)
    return Image.fromarray(rgb.astype(np.uint8), "RGB")


def Brass(w, h, seed=5, base=(196, 150, 64)):
    rng = np.random.default_rng(seed)
    x = np.arange(w)[None, :] / max(w, 1)
    y = np.arange(h)[:, None] / max(h, 1)
    shine = 0.85 + 0.25 * np.exp(-((x - 0.3) ** 2 + (y - 0.25) ** 2) / 0.08)
    brushed = SmoothNoise(w, h, max(w // 2, 2), max(h // 64, 2), seed) * 0.10 + rng.random((h, w)) * 0.03
    shade = shine + brushed - 0.05
    rgb = np.stack([np.clip(shade * c, 0, 255) for c in base], axis=-1)
    return Image.fromarray(rgb.astype(np.uint8), "RGB")


def Leather(w, h, seed=9, base=(105, 58, 28)):
    rng = np.random.default_rng(seed)
    n = SmoothNoise(w, h, w // 6, h // 6, seed) * 0.25 + rng.random((h, w)) * 0.06
    shade = 0.8 + n
    rgb = np.stack([np.clip(shade * c, 0, 255) for c in base], axis=-1)
    return Image.fromarray(rgb.astype(np.uint8), "RGB")


def TextSize(draw, text, font):
    box = draw.textbbox((0, 0), text, font=font)
    return box[2] - box[0], box[3] - box[1], box


def CentredText(draw, centre, text, font, fill, shadow=None, outline=None, outlineWidth=0, offset=(3, 3)):
    w, h, box = TextSize(draw, text, font)
    x = centre[0] - w / 2 - box[0]
    y = centre[1] - h / 2 - box[1]
    if shadow is not None:
        draw.text((x + offset[0], y + offset[1]), text, font=font, fill=shadow,
                  stroke_width=outlineWidth, stroke_fill=shadow)
    draw.text((x, y), text, font=font, fill=fill, stroke_width=outlineWidth,
              stroke_fill=outline if outline is not None else fill)


def FitFont(draw, text, maxWidth, maxHeight, name="DejaVuSerif-Bold.ttf", start=400):
    size = start
    while size > 6:
        font = Font(size, name)
        w, h, _ = TextSize(draw, text, font)
        if w <= maxWidth and h <= maxHeight:
            return font
        size -= 2
    return Font(6, name)


def Rivet(draw, centre, r, light=(235, 215, 150), dark=(90, 60, 20)):
    x, y = centre
    draw.ellipse((x - r, y - r, x + r, y + r), fill=dark)
    draw.ellipse((x - r + 1, y - r + 1, x + r - 2, y + r - 2), fill=light)


def Star(draw, centre, r, fill, points=5, inner=0.45):
    import math
    pts = []
    for k in range(points * 2):
        a = -math.pi / 2 + k * math.pi / points
        rr = r if k % 2 == 0 else r * inner
        pts.append((centre[0] + rr * math.cos(a), centre[1] + rr * math.sin(a)))
    draw.polygon(pts, fill=fill)


def Glow(img, radius, strength=1.0):
    """Adds a soft halo of the picture's own bright parts (for lit glass)."""
    blurred = img.filter(ImageFilter.GaussianBlur(radius))
    a = np.asarray(img).astype(np.float64)
    b = np.asarray(blurred).astype(np.float64)
    out = np.clip(a + b * strength, 0, 255).astype(np.uint8)
    return Image.fromarray(out, img.mode)
