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
from PIL import Image, ImageDraw

import paint
from xmesh import Add, Material, Mesh, Scale, Sub

kNeedleBaseDeg = 143.5
kDialCentre = (0.0, 80.0)
kDialZ = 40.0


def DialAngle(reading):
    """Screen angle (degrees, counter-clockwise from the viewer's right) of a reading, as seen from
    the front of the cabinet."""
    return 180.0 - kNeedleBaseDeg + reading


# ---- boxes ---------------------------------------------------------------------------------------


def BoxFaces(lo, hi):
    """Centre and half-extent vectors (right, up as seen from outside) of the six faces."""
    cx, cy, cz = [(lo[k] + hi[k]) / 2 for k in range(3)]
    hx, hy, hz = [(hi[k] - lo[k]) / 2 for k in range(3)]
    return {
        "front": ((cx, cy, lo[2]), (hx, 0, 0), (0, hy, 0)),
        "back": ((cx, cy, hi[2]), (-hx, 0, 0), (0, hy, 0)),
        "right": ((hi[0], cy, cz), (0, 0, hz), (0, hy, 0)),  # the +x side
        "left": ((lo[0], cy, cz), (0, 0, -hz), (0, hy, 0)),  # the -x side
        "top": ((cx, hi[1], cz), (hx, 0, 0), (0, 0, hz)),
        "bottom": ((cx, lo[1], cz), (hx, 0, 0), (0, 0, -hz)),
    }


def Tiled(centre, right, up, tile):
    """uv rectangle for a face whose texture repeats every `tile` model units."""
    def Along(v, c):
        length = math.sqrt(sum(x * x for x in v))
        unit = [x / length for x in v]
        return sum(a * b for a, b in zip(unit, c)), length

    cr, hr = Along(right, centre)
    cu, hu = Along(up, centre)
    return ((cr - hr) / tile, -(cu + hu) / tile, (cr + hr) / tile, -(cu - hu) / tile)


def Box(mesh, lo, hi, materials, skip=(), tile=40.0, uvs=None):
    """materials: one material for every face, or a dict face -> material; uvs: dict face -> uv rect
    (faces not given are tiled)."""
    for name, (c, r, u) in BoxFaces(lo, hi).items():
        if name in skip:
            continue
        mat = materials[name] if isinstance(materials, dict) else materials
        uv = uvs[name] if uvs and name in uvs else Tiled(c, r, u, tile)
        mesh.Quad(mat, c, r, u, uv)


def Extrude(mesh, material, polygon, y0, y1, uvOf):
    """A flat prism: polygon in (x, z) from y0 to y1; top and side faces (it lies on a surface)."""
    n = len(polygon)
    top = [(p[0], y1, p[1]) for p in polygon]
    for k in range(1, n - 1):
        pts = (top[0], top[k], top[k + 1])
        mesh.Triangle(material, pts, tuple(uvOf(p[0], p[2]) for p in pts), (0, 1, 0))
    cx = sum(p[0] for p in polygon) / n
    cz = sum(p[1] for p in polygon) / n
    for k in range(n):
        a, b = polygon[k], polygon[(k + 1) % n]
        out = (b[1] - a[1], 0, -(b[0] - a[0]))
        mid = ((a[0] + b[0]) / 2 - cx, 0, (a[1] + b[1]) / 2 - cz)
        if out[0] * mid[0] + out[2] * mid[2] < 0:
            out = (-out[0], 0, -out[2])
        p0, p1 = (a[0], y0, a[1]), (b[0], y0, b[1])
        p2, p3 = (b[0], y1, b[1]), (a[0], y1, a[1])
        uv0, uv1 = uvOf(a[0], a[1]), uvOf(b[0], b[1])
        mesh.Triangle(material, (p0, p1, p2), (uv0, uv1, uv1), out)
        mesh.Triangle(material, (p0, p2, p3), (uv0, uv1, uv0), out)


# ---- the cabinet ---------------------------------------------------------------------------------

