"""A small mesh builder that writes DirectX ".x" text files (xof 0303txt 0032).

Coordinates are left-handed (x right, y up, z away from a viewer at the front) and are written as
they are. Front faces are clockwise as seen by the viewer (the Direct3D rule); with the component
formula of the cross product that means (b - a) x (c - a) points out of the front side, which is
what every face added here is checked against.
"""


def Sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def Add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def Scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def Cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def Dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def Normalised(a):
    length = Dot(a, a) ** 0.5
    return Scale(a, 1.0 / length)


class Material:
    def __init__(self, name, diffuse, texture=None, power=8.0, specular=(0.0, 0.0, 0.0), emissive=(0.0, 0.0, 0.0)):
        self.name = name
        self.diffuse = diffuse  # r, g, b, a
        self.texture = texture
        self.power = power
        self.specular = specular
        self.emissive = emissive


class Mesh:
    def __init__(self, name):
        self.name = name
        self.materials = []
        self.vertices = []  # (position, normal, uv)
        self.faces = []  # (i0, i1, i2, material)

    def AddMaterial(self, material):
        self.materials.append(material)
        return len(self.materials) - 1

    def Triangle(self, material, points, uvs, normal=None):
        """Adds one flat-shaded triangle. When a normal is given, the winding is turned so that the
        front side looks along it."""
        a, b, c = points
        faceNormal = Cross(Sub(b, a), Sub(c, a))
        if normal is not None and Dot(faceNormal, normal) < 0:
            points = (a, c, b)
            uvs = (uvs[0], uvs[2], uvs[1])
            faceNormal = Scale(faceNormal, -1.0)
        n = Normalised(normal if normal is not None else faceNormal)
        base = len(self.vertices)
        for p, uv in zip(points, uvs):
            self.vertices.append((p, n, uv))
        self.faces.append((base, base + 1, base + 2, material))

    def SmoothTriangle(self, material, points, uvs, normals):
        """Adds a triangle with its own normal at each corner (curved surfaces); the winding is
        turned so that the front side looks along the corners' mean normal."""
        a, b, c = points
        mean = Add(Add(normals[0], normals[1]), normals[2])
        if Dot(Cross(Sub(b, a), Sub(c, a)), mean) < 0:
            points = (a, c, b)
            uvs = (uvs[0], uvs[2], uvs[1])
            normals = (normals[0], normals[2], normals[1])
        base = len(self.vertices)
        for p, uv, n in zip(points, uvs, normals):
            self.vertices.append((p, Normalised(n), uv))
        self.faces.append((base, base + 1, base + 2, material))

    def Quad(self, material, centre, right, up, uv=(0.0, 0.0, 1.0, 1.0)):
        """A rectangle seen from its front: centre, half-extent vectors to the viewer's right and up.
        uv = (u at the left, v at the top, u at the right, v at the bottom)."""
        u0, v0, u1, v1 = uv
        bl = Sub(Sub(centre, right), up)
        tl = Add(Sub(centre, right), up)
        tr = Add(Add(centre, right), up)
        br = Sub(Add(centre, right), up)
        normal = Cross(up, right)
        self.Triangle(material, (bl, tl, tr), ((u0, v1), (u0, v0), (u1, v0)), normal)
        self.Triangle(material, (bl, tr, br), ((u0, v1), (u1, v0), (u1, v1)), normal)

    def TriangleCount(self):
        return len(self.faces)

    def Bounds(self):
        lo = [min(v[0][k] for v in self.vertices) for k in range(3)]
        hi = [max(v[0][k] for v in self.vertices) for k in range(3)]
        return lo, hi

    def Write(self, path):
        # Faces are written grouped by material so that each subset is one run of faces.
        faces = sorted(self.faces, key=lambda f: f[3])
        out = ["xof 0303txt 0032", ""]
        out.append(f"Mesh {self.name} {{")
        out.append(f" {len(self.vertices)};")
        out.append(",\n".join(f" {F(p[0])};{F(p[1])};{F(p[2])};" for p, _, _ in self.vertices) + ";")
        out.append(f" {len(faces)};")
        out.append(",\n".join(f" 3;{a},{b},{c};" for a, b, c, _ in faces) + ";")
        out.append("")
        out.append(" MeshNormals {")
        out.append(f"  {len(self.vertices)};")
        out.append(",\n".join(f"  {F(n[0])};{F(n[1])};{F(n[2])};" for _, n, _ in self.vertices) + ";")
        out.append(f"  {len(faces)};")
        out.append(",\n".join(f"  3;{a},{b},{c};" for a, b, c, _ in faces) + ";")
        out.append(" }")
        out.append("")
        out.append(" MeshTextureCoords {")
        out.append(f"  {len(self.vertices)};")
        out.append(",\n".join(f"  {F(uv[0])};{F(uv[1])};" for _, _, uv in self.vertices) + ";")
        out.append(" }")
        out.append("")
        out.append(" MeshMaterialList {")
        out.append(f"  {len(self.materials)};")
        out.append(f"  {len(faces)};")
        out.append(",\n".join(f"  {f[3]}" for f in faces) + ";")
        for m in self.materials:
            d = m.diffuse
            out.append("")
            out.append(f"  Material {m.name} {{")
            out.append(f"   {F(d[0])};{F(d[1])};{F(d[2])};{F(d[3])};;")
            out.append(f"   {F(m.power)};")
            out.append(f"   {F(m.specular[0])};{F(m.specular[1])};{F(m.specular[2])};;")
            out.append(f"   {F(m.emissive[0])};{F(m.emissive[1])};{F(m.emissive[2])};;")
            if m.texture:
                out.append(f"   TextureFilename {{ \"{m.texture}\"; }}")
            out.append("  }")
        out.append(" }")
        out.append("}")
        with open(path, "w", newline="\n") as f:
            f.write("\n".join(out) + "\n")


def F(v):
    s = f"{v:.6f}".rstrip("0").rstrip(".")
    return "0.000000" if s in ("-0", "0", "") else (s if "." in s else s + ".000000")
