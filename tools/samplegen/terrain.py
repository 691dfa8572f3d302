"""The height map of "tst1" and the weights of its ground layers, as grey
PNGs in data/terrain/: 128 x 128 grid points 2 m apart (256 x 256 m).

A valley floor at height 0 runs north to south (|x| < 40 m); hills rise to
the east and west and at both ends. data/terrain/tst1.ter adds the west
hill, the plateau with its drop, the pond and the cave mouth on top; the
weights are computed from the same shapes: rock on steep ground, dirt on
the track down the valley and around the posts at its ends, grass elsewhere.
"""

import math
import os

import noise
import pngwriter

N = 128
CELL = 2.0
WHITE = 24.0   # metres of a white height-map pixel (tst1.ter's image line)


def world(i, j):
    return i * CELL - N * CELL / 2, j * CELL - (N * CELL / 2 - CELL)


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def bump(d, r):
    return 0.5 * (1 + math.cos(math.pi * d / r)) if d < r else 0.0


def base_height(x, z, hills):
    side = smooth((abs(x) - 40) / 80)
    ends = smooth((abs(z) - 105) / 20)
    rough = hills.fractal(x / 32 + 8, z / 32 + 8, 4)
    return side * (20 * side + 5 * rough) + ends * 6


def features(x, z, h):
    """The shapes tst1.ter adds, in its order."""
    h += 12 * bump(math.hypot(x + 60, z + 40), 30)          # hill -60 -40 30 12
    if math.hypot(x - 55, z + 45) < 16:                     # plateau 55 -45 16 6
        h = max(h, 6)
    h -= 2.5 * bump(math.hypot(x + 45, z - 55), 14)         # pond -45 55 14 2.5
    return h


def generate(data):
    folder = os.path.join(data, "terrain")
    os.makedirs(folder, exist_ok=True)
    hills = noise.ValueNoise(341, 16)
    base = [[0.0] * N for _ in range(N)]
    full = [[0.0] * N for _ in range(N)]
    for j in range(N):
        for i in range(N):
            x, z = world(i, j)
            base[j][i] = min(WHITE, base_height(x, z, hills))
            full[j][i] = features(x, z, base[j][i])
    # Image rows run towards -z: row 0 is the far +z edge (j = N - 1).
    rows = [[int(round(base[N - 1 - r][i] / WHITE * 65535)) for i in range(N)] for r in range(N)]
    pngwriter.write(os.path.join(folder, "tst1_height.png"), N, N, rows, channels=1, depth=16)

    track = noise.ValueNoise(342, 8)
    weights = {"grass": [], "dirt": [], "rock": []}
    for r in range(N):
        j = N - 1 - r
        row = {k: [] for k in weights}
        for i in range(N):
            x, z = world(i, j)
            dx = (full[j][min(i + 1, N - 1)] - full[j][max(i - 1, 0)]) / (2 * CELL)
            dz = (full[min(j + 1, N - 1)][i] - full[max(j - 1, 0)][i]) / (2 * CELL)
            slope = math.hypot(dx, dz)
            rock = smooth((slope - 0.3) / 0.4) + smooth((full[j][i] - 16) / 6)
            rock = min(1.0, rock)
            wander = 6 * math.sin(z / 23) + 3 * (track.at(z / 16, 0.5) - 0.5)
            path = smooth(1 - abs(x - wander) / 8)
            posts = max(smooth(1 - math.hypot(x, z - 85) / 14), smooth(1 - math.hypot(x, z + 85) / 14))
            dirt = max(path, posts) * (1 - rock)
            grass = max(0.0, 1 - rock - dirt)
            for k, v in (("grass", grass), ("dirt", dirt), ("rock", rock)):
                row[k].append(int(round(v * 255)))
        for k in weights:
            weights[k].append(row[k])
    for k, rows8 in weights.items():
        pngwriter.write(os.path.join(folder, "tst1_%s.png" % k), N, N, rows8, channels=1)
    # The colour map the far scene draws instead of the layers: the layers'
    # mean colours by their weights, shaded by the slope; rows along +z
    # (row 0 is the near -z edge, as the map's coordinates run).
    means = {"grass": (75, 116, 41), "dirt": (116, 87, 55), "rock": (124, 120, 112)}
    colour_rows = []
    for j in range(N):
        r = N - 1 - j
        row = []
        for i in range(N):
            dx = (full[j][min(i + 1, N - 1)] - full[j][max(i - 1, 0)]) / (2 * CELL)
            dz = (full[min(j + 1, N - 1)][i] - full[max(j - 1, 0)][i]) / (2 * CELL)
            shade = 0.8 + 0.2 / math.sqrt(1 + dx * dx + dz * dz)
            c = [0.0, 0.0, 0.0]
            for k, mean in means.items():
                w = weights[k][r][i] / 255.0
                for n in range(3):
                    c[n] += mean[n] * w * shade
            row.append(tuple(max(0, min(255, int(round(v)))) for v in c))
        colour_rows.append(row)
    pngwriter.write(os.path.join(data, "textures", "tst1_colormap.png"), N, N, colour_rows, channels=3)
    return {"size": N, "highest": round(max(max(r) for r in full), 1)}