# Layout in model units (x across, y up, z from the front towards the back).
kLower = ((-40, 0, 10), (40, 45, 62))
kBackbox = ((-40, 45, 40), (40, 102, 62))
kMarquee = ((-42, 102, 38), (42, 118, 64))
kStandX = (30, 50)  # each player's stand, mirrored
kStand = (0, 50, -10, 20)  # y0, y1, z0, z1
kDisplayX = (22, 38)
kDisplayY = (74, 88)
kDisplayZ = 39.0
kHowTo = (-18, 18, 13, 37)  # brass instruction plate on the counter: x0, x1, z0, z1
kSideRange = (10.0, 64.0, 0.0, 118.0)
kSignPost = (16, 19, 50, 88)  # z0, z1, y0, y1 of the post at the outer back corner of each stand
kSign = (-30, 20, 86, 110)  # z0, z1, y0, y1 of the player sign on top of it, reaching forward  # z0, z1, y0, y1 covered by the side art


def SideUv(side, z0, z1, y0, y1):
    """uv rectangle in the side-art atlas: left half for the +x side, right half for the -x side."""
    za, zb, ya, yb = kSideRange
    if side == "right":
        ua, ub = (z0 - za) / (zb - za), (z1 - za) / (zb - za)
        base = 0.0
    else:
        ua, ub = (zb - z1) / (zb - za), (zb - z0) / (zb - za)
        base = 0.5
    va, vb = (yb - y1) / (yb - ya), (yb - y0) / (yb - ya)
    return (base + ua * 0.5, va, base + ub * 0.5, vb)


