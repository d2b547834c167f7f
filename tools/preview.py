#!/usr/bin/env python3
"""A small software renderer to look at the scene without the game: reads the ".x" files as
written, places them as the game's frame does (cabinet and floor turned by the spin angle and
scaled by 0.2, the needle turned by -reading degrees about z and moved to (0, 80, -40) before the
scale), lights them roughly as the game does (ambient 150/255, the point lights at (5, 0, 75) and
(0, 35, 1)), culls counter-clockwise faces and draws one picture per camera.

Usage: preview.py DATA_DIR OUT_DIR [WIDTH]
"""

import math
import os
import re
import sys

import numpy as np
from PIL import Image


# ---- ".x" reading (enough for the files our tools write) ---------------------------------------


def ReadX(path):
    text = open(path).read()
    folder = os.path.dirname(path)

    def Numbers(s):
        return [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?(?:[eE]-?\d+)?", s)]

    body = text.split("MeshNormals")[0]
    head = body[body.index("{") + 1:]
    nums = Numbers(head)
    nv = int(nums[0])
    verts = np.array(nums[1:1 + 3 * nv]).reshape(nv, 3)
    rest = nums[1 + 3 * nv:]
    nf = int(rest[0])
    faces = np.array(rest[1:1 + 4 * nf]).reshape(nf, 4)[:, 1:].astype(int)
    normals_part = text.split("MeshNormals")[1].split("MeshTextureCoords")[0]
    nn = Numbers(normals_part)
    normals = np.array(nn[1:1 + 3 * int(nn[0])]).reshape(-1, 3)
    uv_part = text.split("MeshTextureCoords")[1].split("MeshMaterialList")[0]
    un = Numbers(uv_part)
    uvs = np.array(un[1:1 + 2 * int(un[0])]).reshape(-1, 2)
    ml = text.split("MeshMaterialList")[1]
    head = ml.split("Material ")[0]
    mn = Numbers(head)
    nmat, nfi = int(mn[0]), int(mn[1])
    faceMat = np.array(mn[2:2 + nfi]).astype(int)
    materials = []
    for block in ml.split("Material ")[1:]:
        vals = Numbers(block.split("{", 1)[1])
        diffuse = vals[0:4]
        tex = re.search(r'TextureFilename\s*\{\s*"([^"]*)"', block)
        image = None
        if tex:
            image = np.asarray(Image.open(os.path.join(folder, tex.group(1))).convert("RGBA")).astype(np.float64) / 255.0
        materials.append((diffuse, image, tex.group(1) if tex else None))
    return verts, faces, normals, uvs, faceMat, materials


# ---- matrices (row vectors, left-handed) ---------------------------------------------------------


def RotY(deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, 0, -s, 0], [0, 1, 0, 0], [s, 0, c, 0], [0, 0, 0, 1]])


def RotZ(deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, s, 0, 0], [-s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])


def Translate(x, y, z):
    m = np.eye(4)
    m[3, :3] = (x, y, z)
    return m


def ScaleM(s):
    m = np.eye(4) * s
    m[3, 3] = 1
    return m


def LookAt(eye, target, up=(0, 1, 0)):
    eye, target, up = map(np.array, (eye, target, up))
    z = target - eye
    z = z / np.linalg.norm(z)
    x = np.cross(up, z)
    x = x / np.linalg.norm(x)
    y = np.cross(z, x)
    m = np.eye(4)
    m[:3, 0], m[:3, 1], m[:3, 2] = x, y, z
    m[3, :3] = (-x @ eye, -y @ eye, -z @ eye)
    return m


def Perspective(fovy, aspect, zn, zf):
    ys = 1 / math.tan(fovy / 2)
    xs = ys / aspect
    return np.array([[xs, 0, 0, 0], [0, ys, 0, 0], [0, 0, zf / (zf - zn), 1], [0, 0, -zn * zf / (zf - zn), 0]])


# ---- drawing -------------------------------------------------------------------------------------

