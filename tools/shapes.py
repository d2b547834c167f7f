"""Solid shapes for the mesh builder: bevelled boxes, extruded outlines, tubes and turned
(lathe) shapes. Every shape is placed through a `Frame`, so the same part can be built in its
own coordinates and set down anywhere, mirrored or not; faces are wound by their normals, so a
mirrored frame needs no special care."""

import math

from xmesh import Add, Cross, Dot, Normalised, Scale, Sub


class Frame:
    """Local (s, t, w) coordinates: origin + s * S + t * T + w * W, the axes scaled by `size`."""

    def __init__(self, origin=(0, 0, 0), S=(1, 0, 0), T=(0, 1, 0), W=(0, 0, 1), size=1.0):
        self.origin, self.S, self.T, self.W, self.size = origin, S, T, W, size

    def P(self, s, t, w):
        k = self.size
        return Add(self.origin, Add(Scale(self.S, s * k), Add(Scale(self.T, t * k), Scale(self.W, w * k))))

    def N(self, ns, nt, nw):
        """A direction given in local axes (normals: the axes are orthogonal, so no inverse)."""
        return Normalised(Add(Scale(self.S, ns), Add(Scale(self.T, nt), Scale(self.W, nw))))


# ---- polygons ------------------------------------------------------------------------------------


def Area(poly):
    return 0.5 * sum(poly[k][0] * poly[(k + 1) % len(poly)][1] - poly[(k + 1) % len(poly)][0] * poly[k][1]
                     for k in range(len(poly)))


def Triangulate(poly):
    """Ear clipping of a simple polygon; returns index triples."""
    idx = list(range(len(poly)))
    if Area(poly) < 0:
        idx.reverse()
    out = []

    def Inside(p, a, b, c):
        def Side(u, v, w):
            return (v[0] - u[0]) * (w[1] - u[1]) - (v[1] - u[1]) * (w[0] - u[0])
        return Side(a, b, p) >= 0 and Side(b, c, p) >= 0 and Side(c, a, p) >= 0

    guard = 0
    while len(idx) > 3 and guard < 10000:
        guard += 1
        n = len(idx)
        for k in range(n):
            i0, i1, i2 = idx[(k - 1) % n], idx[k], idx[(k + 1) % n]
            a, b, c = poly[i0], poly[i1], poly[i2]
            if (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) <= 1e-12:
                continue
            if any(Inside(poly[j], a, b, c) for j in idx if j not in (i0, i1, i2)):
                continue
            out.append((i0, i1, i2))
            idx.pop(k)
            break
        else:
            break
    if len(idx) == 3:
        out.append(tuple(idx))
    return out


def Inset(poly, d):
    """Moves every corner of the outline inwards by about d (along the corner's bisector)."""
    ccw = Area(poly) > 0
    n = len(poly)
    out = []
    for k in range(n):
        p0, p1, p2 = poly[(k - 1) % n], poly[k], poly[(k + 1) % n]

        def InwardNormal(a, b):
            ex, ey = b[0] - a[0], b[1] - a[1]
            length = math.hypot(ex, ey)
            nx, ny = (-ey / length, ex / length) if ccw else (ey / length, -ex / length)
            return nx, ny

        n0, n1 = InwardNormal(p0, p1), InwardNormal(p1, p2)
        bx, by = n0[0] + n1[0], n0[1] + n1[1]
        length = math.hypot(bx, by)
        if length < 1e-9:
            bx, by, length = n0[0], n0[1], 1.0
        bx, by = bx / length, by / length
        cosHalf = max(0.35, bx * n0[0] + by * n0[1])
        out.append((p1[0] + bx * d / cosHalf, p1[1] + by * d / cosHalf))
    return out


# ---- extruded outlines ---------------------------------------------------------------------------