def BuildCabinet():
    mesh = Mesh("Brasswood")
    wood = mesh.AddMaterial(Material("Wood", (0.9, 0.9, 0.9, 1.0), "wood.png"))
    front = mesh.AddMaterial(Material("CoinDoorFront", (0.9, 0.9, 0.9, 1.0), "front.png"))
    backbox = mesh.AddMaterial(Material("BackboxDial", (0.95, 0.95, 0.95, 1.0), "backbox.png"))
    side = mesh.AddMaterial(Material("SideArt", (0.9, 0.9, 0.9, 1.0), "side.png"))
    p2Display = mesh.AddMaterial(Material("Player2Display", (1.0, 1.0, 1.0, 1.0), "playerdisplay.png"))
    p1Display = mesh.AddMaterial(Material("Player1Display", (1.0, 1.0, 1.0, 1.0), "playerdisplay.png"))
    marquee = mesh.AddMaterial(Material("Marquee", (1.0, 1.0, 1.0, 1.0), "bwmarq.png"))
    stand = mesh.AddMaterial(Material("PlayerStands", (0.9, 0.9, 0.9, 1.0), "pedestal.png"))
    gun = mesh.AddMaterial(Material("Guns", (0.9, 0.9, 0.9, 1.0), "gun.png"))
    howTo = mesh.AddMaterial(Material("HowToPlate", (0.9, 0.9, 0.9, 1.0), "howto.png"))
    signs = mesh.AddMaterial(Material("PlayerSigns", (0.9, 0.9, 0.9, 1.0), "sign.png"))

    # Lower cabinet: coin-door front, side art, wooden back and top.
    lo, hi = kLower
    Box(mesh, lo, hi, {"front": front, "back": wood, "left": side, "right": side, "top": wood, "bottom": wood},
        skip=("bottom",),
        uvs={"front": (0, 0, 1, 1),
             "right": SideUv("right", lo[2], hi[2], lo[1], hi[1]),
             "left": SideUv("left", lo[2], hi[2], lo[1], hi[1])})
    # Backbox: the dial face, side art; its top is under the marquee and its bottom on the counter.
    lo, hi = kBackbox
    Box(mesh, lo, hi, {"front": backbox, "back": wood, "left": side, "right": side},
        skip=("top", "bottom"),
        uvs={"front": (0, 0, 1, 1),
             "right": SideUv("right", lo[2], hi[2], lo[1], hi[1]),
             "left": SideUv("left", lo[2], hi[2], lo[1], hi[1])})
    # Marquee box.
    lo, hi = kMarquee
    Box(mesh, lo, hi, {"front": marquee, "back": wood, "left": side, "right": side, "top": wood, "bottom": wood},
        uvs={"front": (0, 0, 1, 1),
             "right": SideUv("right", lo[2], hi[2], lo[1], hi[1]),
             "left": SideUv("left", lo[2], hi[2], lo[1], hi[1])})
    # Score displays, just in front of the backbox face: player 2's first (model +x), then player 1's.
    dy = (kDisplayY[0] + kDisplayY[1]) / 2
    hy = (kDisplayY[1] - kDisplayY[0]) / 2
    hx = (kDisplayX[1] - kDisplayX[0]) / 2
    for material, sign in ((p2Display, 1), (p1Display, -1)):
        cx = sign * (kDisplayX[0] + kDisplayX[1]) / 2
        mesh.Quad(material, (cx, dy, kDisplayZ), (hx, 0, 0), (0, hy, 0), (0, 0, 1, 1))
    # Instruction plate on the counter.
    x0, x1, z0, z1 = kHowTo
    mesh.Quad(howTo, ((x0 + x1) / 2, 45.15, (z0 + z1) / 2), ((x1 - x0) / 2, 0, 0), (0, 0, (z1 - z0) / 2), (0, 0, 1, 1))
    # Player stands with their guns. Atlas quadrants: top row the tops (player 1 left, player 2
    # right), bottom row the fronts.
    y0, y1, z0, z1 = kStand
    for player, sign in ((1, -1), (2, 1)):
        xa, xb = sorted((sign * kStandX[0], sign * kStandX[1]))
        ua = 0.0 if player == 1 else 0.5
        Box(mesh, (xa, y0, z0), (xb, y1, z1),
            {"front": stand, "top": stand, "back": wood, "left": wood, "right": wood, "bottom": wood},
            skip=("bottom",),
            uvs={"top": (ua, 0.0, ua + 0.5, 0.5), "front": (ua, 0.5, ua + 0.5, 1.0)})
        # A post at the outer back corner of the stand carries the player's sign high up,
        # reaching forward over the player (seen in the side views); the post stays out of the
        # top-down player view.
        px = sign * (kStandX[1] - 1.5)
        pz0, pz1, py0, py1 = kSignPost
        Box(mesh, (px - 1.5, py0, pz0), (px + 1.5, py1, pz1), wood, skip=("bottom", "top"))
        sz0, sz1, sy0, sy1 = kSign
        Box(mesh, (px - 1.0, sy0, sz0), (px + 1.0, sy1, sz1), {"left": signs, "right": signs, "front": wood, "back": wood, "top": wood, "bottom": wood},
            uvs={"left": (ua, 0.0, ua + 0.5, 1.0), "right": (ua, 0.0, ua + 0.5, 1.0)})
        BuildGun(mesh, gun, sign * (kStandX[0] + kStandX[1]) / 2, y1, -1.0, -sign)
    # Give every material its own power, so that no loader that merges equal materials can fold
    # the two display subsets into one.
    for k, m in enumerate(mesh.materials):
        m.power = 8.0 + k
    return mesh


def BuildGun(mesh, material, cx, y, cz, grip):
    """A revolver lying on its side, barrel towards the backbox (+z); the grip turns towards `grip`
    (+1 = +x)."""
    def Steel(a, b):
        return (0.02 + 0.46 * (a + 4) / 8, 0.02 + 0.96 * (b + 10) / 28)

    def Wooden(a, b):
        return (0.52 + 0.46 * (a + 4) / 8, 0.02 + 0.96 * (b + 10) / 28)

    def Part(rect_or_poly, t0, t1, uvOf):
        if len(rect_or_poly) == 4 and not isinstance(rect_or_poly[0], tuple):
            a0, a1, b0, b1 = rect_or_poly
            poly = [(a0, b0), (a1, b0), (a1, b1), (a0, b1)]
        else:
            poly = rect_or_poly
        placed = [(cx + grip * a, cz + b) for a, b in poly]
        mesh_uv = lambda x, z: uvOf((x - cx) * grip, z - cz)
        Extrude(mesh, material, placed, y + t0, y + t1, mesh_uv)

    Part((-0.7, 0.7, 4.0, 15.0), 0.2, 1.6, Steel)  # barrel
    Part((-0.5, 0.5, 14.2, 15.0), 1.6, 2.1, Steel)  # front sight
    Part((-1.9, 1.9, 0.3, 5.0), 0.0, 3.6, Steel)  # cylinder
    Part((-1.2, 1.4, -2.5, 4.2), 0.3, 2.3, Steel)  # frame
    Part((-0.6, 0.6, -3.6, -2.3), 0.6, 2.0, Steel)  # hammer
    Part([(-0.9, -2.2), (1.5, -2.6), (3.7, -8.4), (1.3, -9.2)], 0.2, 2.4, Wooden)  # grip
    Part([(1.2, 0.0), (2.8, -0.4), (2.9, -2.0), (1.3, -1.4)], 0.8, 1.8, Steel)  # trigger guard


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


