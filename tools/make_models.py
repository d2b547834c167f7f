#!/usr/bin/env python3
"""Makes the three meshes of the scene and every texture they name, plus the score-display and
marquee image sets.

Model units: 5 model units are 1 world unit; the game turns the cabinet and the floor about y by
the spin angle (180 degrees during a game) and scales them by 0.2. The cabinet's front faces model
-z. Player 1 stands on the players' left, which after the 180-degree turn is model -x, so player
1's stand, gun and score display sit at model -x. The first "playerdisplay.png" subset in the file
is player 2's (model +x), the second player 1's (model -x).

The needle pivots at its own origin, lies in its x-y plane (z from 0.6 to 1.8) and at rotation 0
points at 143.5 degrees from its +x axis. The game turns it about z by -reading degrees and moves
the pivot to the dial centre at cabinet model (0, 80, 40), so seen from the front the needle
stands at 36.5 + reading degrees (counter-clockwise from the viewer's right): 0 at the upper
right, 107 at the upper left. The dial printed on the backbox uses the same formula.

Usage: make_models.py DATA_DIR
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import bake
import paint
from cabinet import (BuildCabinet, Blocks, kCounterRect, kDoorRect, kFrontRect, kBackbox, kBulbRows, kBulbXs, kCoinDoor, kDisplayX, kDisplayY, kGlassR,
                     kLower, kMarquee, kSideRange, kStand, kStandFrontRects, kStandSideRects, kStandTopRects, kStandX, kStandTop)
from gun import GunTexture
from xmesh import Add, Material, Mesh, Scale, Sub

kNeedleBaseDeg = 143.5
kDialCentre = (0.0, 80.0)
kDialZ = 40.0


def DialAngle(reading):
    """Screen angle (degrees, counter-clockwise from the viewer's right) of a reading, as seen from
    the front of the cabinet."""
    return 180.0 - kNeedleBaseDeg + reading


# ---- the needle ----------------------------------------------------------------------------------

kNeedleUv = (0.1, 0.94)  # a light opaque spot both in the floor's board texture and the label plate


def BuildNeedle():
    mesh = Mesh("Needle")
    red = mesh.AddMaterial(Material("Needle", (0.9, 0.12, 0.08, 1.0), None, power=20.0))
    base = math.radians(kNeedleBaseDeg)
    ca, sa = math.cos(base), math.sin(base)

    def P(s, t, z):
        return (s * ca - t * sa, s * sa + t * ca, z)

    uv = (kNeedleUv, kNeedleUv, kNeedleUv)
    front = (0, 0, 1)
    zf, zb = 1.0, 0.6
    outline = [(-4.5, -1.0), (0.0, -0.7), (17.3, -0.12), (17.3, 0.12), (0.0, 0.7), (-4.5, 1.0)]
    mesh.Triangle(red, (P(-4.5, -1.0, zf), P(0, -0.7, zf), P(0, 0.7, zf)), uv, front)
    mesh.Triangle(red, (P(-4.5, -1.0, zf), P(0, 0.7, zf), P(-4.5, 1.0, zf)), uv, front)
    mesh.Triangle(red, (P(0, -0.7, zf), P(17.3, -0.12, zf), P(17.3, 0.12, zf)), uv, front)
    mesh.Triangle(red, (P(0, -0.7, zf), P(17.3, 0.12, zf), P(0, 0.7, zf)), uv, front)
    # Edges of the pointer, so that it has some body when seen at an angle.
    for k in range(len(outline)):
        (s0, t0), (s1, t1) = outline[k], outline[(k + 1) % len(outline)]
        a, b = P(s0, t0, zb), P(s1, t1, zb)
        c, d = P(s1, t1, zf), P(s0, t0, zf)
        mid = P((s0 + s1) / 2, (t0 + t1) / 2, 0)
        centre = P(4.0, 0.0, 0)
        out = Sub(mid, centre)
        out = (out[0], out[1], 0.0)
        mesh.Triangle(red, (a, b, c), uv, out)
        mesh.Triangle(red, (a, c, d), uv, out)
    # Hub cap.
    sides = 12
    r, zh = 1.8, 1.8
    ring = [(r * math.cos(2 * math.pi * k / sides), r * math.sin(2 * math.pi * k / sides)) for k in range(sides)]
    for k in range(sides):
        (x0, y0), (x1, y1) = ring[k], ring[(k + 1) % sides]
        mesh.Triangle(red, ((0, 0, zh), (x0, y0, zh), (x1, y1, zh)), uv, front)
        out = ((x0 + x1) / 2, (y0 + y1) / 2, 0.0)
        mesh.Triangle(red, ((x0, y0, zf), (x1, y1, zf), (x1, y1, zh)), uv, out)
        mesh.Triangle(red, ((x0, y0, zf), (x1, y1, zh), (x0, y0, zh)), uv, out)
    return mesh


# ---- the floor (the saloon room around the cabinet) ----------------------------------------------

kRoomHalf = 600.0
kRoomHeight = 300.0
kRug = (-50.0, 50.0, -110.0, -15.0)  # x0, x1, z0, z1


def Grid(mesh, material, corner, du, dv, nu, nv, uvOf):
    """A flat grid of nu x nv quads from corner along du and dv (whole-edge vectors); the front is
    the side from which du points right and dv points up."""
    for i in range(nu):
        for j in range(nv):
            c = Add(corner, Add(Scale(du, (i + 0.5) / nu), Scale(dv, (j + 0.5) / nv)))
            r = Scale(du, 0.5 / nu)
            u = Scale(dv, 0.5 / nv)
            tl = uvOf(Sub(Add(c, u), r))
            br = uvOf(Sub(Add(c, r), u))
            mesh.Quad(material, c, r, u, (tl[0], tl[1], br[0], br[1]))


def BuildFloor(shadowMap):
    mesh = Mesh("Floor")
    wall = mesh.AddMaterial(Material("Walls", (0.85, 0.85, 0.85, 1.0), "wall.png"))
    ceiling = mesh.AddMaterial(Material("Ceiling", (0.45, 0.42, 0.4, 1.0), "floorboards.png"))
    h, top = kRoomHalf, kRoomHeight
    # Walls, seen from inside the room. Each has a right direction as seen from the room.
    walls = [((-h, 0, h), (2 * h, 0, 0)),  # far wall (+z), seen looking +z: right is +x
             ((h, 0, -h), (-2 * h, 0, 0)),  # near wall (-z)
             ((h, 0, h), (0, 0, -2 * h)),  # +x wall: right is -z
             ((-h, 0, -h), (0, 0, 2 * h))]  # -x wall
    for corner, across in walls:
        length = 2 * h
        unit = Scale(across, 1.0 / length)
        def WallUv(p, corner=corner, unit=unit):
            along = sum((p[k] - corner[k]) * unit[k] for k in range(3))
            return (along / 150.0, (top - p[1]) / top)
        Grid(mesh, wall, corner, across, (0, top, 0), 8, 3, WallUv)
    # Ceiling, seen from below: right +x, up -z... seen from below looking up, with up = +z on screen.
    Grid(mesh, ceiling, (h, top, -h), (-2 * h, 0, 0), (0, 0, 2 * h), 6, 6,
         lambda p: (p[0] / 96.0, p[2] / 96.0))
    # A rug where the players stand, between the two cabinets of the two-player layout (model
    # z -110..-15 is world z 3..22 once the floor is turned by 180 degrees).
    rug = mesh.AddMaterial(Material("Rug", (0.9, 0.9, 0.9, 1.0), "rug.png"))
    x0, x1, z0, z1 = kRug
    Grid(mesh, rug, (x0, 1.5, z0), (x1 - x0, 0, 0), (0, 0, z1 - z0), 4, 4,
         lambda p: ((p[0] - x0) / (x1 - x0), (z1 - p[2]) / (z1 - z0)))
    # Floor, seen from above: right +x, up +z.
    floor = mesh.AddMaterial(Material("FloorBoards", (0.9, 0.9, 0.9, 1.0), "floorboards.png"))
    Grid(mesh, floor, (-h, 0, -h), (2 * h, 0, 0), (0, 0, 2 * h), 16, 16,
         lambda p: (p[0] / 48.0, -p[2] / 48.0))
    # The cabinet's soft shadow on the floor (and on the rug), blended over them, so drawn last.
    # Only cells where there is shadow to see: every blended pixel costs.
    shadow = mesh.AddMaterial(Material("ContactShadow", (1.0, 1.0, 1.0, 1.0), "shadow.png"))
    rx0, rx1, rz0, rz1 = kRug
    xs = [-56, -50, -46, -40, -26, -20, 20, 26, 40, 46, 50, 56]  # the rug's and the blocks' edges
    zs = [-36, -30, -15, 4, 10, 62, 68]
    X, Z, dark = shadowMap
    footprints = [(lo, hi) for lo, hi in Blocks() if lo[1] <= 0.5]
    for i in range(len(xs) - 1):
        for j in range(len(zs) - 1):
            xa, xb, za, zb = xs[i], xs[i + 1], zs[j], zs[j + 1]
            cell = (X >= xa) & (X <= xb) & (Z >= za) & (Z <= zb)
            if not cell.any() or dark[cell].max() < 0.02:
                continue
            if any(lo[0] <= xa and xb <= hi[0] and lo[2] <= za and zb <= hi[2] for lo, hi in footprints):
                continue  # under the cabinet or a stand: never seen
            onRug = rx0 <= xa and xb <= rx1 and rz0 <= za and zb <= rz1
            y = 1.65 if onRug else 0.15
            c = ((xa + xb) / 2, y, (za + zb) / 2)
            tl, br = ShadowUv(xa, zb), ShadowUv(xb, za)
            mesh.Quad(shadow, c, ((xb - xa) / 2, 0, 0), (0, 0, (zb - za) / 2), (tl[0], tl[1], br[0], br[1]))
    return mesh


kShadow = (-62.0, 62.0, -48.0, 78.0)  # x0, x1, z0, z1 of the cabinet's shadow on the floor
kShadowUv = (0.2, 0.0, 1.0, 0.85)
kShadowBand = 6.0  # how far the shadow reaches out from the feet  # where it lies in shadow.png, clear of the needle's spot


def ShadowUv(x, z):
    x0, x1, z0, z1 = kShadow
    u0, v0, u1, v1 = kShadowUv
    return (u0 + (u1 - u0) * (x - x0) / (x1 - x0), v0 + (v1 - v0) * (z1 - z) / (z1 - z0))


def ShadowMap():
    """The floor's darkening (0..0.85) round the cabinet and the stands: occlusion of the blocks
    seen from the floor. Returns the sample grid's x, z and the darkness."""
    x0, x1, z0, z1 = kShadow
    gw, gh = 124, 126
    xs = x0 + (np.arange(gw) + 0.5) / gw * (x1 - x0)
    zs = z1 - (np.arange(gh) + 0.5) / gh * (z1 - z0)
    X, Z = np.meshgrid(xs, zs)
    pts = np.stack([X, np.zeros_like(X), Z], axis=-1).reshape(-1, 3)
    blocks = Blocks()
    openSky = bake.Occlusion(pts, (0, 1, 0), blocks, rays=48, reach=30.0).reshape(gh, gw)
    inside = np.zeros((gh, gw), dtype=bool)
    for lo, hi in blocks:
        if lo[1] <= 0.5:
            inside |= (X >= lo[0]) & (X <= hi[0]) & (Z >= lo[2]) & (Z <= hi[2])
    dark = np.clip(np.where(inside, 1.0, 1.0 - openSky) * 1.6, 0.0, 0.85)
    # Kept to a band round the feet: the decal is blended, and every pixel of it costs.
    dist = np.full(X.shape, np.inf)
    for lo, hi in blocks:
        if lo[1] <= 0.5:
            dx = np.maximum(np.maximum(lo[0] - X, X - hi[0]), 0)
            dz = np.maximum(np.maximum(lo[2] - Z, Z - hi[2]), 0)
            dist = np.minimum(dist, np.hypot(dx, dz))
    dark *= np.clip(1.0 - dist / kShadowBand, 0.0, 1.0) ** 1.5
    col, row = np.arange(gw)[None, :], np.arange(gh)[:, None]
    edge = np.minimum(np.minimum(col + 1, gw - col), np.minimum(row + 1, gh - row)) / 6.0
    dark *= np.clip(edge, 0, 1)  # fades out before the decal's border
    return X, Z, dark


def ShadowTexture(shadowMap):
    """The shadow map as alpha over black, 512 x 512. The spot at kNeedleUv is opaque and light:
    as the floor's last texture it is the one still bound when the needle is drawn in a game."""
    N = 512
    u0, v0, u1, v1 = kShadowUv
    X, Z, dark = shadowMap
    a = Image.fromarray(np.clip(dark * 255, 0, 255).astype(np.uint8), "L")
    a = a.filter(ImageFilter.GaussianBlur(1.5)).resize((int((u1 - u0) * N), int((v1 - v0) * N)), Image.BICUBIC)
    alpha = Image.new("L", (N, N), 0)
    alpha.paste(a, (int(u0 * N), int(v0 * N)))
    img = Image.new("RGBA", (N, N), (0, 0, 0, 0))
    img.putalpha(alpha)
    d = ImageDraw.Draw(img)
    x, y = kNeedleUv[0] * N, kNeedleUv[1] * N
    d.rectangle((x - 20, y - 20, x + 20, y + 20), fill=(205, 200, 190, 255))
    return img


# ---- textures ------------------------------------------------------------------------------------

kCream = (236, 226, 196)
kInk = (40, 24, 12)
kFastColour = (40, 140, 60)
kMediumColour = (225, 160, 30)
kSlowColour = (190, 40, 30)


def Save(img, path):
    img.save(path, optimize=True)


def BackboxTexture():
    """The backbox front: x -40..40, y 45..102, painted at 16 pixels a unit, stored 1024 x 512."""
    S = 16
    lo, hi = kBackbox
    W, H = (hi[0] - lo[0]) * S, (hi[1] - lo[1]) * S
    img = paint.Wood(W, H, (110, 62, 30), seed=11, rings=9.0)
    d = ImageDraw.Draw(img)

    def C(x, y):
        return ((x - lo[0]) * S, (hi[1] - y) * S)

    # Brass border strip.
    for k in range(3):
        d.rectangle((k * 6, k * 6, W - 1 - k * 6, H - 1 - k * 6), outline=(170 - k * 30, 130 - k * 25, 50))
    # Dial: brass bezel, cream face.
    cx, cy = C(*kDialCentre)
    brass = paint.Brass(int(22 * S * 2), int(22 * S * 2), seed=12)
    mask = Image.new("L", brass.size, 0)
    ImageDraw.Draw(mask).ellipse((0, 0, brass.size[0] - 1, brass.size[1] - 1), fill=255)
    img.paste(brass, (int(cx - 22 * S), int(cy - 22 * S)), mask)
    d.ellipse((cx - 20.3 * S, cy - 20.3 * S, cx + 20.3 * S, cy + 20.3 * S), fill=kCream, outline=(90, 60, 20), width=6)

    def Polar(r, reading):
        a = math.radians(DialAngle(reading))
        return (cx + r * S * math.cos(a), cy - r * S * math.sin(a))

    def Band(r0, r1, v0, v1, colour):
        pts = []
        steps = 40
        for k in range(steps + 1):
            pts.append(Polar(r1, v0 + (v1 - v0) * k / steps))
        for k in range(steps, -1, -1):
            pts.append(Polar(r0, v0 + (v1 - v0) * k / steps))
        d.polygon(pts, fill=colour)

    Band(14.6, 17.6, 0, 50, kSlowColour)
    Band(14.6, 17.6, 50, 81, kMediumColour)
    Band(14.6, 17.6, 81, 107, kFastColour)
    for v in range(0, 108):
        major = v in (0, 50, 81, 107)
        if v % 5 and not major:
            continue
        r0 = 12.6 if major else 14.0
        d.line((Polar(r0, v), Polar(17.9, v)), fill=kInk, width=8 if major else 4)
    font = paint.Font(int(2.6 * S))
    for v in (0, 50, 81, 107):
        paint.CentredText(d, Polar(10.6, v), str(v), font, kInk)
    zoneFont = paint.Font(int(2.0 * S), "DejaVuSerifCondensed-Bold.ttf")
    for name, v, colour in (("FAST", 94, kFastColour), ("MEDIUM", 65.5, kMediumColour), ("SLOW", 25, kSlowColour)):
        # Written along the band, turned so it reads along the arc.
        tw, th, box = paint.TextSize(d, name, zoneFont)
        label = Image.new("RGBA", (tw + 20, th + 20), (0, 0, 0, 0))
        ImageDraw.Draw(label).text((10 - box[0], 10 - box[1]), name, font=zoneFont, fill=(255, 250, 235))
        label = label.rotate(DialAngle(v) - 90, resample=Image.BICUBIC, expand=True)
        px, py = Polar(16.1, v)
        img.paste(label, (int(px - label.size[0] / 2), int(py - label.size[1] / 2)), label)
    small = paint.Font(int(1.5 * S))
    paint.CentredText(d, (cx, cy + 5.2 * S), "DRAW SPEED", small, kInk)
    paint.CentredText(d, (cx, cy + 7.4 * S), "BRASSWOOD MFG. CO.", paint.Font(int(1.0 * S)), (110, 80, 40))
    # Display bezels and their labels: player 1 on the left as the players face the cabinet.
    label = paint.Font(int(2.4 * S), "DejaVuSerifCondensed-Bold.ttf")
    for sign, name in ((-1, "PLAYER 1"), (1, "PLAYER 2")):
        x0, y0 = C(sign * kDisplayX[0] if sign > 0 else -kDisplayX[1], kDisplayY[1])
        x1, y1 = C(sign * kDisplayX[1] if sign > 0 else -kDisplayX[0], kDisplayY[0])
        m = 1.3 * S
        plate = paint.Brass(int(x1 - x0 + 2 * m), int(y1 - y0 + 2 * m), seed=13)
        img.paste(plate, (int(x0 - m), int(y0 - m)))
        d.rectangle((x0 - m, y0 - m, x1 + m, y1 + m), outline=(80, 55, 20), width=4)
        d.rectangle((x0, y0, x1, y1), fill=(20, 12, 8))
        for px, py in ((x0 - m / 2, y0 - m / 2), (x1 + m / 2, y0 - m / 2), (x0 - m / 2, y1 + m / 2), (x1 + m / 2, y1 + m / 2)):
            paint.Rivet(d, (px, py), 7)
        lx = (x0 + x1) / 2
        paint.CentredText(d, (lx, y0 - 4.6 * S), name, label, (245, 215, 140), shadow=(30, 15, 5))
        paint.Star(d, (lx, y1 + 5.5 * S), 2.2 * S, (200, 160, 70))
    # Banner under the dial.
    banner = paint.Font(int(4.0 * S))
    paint.CentredText(d, C(0, 53.5), "QUICK  DRAW", banner, (245, 215, 140), shadow=(30, 15, 5), offset=(5, 5))
    sub = paint.Font(int(1.9 * S), "DejaVuSerifCondensed-Bold.ttf")
    paint.CentredText(d, C(0, 48.6), "WAIT FOR THE BELL  -  THEN DRAW!", sub, (235, 225, 200), shadow=(30, 15, 5))
    for sign in (-1, 1):
        paint.Star(d, C(sign * 31, 53.5), 2.0 * S, (200, 160, 70))
    return img.resize((1024, 512), Image.LANCZOS)


def FrontTexture():
    """Lower front: x -40..40, y 0..45, painted at 12 pixels a unit, 512 x 256 (the top of the
    front atlas). The coin door is a part of its own in front of it."""
    S = 12
    W, H = 80 * S, 45 * S
    img = paint.Wood(W, H, (105, 60, 30), seed=21, rings=14.0)
    d = ImageDraw.Draw(img)

    def C(x, y):
        return ((x + 40) * S, (45 - y) * S)

    # Raised panel outlines.
    for sign in (-1, 1):
        x0, y0 = C(sign * 36 if sign < 0 else 14, 40)
        x1, y1 = C(-14 if sign < 0 else 36, 8)
        d.rectangle((x0, y0, x1, y1), outline=(60, 32, 14), width=5)
        d.rectangle((x0 + 8, y0 + 8, x1 - 8, y1 - 8), outline=(150, 95, 50), width=3)
        paint.Star(d, ((x0 + x1) / 2, (y0 + y1) / 2), 5 * S, (190, 150, 65))
        paint.Star(d, ((x0 + x1) / 2, (y0 + y1) / 2), 3 * S, (120, 70, 30))
    # The opening behind the coin door.
    x0, y0 = C(kCoinDoor[0], kCoinDoor[3])
    x1, y1 = C(kCoinDoor[1], kCoinDoor[2])
    d.rectangle((x0, y0, x1, y1), fill=(25, 16, 10))
    return img.resize((512, 256), Image.LANCZOS)


def CoinDoorTexture():
    """The coin door's face (x -11..11, y 9..38) at 16 pixels a unit, 256 x 512 (squeezed into
    the front atlas): steel, two coin entries with their lit price buttons, the coin return."""
    S = 16
    x0d, x1d, y0d, y1d = kCoinDoor
    W, H = (x1d - x0d) * S, (y1d - y0d) * S
    img = paint.Brass(W, H, seed=23, base=(128, 122, 112))
    d = ImageDraw.Draw(img)

    def C(x, y):
        return ((x - x0d) * S, (y1d - y) * S)

    d.rectangle((4, 4, W - 5, H - 5), outline=(50, 45, 40), width=4)
    for sx in (-5.5, 5.5):
        bx0, by0 = C(sx - 3.5, 34)
        bx1, by1 = C(sx + 3.5, 24)
        d.rectangle((bx0, by0, bx1, by1), fill=(150, 140, 120), outline=(40, 35, 30), width=3)
        px0, py0 = C(sx - 2.6, 33.2)
        px1, py1 = C(sx + 2.6, 30.6)
        d.rectangle((px0, py0, px1, py1), fill=(205, 40, 25), outline=(60, 10, 5), width=2)
        paint.CentredText(d, ((px0 + px1) / 2, (py0 + py1) / 2), "25c", paint.Font(int(1.9 * S)), (255, 235, 200))
        sx0, sy0 = C(sx - 0.45, 29.5)
        sx1, sy1 = C(sx + 0.45, 25.2)
        d.rectangle((sx0, sy0, sx1, sy1), fill=(10, 8, 6), outline=(200, 190, 170), width=2)
    rx0, ry0 = C(-2.6, 18.4)
    rx1, ry1 = C(2.6, 13.8)
    d.rectangle((rx0, ry0, rx1, ry1), fill=(18, 15, 12), outline=(190, 180, 160), width=3)
    paint.CentredText(d, C(0, 21.3), "COIN RETURN", paint.Font(int(1.25 * S), "DejaVuSans-Bold.ttf"), (30, 25, 20))
    for p in (C(-10, 37), C(10, 37), C(-10, 10), C(10, 10)):
        paint.Rivet(d, p, 6)
    return img.resize((256, 512), Image.LANCZOS)


def CounterTexture():
    """The counter top of the lower cabinet (x -40..40, z 10..62; the back at the top), for the
    front atlas."""
    return paint.Wood(512, 512, (112, 64, 32), seed=24, rings=10.0)


def TrimTexture():
    """Brushed brass for the cut edges, mouldings and bezels."""
    img = paint.Brass(128, 128, seed=25, base=(206, 160, 72))
    a = np.asarray(img).astype(np.float64)
    a *= 0.9 + 0.2 * (np.arange(128)[:, None] % 16 < 2)
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGB")


def GlassTexture():
    """The dial's glass, 256 x 256 with alpha: nearly clear, a soft ring of shadow where the
    bezel meets it, and the window's reflection as a curved highlight at the upper left."""
    N = 256
    c = (np.arange(N) + 0.5) / N * 2 - 1
    X, Y = np.meshgrid(c, -c)
    r = np.hypot(X, Y)
    alpha = np.full((N, N), 0.08)
    rgb = np.ones((N, N, 3)) * 255
    # Shadow of the bezel on the face under the glass.
    rim = np.clip((r - 0.86) / 0.14, 0, 1) ** 2
    alpha += 0.5 * rim
    rgb *= (1 - rim * 0.9)[..., None]
    # Reflections: a crescent along the upper left, a small bright pane.
    ang = np.arctan2(Y, X)
    crescent = np.exp(-((r - 0.9) / 0.045) ** 2) * np.exp(-((ang - 2.2) / 0.5) ** 2)
    streak = np.exp(-((X - Y - 0.95) / 0.05) ** 2) * np.clip(1.0 - r, 0, 1) * 2.0
    shine = np.clip(crescent * 0.8 + streak * 0.2, 0, 1)
    alpha = alpha * (1 - shine) + shine
    rgb = rgb * (1 - shine[..., None]) + 255 * shine[..., None]
    alpha[r > 1.0] = 0.0
    out = np.dstack([np.clip(rgb, 0, 255), np.clip(alpha * 255, 0, 255)]).round().astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def SideTexture():
    """Side art atlas 1024 x 1024: left half for the +x side (front edge at the left), right half
    for the -x side (front edge at the right)."""
    atlas = Image.new("RGB", (1024, 1024))
    for half, frontLeft in ((0, True), (1, False)):
        S = 10
        z0, z1, y0, y1 = kSideRange
        W, H = int((z1 - z0) * S), int((y1 - y0) * S)
        img = paint.Wood(W, H, (100, 56, 28), seed=31 + half, rings=12.0, vertical=True)
        d = ImageDraw.Draw(img)

        def C(z, y):
            x = (z - z0) * S if frontLeft else (z1 - z) * S
            return (x, (y1 - y) * S)

        # Desert sunset panel on the lower cabinet side.
        pa, pb = C(14, 41), C(58, 5)
        x0, x1 = sorted((pa[0], pb[0]))
        ya, yb = pa[1], pb[1]
        sky = Image.new("RGB", (int(x1 - x0), int(yb - ya)))
        sd = ImageDraw.Draw(sky)
        for k in range(sky.size[1]):
            t = k / sky.size[1]
            sd.line((0, k, sky.size[0], k), fill=(int(240 - 60 * t), int(140 - 60 * t), int(60 + 20 * t)))
        sw, sh = sky.size
        sd.ellipse((sw * 0.55, sh * 0.35, sw * 0.85, sh * 0.65), fill=(255, 220, 120))
        sd.polygon([(0, sh * 0.7), (sw * 0.3, sh * 0.55), (sw * 0.5, sh * 0.68), (sw * 0.8, sh * 0.5), (sw, sh * 0.62), (sw, sh), (0, sh)],
                   fill=(110, 50, 40))
        sd.rectangle((0, sh * 0.82, sw, sh), fill=(150, 95, 50))
        # A saguaro cactus.
        cxk = sw * 0.25
        sd.rectangle((cxk - 9, sh * 0.35, cxk + 9, sh * 0.9), fill=(30, 70, 35))
        sd.rectangle((cxk - 36, sh * 0.5, cxk - 24, sh * 0.64), fill=(30, 70, 35))
        sd.rectangle((cxk - 36, sh * 0.62, cxk, sh * 0.66), fill=(30, 70, 35))
        sd.rectangle((cxk + 24, sh * 0.44, cxk + 36, sh * 0.58), fill=(30, 70, 35))
        sd.rectangle((cxk, sh * 0.56, cxk + 36, sh * 0.6), fill=(30, 70, 35))
        img.paste(sky, (int(x0), int(ya)))
        d.rectangle((x0, ya, x1, yb), outline=(190, 150, 70), width=8)
        # Title on the backbox side, running up.
        ta, tb = C(42, 100), C(60, 47)
        tx0, tx1 = sorted((ta[0], tb[0]))
        title = Image.new("RGBA", (int(tb[1] - ta[1]), int(tx1 - tx0)), (0, 0, 0, 0))
        td = ImageDraw.Draw(title)
        font = paint.FitFont(td, "BRASSWOOD", title.size[0] - 20, title.size[1] - 20)
        paint.CentredText(td, (title.size[0] / 2, title.size[1] / 2), "BRASSWOOD", font, (240, 200, 110),
                          shadow=(25, 12, 4), offset=(4, 4))
        title = title.rotate(90, expand=True)
        img.paste(title, (int(tx0), int(ta[1])), title)
        # Marquee side: brass.
        ma, mb = C(kMarquee[0][2], kMarquee[1][1]), C(kMarquee[1][2], kMarquee[0][1])
        mx0, mx1 = sorted((ma[0], mb[0]))
        img.paste(paint.Brass(int(mx1 - mx0), int(mb[1] - ma[1]), seed=33), (int(mx0), int(ma[1])))
        d.rectangle((mx0 + 4, ma[1] + 4, mx1 - 4, mb[1] - 4), outline=(90, 55, 20), width=6)
        f = paint.FitFont(d, "BRASSWOOD", (mx1 - mx0) * 0.8, (mb[1] - ma[1]) * 0.7)
        paint.CentredText(d, ((mx0 + mx1) / 2, (ma[1] + mb[1]) / 2), "BRASSWOOD", f, (80, 30, 8),
                          shadow=(255, 235, 170), offset=(-3, -3))
        atlas.paste(img.resize((512, 1024), Image.LANCZOS), (half * 512, 0))
    return atlas


def WoodTexture():
    return paint.Wood(512, 512, (112, 64, 32), seed=41, rings=10.0)


def StandTexture():
    """Atlas 1024 x 1024: the stands' tops (player 1, player 2) and fronts at 10 pixels a unit,
    their sides below, as cabinet.py lays them out."""
    atlas = Image.new("RGB", (1024, 1024), (60, 35, 18))
    for k, (key, rect) in enumerate(sorted(kStandSideRects.items())):
        x0, y0, x1, y1 = rect
        w, h = x1 - x0, y1 - y0
        panel = paint.Wood(w, h, (102, 58, 29), seed=58 + k, rings=6.0, vertical=True)
        d = ImageDraw.Draw(panel)
        d.rectangle((16, 16, w - 17, h - 17), outline=(58, 30, 13), width=4)
        d.rectangle((24, 24, w - 25, h - 25), outline=(150, 95, 50), width=2)
        paint.Star(d, (w / 2, h / 2), 26, (185, 145, 62))
        paint.Star(d, (w / 2, h / 2), 15, (115, 68, 30))
        atlas.paste(panel, (x0, y0))
    for k, name in enumerate(("PLAYER 1", "PLAYER 2")):
        x0, y0, x1, y1 = kStandTopRects[k + 1]
        w, h = x1 - x0, y1 - y0
        top = paint.Brass(w, h, seed=51 + k)
        d = ImageDraw.Draw(top)
        d.rectangle((6, 6, w - 7, h - 7), outline=(90, 60, 20), width=5)
        d.rectangle((16, 16, w - 17, h - 17), outline=(150, 110, 45), width=2)
        f = paint.Font(22, "DejaVuSerifCondensed-Bold.ttf")
        paint.CentredText(d, (w / 2, h - 34), name, f, (70, 42, 12))
        for p in ((20, 20), (w - 20, 20), (20, h - 20), (w - 20, h - 20)):
            paint.Rivet(d, p, 4, light=(215, 180, 100), dark=(80, 52, 18))
        atlas.paste(top, (x0, y0))
        x0, y0, x1, y1 = kStandFrontRects[k + 1]
        w, h = x1 - x0, y1 - y0
        front = paint.Wood(w, h, (105, 60, 30), seed=55 + k, rings=6.0, vertical=True)
        d = ImageDraw.Draw(front)
        d.rectangle((14, 14, w - 15, h - 15), outline=(60, 32, 14), width=4)
        d.rectangle((22, 22, w - 23, h - 23), outline=(150, 95, 50), width=2)
        medal = paint.Brass(150, 150, seed=57 + k)
        mask = Image.new("L", (150, 150), 0)
        ImageDraw.Draw(mask).ellipse((0, 0, 149, 149), fill=255)
        front.paste(medal, (int(w / 2 - 75), 150), mask)
        d.ellipse((w / 2 - 75, 150, w / 2 + 75, 300), outline=(70, 45, 15), width=5)
        paint.CentredText(d, (w / 2, 225), str(k + 1), paint.Font(90), (70, 35, 10))
        paint.CentredText(d, (w / 2, 80), name, paint.Font(28, "DejaVuSerifCondensed-Bold.ttf"), (240, 205, 120),
                          shadow=(20, 10, 5))
        atlas.paste(front, (x0, y0))
    return atlas


def SignTexture():
    """The players' signs (50 x 24 units each), player 1 in the top half, player 2 in the bottom;
    painted at their own shape, stored 512 x 512."""
    atlas = Image.new("RGB", (512, 512))
    for k in range(2):
        W, H = 1000, 480
        img = paint.Wood(W, H, (120, 70, 34), seed=77 + k, rings=7.0)
        d = ImageDraw.Draw(img)
        d.rectangle((0, 0, W - 1, H - 1), outline=(190, 150, 70), width=18)
        d.rectangle((30, 30, W - 31, H - 31), outline=(70, 40, 15), width=5)
        paint.Star(d, (W / 2, 150), 95, (205, 165, 75))
        paint.CentredText(d, (W / 2, 158), str(k + 1), paint.Font(90), (90, 40, 12))
        f = paint.FitFont(d, "PLAYER %d" % (k + 1), W * 0.6, 120)
        paint.CentredText(d, (W / 2, 340), "PLAYER %d" % (k + 1), f, (245, 215, 140), shadow=(25, 12, 4), offset=(5, 5))
        for x in (W * 0.12, W * 0.88):
            paint.Star(d, (x, H / 2), 60, (205, 165, 75))
        for p in ((50, 50), (W - 50, 50), (50, H - 50), (W - 50, H - 50)):
            paint.Rivet(d, p, 10)
        atlas.paste(img.resize((512, 256), Image.LANCZOS), (0, k * 256))
    return atlas


def HowToTexture():
    img = paint.Brass(512, 256, seed=71)
    d = ImageDraw.Draw(img)
    d.rectangle((6, 6, 505, 249), outline=(80, 55, 20), width=6)
    paint.CentredText(d, (256, 40), "HOW TO PLAY", paint.Font(40), (55, 30, 10))
    f = paint.Font(24, "DejaVuSerifCondensed-Bold.ttf")
    for k, line in enumerate(("1. INSERT COIN, PRESS START", "2. COCK YOUR GUN", "3. WAIT FOR THE BELL", "4. DRAW AND FIRE!")):
        paint.CentredText(d, (256, 95 + 40 * k), line, f, (55, 30, 10))
    for p in ((20, 20), (492, 20), (20, 236), (492, 236)):
        paint.Rivet(d, p, 6)
    return img


def FloorBoards():
    """Boards along u, eight to the tile, with nail heads. The nail at kNeedleUv is where the needle
    samples this texture when it is still bound from the floor."""
    W = H = 512
    img = Image.new("RGB", (W, H))
    boards = 8
    bh = H // boards
    for k in range(boards):
        tone = (128 + (k * 37) % 25, 84 + (k * 53) % 18, 48 + (k * 29) % 12)
        board = paint.Wood(W, bh, tone, seed=80 + k, rings=3.0)
        shift = (k * 173) % W
        board = Image.fromarray(np.roll(np.asarray(board), shift, axis=1))
        img.paste(board, (0, k * bh))
    d = ImageDraw.Draw(img)
    for k in range(boards):
        y = k * bh
        d.line((0, y, W, y), fill=(45, 28, 15), width=3)
        joint = ((k * 211) % W + 256) % W
        d.line((joint, y, joint, y + bh), fill=(45, 28, 15), width=3)
        centre = y + bh / 2
        x = kNeedleUv[0] * W
        d.ellipse((x - 6, centre - 6, x + 6, centre + 6), fill=(70, 62, 50))
        d.ellipse((x - 5, centre - 5, x + 5, centre + 5), fill=(205, 200, 190))
    return img


def RugTexture():
    """A woven rug with stepped diamonds, 512 x 512."""
    W = H = 512
    red, black, cream, ochre = (150, 35, 25), (30, 22, 18), (225, 210, 175), (200, 140, 50)
    img = Image.new("RGB", (W, H), red)
    d = ImageDraw.Draw(img)
    for k, colour in enumerate((black, cream, black, ochre)):
        m = 8 + k * 10
        d.rectangle((m, m, W - 1 - m, H - 1 - m), outline=colour, width=6)
    for cy in (H * 0.3, H * 0.7):
        for size, colour in ((110, black), (86, cream), (62, ochre), (38, black), (16, cream)):
            steps = 8
            pts = []
            for q in range(4):
                for i in range(steps):
                    t = i / steps
                    ax, ay = [(0, -1), (1, 0), (0, 1), (-1, 0)][q]
                    bx, by = [(1, 0), (0, 1), (-1, 0), (0, -1)][q]
                    x = ax + (bx - ax) * t
                    y = ay + (by - ay) * t
                    pts.append((W / 2 + x * size * 1.6, cy + y * size * 0.8))
            d.polygon(pts, fill=colour)
    for y in range(60, H - 60, 24):
        for x in (70, W - 70):
            d.polygon([(x, y), (x + 10, y + 12), (x, y + 24), (x - 10, y + 12)], fill=cream)
    rng = np.random.default_rng(95)
    a = np.asarray(img).astype(np.float64)
    a *= 0.9 + 0.1 * rng.random((H, W, 1))
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGB")


def WallTexture():
    """Saloon wall: wallpaper above, a rail, wainscot boards below (v from the ceiling down)."""
    W = H = 512
    img = Image.new("RGB", (W, H), (110, 30, 28))
    d = ImageDraw.Draw(img)
    for gx in range(0, W, 64):
        for gy in range(0, int(H * 0.73), 64):
            ox = 32 if (gy // 64) % 2 else 0
            paint.Star(d, (gx + ox + 16, gy + 32), 12, (170, 120, 50), points=4, inner=0.35)
    for gx in range(0, W, 32):
        d.line((gx, 0, gx, H * 0.73), fill=(98, 26, 24), width=2)
    rail = int(H * 0.73)
    img.paste(paint.Wood(W, 14, (90, 50, 24), seed=91), (0, rail))
    wains = paint.Wood(W, H - rail - 14, (96, 56, 28), seed=92, rings=5.0, vertical=True)
    img.paste(wains, (0, rail + 14))
    for gx in range(0, W, 64):
        d.line((gx, rail + 14, gx, H), fill=(50, 28, 12), width=3)
    d.line((0, rail, W, rail), fill=(40, 22, 10), width=2)
    d.line((0, rail + 14, W, rail + 14), fill=(40, 22, 10), width=2)
    return img


# ---- displays and marquee ------------------------------------------------------------------------


def DisplayImage(text, draw=False):
    """A lit score window: amber figures on dark glass, 256 x 256."""
    img = Image.new("RGB", (256, 256), (16, 10, 6))
    d = ImageDraw.Draw(img)
    for y in range(0, 256, 4):
        d.line((0, y, 256, y), fill=(24, 15, 8))
    if draw:
        f = paint.FitFont(d, "DRAW!", 236, 150, start=140)
        paint.CentredText(d, (128, 128), "DRAW!", f, (255, 70, 40))
    else:
        d.text((128, 24), "SCORE", font=paint.Font(26, "DejaVuSans-Bold.ttf"), fill=(140, 90, 30), anchor="mt")
        f = paint.FitFont(d, "10", 230, 170, start=190)
        paint.CentredText(d, (128, 146), text, f, (255, 190, 60))
    img = paint.Glow(img, 6, 0.8)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 255, 255), outline=(60, 40, 20), width=4)
    return img


