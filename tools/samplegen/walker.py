"""The sample walker as a glTF asset in data/models/tst_walker.gltf: a hull
on two legs (thigh, shin, foot per side) over a skeleton whose root carries
the root motion, and the walk cycle's clips: "idle", "turnl", "turnr",
"death01", "idle_to_leftfoot", "idle_to_rightfoot",
"walk_leftfoot_rightfoot", "walk_rightfoot_leftfoot", "leftfoot_to_idle",
"rightfoot_to_idle". The strides move the root 2 m/s forward (+z) while the
planted foot slides back at the same speed under the hull, so that in the
game (which draws the root without its translation and moves the walker by
it) the planted foot stays where it stands. Origin on the ground between
the feet; the body bone carries the game's body CRC name 0x16E27226, which
its pitch and the cockpit view follow."""

import math
import os

import shapes
from gltfwriter import Gltf, Primitive
from soldier import mul, pitch

HIP, KNEE, ANKLE = 2.8, 1.5, 0.25
SIDE = 0.8
SPEED = 2.0
STRIDE = 1.2                  # foot travel per stride (m)
LEG = HIP - ANKLE
SWING = math.degrees(math.asin(STRIDE / 2 / LEG))

# name, parent, head (model space), CRC name in the game (None: the node's own name)
BONES = [
    ("tst_walker_root", None, (0, 0, 0), None),
    ("tst_walker_body", "tst_walker_root", (0, 3.0, 0), 0x16E27226),
    ("tst_walker_l_thigh", "tst_walker_body", (-SIDE, HIP, 0), None),
    ("tst_walker_l_shin", "tst_walker_l_thigh", (-SIDE, KNEE, 0), None),
    ("tst_walker_l_foot", "tst_walker_l_shin", (-SIDE, ANKLE, 0), None),
    ("tst_walker_r_thigh", "tst_walker_body", (SIDE, HIP, 0), None),
    ("tst_walker_r_shin", "tst_walker_r_thigh", (SIDE, KNEE, 0), None),
    ("tst_walker_r_foot", "tst_walker_r_shin", (SIDE, ANKLE, 0), None),
]


def _mesh():
    """Every part weighted to one joint."""
    parts = [
        ("tst_walker_body", shapes.box(2.2, 1.2, 3.0, (0, 3.6, 0))),
        ("tst_walker_body", shapes.box(1.4, 0.7, 1.0, (0, 3.7, 1.9))),          # cockpit
        ("tst_walker_body", shapes.cone_z(0.12, 1.6, 8, (0, 3.3, 2.2))),         # cannon
        ("tst_walker_body", shapes.box(2.6, 0.5, 0.8, (0, 2.95, 0))),           # hip bar
    ]
    for s, x in (("l", -SIDE), ("r", SIDE)):
        parts.append(("tst_walker_%s_thigh" % s, shapes.box(0.45, HIP - KNEE, 0.5, (x, (HIP + KNEE) / 2, 0))))
        parts.append(("tst_walker_%s_shin" % s, shapes.box(0.35, KNEE - ANKLE, 0.4, (x, (KNEE + ANKLE) / 2, 0))))
        parts.append(("tst_walker_%s_foot" % s, shapes.box(0.8, 0.25, 1.1, (x, ANKLE / 2, 0.1))))
    index = {b[0]: i for i, b in enumerate(BONES)}
    mesh, joints, weights = shapes.empty(), [], []
    for bone, part in parts:
        shapes.append(mesh, part)
        joints += [(index[bone], 0, 0, 0)] * len(part["positions"])
        weights += [(1.0, 0.0, 0.0, 0.0)] * len(part["positions"])
    return mesh, joints, weights


def _leg(angle, lift):
    """Thigh swung by `angle` (negative: the foot ahead), the knee bent by `lift` degrees, the foot kept level."""
    return pitch(angle - lift), pitch(2 * lift), pitch(-angle - lift)


def _pose(left, right, lift_left=0.0, lift_right=0.0, body=(0, 0, 0, 1)):
    p = {"tst_walker_body": body}
    for s, angle, lift in (("l", left, lift_left), ("r", right, lift_right)):
        t, k, f = _leg(angle, lift)
        p["tst_walker_%s_thigh" % s], p["tst_walker_%s_shin" % s], p["tst_walker_%s_foot" % s] = t, k, f
    return p


