#!/usr/bin/python3
"""What the frame code relies on in the shipped models and pictures: which cabinet subsets are
the displays and the marquee, the dial's glass drawn after everything behind it, and the light
opaque spot the untextured needle samples in every texture that can still be bound when it is
drawn. Usage: shipped_art_test.py DATA_DIR"""

import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
from preview import ReadX  # noqa: E402

kNeedleUv = (0.1, 0.94)
failed = []


def Check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failed.append(what)


def Texel(path, uv):
    img = np.asarray(Image.open(path).convert("RGBA"))
    h, w = img.shape[:2]
    return img[min(int(uv[1] * h), h - 1), min(int(uv[0] * w), w - 1)]


def main(data):
    cabinet = os.path.join(data, "models", "brasswood", "brasswood.x")
    *_, materials = ReadX(cabinet)
    names = [(m[2] or "").lower() for m in materials]
    displays = [i for i, n in enumerate(names) if n == "playerdisplay.png"]
    marquees = [i for i, n in enumerate(names) if n == "bwmarq.png"]
    Check(displays[:2] == [4, 5] and len(displays) == 2, "displays: player 2 at subset 4, player 1 at 5 (%s)" % displays)
    Check(marquees == [6], "marquee at subset 6 (%s)" % marquees)
    alpha = [i for i, m in enumerate(materials) if m[1] is not None and m[1][..., 3].min() < 1.0]
    Check(alpha == list(range(len(materials) - len(alpha), len(materials))),
          "see-through subsets (the dial's glass) are drawn after every opaque one (%s)" % alpha)

    floorDir = os.path.join(data, "models", "floor")
    *_, floorMaterials = ReadX(os.path.join(floorDir, "floor.x"))
    bound = [os.path.join(floorDir, floorMaterials[-1][2]), os.path.join(floorDir, "floorboards.png"),
             os.path.join(data, "graphics", "p2scr.png")]
    for path in bound:
        r, g, b, a = Texel(path, kNeedleUv)
        luma = 0.299 * r + 0.587 * g + 0.114 * b
        Check(a == 255 and luma >= 140, "needle spot light and opaque in %s (%d %d %d %d)"
              % (os.path.relpath(path, data), r, g, b, a))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
