"""Light baked into the textures: ambient occlusion by ray casting (numpy) against the solid
blocks of the scene (boxes, and the floor below y = 0). The device lights each vertex only, so
the soft darkening where parts meet, under overhangs and near the floor has to be painted in.

Deterministic: the ray directions are a fixed spiral, no random numbers."""

import math

import numpy as np
from PIL import Image

kFloor = ((-2000.0, -50.0, -2000.0), (2000.0, 0.0, 2000.0))


def Directions(count):
    """Cosine-weighted directions over the +z hemisphere (a Fibonacci spiral)."""
    k = np.arange(count) + 0.5
    r = np.sqrt(k / count)
    phi = k * math.pi * (3 - math.sqrt(5))
    x, y = r * np.cos(phi), r * np.sin(phi)
    z = np.sqrt(np.maximum(0.0, 1 - r * r))
    return np.stack([x, y, z], axis=1)


def Occlusion(points, normal, boxes, rays=48, reach=30.0, lift=0.05):
    """Fraction of open sky (0..1) seen from each point on a surface with the given normal;
    a block that a ray hits counts the less the farther away it is (soft falloff at `reach`)."""
    points = np.asarray(points, dtype=np.float64).reshape(-1, 3)
    n = np.asarray(normal, dtype=np.float64)
    n = n / np.linalg.norm(n)
    helper = np.array([0.0, 1.0, 0.0]) if abs(n[1]) < 0.9 else np.array([1.0, 0.0, 0.0])
    u = np.cross(helper, n)
    u /= np.linalg.norm(u)
    v = np.cross(n, u)
    local = Directions(rays)
    dirs = local[:, 0:1] * u + local[:, 1:2] * v + local[:, 2:3] * n  # (R, 3)
    lo = np.array([b[0] for b in boxes], dtype=np.float64)  # (M, 3)
    hi = np.array([b[1] for b in boxes], dtype=np.float64)
    origins = points + n * lift
    inv = 1.0 / np.where(np.abs(dirs) < 1e-9, 1e-9, dirs)  # (R, 3)
    open_ = np.zeros(len(points))
    chunk = max(1, 200000 // (rays * max(len(boxes), 1)))
    for start in range(0, len(points), chunk):
        o = origins[start:start + chunk]  # (P, 3)
        nearest = np.full((len(o), rays), np.inf)
        for m in range(len(boxes)):
            t0 = (lo[m][None, None, :] - o[:, None, :]) * inv[None, :, :]
            t1 = (hi[m][None, None, :] - o[:, None, :]) * inv[None, :, :]
            tn = np.minimum(t0, t1).max(axis=2)
            tf = np.maximum(t0, t1).min(axis=2)
            hit = (tf >= np.maximum(tn, 0.0)) & (tf > 0)
            t = np.where(hit, np.maximum(tn, 0.0), np.inf)
            nearest = np.minimum(nearest, t)
        blocked = np.clip(1.0 - nearest / reach, 0.0, 1.0)
        blocked = np.sqrt(blocked)  # near blocks shade fully, the falloff is soft
        open_[start:start + chunk] = 1.0 - blocked.mean(axis=1)
    return open_


def Shade(open_, strength=0.85, floor=0.0):
    """Open-sky fraction to a brightness factor: full light at 1, 1 - strength at 0; the
    curve deepens the half-open corners so that they read under the device's flat lighting."""
    return np.clip(1.0 - strength * (1.0 - np.clip(open_, 0.0, 1.0) ** 1.3), floor, 1.0)


def BakeRect(img, rect, corner, right, up, normal, boxes, grid=(48, 48), strength=0.85, rays=48, reach=30.0):
    """Darkens the pixel rectangle rect = (x0, y0, x1, y1) of img, which shows the surface
    corner + a * right + b * up (a, b in 0..1, b = 0 at the bottom of the rectangle)."""
    x0, y0, x1, y1 = [int(round(v)) for v in rect]
    gw, gh = grid
    a = (np.arange(gw) + 0.5) / gw
    b = 1.0 - (np.arange(gh) + 0.5) / gh  # image rows run downwards
    A, B = np.meshgrid(a, b)
    pts = (np.asarray(corner)[None, None, :] + A[..., None] * np.asarray(right)[None, None, :]
           + B[..., None] * np.asarray(up)[None, None, :])
    shade = Shade(Occlusion(pts.reshape(-1, 3), normal, boxes, rays=rays, reach=reach), strength).reshape(gh, gw)
    factor = Image.fromarray(shade.astype(np.float32), "F").resize((x1 - x0, y1 - y0), Image.BICUBIC)
    f = np.clip(np.asarray(factor, dtype=np.float64), 0.0, 1.0)
    arr = np.asarray(img).astype(np.float64)
    region = arr[y0:y1, x0:x1, :3]
    arr[y0:y1, x0:x1, :3] = region * f[..., None]
    return Image.fromarray(np.clip(np.round(arr), 0, 255).astype(np.uint8), img.mode)