def MarqueeImage(kind, value=None):
    """The lit marquee, 512 x 128 (the panel is 84 x 16 units: painted at that shape, then
    squeezed)."""
    W, H = 1050, 200
    img = Image.new("RGB", (W, H))
    d = ImageDraw.Draw(img)
    for y in range(H):
        t = y / H
        d.line((0, y, W, y), fill=(int(250 - 90 * t), int(170 - 100 * t), int(60 - 30 * t)))
    d.rectangle((0, 0, W - 1, H - 1), outline=(90, 55, 20), width=10)
    d.rectangle((14, 14, W - 15, H - 15), outline=(240, 210, 130), width=4)
    # Sockets of the bulbs, which are shapes of their own in front of the panel, each with the
    # warm glow its bulb throws on the glass.
    glow = Image.new("L", (W, H), 0)
    gd = ImageDraw.Draw(glow)
    for bx in kBulbXs:
        for by in kBulbRows:
            x, y = (bx + 42) * W / 84, (118 - by) * H / 16
            gd.ellipse((x - 22, y - 22, x + 22, y + 22), fill=150)
    glow = np.asarray(glow.filter(ImageFilter.GaussianBlur(9)), dtype=np.float64)[..., None] / 255.0
    lit = np.asarray(img, dtype=np.float64) * (1 - glow) + np.array([255.0, 236.0, 170.0]) * glow
    img = Image.fromarray(np.clip(lit, 0, 255).astype(np.uint8), "RGB")
    d = ImageDraw.Draw(img)
    for bx in kBulbXs:
        for by in kBulbRows:
            x, y = (bx + 42) * W / 84, (118 - by) * H / 16
            d.ellipse((x - 11, y - 11, x + 11, y + 11), fill=(120, 80, 30), outline=(70, 40, 12), width=3)
    if kind == "title":
        f = paint.FitFont(d, "BRASSWOOD", W - 160, H - 80)
        paint.CentredText(d, (W / 2, H / 2), "BRASSWOOD", f, (70, 25, 8), shadow=(255, 235, 170), offset=(-3, -3))
        paint.Star(d, (52, H / 2), 22, (90, 35, 10))
        paint.Star(d, (W - 52, H / 2), 22, (90, 35, 10))
    elif kind == "over":
        f = paint.FitFont(d, "GAME OVER", W - 160, H - 80)
        paint.CentredText(d, (W / 2, H / 2), "GAME OVER", f, (150, 10, 5), shadow=(255, 235, 170), offset=(-3, -3))
    else:
        f = paint.FitFont(d, "BRASSWOOD", 520, H - 90)
        paint.CentredText(d, (300, H / 2), "BRASSWOOD", f, (70, 25, 8), shadow=(255, 235, 170), offset=(-3, -3))
        d.rectangle((600, 44, W - 40, H - 44), fill=(30, 14, 6))
        word = "ROUND LEFT" if value == 1 else "ROUNDS LEFT"
        lf = paint.Font(26, "DejaVuSerifCondensed-Bold.ttf")
        paint.CentredText(d, (770, H / 2), word, lf, (240, 200, 120))
        nf = paint.Font(86)
        paint.CentredText(d, (940, H / 2), str(value), nf, (255, 200, 70))
    return img.resize((512, 128), Image.LANCZOS)


