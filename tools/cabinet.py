"""The cabinet mesh: lower cabinet with its coin door, backbox with the dial under glass and the
two score displays, the marquee with its bulbs, and the players' stands, each with a revolver in
a holster, cabled to the cabinet, and a sign on a post.

Model units: 5 model units are 1 world unit; the front faces model -z. Player 1 stands on the
players' left, model -x. The first "playerdisplay.png" subset is player 2's (model +x), the
second player 1's; "bwmarq.png" is the marquee. Those subsets keep their places (4, 5, 6); the
new ones come after the original eleven, and the dial's glass, which must be drawn after what it
covers, is the last."""

import math

import gun
from shapes import BevelBox, Frame, Lathe, Quad4
from xmesh import Material, Mesh

# Layout in model units (x across, y up, z from the front towards the back).
kLower = ((-40, 0, 10), (40, 45, 62))
kBackbox = ((-40, 45, 40), (40, 102, 62))
kMarquee = ((-42, 102, 38), (42, 118, 64))
kStandX = (26, 50)  # each player's stand, mirrored
kStand = (0, 50, -30, 10)  # y0, y1, z0, z1: from the players' side to the cabinet's front
kStandTop = 4.0  # thickness of the stand's top slab
kDisplayX = (22, 38)
kDisplayY = (74, 88)
kDisplayZ = 39.0
kDialCentre = (0.0, 80.0)
kDialZ = 40.0
kBezel = [(22.3, 0.0), (21.6, 2.9), (20.3, 2.3), (20.3, 0.0)]  # (r, out of the face)
kGlassZ = 37.3  # in front of the needle (38.2 .. 39.4)
kGlassR = 20.3
kHowTo = (-18, 18, 13, 37)  # brass instruction plate on the counter: x0, x1, z0, z1
kSideRange = (10.0, 64.0, 0.0, 118.0)  # z0, z1, y0, y1 covered by the side art
kSignPost = (-29.5, -26.5, 50, 88)  # z0, z1, y0, y1 of the post at the outer front corner of each stand
kSign = (-46, 4, 86, 110)  # z0, z1, y0, y1 of the player sign on top of it
kCoinDoor = (-11, 11, 9, 38)  # x0, x1, y0, y1; its face stands 1.2 proud of the front at z 8.8
kCoinDoorZ = 8.8
kGunScale = 1.35
kGunAt = (-34.3, -1.1)  # player 1's gun (x, z of the gun's origin); player 2's is mirrored
kBulbRows = (104.2, 115.8)
kBulbXs = [-38 + 4 * k for k in range(20)]
kBulbZ = 38.0
kCableEnd = (-36.5, 14.0)  # where player 1's cable goes into the counter (x, z)

# Front atlas (front.png, 512 x 512): the lower front, the counter top, the coin door's face.
kFrontRect = (0, 0, 512, 256)
kCounterRect = (0, 256, 384, 512)
kDoorRect = (384, 256, 512, 512)


def FrontAtlas(rect, fu, fv):
    x0, y0, x1, y1 = rect
    return ((x0 + (x1 - x0) * fu) / 512.0, (y0 + (y1 - y0) * fv) / 512.0)


# Stand atlas (pedestal.png, 1024 x 1024): the tops at 10 pixels a unit, the fronts, and below
# them the sides (seen from outside: player 1's -x and +x sides, then player 2's).
kStandTopRects = {1: (0, 0, 240, 400), 2: (240, 0, 480, 400)}
kStandFrontRects = {1: (480, 0, 720, 430), 2: (720, 0, 960, 430)}
kStandSideRects = {(1, "left"): (0, 512, 256, 800), (1, "right"): (256, 512, 512, 800),
                   (2, "left"): (512, 512, 768, 800), (2, "right"): (768, 512, 1024, 800)}
kStandAtlas = (1024.0, 1024.0)


