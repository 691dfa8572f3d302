"""The sample rolling robot as a glTF asset in data/models/tst_rollgard.gltf:
a round body on three legs (one ahead, two behind) over a skeleton whose
root carries the root motion, with a ball shell the legs fold against, and
its clips: "idle", "turnl", "turnr", "death01", "idle_to_leftfoot",
"walk_leftfoot_rightfoot", "walk_rightfoot_leftfoot", "leftfoot_to_idle",
"rightfoot_to_idle", "fold", "roll", "unfold". The steps move the root
3 m/s forward (+z). Origin on the ground under the body; the root bone
carries the game's root CRC name 0x48FAD19F."""

import math
import os

import shapes
from gltfwriter import Gltf, Primitive
from soldier import axis_angle, mul, pitch

HEIGHT = 0.9                  # body centre over the ground
SPEED = 3.0
STEP = 0.5                    # seconds per walk step
LEGS = [("a", 0.0), ("b", 120.0), ("c", -120.0)]   # yaw of each leg about the body, degrees
REACH = 0.55

BONES = [("tst_rollgard_root", None, (0, 0, 0), 0x48FAD19F), ("tst_rollgard_body", "tst_rollgard_root", (0, HEIGHT, 0), None)]
for _name, _yaw in LEGS:
    _x, _z = REACH * math.sin(math.radians(_yaw)), REACH * math.cos(math.radians(_yaw))
    BONES.append(("tst_rollgard_leg_" + _name, "tst_rollgard_body", (_x, HEIGHT - 0.1, _z), None))


def _mesh():
    """Every part weighted to one joint."""
    parts = [
        ("tst_rollgard_body", shapes.sphere(0.45, 8, 12, (0, HEIGHT, 0))),
        ("tst_rollgard_body", shapes.box(0.9, 0.12, 0.9, (0, HEIGHT + 0.05, 0))),   # the shell's rim
        ("tst_rollgard_body", shapes.cone_z(0.08, 0.7, 8, (0, HEIGHT + 0.1, 0.55))),   # gun
    ]
    for name, yaw in LEGS:
        x, z = REACH * math.sin(math.radians(yaw)), REACH * math.cos(math.radians(yaw))
        parts.append(("tst_rollgard_leg_" + name, shapes.box(0.16, HEIGHT - 0.1, 0.16, (x, (HEIGHT - 0.1) / 2, z))))
    index = {b[0]: i for i, b in enumerate(BONES)}
    mesh, joints, weights = shapes.empty(), [], []
    for bone, part in parts:
        shapes.append(mesh, part)
        joints += [(index[bone], 0, 0, 0)] * len(part["positions"])
        weights += [(1.0, 0.0, 0.0, 0.0)] * len(part["positions"])
    return mesh, joints, weights


def _legs(swing, fold=0.0):
    """Leg a swung by `swing` degrees (b and c against it), every leg folded up by `fold` degrees."""
    pose = {}
    for name, yaw in LEGS:
        s = swing if name == "a" else -swing / 2
        pose["tst_rollgard_leg_" + name] = mul(axis_angle((0, 1, 0), yaw), mul(pitch(s - 150.0 * fold), axis_angle((0, 1, 0), -yaw)))
    return pose


def _clips():
    out = []
    # (name, seconds, phase -> (leg pose, root z, body height))
    out.append(("idle", 2.0, lambda p: (_legs(0.0), 0.0, 0.02 * math.sin(2 * math.pi * p))))
    half = SPEED * STEP / 2
    out.append(("idle_to_leftfoot", STEP, lambda p: (_legs(20 * p), half * p, 0.0)))
    out.append(("walk_leftfoot_rightfoot", STEP, lambda p: (_legs(20 - 40 * p), 2 * half * p, 0.05 * math.sin(math.pi * p))))
    out.append(("walk_rightfoot_leftfoot", STEP, lambda p: (_legs(-20 + 40 * p), 2 * half * p, 0.05 * math.sin(math.pi * p))))
    out.append(("leftfoot_to_idle", STEP, lambda p: (_legs(-20 + 20 * p), half * p, 0.0)))
    out.append(("rightfoot_to_idle", STEP, lambda p: (_legs(20 - 20 * p), half * p, 0.0)))
    out.append(("turnl", 0.5, lambda p: (_legs(10 * math.sin(math.pi * p)), 0.0, 0.0)))
    out.append(("turnr", 0.5, lambda p: (_legs(-10 * math.sin(math.pi * p)), 0.0, 0.0)))
    out.append(("death01", 1.5, lambda p: (_legs(0.0, 0.4 * p), 0.0, -0.4 * p)))
    out.append(("fold", 0.5, lambda p: (_legs(0.0, p), 0.0, -(HEIGHT - 0.5) * p)))
    out.append(("roll", 1.0, lambda p: (_legs(0.0, 1.0), 0.0, -(HEIGHT - 0.5))))
    out.append(("unfold", 1.0, lambda p: (_legs(0.0, 1.0 - p), 0.0, -(HEIGHT - 0.5) * (1.0 - p))))
    return out


def generate(data):
    folder = os.path.join(data, "models")
    os.makedirs(folder, exist_ok=True)
    g = Gltf()
    metal = g.material("tst_rollgard_shell", texture="../textures/tst_metal.png", color=(0.45, 0.5, 0.62, 1))
    mesh, joints, weights = _mesh()
    heads = {b[0]: b[2] for b in BONES}
    nodes = {}
    for bone, parent, head, crc in BONES:
        offset = head if parent is None else tuple(head[k] - heads[parent][k] for k in range(3))
        extras = {"nameHash": "0x%08X" % crc} if crc is not None else None
        nodes[bone] = g.node(bone, parent=nodes.get(parent), translation=offset, extras=extras)
    binds = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -h[0], -h[1], -h[2], 1) for _, _, h, _ in BONES]
    skin = g.skin("tst_rollgard", [nodes[b[0]] for b in BONES], binds)
    g.skins[skin]["skeleton"] = nodes["tst_rollgard_root"]
    prim = Primitive(mesh["positions"], mesh["normals"], mesh["uvs"], mesh["indices"], metal, joints, weights)
    g.node("tst_rollgard_mesh", mesh=g.mesh("tst_rollgard", [prim]), skin=skin)
    clips = _clips()
    for name, seconds, pose_of in clips:
        frames = int(round(seconds * 30)) + 1
        times = [f / 30.0 for f in range(frames)]
        samples = [pose_of(min(k / (frames - 1), 1.0)) for k in range(frames)]
        channels = [(nodes["tst_rollgard_root"], "translation", times, [(0, 0, s[1]) for s in samples]),
                    (nodes["tst_rollgard_body"], "translation", times, [(0, HEIGHT + s[2], 0) for s in samples])]
        for bone in samples[0][0]:
            channels.append((nodes[bone], "rotation", times, [s[0][bone] for s in samples]))
        g.animation(name, channels)
    g.save(os.path.join(folder, "tst_rollgard"))
    return {"bones": len(BONES), "triangles": len(mesh["indices"]) // 3, "clips": len(clips)}