def BuildFloor():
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
    # Floor, seen from above: right +x, up +z. Drawn last.
    floor = mesh.AddMaterial(Material("FloorBoards", (0.9, 0.9, 0.9, 1.0), "floorboards.png"))
    Grid(mesh, floor, (-h, 0, -h), (2 * h, 0, 0), (0, 0, 2 * h), 16, 16,
         lambda p: (p[0] / 48.0, -p[2] / 48.0))
    return mesh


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
    """Lower front: x -40..40, y 0..45, painted at 12 pixels a unit, stored 512 x 256."""
    S = 12
    W, H = 80 * S, 45 * S
    img = paint.Wood(W, H, (105, 60, 30), seed=21, rings=14.0)
    d = ImageDraw.Draw(img)

    def C(x, y):
        return ((x + 40) * S, (45 - y) * S)

    # Kick plate.
    img.paste(paint.Brass(W, 4 * S, seed=22, base=(150, 115, 55)), (0, H - 4 * S))
    # Raised panel outlines.
    for sign in (-1, 1):
        x0, y0 = C(sign * 36 if sign < 0 else 14, 40)
        x1, y1 = C(-14 if sign < 0 else 36, 8)
        d.rectangle((x0, y0, x1, y1), outline=(60, 32, 14), width=5)
        d.rectangle((x0 + 8, y0 + 8, x1 - 8, y1 - 8), outline=(150, 95, 50), width=3)
        paint.Star(d, ((x0 + x1) / 2, (y0 + y1) / 2), 5 * S, (190, 150, 65))
        paint.Star(d, ((x0 + x1) / 2, (y0 + y1) / 2), 3 * S, (120, 70, 30))
    # Coin door.
    x0, y0 = C(-11, 38)
    x1, y1 = C(11, 9)
    door = paint.Brass(int(x1 - x0), int(y1 - y0), seed=23, base=(120, 110, 100))
    img.paste(door, (int(x0), int(y0)))
    d.rectangle((x0, y0, x1, y1), outline=(40, 35, 30), width=6)
    for sx in (-5.5, 5.5):
        bx0, by0 = C(sx - 3.5, 34)
        bx1, by1 = C(sx + 3.5, 24)
        d.rectangle((bx0, by0, bx1, by1), fill=(170, 30, 20), outline=(30, 20, 10), width=3)
        paint.CentredText(d, ((bx0 + bx1) / 2, by0 + 2.2 * S), "25c", paint.Font(int(2.0 * S)), (255, 230, 190))
        sx0, sy0 = C(sx - 0.5, 31)
        sx1, sy1 = C(sx + 0.5, 26)
        d.rectangle((sx0, sy0, sx1, sy1), fill=(10, 8, 6))
    rx0, ry0 = C(-3, 19)
    rx1, ry1 = C(3, 13)
    d.rectangle((rx0, ry0, rx1, ry1), fill=(25, 22, 20), outline=(200, 190, 170), width=3)
    paint.CentredText(d, C(0, 21.5), "COIN RETURN", paint.Font(int(1.2 * S), "DejaVuSans-Bold.ttf"), (30, 25, 20))
    kx, ky = C(0, 11)
    d.ellipse((kx - 12, ky - 12, kx + 12, ky + 12), fill=(60, 55, 50))
    d.rectangle((kx - 3, ky - 9, kx + 3, ky + 9), fill=(20, 18, 16))
    return img.resize((512, 256), Image.LANCZOS)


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
    """Atlas: tops (player 1 left, player 2 right) above, fronts below; 512 x 512."""
    atlas = Image.new("RGB", (512, 512))
    for k, name in enumerate(("PLAYER 1", "PLAYER 2")):
        top = paint.Brass(256, 256, seed=51 + k)
        d = ImageDraw.Draw(top)
        d.rectangle((4, 4, 251, 251), outline=(90, 60, 20), width=5)
        # The holster's leather pad under the gun.
        pad = paint.Leather(150, 210, seed=53 + k)
        top.paste(pad, (53, 20))
        d.rectangle((53, 20, 203, 230), outline=(60, 30, 12), width=3)
        f = paint.Font(24, "DejaVuSerifCondensed-Bold.ttf")
        paint.CentredText(d, (128, 243), name, f, (60, 35, 10))
        for p in ((16, 16), (240, 16), (16, 240), (240, 240)):
            paint.Rivet(d, p, 6)
        atlas.paste(top, (k * 256, 0))
        front = paint.Wood(256, 256, (105, 60, 30), seed=55 + k, rings=6.0, vertical=True)
        d = ImageDraw.Draw(front)
        medal = paint.Brass(150, 150, seed=57 + k)
        mask = Image.new("L", (150, 150), 0)
        ImageDraw.Draw(mask).ellipse((0, 0, 149, 149), fill=255)
        front.paste(medal, (53, 50), mask)
        d.ellipse((53, 50, 203, 200), outline=(70, 45, 15), width=5)
        paint.CentredText(d, (128, 125), str(k + 1), paint.Font(90), (70, 35, 10))
        paint.CentredText(d, (128, 28), name, paint.Font(26, "DejaVuSerifCondensed-Bold.ttf"), (240, 205, 120), shadow=(20, 10, 5))
        atlas.paste(front, (k * 256, 256))
    return atlas