def SideUv(side, z, y):
    """uv in the side-art atlas: left half for the +x side, right half for the -x side."""
    za, zb, ya, yb = kSideRange
    if side == "right":
        u = (z - za) / (zb - za) * 0.5
    else:
        u = 0.5 + (zb - z) / (zb - za) * 0.5
    return (u, (yb - y) / (yb - ya))


def Tiled(name, p, tile=40.0):
    x, y, z = p
    if name in ("front", "back"):
        return (x / tile, -y / tile)
    if name in ("left", "right"):
        return (z / tile, -y / tile)
    return (x / tile, z / tile)


def TrimUv(p, k):
    x, y, z = p
    return ((x + z) / 16.0, y / 16.0)


def StandFaces(player):
    xa, xb = sorted((-kStandX[1], -kStandX[0])) if player == 1 else (kStandX[0], kStandX[1])
    return xa, xb


def BuildCabinet():
    mesh = Mesh("Brasswood")
    # Subsets are drawn in this order, so what usually stands in front comes first: the guns,
    # stands, signs and trim, then the cabinet behind them, so the depth test skips most of its
    # hidden pixels (about a tenth of a two-player frame on a software renderer). The displays
    # and the marquee keep subsets 4 to 6; see-through parts come last.
    guns = mesh.AddMaterial(Material("Guns", (1.0, 1.0, 1.0, 1.0), "gun.png"))
    stand = mesh.AddMaterial(Material("PlayerStands", (0.9, 0.9, 0.9, 1.0), "pedestal.png"))
    signs = mesh.AddMaterial(Material("PlayerSigns", (0.9, 0.9, 0.9, 1.0), "sign.png"))
    trim = mesh.AddMaterial(Material("BrassTrim", (1.0, 1.0, 1.0, 1.0), "trim.png"))
    p2Display = mesh.AddMaterial(Material("Player2Display", (1.0, 1.0, 1.0, 1.0), "playerdisplay.png"))
    p1Display = mesh.AddMaterial(Material("Player1Display", (1.0, 1.0, 1.0, 1.0), "playerdisplay.png"))
    marquee = mesh.AddMaterial(Material("Marquee", (1.0, 1.0, 1.0, 1.0), "bwmarq.png"))
    bulbs = mesh.AddMaterial(Material("MarqueeBulbs", (1.0, 0.85, 0.5, 1.0), None, emissive=(1.0, 0.86, 0.55)))
    howTo = mesh.AddMaterial(Material("HowToPlate", (0.9, 0.9, 0.9, 1.0), "howto.png"))
    wood = mesh.AddMaterial(Material("Wood", (0.9, 0.9, 0.9, 1.0), "wood.png"))
    side = mesh.AddMaterial(Material("SideArt", (0.9, 0.9, 0.9, 1.0), "side.png"))
    front = mesh.AddMaterial(Material("CoinDoorFront", (0.9, 0.9, 0.9, 1.0), "front.png"))
    backbox = mesh.AddMaterial(Material("BackboxDial", (0.95, 0.95, 0.95, 1.0), "backbox.png"))
    counter = door = front  # their art shares the front's atlas: fewer subsets to draw
    glass = mesh.AddMaterial(Material("DialGlass", (1.0, 1.0, 1.0, 1.0), "glass.png"))

    # Lower cabinet.
    lo, hi = kLower
    mats = {"front": front, "back": wood, "left": side, "right": side, "top": counter, "bottom": wood}

    def LowerUv(name, p):
        x, y, z = p
        if name == "front":
            return FrontAtlas(kFrontRect, (x + 40) / 80, (45 - y) / 45)
        if name in ("left", "right"):
            return SideUv(name, z, y)
        if name == "top":
            return FrontAtlas(kCounterRect, (x + 40) / 80, (62 - z) / 52)
        return Tiled(name, p)

    BevelBox(mesh, lo, hi, lambda n: mats[n], LowerUv, trim, TrimUv, 1.2, skip=("bottom",))
    # Brass kick plate along the foot of the front.
    BevelBox(mesh, (-38.8, 0, 9.3), (38.8, 4, 10), lambda n: trim, lambda n, p: TrimUv(p, 0), trim, TrimUv, 0.3,
             skip=("back", "bottom"), edges="none")
    # Backbox.
    lo, hi = kBackbox
    mats = {"front": backbox, "back": wood, "left": side, "right": side}

    def BackboxUv(name, p):
        x, y, z = p
        if name == "front":
            return ((x + 40) / 80, (102 - y) / 57)
        if name in ("left", "right"):
            return SideUv(name, z, y)
        return Tiled(name, p)

    BevelBox(mesh, lo, hi, lambda n: mats[n], BackboxUv, trim, TrimUv, 1.2, skip=("top", "bottom"), edges="vertical")
    # Marquee box and the moulding on top of it.
    lo, hi = kMarquee
    mats = {"front": marquee, "back": wood, "left": side, "right": side, "top": wood, "bottom": wood}

    def MarqueeUv(name, p):
        x, y, z = p
        if name == "front":
            return ((x + 42) / 84, (118 - y) / 16)
        if name in ("left", "right"):
            return SideUv(name, z, y)
        return Tiled(name, p)

    BevelBox(mesh, lo, hi, lambda n: mats[n], MarqueeUv, trim, TrimUv, 1.0)
    BevelBox(mesh, (-43, 118, 37), (43, 119.6, 65), lambda n: trim, lambda n, p: TrimUv(p, 0), trim, TrimUv, 0.5,
             skip=("bottom",), edges="none")
    for x in kBulbXs:
        for y in kBulbRows:
            Lathe(mesh, bulbs, Frame((x, y, kBulbZ), (1, 0, 0), (0, 1, 0), (0, 0, -1)),
                  [(0.75, 0.0), (0.0, 1.1)], 4, lambda k, a: (0.5, 0.5), a0=math.pi / 4, a1=math.pi * 9 / 4)

    # Score displays, just in front of the backbox face: player 2's first (model +x), then
    # player 1's; each in a brass bezel that stands proud of it.
    dy = (kDisplayY[0] + kDisplayY[1]) / 2
    hy = (kDisplayY[1] - kDisplayY[0]) / 2
    hx = (kDisplayX[1] - kDisplayX[0]) / 2
    for material, sign in ((p2Display, 1), (p1Display, -1)):
        cx = sign * (kDisplayX[0] + kDisplayX[1]) / 2
        mesh.Quad(material, (cx, dy, kDisplayZ), (hx, 0, 0), (0, hy, 0), (0, 0, 1, 1))
    for sign in (1, -1):
        xa, xb = sorted((sign * kDisplayX[0], sign * kDisplayX[1]))
        PictureFrame(mesh, trim, xa, xb, kDisplayY[0], kDisplayY[1], 1.3, 38.2, 40.0)

    # Dial: a brass bezel, and the glass over the face and the needle.
    face = Frame((kDialCentre[0], kDialCentre[1], kDialZ), (1, 0, 0), (0, 1, 0), (0, 0, -1))
    Lathe(mesh, trim, face, kBezel, 28, lambda k, a: (a * 6.0, k / 6.0))
    sides = 28
    centre = (kDialCentre[0], kDialCentre[1], kGlassZ)

    def GlassUv(x, y):
        return ((x - kDialCentre[0] + kGlassR) / (2 * kGlassR), (kDialCentre[1] + kGlassR - y) / (2 * kGlassR))

    for k in range(sides):
        a0, a1 = 2 * math.pi * k / sides, 2 * math.pi * (k + 1) / sides
        p0 = (kDialCentre[0] + kGlassR * math.cos(a0), kDialCentre[1] + kGlassR * math.sin(a0), kGlassZ)
        p1 = (kDialCentre[0] + kGlassR * math.cos(a1), kDialCentre[1] + kGlassR * math.sin(a1), kGlassZ)
        mesh.Triangle(glass, (centre, p0, p1), (GlassUv(*centre[:2]), GlassUv(*p0[:2]), GlassUv(*p1[:2])), (0, 0, -1))

    # Instruction plate on the counter, a brass slab with bevelled edges.
    x0, x1, z0, z1 = kHowTo
    BevelBox(mesh, (x0, 45, z0), (x1, 45.6, z1), lambda n: howTo if n == "top" else trim,
             lambda n, p: ((p[0] - x0) / (x1 - x0), (z1 - p[2]) / (z1 - z0)) if n == "top" else TrimUv(p, 0),
             trim, TrimUv, 0.25, skip=("bottom",), edges="none")

    # Coin door: a steel door standing proud of the front, coin entries and the return.
    dx0, dx1, dy0, dy1 = kCoinDoor

    def DoorUv(name, p):
        return FrontAtlas(kDoorRect, (p[0] - dx0) / (dx1 - dx0), (dy1 - p[1]) / (dy1 - dy0))

    BevelBox(mesh, (dx0, dy0, kCoinDoorZ), (dx1, dy1, 10.0), lambda n: door if n == "front" else trim, DoorUv, trim,
             TrimUv, 0.5, skip=("back",))
    for sx in (-5.5, 5.5):
        BevelBox(mesh, (sx - 3.5, 24, kCoinDoorZ - 0.7), (sx + 3.5, 34, kCoinDoorZ), lambda n: door, DoorUv, trim,
                 TrimUv, 0.3, skip=("back",), edges="none")
    BevelBox(mesh, (-3.4, 12.8, kCoinDoorZ - 0.6), (3.4, 19.2, kCoinDoorZ), lambda n: door, DoorUv, trim, TrimUv, 0.3,
             skip=("back",), edges="none")
    Lathe(mesh, trim, Frame((0, 10.8, kCoinDoorZ), (1, 0, 0), (0, 1, 0), (0, 0, -1)),
          [(1.0, 0.0), (1.0, 0.6), (0.0, 0.6)], 8, lambda k, a: (a, k / 4.0))

    # Player stands: a brass plinth, a wooden body with brass corners, a top slab carrying the
    # holster; a post with the player's sign at the outer front corner.
    y0, y1, z0, z1 = kStand
    aw, ah = kStandAtlas
    for player, sign in ((1, -1), (2, 1)):
        xa, xb = StandFaces(player)
        tx0, ty0, tx1, ty1 = kStandTopRects[player]
        fx0, fy0, fx1, fy1 = kStandFrontRects[player]
        ba, bb = xa + 1.5, xb - 1.5

        def TopUv(p, xa=xa, xb=xb, r=(tx0, ty0, tx1, ty1)):
            fu = (p[0] - xa) / (xb - xa)
            fv = (z1 - p[2]) / (z1 - z0)
            return ((r[0] + (r[2] - r[0]) * fu) / aw, (r[1] + (r[3] - r[1]) * fv) / ah)

        def FrontUv(p, ba=ba, bb=bb, r=(fx0, fy0, fx1, fy1)):
            fu = (p[0] - ba) / (bb - ba)
            fv = (y1 - kStandTop - p[1]) / (y1 - kStandTop - 3)
            return ((r[0] + (r[2] - r[0]) * fu) / aw, (r[1] + (r[3] - r[1]) * fv) / ah)

        BevelBox(mesh, (xa + 0.6, y0, z0 + 0.6), (xb - 0.6, 3, z1), lambda n: trim, lambda n, p: TrimUv(p, 0), trim,
                 TrimUv, 0.4, skip=("bottom", "back"), edges="none")
        def SideUvOf(n, p, player=player):
            r = kStandSideRects[(player, n)]
            depth = z1 - (z0 + 1.5)
            fu = (z1 - p[2]) / depth if n == "left" else (p[2] - z0 - 1.5) / depth
            fv = (y1 - kStandTop - p[1]) / (y1 - kStandTop - 3)
            return ((r[0] + (r[2] - r[0]) * fu) / aw, (r[1] + (r[3] - r[1]) * fv) / ah)

        BevelBox(mesh, (ba, 3, z0 + 1.5), (bb, y1 - kStandTop, z1),
                 lambda n: stand if n in ("front", "left", "right") else wood,
                 lambda n, p: FrontUv(p) if n == "front" else SideUvOf(n, p),
                 trim, TrimUv, 1.0, skip=("bottom", "top", "back"), edges="vertical")
        BevelBox(mesh, (xa, y1 - kStandTop, z0), (xb, y1, z1),
                 lambda n: stand if n == "top" else wood,
                 lambda n, p: TopUv(p) if n == "top" else Tiled(n, p, 20.0),
                 trim, TrimUv, 0.8, skip=("back",))
        # The post at the outer front corner carries the sign high up, over the player.
        px = sign * (kStandX[1] - 2.5)
        pz0, pz1, py0, py1 = kSignPost
        BevelBox(mesh, (px - 1.5, py0, pz0), (px + 1.5, py1, pz1), lambda n: wood, lambda n, p: Tiled(n, p, 20.0),
                 trim, TrimUv, 0.5, skip=("bottom", "top"), edges="none")
        sz0, sz1, sy0, sy1 = kSign
        va = 0.0 if player == 1 else 0.5

        def SignUv(n, p, va=va):
            if n == "left":  # seen from -x: the front edge (-z) at the right
                fu = (sz1 - p[2]) / (sz1 - sz0)
            else:
                fu = (p[2] - sz0) / (sz1 - sz0)
            if n in ("left", "right"):
                return (fu, va + 0.5 * (sy1 - p[1]) / (sy1 - sy0))
            return Tiled(n, p, 20.0)

        BevelBox(mesh, (px - 1.0, sy0, sz0), (px + 1.0, sy1, sz1), lambda n: signs if n in ("left", "right") else wood,
                 SignUv, trim, TrimUv, 0.4)
        # The revolver in its holster, and its cable over the back of the stand into the counter.
        gx, gz = kGunAt
        gx *= -sign
        frame = Frame((gx, y1 + 2.05 * kGunScale, gz), (0, 0, -1), (-sign, 0, 0), (0, 1, 0), kGunScale)
        gun.BuildHolster(mesh, guns, frame)
        gun.BuildRevolver(mesh, guns, frame, "ivory" if player == 1 else "walnut")
        butt = frame.P(gun.kButt[0], gun.kButt[1] - 0.35, 0)
        ex, ez = kCableEnd
        ex *= -sign
        s = sign  # outwards, away from the cabinet's middle
        gun.BuildCable(mesh, guns, [
            butt,
            (butt[0] + s * 0.8, y1 + 0.9, butt[2] + 1.0),
            (butt[0] + s * 1.8, y1 + 0.5, butt[2] + 3.0),
            (butt[0] + s * 0.6, y1 + 0.5, z1 - 2.5),
            (ex + s * 3.5, y1 + 0.7, z1 + 0.4),
            (ex + s * 1.0, 48.0, z1 + 2.6),
            (ex, 45.0, ez),
        ])
    # Give every material its own power, so that no loader that merges equal materials can fold
    # the two display subsets into one.
    for k, m in enumerate(mesh.materials):
        m.power = 8.0 + k
    return mesh


