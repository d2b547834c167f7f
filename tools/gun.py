"""The players' six-shooters: a single-action revolver (barrel, ejector housing, fluted cylinder,
case-hardened frame, hammer, trigger, brass trigger guard and grip frame, ivory or walnut grip
scales) lying on its side in a leather holster on the stand, tethered to the cabinet by a cable.

The gun is built in its own coordinates: s along the barrel (muzzle at +s), t up the gun (the
hammer at +t, the grip at -t), w across it (the gun lies with w pointing up). One unit is about
1.3 cm; the whole gun is some 15 units long before the stand's scale. The atlas `gun.png`
holds every surface of gun, holster and cable."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import paint
from shapes import Frame, Lathe, Prism, Quad4, Tube

# Atlas regions in pixels of the 512 x 512 `gun.png`.
kSteelRect = (0, 0, 256, 160)  # the gun's side, laid out in (s, t)
kSteelRange = (-5.0, 11.0, -7.5, 2.5)  # s0, s1, t0, t1 shown by kSteelRect
kGripRects = {"ivory": (256, 0, 384, 160), "walnut": (384, 0, 512, 160)}
kGripRange = (-5.0, -0.5, -7.0, 0.0)
kCylinderRect = (0, 160, 128, 256)  # turned steel with flutes: u around, v along
kTurnedRect = (128, 160, 256, 256)  # turned steel, plain
kBrassRect = (256, 160, 384, 256)
kCableRect = (384, 160, 512, 256)
kLeatherRect = (0, 256, 512, 512)
kLeatherRange = (-6.0, 12.5, -8.0, 3.0)  # s0, s1, t0, t1 shown by kLeatherRect
kAtlas = 512.0


def Uv(rect, fu, fv):
    x0, y0, x1, y1 = rect
    return ((x0 + (x1 - x0) * fu) / kAtlas, (y0 + (y1 - y0) * fv) / kAtlas)


def Planar(rect, rng):
    s0, s1, t0, t1 = rng
    return lambda s, t, w: Uv(rect, (s - s0) / (s1 - s0), (t1 - t) / (t1 - t0))


def Turned(rect):
    return lambda k, a: Uv(rect, a, min(1.0, k / 8.0))


def Axis(frame, s, t, w):
    """A frame at (s, t, w) of `frame` whose W axis runs along the barrel (for turned parts)."""
    return Frame(frame.P(s, t, w), frame.T, frame.W, frame.S, frame.size)


def Across(frame, s, t, w):
    """A frame at (s, t, w) whose (S, T) plane is the gun's (t, w) plane (for parts extruded
    along the barrel)."""
    return Frame(frame.P(s, t, w), frame.T, frame.W, frame.S, frame.size)


def Band(mesh, material, frame, path, width, w0, w1, uvOf):
    """A flat strip of the given width bent along a path in (s, t): the trigger guard. Only its
    outer and inner faces and its top (w1) are made; it lies on its other side."""
    n = len(path)
    offs = []
    for k in range(n):
        a, b = path[max(k - 1, 0)], path[min(k + 1, n - 1)]
        ex, ey = b[0] - a[0], b[1] - a[1]
        length = math.hypot(ex, ey)
        offs.append((-ey / length * width / 2, ex / length * width / 2))
    left = [(p[0] + o[0], p[1] + o[1]) for p, o in zip(path, offs)]
    right = [(p[0] - o[0], p[1] - o[1]) for p, o in zip(path, offs)]
    for k in range(n - 1):
        for side, sign in ((left, 1), (right, -1)):
            a, b = side[k], side[k + 1]
            o = offs[k]
            normal = frame.N(sign * o[0], sign * o[1], 0)
            pts = [frame.P(a[0], a[1], w0), frame.P(b[0], b[1], w0), frame.P(b[0], b[1], w1), frame.P(a[0], a[1], w1)]
            Quad4(mesh, material, pts, [uvOf(a[0], a[1], w0), uvOf(b[0], b[1], w0), uvOf(b[0], b[1], w1),
                                        uvOf(a[0], a[1], w1)], normal)
        q = [left[k], left[k + 1], right[k + 1], right[k]]
        Quad4(mesh, material, [frame.P(x, y, w1) for x, y in q], [uvOf(x, y, w1) for x, y in q], frame.N(0, 0, 1))


kGripOutline = [(-1.05, -2.3), (-1.6, -3.6), (-2.15, -5.0), (-2.5, -6.1), (-3.0, -6.5), (-3.9, -6.45),
                (-4.45, -6.05), (-4.4, -5.2), (-3.9, -3.6), (-3.1, -2.0), (-2.4, -0.9), (-1.8, -0.3)]
kButt = (-3.45, -6.6)  # where the cable's ring is


kUpper = (-0.45, math.pi + 0.45)  # the turned parts' arc that can be seen: the gun lies on its other side


def BuildRevolver(mesh, material, frame, grip="ivory"):
    """The gun lying on its left side (w up): its underside faces the holster's pad and is
    left out."""
    steel = Planar(kSteelRect, kSteelRange)
    brass = lambda s, t, w: Uv(kBrassRect, ((s + 5) % 4) / 4, ((t + 8) % 4) / 4)
    # Barrel, from the frame to the muzzle, with the bore.
    # (Its muzzle end and the front sight lie inside the holster's pocket, so they are left out.)
    Lathe(mesh, material, Axis(frame, 0, 0, 0),
          [(0.62, 2.7), (0.62, 3.15), (0.5, 3.25), (0.5, 3.25), (0.5, 9.9), (0.0, 9.9)], 8, Turned(kTurnedRect), a0=kUpper[0], a1=kUpper[1])
    # Ejector rod housing under the barrel.
    Lathe(mesh, material, Axis(frame, 0, -0.78, 0), [(0.0, 2.8), (0.3, 2.8), (0.3, 2.8), (0.3, 8.0)], 5,
          Turned(kTurnedRect), a0=kUpper[0], a1=kUpper[1])
    # Cylinder, fluted by its texture.
    Lathe(mesh, material, Axis(frame, 0, -0.9, 0),
          [(1.12, -0.05), (1.3, 0.12), (1.3, 0.12), (1.3, 2.38), (1.3, 2.38), (1.12, 2.55), (1.12, 2.55),
           (0.0, 2.55)], 10, Turned(kCylinderRect), a0=kUpper[0],
          a1=kUpper[1])
    # Base pin in front of the cylinder.
    Lathe(mesh, material, Axis(frame, 0, -0.9, 0), [(0.0, 2.5), (0.25, 2.5), (0.25, 3.1), (0.0, 3.1)], 4,
          Turned(kTurnedRect), a0=kUpper[0], a1=kUpper[1])
    # Frame (case hardened), with the top strap over the cylinder.
    Prism(mesh, material, frame,
          [(3.0, 0.6), (3.0, -1.85), (2.3, -2.25), (0.6, -2.35), (-0.7, -2.15), (-1.3, -1.7), (-1.75, -0.9),
           (-1.8, 0.1), (-1.25, 0.6)], -0.6, 0.6, steel, bevel=0.15, under=False)
    # Hammer, cocked back a little, with its chequered spur.
    Prism(mesh, material, frame,
          [(-1.2, 0.5), (-1.45, 1.3), (-2.05, 1.75), (-2.6, 1.72), (-2.25, 1.3), (-1.95, 0.8), (-1.8, 0.1)],
          -0.28, 0.28, steel, bevel=0.08, under=False)
    # Trigger.
    Prism(mesh, material, frame, [(0.2, -2.3), (0.5, -2.3), (0.2, -3.1), (-0.3, -3.5), (-0.2, -3.1)], -0.14, 0.14, steel,
          under=False)
    # Brass trigger guard.
    Band(mesh, material, frame,
         [(1.3, -2.2), (1.3, -2.75), (1.05, -3.3), (0.5, -3.7), (-0.1, -3.85), (-0.7, -3.65), (-1.0, -3.2),
          (-1.1, -2.65), (-1.05, -2.1)], 0.26, -0.3, 0.3, brass)
    # Brass grip frame (back strap and front strap), then the scales on both sides.
    Prism(mesh, material, frame, kGripOutline, -0.5, 0.5, brass, under=False)
    scale = Planar(kGripRects[grip], kGripRange)
    from shapes import Inset
    inner = Inset(kGripOutline, 0.2)
    Prism(mesh, material, frame, inner, 0.45, 0.9, scale, bevel=0.22, caps=(False, True))


def BuildHolster(mesh, material, frame):
    """A leather pad under the gun and a pocket over the front of the barrel."""
    leather = Planar(kLeatherRect, kLeatherRange)
    pad = [(11.6, 1.3), (11.6, -1.9), (4.0, -2.7), (1.6, -4.4), (-1.8, -4.6), (-3.0, -7.3), (-5.0, -7.3),
           (-5.4, -5.6), (-3.2, -0.1), (-1.8, 1.6), (3.0, 1.6)]
    Prism(mesh, material, frame, pad, -2.05, -1.45, leather, bevel=0.2, under=False)
    # The pocket: a rounded leather sleeve over the front of the barrel, narrowing towards the
    # muzzle and closed there; the barrel goes in at its open back.
    Pocket(mesh, material, frame, 6.6, 11.4, 1.05, 0.8)  # a straight taper: one step is exact


def Pocket(mesh, material, frame, s0, s1, r0, r1, floor=-1.45, centre=0.05, steps=1, around=6):
    leather = lambda s, t, w: Uv(kLeatherRect, (s - kLeatherRange[0]) / (kLeatherRange[1] - kLeatherRange[0]),
                                 (kLeatherRange[3] - t) / (kLeatherRange[3] - kLeatherRange[2]))

    def Ring(s, r):
        pts = [((r + 0.15), floor, (1.0, 0.0))]
        for k in range(around + 1):
            a = math.pi * k / around
            pts.append((r * math.cos(a), centre + r * math.sin(a), (math.cos(a), math.sin(a))))
        pts.append((-(r + 0.15), floor, (-1.0, 0.0)))
        return [(frame.P(s, t, w), frame.N(0, n[0], n[1]), leather(s, t * 1.6, w), (t, w)) for t, w, n in pts]

    rings = []
    for k in range(steps + 1):
        f = k / steps
        s = s0 + (s1 - s0) * f
        rings.append(Ring(s, r0 + (r1 - r0) * f))
    for k in range(steps):
        a, b = rings[k], rings[k + 1]
        for j in range(len(a) - 1):
            p = (a[j], a[j + 1], b[j + 1], b[j])
            mesh.SmoothTriangle(material, (p[0][0], p[1][0], p[2][0]), (p[0][2], p[1][2], p[2][2]),
                                (p[0][1], p[1][1], p[2][1]))
            mesh.SmoothTriangle(material, (p[0][0], p[2][0], p[3][0]), (p[0][2], p[2][2], p[3][2]),
                                (p[0][1], p[2][1], p[3][1]))
    # The closed toe at the muzzle end.
    end = rings[-1]
    cap = [q[3] for q in end]
    from shapes import Triangulate
    for i, j, k in Triangulate(cap):
        pts = (end[i][0], end[j][0], end[k][0])
        mesh.Triangle(material, pts, (end[i][2], end[j][2], end[k][2]), frame.N(1, 0, 0))


def CablePath(points, steps=2):
    """Catmull-Rom through the given points (smooth sag and bends)."""
    out = []
    pts = [points[0]] + list(points) + [points[-1]]
    for k in range(1, len(pts) - 2):
        p0, p1, p2, p3 = (np.array(pts[k + i], dtype=np.float64) for i in (-1, 0, 1, 2))
        for j in range(steps):
            t = j / steps
            q = 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t
                       + (-p0 + 3 * p1 - 3 * p2 + p3) * t ** 3)
            out.append(tuple(float(round(v, 5)) for v in q))
    out.append(tuple(float(v) for v in points[-1]))
    return out


def BuildCable(mesh, material, points):
    path = CablePath(points)
    Tube(mesh, material, path, 0.42, 5, lambda along, around: Uv(kCableRect, around, (along / 6.0) % 1.0))
    # Brass ferrule where the cable meets the cabinet.
    end, before = np.array(path[-1]), np.array(path[-2])
    d = end - before
    d /= np.linalg.norm(d)
    Tube(mesh, material, [tuple(end - d * 1.2), tuple(end - d * 0.1)], 0.7, 6,
         lambda along, around: Uv(kBrassRect, around, 0.5), caps=False)


# ---- the atlas -----------------------------------------------------------------------------------


def GunTexture():
    img = Image.new("RGB", (512, 512))
    rng = np.random.default_rng(61)

    # Blued steel laid out as the gun's side, with the case-hardened frame painted where it is.
    x0, y0, x1, y1 = kSteelRect
    w, h = x1 - x0, y1 - y0
    s0, s1, t0, t1 = kSteelRange
    S = s0 + (np.arange(w) + 0.5) / w * (s1 - s0)
    T = t1 - (np.arange(h) + 0.5) / h * (t1 - t0)
    SS, TT = np.meshgrid(S, T)
    blue = np.array([46.0, 56.0, 84.0])
    shine = 0.75 + 0.55 * np.exp(-((TT - 0.25) / 0.35) ** 2) + 0.35 * np.exp(-((TT + 0.9) / 0.7) ** 2)
    noise = paint.SmoothNoise(w, h, 24, 10, 63) * 0.25 + rng.random((h, w)) * 0.06
    steel = blue[None, None, :] * (shine + noise)[..., None]
    frame = (SS > -1.9) & (SS < 3.05) & (TT < 0.65)
    # Colour case hardening: straw, blue and grey mottled together.
    m1 = paint.SmoothNoise(w, h, 34, 22, 64)
    m2 = paint.SmoothNoise(w, h, 20, 14, 65)
    straw, caseBlue, grey = np.array([150.0, 118.0, 72.0]), np.array([52.0, 70.0, 118.0]), np.array([96.0, 96.0, 100.0])
    f1 = np.clip((m1 - 0.35) * 2.5, 0, 1)[..., None]
    f2 = np.clip((m2 - 0.45) * 3.0, 0, 1)[..., None]
    case = grey * (1 - f1) + caseBlue * f1
    case = case * (1 - f2 * 0.7) + straw * f2 * 0.7
    case *= (0.8 + 0.35 * np.exp(-((TT + 0.8) / 1.2) ** 2))[..., None]
    steel = np.where(frame[..., None], case, steel)
    spur = (SS < -2.0) & (TT > 1.3)
    steel[spur & ((np.floor(SS * 9) + np.floor(TT * 9)) % 2 == 0)] *= 0.55
    img.paste(Image.fromarray(np.clip(steel, 0, 255).astype(np.uint8), "RGB"), (x0, y0))
    d = ImageDraw.Draw(img)

    def SteelPx(s, t):
        return (x0 + (s - s0) / (s1 - s0) * w, y0 + (t1 - t) / (t1 - t0) * h)

    for s, t in ((0.9, -1.4), (-0.6, -1.0), (2.2, -1.7)):  # frame screws
        cx, cy = SteelPx(s, t)
        d.ellipse((cx - 2.5, cy - 2.5, cx + 2.5, cy + 2.5), fill=(150, 150, 160), outline=(20, 20, 25))
        d.line((cx - 2, cy, cx + 2, cy), fill=(20, 20, 25))
    # Grip scales: ivory and walnut, chequered below a medallion.
    for name, rect in kGripRects.items():
        gx0, gy0, gx1, gy1 = rect
        gw, gh = gx1 - gx0, gy1 - gy0
        if name == "ivory":
            base = np.array([236.0, 224.0, 196.0])
            n = paint.SmoothNoise(gw, gh, 4, 20, 65) * 0.12 + rng.random((gh, gw)) * 0.03
            streak = 0.04 * np.sin(np.arange(gh)[:, None] / 3.0 + paint.SmoothNoise(gw, gh, 3, 6, 66) * 6)
            grip = base[None, None, :] * (0.86 + n + streak)[..., None]
            grip = Image.fromarray(np.clip(grip, 0, 255).astype(np.uint8), "RGB")
        else:
            grip = paint.Wood(gw, gh, (118, 62, 30), seed=62, rings=9.0, vertical=True)
            gd = ImageDraw.Draw(grip)
            for k in range(-gh, gw + gh, 5):
                gd.line((k, gh * 0.35, k + gh, gh * 0.35 + gh), fill=(78, 40, 18))
                gd.line((k + gh, gh * 0.35, k, gh * 0.35 + gh), fill=(78, 40, 18))
        gd = ImageDraw.Draw(grip)
        gs0, gs1, gt0, gt1 = kGripRange
        mx = (-2.6 - gs0) / (gs1 - gs0) * gw
        my = (gt1 - -2.4) / (gt1 - gt0) * gh
        gd.ellipse((mx - 9, my - 9, mx + 9, my + 9), fill=(200, 160, 70), outline=(90, 60, 20), width=2)
        paint.Star(gd, (mx, my), 6, (120, 80, 25))
        img.paste(grip, (gx0, gy0))
    # Turned steel: plain, and the cylinder with six flutes and its chambers' ends.
    for rect, flutes in ((kTurnedRect, False), (kCylinderRect, True)):
        cx0, cy0, cx1, cy1 = rect
        cw, chh = cx1 - cx0, cy1 - cy0
        around = (np.arange(cw) + 0.5) / cw
        light = 0.7 + 1.1 * np.clip(np.cos(2 * np.pi * (around - 0.25)), 0, 1) ** 3
        tone = np.tile(light[None, :], (chh, 1)) + rng.random((chh, cw)) * 0.05
        if flutes:
            flute = 0.5 + 0.5 * np.cos(2 * np.pi * (around * 6 + 0.5 / 6))
            groove = np.clip((flute - 0.35) / 0.5, 0, 1)
            k = np.arange(chh)[:, None] / chh * 8.0
            inFlute = (k > 4.1) & (k < 4.9)
            tone = np.where(inFlute, tone * (1.0 - 0.65 * groove[None, :]), tone)
            ends = (k < 1.0) | (k > 8.0)
            tone = np.where(ends & (flute[None, :] > 0.8), tone * 0.35, tone)
        rgb = blue[None, None, :] * tone[..., None]
        img.paste(Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB"), (cx0, cy0))
    img.paste(paint.Brass(kBrassRect[2] - kBrassRect[0], kBrassRect[3] - kBrassRect[1], seed=67), kBrassRect[:2])
    # Cable: black rubber over a twisted core, a spiral of highlights.
    cx0, cy0, cx1, cy1 = kCableRect
    cw, chh = cx1 - cx0, cy1 - cy0
    u = np.arange(cw)[None, :] / cw
    v = np.arange(chh)[:, None] / chh
    twist = 0.5 + 0.5 * np.sin(2 * np.pi * (u * 3 + v * 6))
    round_ = 0.45 + 0.8 * np.clip(np.cos(2 * np.pi * (u - 0.25)), 0, 1)
    tone = (22 + 20 * twist) * round_
    img.paste(Image.fromarray(np.clip(np.stack([tone, tone * 0.95, tone * 0.9], -1), 0, 255).astype(np.uint8), "RGB"),
              (cx0, cy0))
    # Leather with stitching along the pad's edge and the pocket.
    lx0, ly0, lx1, ly1 = kLeatherRect
    leather = paint.Leather(lx1 - lx0, ly1 - ly0, seed=68, base=(122, 66, 30))
    ld = ImageDraw.Draw(leather)
    ls0, ls1, lt0, lt1 = kLeatherRange

    def LPx(s, t):
        return ((s - ls0) / (ls1 - ls0) * (lx1 - lx0), (lt1 - t) / (lt1 - lt0) * (ly1 - ly0))

    for k in range(0, 40):
        s = -4.5 + k * 0.4
        if s > 11:
            break
        a, b = LPx(s, 1.0), LPx(s + 0.22, 1.0)
        ld.line((a, b), fill=(235, 210, 160), width=2)
    for t in (-1.1, 1.1):
        for k in range(14):
            s = 6.3 + k * 0.36
            ld.line((LPx(s, t), LPx(s + 0.2, t)), fill=(235, 210, 160), width=2)
    tooled = LPx(8.6, 0.0)
    paint.Star(ld, tooled, 16, (92, 46, 20))
    leather = leather.filter(ImageFilter.SMOOTH)
    img.paste(leather, (lx0, ly0))
    return img