def Prism(mesh, material, frame, poly, w0, w1, uvOf, bevel=0.0, caps=(True, True), under=True):
    """The outline poly (in s, t) extruded from w0 to w1 along W, with its cap edges bevelled by
    `bevel` (a chamfer all round, which catches the light like a rounded edge). uvOf(s, t, w).
    under=False leaves out the w0 side (cap and bevel) of a part that lies on it, unseen."""
    if not under:
        caps = (False, caps[1])
    if Area(poly) < 0:
        poly = list(reversed(poly))
    tris = Triangulate(poly)
    inner = Inset(poly, bevel) if bevel > 0 else poly
    wa, wb = (w0 + bevel, w1 - bevel) if bevel > 0 else (w0, w1)
    for cap, (w, sign) in enumerate(((w0, -1), (w1, 1))):
        if not caps[cap]:
            continue
        normal = frame.N(0, 0, sign)
        for a, b, c in tris:
            pts = [inner[a], inner[b], inner[c]]
            mesh.Triangle(material, tuple(frame.P(p[0], p[1], w) for p in pts),
                          tuple(uvOf(p[0], p[1], w) for p in pts), normal)
    n = len(poly)
    for k in range(n):
        a, b = poly[k], poly[(k + 1) % n]
        ex, ey = b[0] - a[0], b[1] - a[1]
        length = math.hypot(ex, ey)
        if length < 1e-9:
            continue
        ns, nt = ey / length, -ex / length  # outward for a counter-clockwise outline
        side = frame.N(ns, nt, 0)
        Quad4(mesh, material, [frame.P(a[0], a[1], wa), frame.P(b[0], b[1], wa), frame.P(b[0], b[1], wb), frame.P(a[0], a[1], wb)],
              [uvOf(a[0], a[1], wa), uvOf(b[0], b[1], wa), uvOf(b[0], b[1], wb), uvOf(a[0], a[1], wb)], side)
        if bevel > 0:
            ia, ib = inner[k], inner[(k + 1) % n]
            for wEdge, wCap, sign in ((wa, w0, -1), (wb, w1, 1)):
                if sign < 0 and not under:
                    continue
                slope = frame.N(ns, nt, sign)
                Quad4(mesh, material, [frame.P(a[0], a[1], wEdge), frame.P(b[0], b[1], wEdge), frame.P(ib[0], ib[1], wCap), frame.P(ia[0], ia[1], wCap)],
                      [uvOf(a[0], a[1], wEdge), uvOf(b[0], b[1], wEdge), uvOf(ib[0], ib[1], wCap), uvOf(ia[0], ia[1], wCap)], slope)


def Quad4(mesh, material, pts, uvs, normal):
    mesh.Triangle(material, (pts[0], pts[1], pts[2]), (uvs[0], uvs[1], uvs[2]), normal)
    mesh.Triangle(material, (pts[0], pts[2], pts[3]), (uvs[0], uvs[2], uvs[3]), normal)


# ---- bevelled boxes ------------------------------------------------------------------------------