def PictureFrame(mesh, material, x0, x1, y0, y1, width, zFront, zBack):
    """A brass frame round the window x0..x1, y0..y1 on a face at zBack: mitred slopes rising
    from the window's edge to the frame's outer edge at zFront, and the outer sides."""
    inner = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    outer = [(x0 - width, y0 - width), (x0 - width, y1 + width), (x1 + width, y1 + width), (x1 + width, y0 - width)]
    outward = [(-1, 0), (0, 1), (1, 0), (0, -1)]
    for k in range(4):
        a, b = inner[k], inner[(k + 1) % 4]
        c, d = outer[(k + 1) % 4], outer[k]
        ox, oy = outward[k]
        slope = (ox * 0.7, oy * 0.7, -1.0)
        pts = [(a[0], a[1], zBack - 0.8), (b[0], b[1], zBack - 0.8), (c[0], c[1], zFront), (d[0], d[1], zFront)]
        Quad4(mesh, material, pts, [TrimUv(p, 0) for p in pts], slope)
        pts = [(d[0], d[1], zFront), (c[0], c[1], zFront), (c[0], c[1], zBack), (d[0], d[1], zBack)]
        Quad4(mesh, material, pts, [TrimUv(p, 0) for p in pts], (ox, oy, 0))


def Blocks():
    """The solid blocks that shade each other in the light bake (lo, hi corners)."""
    blocks = [kLower, kBackbox, kMarquee, ((-43, 118, 37), (43, 119.6, 65)),
              ((kCoinDoor[0], kCoinDoor[2], kCoinDoorZ), (kCoinDoor[1], kCoinDoor[3], 10.0)),
              ((-38.8, 0, 9.3), (38.8, 4, 10))]
    y0, y1, z0, z1 = kStand
    for player, sign in ((1, -1), (2, 1)):
        xa, xb = StandFaces(player)
        blocks.append(((xa + 1.5, y0, z0 + 1.5), (xb - 1.5, y1, z1)))
        blocks.append(((xa, y1 - kStandTop, z0), (xb, y1, z1)))
        px = sign * (kStandX[1] - 2.5)
        blocks.append(((px - 1.5, 50, kSignPost[0]), (px + 1.5, 88, kSignPost[1])))
        blocks.append(((px - 1.0, kSign[2], kSign[0]), (px + 1.0, kSign[3], kSign[1])))
        blocks += GunBlocks(player)
    for sx in (1, -1):
        xa, xb = sorted((sx * kDisplayX[0], sx * kDisplayX[1]))
        ya, yb = kDisplayY
        blocks += [((xa - 1.3, ya - 1.3, 38), (xb + 1.3, ya, 40)), ((xa - 1.3, yb, 38), (xb + 1.3, yb + 1.3, 40)),
                   ((xa - 1.3, ya, 38), (xa, yb, 40)), ((xb, ya, 38), (xb + 1.3, yb, 40))]
    return blocks