# ---- main ----------------------------------------------------------------------------------------


def BakeLight(images):
    """Ambient occlusion of the cabinet's blocks (and the floor) painted into the textures
    that are laid once over their faces."""
    blocks = Blocks() + [bake.kFloor]

    def Bake(name, rect, corner, right, up, normal, grid=(64, 64), strength=0.85):
        images[name] = bake.BakeRect(images[name], rect, corner, right, up, normal, blocks, grid, strength)

    Bake("front", kFrontRect, (-40, 0, 10), (80, 0, 0), (0, 45, 0), (0, 0, -1), (80, 48))
    Bake("front", kCounterRect, (-40, 45, 10), (80, 0, 0), (0, 0, 52), (0, 1, 0))
    Bake("backbox", (0, 0, 1024, 512), (-40, 45, 40), (80, 0, 0), (0, 57, 0), (0, 0, -1), (96, 64))
    za, zb, ya, yb = kSideRange
    split = 139  # the atlas row where the marquee's side begins (y 102)
    yCut = yb - split * (yb - ya) / 1024
    for half, x, sign in ((0, 40.0, 1), (1, -40.0, -1)):
        z0 = za if sign > 0 else zb
        along = (0, 0, (zb - za) * sign)
        Bake("side", (half * 512, split, half * 512 + 512, 1024), (x, ya, z0), along, (0, yCut - ya, 0), (sign, 0, 0),
             (56, 96))
        Bake("side", (half * 512, 0, half * 512 + 512, split), (x + 2 * sign, yCut, z0), along, (0, yb - yCut, 0),
             (sign, 0, 0), (56, 12))
    y0, y1, z0, z1 = kStand
    for player in (1, 2):
        xa, xb = sorted((-kStandX[1], -kStandX[0])) if player == 1 else kStandX
        Bake("pedestal", kStandTopRects[player], (xa, y1, z0), (xb - xa, 0, 0), (0, 0, z1 - z0), (0, 1, 0), (48, 80),
             strength=0.9)
        Bake("pedestal", kStandFrontRects[player], (xa + 1.5, 3, z0 + 1.5), (xb - xa - 3, 0, 0),
             (0, y1 - kStandTop - 3, 0), (0, 0, -1), (32, 64))
        for face, x, sign in (("left", xa + 1.5, -1), ("right", xb - 1.5, 1)):
            depth = z1 - (z0 + 1.5)
            corner = (x, 3, z1) if face == "left" else (x, 3, z0 + 1.5)
            along = (0, 0, -depth) if face == "left" else (0, 0, depth)
            Bake("pedestal", kStandSideRects[(player, face)], corner, along, (0, y1 - kStandTop - 3, 0), (sign, 0, 0),
                 (48, 48))
    return images


