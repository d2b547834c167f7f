#!/usr/bin/env python3
"""Makes the desktop icon: the cabinet's brass dial on a wooden tile, the needle frozen in the
fast zone. One geometry drives both files, so the picture and the drawing match:

  brasswood.svg      the scalable icon (hicolor/scalable/apps)
  brasswood-256.png  the 256 x 256 icon (hicolor/256x256/apps), drawn at 4x and scaled down

The dial is the game's: reading R points at 36.5 + R degrees counter-clockwise from the right;
slow 0..50 red, medium 50..81 amber, fast 81..107 green. Same bytes on every run.

Usage: make_icon.py [OUT_DIR]   (default packaging/icons beside this folder)
"""

import math
import os
import sys

from PIL import Image, ImageDraw

kSize = 256
kCentre = (128.0, 130.0)
kTile = (12.0, 12.0, 244.0, 244.0, 44.0)  # left, top, right, bottom, corner radius
kWood, kWoodDark, kGrain = "#7a4420", "#4a2410", "#8c5228"
kBrass, kBrassDark, kFace = "#e0b04a", "#9a6a1e", "#f4e8c8"
kRing = (102.0, 93.0, 87.0)  # brass rim outer, dark rim, face radius
kZoneOuter, kZoneInner = 80.0, 60.0
kZones = [(0, 50, "#c8382a"), (50, 81, "#e89a1c"), (81, 107, "#3a9a3a")]
kNeedleReading, kNeedleLength, kNeedleWidth = 96.0, 84.0, 9.0
kNeedle, kHub = "#2a1a10", 13.0
kGrainRows = [40.0, 66.0, 196.0, 222.0]  # wood grain lines across the tile, y


def Angle(reading):
    return math.radians(36.5 + reading)


def Point(radius, angle):
    """A point at a radius and an angle counter-clockwise from the right, y down."""
    return (kCentre[0] + radius * math.cos(angle), kCentre[1] - radius * math.sin(angle))


def NeedlePolygon():
    a = Angle(kNeedleReading)
    tip = Point(kNeedleLength, a)
    back = Point(-16.0, a)
    side = a + math.pi / 2
    half = kNeedleWidth / 2
    left = (back[0] + half * math.cos(side), back[1] - half * math.sin(side))
    right = (back[0] - half * math.cos(side), back[1] + half * math.sin(side))
    return [tip, left, right]


def F(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def Svg():
    left, top, right, bottom, corner = kTile
    cx, cy = kCentre
    out = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{kSize}" height="{kSize}" '
        f'viewBox="0 0 {kSize} {kSize}">',
        f'  <rect x="{F(left)}" y="{F(top)}" width="{F(right - left)}" height="{F(bottom - top)}" '
        f'rx="{F(corner)}" fill="{kWood}" stroke="{kWoodDark}" stroke-width="6"/>',
    ]
    for y in kGrainRows:
        out.append(f'  <path d="M {F(left + 20)} {F(y)} H {F(right - 20)}" stroke="{kGrain}" '
                   f'stroke-width="5" stroke-linecap="round"/>')
    for radius, colour in zip(kRing, (kBrass, kBrassDark, kFace)):
        out.append(f'  <circle cx="{F(cx)}" cy="{F(cy)}" r="{F(radius)}" fill="{colour}"/>')
    for start, end, colour in kZones:
        a0, a1 = Angle(start), Angle(end)
        o0, o1 = Point(kZoneOuter, a0), Point(kZoneOuter, a1)
        i1, i0 = Point(kZoneInner, a1), Point(kZoneInner, a0)
        # Counter-clockwise on screen is SVG's negative sweep.
        out.append(
            f'  <path d="M {F(o0[0])} {F(o0[1])} A {F(kZoneOuter)} {F(kZoneOuter)} 0 0 0 '
            f'{F(o1[0])} {F(o1[1])} L {F(i1[0])} {F(i1[1])} A {F(kZoneInner)} {F(kZoneInner)} '
            f'0 0 1 {F(i0[0])} {F(i0[1])} Z" fill="{colour}"/>')
    points = " ".join(f"{F(x)},{F(y)}" for x, y in NeedlePolygon())
    out.append(f'  <polygon points="{points}" fill="{kNeedle}"/>')
    out.append(f'  <circle cx="{F(cx)}" cy="{F(cy)}" r="{F(kHub)}" fill="{kBrass}" '
               f'stroke="{kBrassDark}" stroke-width="3"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def Png():
    scale = 4
    s = lambda v: v * scale
    img = Image.new("RGBA", (kSize * scale, kSize * scale), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    left, top, right, bottom, corner = kTile
    d.rounded_rectangle([s(left - 3), s(top - 3), s(right + 3), s(bottom + 3)], radius=s(corner + 3),
                        fill=kWoodDark)
    d.rounded_rectangle([s(left + 3), s(top + 3), s(right - 3), s(bottom - 3)], radius=s(corner - 3),
                        fill=kWood)
    for y in kGrainRows:
        d.line([s(left + 20), s(y), s(right - 20), s(y)], fill=kGrain, width=s(5))
        for x in (left + 20, right - 20):
            d.ellipse([s(x - 2.5), s(y - 2.5), s(x + 2.5), s(y + 2.5)], fill=kGrain)
    cx, cy = kCentre

    def Disc(radius, colour):
        d.ellipse([s(cx - radius), s(cy - radius), s(cx + radius), s(cy + radius)], fill=colour)

    for radius, colour in zip(kRing, (kBrass, kBrassDark, kFace)):
        Disc(radius, colour)
    box = [s(cx - kZoneOuter), s(cy - kZoneOuter), s(cx + kZoneOuter), s(cy + kZoneOuter)]
    for start, end, colour in kZones:
        # PIL measures angles clockwise from the right.
        d.pieslice(box, -(36.5 + end), -(36.5 + start), fill=colour)
    Disc(kZoneInner, kFace)
    d.polygon([(s(x), s(y)) for x, y in NeedlePolygon()], fill=kNeedle)
    Disc(kHub + 1.5, kBrassDark)
    Disc(kHub - 1.5, kBrass)
    return img.resize((kSize, kSize), Image.LANCZOS)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "packaging", "icons")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "brasswood.svg"), "w", encoding="utf-8", newline="\n") as f:
        f.write(Svg())
    Png().save(os.path.join(out, "brasswood-256.png"), optimize=True)


if __name__ == "__main__":
    main()