def _step(a0, a1, b0, b1, seconds, moves):
    """Leg a planted from a0 to a1 (the root moves when `moves`), leg b swinging from b0 to b1 with a lifted knee."""
    def clip(p):
        planted = a0 + (a1 - a0) * p
        swing = b0 + (b1 - b0) * (0.5 - 0.5 * math.cos(math.pi * p))
        return planted, swing, 22.0 * math.sin(math.pi * p), (SPEED * seconds * p if moves else 0.0)
    return clip


def _clips():
    s = SWING
    t = STRIDE / 2 / SPEED
    out = []
    # (name, seconds, phase -> (left angle, right angle, left lift, right lift, root z, body rotation))
    def walk(planted_left, a0, a1, b0, b1, seconds, moves=True):
        step = _step(a0, a1, b0, b1, seconds, moves)

        def f(p):
            planted, swing, lift, z = step(p)
            bob = (0, 0, 0, 1)
            if planted_left:
                return planted, swing, 0.0, lift, z, bob
            return swing, planted, lift, 0.0, z, bob
        return f
    out.append(("idle", 2.0, lambda p: (0, 0, 0, 0, 0, pitch(1.5 * math.sin(2 * math.pi * p)))))
    out.append(("idle_to_leftfoot", t, walk(False, 0, s, 0, -s, t)))
    out.append(("idle_to_rightfoot", t, walk(True, 0, s, 0, -s, t)))
    out.append(("walk_leftfoot_rightfoot", 2 * t, walk(True, -s, s, s, -s, 2 * t)))
    out.append(("walk_rightfoot_leftfoot", 2 * t, walk(False, -s, s, s, -s, 2 * t)))
    out.append(("leftfoot_to_idle", t, walk(True, -s, 0, s, 0, t)))
    out.append(("rightfoot_to_idle", t, walk(False, -s, 0, s, 0, t)))

    def turn(sign):
        def f(p):
            lift_l = 18.0 * max(0.0, math.sin(2 * math.pi * p))
            lift_r = 18.0 * max(0.0, -math.sin(2 * math.pi * p))
            return 0, 0, lift_l, lift_r, 0, (0, 0, 0, 1)
        return f
    out.append(("turnl", 1.0, turn(1)))
    out.append(("turnr", 1.0, turn(-1)))
    out.append(("death01", 2.0, lambda p: (-8 * p, 8 * p, 30 * p, 30 * p, 0, pitch(25 * p))))
    return out


def generate(data):
    folder = os.path.join(data, "models")
    os.makedirs(folder, exist_ok=True)
    g = Gltf()
    metal = g.material("tst_walker_hull", texture="../textures/tst_metal.png", color=(0.62, 0.6, 0.52, 1))
    mesh, joints, weights = _mesh()
    heads = {b[0]: b[2] for b in BONES}
    nodes = {}
    for bone, parent, head, crc in BONES:
        offset = head if parent is None else tuple(head[k] - heads[parent][k] for k in range(3))
        extras = {"nameHash": "0x%08X" % crc} if crc is not None else None
        nodes[bone] = g.node(bone, parent=nodes.get(parent), translation=offset, extras=extras)
    binds = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -h[0], -h[1], -h[2], 1) for _, _, h, _ in BONES]
    skin = g.skin("tst_walker", [nodes[b[0]] for b in BONES], binds)
    g.skins[skin]["skeleton"] = nodes["tst_walker_root"]
    prim = Primitive(mesh["positions"], mesh["normals"], mesh["uvs"], mesh["indices"], metal, joints, weights)
    g.node("tst_walker_mesh", mesh=g.mesh("tst_walker", [prim]), skin=skin)
    clips = _clips()
    for name, seconds, pose_of in clips:
        frames = int(round(seconds * 30)) + 1
        times = [f / 30.0 for f in range(frames)]
        samples = [pose_of(min(k / (frames - 1), 1.0)) for k in range(frames)]
        poses = [_pose(l, r, ll, lr, body) for l, r, ll, lr, _, body in samples]
        channels = [(nodes["tst_walker_root"], "translation", times, [(0, 0, s[4]) for s in samples])]
        for bone in poses[0]:
            channels.append((nodes[bone], "rotation", times, [p[bone] for p in poses]))
        g.animation(name, channels)
    g.save(os.path.join(folder, "tst_walker"))
    return {"bones": len(BONES), "triangles": len(mesh["indices"]) // 3, "clips": len(clips)}
