"""The sample sky: a dome seen from inside, radius 400 m, with a skirt below
the horizon, textured with one vertical gradient (deep blue at the zenith,
pale at the horizon, grey below it). Writes data/textures/tst_sky.png and
data/models/tst_skydome.gltf (an unlit, double-sided material)."""

import math
import os

import pngwriter
from gltfwriter import Gltf, Primitive

RADIUS = 400.0
RINGS, SEGMENTS = 10, 32
BOTTOM = -0.25   # radians below the horizon
ZENITH, HORIZON, LOW = (58, 104, 186), (182, 204, 226), (140, 150, 160)


def _mix(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(3))


def _gradient(path):
    height = 64
    horizon = (math.pi / 2) / (math.pi / 2 - BOTTOM)   # the horizon's share of the way down
    rows = []
    for y in range(height):
        t = y / (height - 1)
        if t < horizon:
            c = _mix(ZENITH, HORIZON, (t / horizon) ** 1.7)
        else:
            c = _mix(HORIZON, LOW, (t - horizon) / (1 - horizon))
        rows.append([tuple(max(0, min(255, int(round(v)))) for v in c)] * 8)
    pngwriter.write(path, 8, height, rows, 3)


def _dome():
    positions, normals, uvs, indices = [], [], [], []
    for r in range(RINGS + 1):
        elevation = math.pi / 2 - (math.pi / 2 - BOTTOM) * r / RINGS
        for s in range(SEGMENTS + 1):
            a = 2 * math.pi * s / SEGMENTS
            x, y, z = math.cos(elevation) * math.cos(a), math.sin(elevation), math.cos(elevation) * math.sin(a)
            positions.append((x * RADIUS, y * RADIUS, z * RADIUS))
            normals.append((-x, -y, -z))
            uvs.append((s / SEGMENTS, r / RINGS))
    for r in range(RINGS):
        for s in range(SEGMENTS):
            a = r * (SEGMENTS + 1) + s
            b = a + SEGMENTS + 1
            indices += [a, b, a + 1, a + 1, b, b + 1]
    return positions, normals, uvs, indices


def generate(data):
    textures = os.path.join(data, "textures")
    models = os.path.join(data, "models")
    os.makedirs(textures, exist_ok=True)
    os.makedirs(models, exist_ok=True)
    _gradient(os.path.join(textures, "tst_sky.png"))
    g = Gltf()
    mat = g.material("tst_sky", texture="../textures/tst_sky.png", double_sided=True, unlit=True)
    positions, normals, uvs, indices = _dome()
    g.node("tst_skydome", mesh=g.mesh("tst_skydome", [Primitive(positions, normals, uvs, indices, mat)]))
    g.save(os.path.join(models, "tst_skydome"))
    return len(indices) // 3