kLights = [((5.0, 0.0, 75.0), 100.0, 0.005), ((0.0, 35.0, 1.0), 500.0, 0.05)]


def Draw(target, depth, mesh, world, view, proj, stickyTexture=None):
    verts, faces, normals, uvs, faceMat, materials = mesh
    H, W = depth.shape
    hv = np.c_[verts, np.ones(len(verts))] @ world
    wpos = hv[:, :3]
    wn = normals @ world[:3, :3]
    wn /= np.linalg.norm(wn, axis=1)[:, None]
    clip = hv @ view @ proj
    last = stickyTexture
    for fi, (a, b, c) in enumerate(faces):
        mat = materials[faceMat[fi]]
        idx = [a, b, c]
        w = clip[idx, 3]
        if np.any(w < 1.0):
            continue
        ndc = clip[idx, :3] / w[:, None]
        sx = (ndc[:, 0] + 1) * 0.5 * W
        sy = (1 - ndc[:, 1]) * 0.5 * H
        area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0])
        if area <= 0:
            continue  # counter-clockwise on screen: a back face
        x0, x1 = max(int(np.floor(sx.min())), 0), min(int(np.ceil(sx.max())), W - 1)
        y0, y1 = max(int(np.floor(sy.min())), 0), min(int(np.ceil(sy.max())), H - 1)
        if x0 > x1 or y0 > y1:
            continue
        px, py = np.meshgrid(np.arange(x0, x1 + 1) + 0.5, np.arange(y0, y1 + 1) + 0.5)
        l0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area
        l1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area
        l2 = 1 - l0 - l1
        inside = (l0 >= 0) & (l1 >= 0) & (l2 >= 0)
        if not inside.any():
            continue
        z = l0 * ndc[0, 2] + l1 * ndc[1, 2] + l2 * ndc[2, 2]
        region = depth[y0:y1 + 1, x0:x1 + 1]
        ok = inside & (z < region) & (z >= 0)
        if not ok.any():
            continue
        # Lighting per vertex, as the fixed-function pipeline does.
        diffuse = np.array(mat[0][:3])
        lit = []
        for v in idx:
            col = np.full(3, 150 / 255.0) * diffuse
            for pos, rng, att in kLights:
                d = np.array(pos) - wpos[v]
                dist = np.linalg.norm(d)
                if dist > rng:
                    continue
                ndl = max(0.0, float(wn[v] @ (d / dist)))
                col = col + diffuse * ndl / (att * dist)
            lit.append(np.clip(col, 0, 1))
        lit = np.array(lit)
        iw = 1 / w
        pl = np.stack([l0 * iw[0], l1 * iw[1], l2 * iw[2]])
        pl /= pl.sum(axis=0)
        colour = sum(pl[k][..., None] * lit[k] for k in range(3))
        image = mat[1] if mat[1] is not None else None
        if mat[2] is None and last is not None:
            image = last  # a subset without texture keeps the last one bound, as the needle does
        if mat[1] is not None:
            last = mat[1]
        if image is not None:
            u = sum(pl[k] * uvs[idx[k], 0] for k in range(3))
            vv = sum(pl[k] * uvs[idx[k], 1] for k in range(3))
            th, tw = image.shape[:2]
            tx = np.floor(u * tw).astype(int) % tw
            ty = np.floor(vv * th).astype(int) % th
            tex = image[ty, tx]
            colour = colour * tex[..., :3]
        target[y0:y1 + 1, x0:x1 + 1][ok] = colour[ok]
        region[ok] = z[ok]
    return last


kCameras = {
    "attract": ((0, 20, 90), (0, 0, 0)),
    "p1down": ((25, 20, 0), (0, 0, 0)),
    "p1up": ((25, 20, 0), (0, 20, 0)),
    "p1top": ((8, 17, 1), (-29, -540, 1)),
    "p2split": ((41, 21, 12), (36, 20, 12)),
    "p2top": ((0, 30, 1), (0, 0, 0)),
    "score": ((0, 16, 17), (0, -25, -787)),
}