def BevelBox(mesh, lo, hi, faceMaterial, faceUv, edgeMaterial, edgeUv, c, skip=(), edges="all"):
    """A box with every edge cut at 45 degrees by c. faceMaterial(name) and faceUv(name, point)
    give each face's material and the uv of a point on it (the face's art is laid over the whole
    face, so the cut takes its border); edgeMaterial, edgeUv(point, along) for the cut strips.
    edges = "vertical" cuts only the four upright edges (the top and bottom stay square), "none"
    makes a plain box (for small parts, where a cut would cost more than it shows)."""
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    cv = c if edges != "none" else 0.0  # upright edges
    ch = c if edges == "all" else 0.0  # edges around the top and bottom
    faces = {
        "front": ((0, 0, -1), [(x0 + cv, y0 + ch, z0), (x0 + cv, y1 - ch, z0), (x1 - cv, y1 - ch, z0), (x1 - cv, y0 + ch, z0)]),
        "back": ((0, 0, 1), [(x1 - cv, y0 + ch, z1), (x1 - cv, y1 - ch, z1), (x0 + cv, y1 - ch, z1), (x0 + cv, y0 + ch, z1)]),
        "left": ((-1, 0, 0), [(x0, y0 + ch, z1 - cv), (x0, y1 - ch, z1 - cv), (x0, y1 - ch, z0 + cv), (x0, y0 + ch, z0 + cv)]),
        "right": ((1, 0, 0), [(x1, y0 + ch, z0 + cv), (x1, y1 - ch, z0 + cv), (x1, y1 - ch, z1 - cv), (x1, y0 + ch, z1 - cv)]),
        "top": ((0, 1, 0), [(x0 + ch, y1, z0 + ch), (x0 + ch, y1, z1 - ch), (x1 - ch, y1, z1 - ch), (x1 - ch, y1, z0 + ch)]),
        "bottom": ((0, -1, 0), [(x0 + ch, y0, z1 - ch), (x0 + ch, y0, z0 + ch), (x1 - ch, y0, z0 + ch), (x1 - ch, y0, z1 - ch)]),
    }
    for name, (normal, pts) in faces.items():
        if name in skip:
            continue
        Quad4(mesh, faceMaterial(name), pts, [faceUv(name, p) for p in pts], normal)
    if cv <= 0:
        return  # a plain box
    # Upright edges.
    r2 = 1 / math.sqrt(2)
    for (xa, za, xb, zb, n) in ((x0 + cv, z0, x0, z0 + cv, (-r2, 0, -r2)), (x1, z0 + cv, x1 - cv, z0, (r2, 0, -r2)),
                                (x1 - cv, z1, x1, z1 - cv, (r2, 0, r2)), (x0, z1 - cv, x0 + cv, z1, (-r2, 0, r2))):
        pts = [(xa, y0 + ch, za), (xb, y0 + ch, zb), (xb, y1 - ch, zb), (xa, y1 - ch, za)]
        Quad4(mesh, edgeMaterial, pts, [edgeUv(p, k) for k, p in enumerate(pts)], n)
    if ch <= 0:
        return
    # Edges around the top (and bottom unless skipped) and the corner triangles.
    for y, yIn, sy, cap in ((y1, y1 - ch, 1, "top"), (y0, y0 + ch, -1, "bottom")):
        if cap in skip:
            continue
        ring = [(x0 + cv, z0), (x1 - cv, z0), (x1, z0 + cv), (x1, z1 - cv), (x1 - cv, z1), (x0 + cv, z1), (x0, z1 - cv), (x0, z0 + cv)]
        top = [(x0 + ch, z0 + ch), (x1 - ch, z0 + ch), (x1 - ch, z0 + ch), (x1 - ch, z1 - ch), (x1 - ch, z1 - ch), (x0 + ch, z1 - ch), (x0 + ch, z1 - ch), (x0 + ch, z0 + ch)]
        outward = {0: (0.0, -1.0), 2: (1.0, 0.0), 4: (0.0, 1.0), 6: (-1.0, 0.0)}
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        for k in range(8):
            a, b = ring[k], ring[(k + 1) % 8]
            ta, tb = top[k], top[(k + 1) % 8]
            if k % 2 == 0:
                ox, oz = outward[k]
                n = Normalised((ox, sy, oz))
                pts = [(a[0], yIn, a[1]), (b[0], yIn, b[1]), (tb[0], y, tb[1]), (ta[0], y, ta[1])]
                Quad4(mesh, edgeMaterial, pts, [edgeUv(p, q) for q, p in enumerate(pts)], n)
            else:
                # Corner: a triangle between the two edge strips and the upright cut.
                mx, mz = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
                n = Normalised((1 if mx > cx else -1, sy * 1.4, 1 if mz > cz else -1))
                pts = ((a[0], yIn, a[1]), (b[0], yIn, b[1]), (ta[0], y, ta[1]))
                mesh.Triangle(edgeMaterial, pts, tuple(edgeUv(p, q) for q, p in enumerate(pts)), n)


# ---- tubes and turned shapes ---------------------------------------------------------------------