def GunTexture():
    img = Image.new("RGB", (256, 256))
    rng = np.random.default_rng(61)
    steel = np.clip(70 + rng.random((256, 128)) * 25 + np.linspace(0, 40, 128)[None, :], 0, 255)
    rgb = np.stack([steel * 0.9, steel * 0.95, steel * 1.1], axis=-1)
    img.paste(Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB"), (0, 0))
    grip = paint.Wood(128, 256, (120, 60, 28), seed=62, rings=8.0, vertical=True)
    d = ImageDraw.Draw(grip)
    for k in range(-256, 256, 10):
        d.line((k, 0, k + 256, 256), fill=(80, 40, 18), width=1)
        d.line((k + 256, 0, k, 256), fill=(80, 40, 18), width=1)
    img.paste(grip, (128, 0))
    return img


def SignTexture():
    """The players' signs (50 x 24 units each), player 1 in the left half, player 2 in the right;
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
        atlas.paste(img.resize((256, 512), Image.LANCZOS), (k * 256, 0))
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
    for x in range(34, W - 20, 44):
        for y in (26, H - 26):
            d.ellipse((x - 6, y - 6, x + 6, y + 6), fill=(255, 245, 200))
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
    BuildFloor().Write(os.path.join(floorDir, "floor.x"))

    Save(WoodTexture(), os.path.join(cabinetDir, "wood.png"))
    Save(FrontTexture(), os.path.join(cabinetDir, "front.png"))
    Save(BackboxTexture(), os.path.join(cabinetDir, "backbox.png"))
    Save(SideTexture(), os.path.join(cabinetDir, "side.png"))
    Save(StandTexture(), os.path.join(cabinetDir, "pedestal.png"))
    Save(GunTexture(), os.path.join(cabinetDir, "gun.png"))
    Save(HowToTexture(), os.path.join(cabinetDir, "howto.png"))
    Save(SignTexture(), os.path.join(cabinetDir, "sign.png"))
    Save(FloorBoards(), os.path.join(floorDir, "floorboards.png"))
    Save(WallTexture(), os.path.join(floorDir, "wall.png"))
    Save(RugTexture(), os.path.join(floorDir, "rug.png"))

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