def Render(data, camera, needle, spin, split, width, meshes, drawNeedle=True):
    H = width * 3 // 4
    target = np.zeros((H, width, 3))
    depth = np.full((H, width), np.inf)
    eye, look = kCameras[camera]
    view = LookAt(eye, look)
    proj = Perspective(math.pi / 4, 0.75, 1.0, 500.0)  # the game passes 0.75
    floorMesh, needleMesh, cabinet = meshes
    # The needle comes first and keeps the floor's last texture bound from the frame before.
    sticky = floorMesh[5][-1][1]
    if drawNeedle:
        Draw(target, depth, needleMesh, RotZ(-needle) @ Translate(0, 80, -40) @ ScaleM(0.2), view, proj, sticky)
        if split:
            Draw(target, depth, needleMesh, RotY(180) @ RotZ(needle) @ Translate(0, 80, 164.6) @ ScaleM(0.2), view, proj, sticky)
    Draw(target, depth, cabinet, RotY(spin) @ ScaleM(0.2), view, proj)
    if split:
        Draw(target, depth, cabinet, RotY(-2 * spin) @ ScaleM(0.2) @ Translate(0, 0, 25), view, proj)
    Draw(target, depth, floorMesh, RotY(spin) @ ScaleM(0.2), view, proj)
    return Image.fromarray((np.clip(target, 0, 1) * 255).astype(np.uint8), "RGB")


def Overlay(img, data, names):
    """Lays the game's overlay pictures over a rendered picture as the HUD does."""
    W, H = img.size
    boxes = {"logo1.png": (0, 0, W / 2, H * 0.2), "logo2.png": (W / 2, 0, W, H * 0.2),
             "coin.png": (W / 3, H * 0.85, W / 3 * 2, H * 0.9), "PressStart.png": (W / 3, H * 0.8, W / 3 * 2, H * 0.9),
             "p1scr.png": (0, 0, W / 2, H), "p2scr.png": (W / 2, 0, W, H)}
    out = img.convert("RGBA")
    for n in names:
        x0, y0, x1, y1 = boxes[n]
        pic = Image.open(os.path.join(data, "graphics", n)).convert("RGBA").resize((round(x1 - x0), round(y1 - y0)), Image.BILINEAR)
        layer = Image.new("RGBA", out.size, (0, 0, 0, 0))
        layer.paste(pic, (round(x0), round(y0)))
        out = Image.alpha_composite(out, layer)
    return out.convert("RGB")


def main():
    data, out = sys.argv[1], sys.argv[2]
    width = int(sys.argv[3]) if len(sys.argv) > 3 else 480
    os.makedirs(out, exist_ok=True)
    models = os.path.join(data, "models")
    meshes = (ReadX(os.path.join(models, "floor", "floor.x")), ReadX(os.path.join(models, "needle", "needle.x")),
              ReadX(os.path.join(models, "brasswood", "brasswood.x")))
    shots = [("attract", 81, 180, False, False), ("attract_spin60", 81, 240, False, False),
             ("p1down", 81, 180, False, True), ("p1up", 81, 180, False, True), ("p1top", 81, 180, False, True),
             ("p2split", 81, 180, True, True), ("p2top", 81, 180, False, True)]
    for reading in (0, 50, 81, 107):
        shots.append((f"score_{reading}", reading, 180, False, True))
    for name, reading, spin, split, needle in shots:
        camera = name.split("_")[0]
        img = Render(data, camera, reading, spin, split, width, meshes, needle)
        if camera == "attract" and os.path.exists(os.path.join(data, "graphics", "logo1.png")):
            img = Overlay(img, data, ["logo1.png", "logo2.png", "coin.png"])
        if split and os.path.exists(os.path.join(data, "graphics", "p1scr.png")):
            img = Overlay(img, data, ["p1scr.png", "p2scr.png"])
        img.save(os.path.join(out, name + ".png"))
        print("wrote", name)


if __name__ == "__main__":
    main()