def Tube(mesh, material, path, radius, sides, uvOf, caps=False):
    """A round tube along a polyline (smooth normals round it); radius is a number or a list,
    one per path point. uvOf(along, around) with along in path units and around in 0..1."""
    radii = radius if isinstance(radius, (list, tuple)) else [radius] * len(path)
    n = len(path)
    tangents = []
    for k in range(n):
        a = path[max(k - 1, 0)]
        b = path[min(k + 1, n - 1)]
        tangents.append(Normalised(Sub(b, a)))
    # Parallel-transported frame.
    t0 = tangents[0]
    helper = (0, 1, 0) if abs(t0[1]) < 0.9 else (1, 0, 0)
    u = Normalised(Cross(t0, helper))
    rings = []
    along = 0.0
    for k in range(n):
        t = tangents[k]
        u = Normalised(Sub(u, Scale(t, Dot(u, t))))
        v = Cross(t, u)
        if k > 0:
            along += math.sqrt(Dot(Sub(path[k], path[k - 1]), Sub(path[k], path[k - 1])))
        ring = []
        for j in range(sides + 1):
            a = 2 * math.pi * j / sides
            nrm = Add(Scale(u, math.cos(a)), Scale(v, math.sin(a)))
            ring.append((Add(path[k], Scale(nrm, radii[k])), nrm, uvOf(along, j / sides)))
        rings.append(ring)
    for k in range(n - 1):
        for j in range(sides):
            a, b = rings[k][j], rings[k][j + 1]
            c, d = rings[k + 1][j + 1], rings[k + 1][j]
            mesh.SmoothTriangle(material, (a[0], b[0], c[0]), (a[2], b[2], c[2]), (a[1], b[1], c[1]))
            mesh.SmoothTriangle(material, (a[0], c[0], d[0]), (a[2], c[2], d[2]), (a[1], c[1], d[1]))
    if caps:
        for k, sign in ((0, -1), (n - 1, 1)):
            centre = path[k]
            normal = Scale(tangents[k], sign)
            for j in range(sides):
                a, b = rings[k][j], rings[k][j + 1]
                mesh.Triangle(material, (centre, a[0], b[0]), (uvOf(0, 0.5), a[2], b[2]), normal)


def Lathe(mesh, material, frame, profile, sides, uvOf, smooth=True, a0=0.0, a1=2 * math.pi):
    """A shape turned about the frame's W axis: profile is a list of (r, w) points; the normals
    of each ring run along the profile's own slope. uvOf(k along the profile, angle 0..1)."""
    m = len(profile)
    norms = []
    for k in range(m):
        # A point given twice is a sharp corner: each copy takes the slope on its own side.
        before = k - 1 if k > 0 and profile[k - 1] != profile[k] else k
        after = k + 1 if k < m - 1 and profile[k + 1] != profile[k] else k
        ra, wa = profile[before]
        rb, wb = profile[after]
        dr, dw = rb - ra, wb - wa
        length = math.hypot(dr, dw) or 1.0
        norms.append((dw / length, -dr / length))  # (radial, axial) pointing out of the profile
    grid = []
    for k, (r, w) in enumerate(profile):
        row = []
        for j in range(sides + 1):
            a = a0 + (a1 - a0) * j / sides
            ca, sa = math.cos(a), math.sin(a)
            p = frame.P(r * ca, r * sa, w)
            nr, nw = norms[k]
            n = frame.N(nr * ca, nr * sa, nw)
            row.append((p, n, uvOf(k, j / sides)))
        grid.append(row)
    for k in range(m - 1):
        if profile[k] == profile[k + 1]:
            continue  # a repeated point only makes a sharp corner
        for j in range(sides):
            a, b = grid[k][j], grid[k][j + 1]
            c, d = grid[k + 1][j + 1], grid[k + 1][j]
            if smooth:
                # Degenerate (zero-radius) rows make slivers: skip their empty halves.
                if profile[k][0] > 1e-9:
                    mesh.SmoothTriangle(material, (a[0], b[0], c[0]), (a[2], b[2], c[2]), (a[1], b[1], c[1]))
                if profile[k + 1][0] > 1e-9:
                    mesh.SmoothTriangle(material, (a[0], c[0], d[0]), (a[2], c[2], d[2]), (a[1], c[1], d[1]))
            else:
                n = Normalised(Add(Add(a[1], b[1]), Add(c[1], d[1])))
                if profile[k][0] > 1e-9:
                    mesh.Triangle(material, (a[0], b[0], c[0]), (a[2], b[2], c[2]), n)
                if profile[k + 1][0] > 1e-9:
                    mesh.Triangle(material, (a[0], c[0], d[0]), (a[2], c[2], d[2]), n)
