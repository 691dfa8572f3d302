"""The sample first-person arms: two forearms and hands of boxes on a small
skeleton under the arms bone the game places before the camera, with the
clips the first-person view plays, as data/models/tst_arms.gltf. The builder
stores its clips as "humanfp_<clip>" (the bank "humanfp") and the mesh as the
model "tst_arms" of the first-person file.

glTF space: the arms reach along +z (the view's forward) from below the eye.
"""

import math
import os

import shapes
from gltfwriter import Gltf, Primitive
from soldier import X, Y, add_skin, axis_angle, mul

# name, parent, head position, CRC name hash the game uses (or None)
BONES = [
    ("tst_fp_root", None, (0, 0, 0), None),
    ("tst_fp_arms", "tst_fp_root", (0, 0, 0), 0x8629B159),
    ("tst_fp_forearm_r", "tst_fp_arms", (-0.18, -0.25, 0.1), None),
    ("tst_fp_hand_r", "tst_fp_forearm_r", (-0.14, -0.18, 0.42), None),
    ("tst_fp_forearm_l", "tst_fp_arms", (0.18, -0.25, 0.1), None),
    ("tst_fp_hand_l", "tst_fp_forearm_l", (0.1, -0.16, 0.5), None),
]
INDEX = {b[0]: i for i, b in enumerate(BONES)}
HEAD = {b[0]: b[2] for b in BONES}

# bone, box centre, size
PARTS = [
    ("tst_fp_forearm_r", (-0.16, -0.22, 0.3), (0.09, 0.09, 0.4)),
    ("tst_fp_hand_r", (-0.14, -0.18, 0.52), (0.08, 0.1, 0.12)),
    ("tst_fp_forearm_l", (0.14, -0.21, 0.33), (0.09, 0.09, 0.44)),
    ("tst_fp_hand_l", (0.1, -0.16, 0.58), (0.08, 0.1, 0.12)),
]


def _mesh():
    positions, normals, uvs, indices, joints, weights = [], [], [], [], [], []
    for bone, centre, size in PARTS:
        box = shapes.box(size[0], size[1], size[2], centre)
        base = len(positions)
        positions.extend(box["positions"])
        normals.extend(box["normals"])
        uvs.extend(box["uvs"])
        joints.extend((INDEX[bone], 0, 0, 0) for _ in box["positions"])
        weights.extend((1.0, 0.0, 0.0, 0.0) for _ in box["positions"])
        indices.extend(i + base for i in box["indices"])
    return positions, normals, uvs, indices, joints, weights


def idle(p):
    sway = math.sin(2 * math.pi * p)
    return {"tst_fp_arms": axis_angle(X, 1.0 * sway)}, (0, 0.003 * sway, 0)


def run(p):
    s = math.sin(2 * math.pi * p)
    return {"tst_fp_arms": mul(axis_angle(X, 4 * s), axis_angle(Y, 3 * s))}, (0.01 * s, 0.015 * abs(s), 0)


def shoot(p):
    kick = math.exp(-p * 8) * math.sin(math.pi * min(1.0, p * 4))
    return {"tst_fp_arms": axis_angle(X, -6 * kick)}, (0, 0, -0.05 * kick)


def reload(p):
    swing = math.sin(math.pi * p)
    return ({"tst_fp_arms": axis_angle(X, 25 * swing), "tst_fp_forearm_l": axis_angle(Y, -30 * swing)},
            (0, -0.08 * swing, 0))


def tool_idle(p):
    sway = math.sin(2 * math.pi * p)
    return {"tst_fp_arms": axis_angle(X, 10 + 1.0 * sway)}, (0, -0.05, 0)


CLIPS = [
    ("rifle_idle", 2.0, idle),
    ("rifle_run", 0.7, run),
    ("rifle_shoot", 0.3, shoot),
    ("rifle_reload", 1.6, reload),
    ("tool_idle", 2.0, tool_idle),
]


def generate(data):
    folder = os.path.join(data, "models")
    os.makedirs(folder, exist_ok=True)
    g = Gltf()
    material = g.material("tst_fp_uniform", texture="../textures/tst_uniform_oru.png")
    positions, normals, uvs, indices, joints, weights = _mesh()
    mesh = g.mesh("tst_arms", [Primitive(positions, normals, uvs, indices, material, joints, weights)])
    nodes, skin = add_skin(g, "tst_arms", BONES, HEAD, "tst_fp_root")
    g.node("tst_arms_mesh", mesh=mesh, skin=skin)
    for name, seconds, pose_of in CLIPS:
        frames = int(round(seconds * 30)) + 1
        times = [f / 30.0 for f in range(frames)]
        samples = [pose_of(min(t / seconds, 1.0)) for t in times]
        moving = sorted({b for pose, _ in samples for b in pose})
        channels = [(nodes[b], "rotation", times, [pose.get(b, (0, 0, 0, 1)) for pose, _ in samples]) for b in moving]
        offsets = [tuple(HEAD["tst_fp_arms"][k] + o[k] for k in range(3)) for _, o in samples]
        channels.append((nodes["tst_fp_arms"], "translation", times, offsets))
        g.animation(name, channels)
    g.save(os.path.join(folder, "tst_arms"))
    return {"bones": len(BONES), "triangles": len(indices) // 3, "clips": len(CLIPS)}