def GunBlocks(player):
    """Boxes round the gun and its holster, for the shadow they cast on the stand's top."""
    sign = -1 if player == 1 else 1
    gx, gz = kGunAt
    gx *= -sign
    frame = Frame((gx, kStand[1] + 2.05 * kGunScale, gz), (0, 0, -1), (-sign, 0, 0), (0, 1, 0), kGunScale)
    parts = [((6.6, 11.4), (-1.2, 1.2), (-1.45, 1.1)),  # holster pocket over the barrel
             ((0.0, 2.6), (-2.2, 0.4), (-1.3, 1.3)),  # cylinder
             ((-1.8, 3.0), (-2.3, 0.6), (-0.6, 0.6)),  # frame
             ((-4.4, -1.2), (-6.4, -1.0), (-0.9, 0.9)),  # grip
             ((2.6, 6.0), (-0.6, 0.6), (-0.6, 0.6))]  # barrel out of the pocket
    out = []
    for (s0, s1), (t0, t1), (w0, w1) in parts:
        pts = [frame.P(s, t, w) for s in (s0, s1) for t in (t0, t1) for w in (w0, w1)]
        lo = tuple(min(p[k] for p in pts) for k in range(3))
        hi = tuple(max(p[k] for p in pts) for k in range(3))
        out.append((lo, hi))
    return out