def main():
    data = sys.argv[1]
    models = os.path.join(data, "models")
    cabinetDir = os.path.join(models, "brasswood")
    floorDir = os.path.join(models, "floor")
    needleDir = os.path.join(models, "needle")
    for folder in (cabinetDir, floorDir, needleDir):
        os.makedirs(folder, exist_ok=True)

    cabinet = BuildCabinet()
    cabinet.Write(os.path.join(cabinetDir, "brasswood.x"))
    BuildNeedle().Write(os.path.join(needleDir, "needle.x"))
    shadowMap = ShadowMap()
    BuildFloor(shadowMap).Write(os.path.join(floorDir, "floor.x"))

    front = Image.new("RGB", (512, 512))
    for img, rect in ((FrontTexture(), kFrontRect), (CounterTexture(), kCounterRect), (CoinDoorTexture(), kDoorRect)):
        front.paste(img.resize((rect[2] - rect[0], rect[3] - rect[1]), Image.LANCZOS), rect[:2])
    lit = BakeLight({"front": front, "backbox": BackboxTexture(), "side": SideTexture(), "pedestal": StandTexture()})
    for name, img in lit.items():
        Save(img, os.path.join(cabinetDir, name + ".png"))
    Save(WoodTexture(), os.path.join(cabinetDir, "wood.png"))
    Save(TrimTexture(), os.path.join(cabinetDir, "trim.png"))
    Save(GlassTexture(), os.path.join(cabinetDir, "glass.png"))
    Save(GunTexture(), os.path.join(cabinetDir, "gun.png"))
    Save(HowToTexture(), os.path.join(cabinetDir, "howto.png"))
    Save(SignTexture(), os.path.join(cabinetDir, "sign.png"))
    Save(FloorBoards(), os.path.join(floorDir, "floorboards.png"))
    Save(WallTexture(), os.path.join(floorDir, "wall.png"))
    Save(RugTexture(), os.path.join(floorDir, "rug.png"))
    Save(ShadowTexture(shadowMap), os.path.join(floorDir, "shadow.png"))

    Save(DisplayImage("0"), os.path.join(cabinetDir, "playerdisplay.png"))
    for n in range(1, 11):
        Save(DisplayImage(str(n)), os.path.join(cabinetDir, f"playerdisplay_{n}.png"))
    Save(DisplayImage("", draw=True), os.path.join(cabinetDir, "playerdisplay_draw.png"))
    Save(MarqueeImage("title"), os.path.join(cabinetDir, "bwmarq.png"))
    for n in range(1, 11):
        Save(MarqueeImage("rounds", n), os.path.join(cabinetDir, f"bwmarq_{n}.png"))
    Save(MarqueeImage("over"), os.path.join(cabinetDir, "bwmarq_gameover.png"))


if __name__ == "__main__":
    main()
