"""Mesh pieces in glTF space (right-handed, +y up, +z forward, metres):
boxes, cylinders, spheres and their union, each a dict of positions, normals, uvs,
indices (counter-clockwise front faces)."""

import math


def empty():
    return {"positions": [], "normals": [], "uvs": [], "indices": []}


def append(mesh, part):
    base = len(mesh["positions"])
    for key in ("positions", "normals", "uvs"):
        mesh[key].extend(part[key])
    mesh["indices"].extend(i + base for i in part["indices"])
    return mesh


def box(sx, sy, sz, centre=(0, 0, 0), uv_scale=1.0):
    """A box of 24 vertices and 12 triangles; each face maps the whole texture (times uv_scale)."""
    cx, cy, cz = centre
    hx, hy, hz = sx / 2, sy / 2, sz / 2
    faces = [  # normal, u axis, v axis (v runs down the texture)
        ((1, 0, 0), (0, 0, -1), (0, -1, 0)), ((-1, 0, 0), (0, 0, 1), (0, -1, 0)),
        ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, -1)),
        ((0, 0, 1), (1, 0, 0), (0, -1, 0)), ((0, 0, -1), (-1, 0, 0), (0, -1, 0)),
    ]
    m = empty()
    half = (hx, hy, hz)
    for n, u, v in faces:
        base = len(m["positions"])
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [cx, cy, cz]
            for k in range(3):
                p[k] += (n[k] + u[k] * su + v[k] * sv) * half[k]
            m["positions"].append(tuple(p))
            m["normals"].append(n)
            m["uvs"].append(((su + 1) / 2 * uv_scale, (sv + 1) / 2 * uv_scale))
        m["indices"].extend([base, base + 2, base + 1, base, base + 3, base + 2])
    return m


def cylinder(radius, height, segments=12, centre=(0, 0, 0), caps=True, uv_scale=1.0):
    """An upright cylinder (axis +y) from centre.y - height/2 to centre.y + height/2."""
    cx, cy, cz = centre
    m = empty()
    y0, y1 = cy - height / 2, cy + height / 2
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        x, z = math.cos(a), math.sin(a)
        for y, v in ((y0, 1.0), (y1, 0.0)):
            m["positions"].append((cx + radius * x, y, cz + radius * z))
            m["normals"].append((x, 0, z))
            m["uvs"].append((i / segments * uv_scale, v * uv_scale))
    for i in range(segments):
        a, b = 2 * i, 2 * i + 2
        m["indices"].extend([a, a + 1, b + 1, a, b + 1, b])
    if caps:
        for y, ny in ((y1, 1), (y0, -1)):
            base = len(m["positions"])
            m["positions"].append((cx, y, cz))
            m["normals"].append((0, ny, 0))
            m["uvs"].append((0.5, 0.5))
            for i in range(segments):
                a = 2 * math.pi * i / segments
                m["positions"].append((cx + radius * math.cos(a), y, cz + radius * math.sin(a)))
                m["normals"].append((0, ny, 0))
                m["uvs"].append((0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a)))
            for i in range(segments):
                a, b = base + 1 + i, base + 1 + (i + 1) % segments
                m["indices"].extend([base, b, a] if ny > 0 else [base, a, b])
    return m


def sphere(radius, rings=8, segments=12, centre=(0, 0, 0)):
    """A UV sphere: `rings` bands from the top pole to the bottom one, `segments` round."""
    cx, cy, cz = centre
    m = empty()
    for j in range(rings + 1):
        t = math.pi * j / rings
        y, r = math.cos(t), math.sin(t)
        for i in range(segments + 1):
            a = 2 * math.pi * i / segments
            n = (r * math.cos(a), y, r * math.sin(a))
            m["positions"].append((cx + radius * n[0], cy + radius * n[1], cz + radius * n[2]))
            m["normals"].append(n)
            m["uvs"].append((i / segments, j / rings))
    row = segments + 1
    for j in range(rings):
        for i in range(segments):
            upper, lower = j * row + i, (j + 1) * row + i
            m["indices"].extend([lower, upper, upper + 1, lower, upper + 1, lower + 1])
    return m


def cone_z(radius, length, segments=8, centre=(0, 0, 0)):
    """A closed cylinder along +z (barrels of weapons)."""
    m = cylinder(radius, length, segments, (0, 0, 0))
    out = empty()
    for p, n, uv in zip(m["positions"], m["normals"], m["uvs"]):
        out["positions"].append((centre[0] + p[0], centre[1] + p[2], centre[2] - p[1]))
        out["normals"].append((n[0], n[2], -n[1]))
        out["uvs"].append(uv)
    out["indices"] = list(m["indices"])
    return out


def triangles(mesh):
    return len(mesh["indices"]) // 3
