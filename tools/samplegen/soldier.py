"""The sample trooper: a low-poly skinned soldier of boxes (27 bones, one
material with a uniform texture per team) and its animation clips, as
data/models/tst_trooper.gltf (team "oru") and tst_trooper_ulm.gltf (the
same mesh and buffer, the other team's uniform).

The soldier faces +z in glTF space (the game's forward) with -x to its
right. Bones the game knows only by their CRC name hash carry it in the
node's extras ("nameHash"); the builder gives them texts of that hash.
Clips are named after the soldier animation slots ("stand_runforward",
"jump", "stand_shoot_upper", ...); the builder stores them under
"<bank>_<clip>".
"""

import json
import math
import os

import shapes
from gltfwriter import Gltf, Primitive

# name, parent, head position (glTF space), CRC name hash the game uses (or None)
BONES = [
    ("tst_root", None, (0, 0, 0), None),
    ("DummyRoot", "tst_root", (0, 0, 0), None),
    ("tst_pelvis", "tst_root", (0, 0.95, 0), 0x16E27226),
    ("tst_hips", "tst_pelvis", (0, 0.92, 0), 0xE6E47876),
    ("tst_thigh_l", "tst_hips", (0.1, 0.9, 0), 0xC496176D),
    ("tst_calf_l", "tst_thigh_l", (0.1, 0.5, 0), 0x87019234),
    ("tst_foot_l", "tst_calf_l", (0.1, 0.1, 0), 0x1AF77461),
    ("tst_toe_l", "tst_foot_l", (0.1, 0.04, 0.14), 0x2A8EADE7),
    ("tst_thigh_r", "tst_hips", (-0.1, 0.9, 0), 0xF6EFF696),
    ("tst_calf_r", "tst_thigh_r", (-0.1, 0.5, 0), 0xB2F01CD3),
    ("tst_foot_r", "tst_calf_r", (-0.1, 0.1, 0), 0x2F06FA86),
    ("tst_toe_r", "tst_foot_r", (-0.1, 0.04, 0.14), 0x5A5BE874),
    ("tst_spine", "tst_pelvis", (0, 1.05, 0), 0x5DE52389),
    ("tst_chest", "tst_spine", (0, 1.25, 0), 0x8C1C9BBA),
    ("tst_back", "tst_chest", (0, 1.35, -0.13), 0xE5B51072),
    ("tst_neck", "tst_chest", (0, 1.52, 0), None),
    ("tst_head", "tst_neck", (0, 1.6, 0), 0x8AFDF5E4),
    ("tst_shoulder_r", "tst_chest", (-0.12, 1.47, 0), None),
    ("tst_arm_r", "tst_shoulder_r", (-0.22, 1.47, 0), None),
    ("tst_forearm_r", "tst_arm_r", (-0.24, 1.2, 0), None),
    ("tst_hand_r", "tst_forearm_r", (-0.25, 0.96, 0), 0xD2AFB28A),
    ("tst_handpoint_r", "tst_hand_r", (-0.25, 0.9, 0.03), 0x2B960099),
    ("tst_shoulder_l", "tst_chest", (0.12, 1.47, 0), None),
    ("tst_arm_l", "tst_shoulder_l", (0.22, 1.47, 0), None),
    ("tst_forearm_l", "tst_arm_l", (0.24, 1.2, 0), None),
    ("tst_hand_l", "tst_forearm_l", (0.25, 0.96, 0), None),
    ("tst_handpoint_l", "tst_hand_l", (0.25, 0.9, 0.03), 0xB7EC1D31),
]
INDEX = {b[0]: i for i, b in enumerate(BONES)}
HEAD = {b[0]: b[2] for b in BONES}

# Body parts: bone, box centre, size, and the parent bone that shares the
# part's top vertices (0.4 of their weight) where it bends at a joint.
PARTS = [
    ("tst_pelvis", (0, 0.93, 0), (0.34, 0.2, 0.22), None),
    ("tst_spine", (0, 1.13, 0), (0.32, 0.18, 0.2), "tst_pelvis"),
    ("tst_chest", (0, 1.36, 0), (0.42, 0.3, 0.26), "tst_spine"),
    ("tst_back", (0, 1.33, -0.2), (0.3, 0.36, 0.12), None),
    ("tst_neck", (0, 1.54, 0), (0.1, 0.08, 0.1), "tst_chest"),
    ("tst_head", (0, 1.7, 0.01), (0.22, 0.22, 0.24), None),
    ("tst_head", (0, 1.82, 0), (0.27, 0.07, 0.3), None),
    ("tst_shoulder_r", (-0.2, 1.47, 0), (0.14, 0.12, 0.16), None),
    ("tst_arm_r", (-0.23, 1.33, 0), (0.1, 0.26, 0.11), "tst_shoulder_r"),
    ("tst_forearm_r", (-0.245, 1.08, 0), (0.09, 0.24, 0.1), "tst_arm_r"),
    ("tst_hand_r", (-0.25, 0.91, 0.01), (0.07, 0.1, 0.09), None),
    ("tst_shoulder_l", (0.2, 1.47, 0), (0.14, 0.12, 0.16), None),
    ("tst_arm_l", (0.23, 1.33, 0), (0.1, 0.26, 0.11), "tst_shoulder_l"),
    ("tst_forearm_l", (0.245, 1.08, 0), (0.09, 0.24, 0.1), "tst_arm_l"),
    ("tst_hand_l", (0.25, 0.91, 0.01), (0.07, 0.1, 0.09), None),
    ("tst_thigh_l", (0.1, 0.7, 0), (0.15, 0.4, 0.16), "tst_hips"),
    ("tst_calf_l", (0.1, 0.3, 0), (0.12, 0.4, 0.13), "tst_thigh_l"),
    ("tst_foot_l", (0.1, 0.05, 0.03), (0.11, 0.1, 0.22), None),
    ("tst_toe_l", (0.1, 0.04, 0.17), (0.1, 0.08, 0.07), None),
    ("tst_thigh_r", (-0.1, 0.7, 0), (0.15, 0.4, 0.16), "tst_hips"),
    ("tst_calf_r", (-0.1, 0.3, 0), (0.12, 0.4, 0.13), "tst_thigh_r"),
    ("tst_foot_r", (-0.1, 0.05, 0.03), (0.11, 0.1, 0.22), None),
    ("tst_toe_r", (-0.1, 0.04, 0.17), (0.1, 0.08, 0.07), None),
]


def _mesh():
    positions, normals, uvs, indices, joints, weights = [], [], [], [], [], []
    for bone, centre, size, share in PARTS:
        box = shapes.box(size[0], size[1], size[2], centre)
        base = len(positions)
        top = centre[1] + size[1] / 2 - 1e-6
        for p, n, uv in zip(box["positions"], box["normals"], box["uvs"]):
            positions.append(p)
            normals.append(n)
            uvs.append(uv)
            if share and p[1] >= top:
                joints.append((INDEX[bone], INDEX[share], 0, 0))
                weights.append((0.6, 0.4, 0.0, 0.0))
            else:
                joints.append((INDEX[bone], 0, 0, 0))
                weights.append((1.0, 0.0, 0.0, 0.0))
        indices.extend(i + base for i in box["indices"])
    return positions, normals, uvs, indices, joints, weights


# Quaternion helpers (x, y, z, w), glTF space.
def axis_angle(axis, degrees):
    a = math.radians(degrees) / 2
    s = math.sin(a)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(a))


def mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)


def pitch(d):
    """Positive pitch turns a limb hanging down backwards (-z); negative forwards."""
    return axis_angle(X, d)


# Clips: name -> (seconds, pose(phase 0..1) -> {bone: rotation}, pelvis offset)
def _rifle_arms(pose, aim=0.0, recoil=0.0):
    pose["tst_arm_r"] = mul(axis_angle(Z, 10), pitch(-60 - aim + recoil * 8))
    pose["tst_forearm_r"] = pitch(-35 - recoil * 10)
    pose["tst_arm_l"] = mul(axis_angle(Z, -25), pitch(-70 - aim))
    pose["tst_forearm_l"] = mul(axis_angle(Y, 20), pitch(-30))
    return pose


def _legs(pose, swing, knee, phase):
    s = math.sin(2 * math.pi * phase)
    c = math.cos(2 * math.pi * phase)
    pose["tst_thigh_l"] = pitch(-swing * s)
    pose["tst_thigh_r"] = pitch(swing * s)
    pose["tst_calf_l"] = pitch(knee * max(0.0, c))
    pose["tst_calf_r"] = pitch(knee * max(0.0, -c))
    return pose


def idle(p, aim=0.0):
    breathe = math.sin(2 * math.pi * p)
    pose = _rifle_arms({"tst_chest": pitch(-1.5 * breathe)}, aim)
    return pose, (0, 0.005 * breathe, 0)


def walk(p, aim=0.0):
    pose = _legs(_rifle_arms({"tst_spine": axis_angle(Y, 4 * math.sin(2 * math.pi * p))}, aim), 22, 30, p)
    return pose, (0, 0.02 * abs(math.sin(2 * math.pi * p)), 0)


def run(p, aim=0.0):
    pose = _legs(_rifle_arms({"tst_spine": pitch(-8)}, aim), 40, 70, p)
    return pose, (0, 0.04 * abs(math.sin(2 * math.pi * p)) - 0.03, 0)


def run_backward(p, aim=0.0):
    pose = _legs(_rifle_arms({"tst_spine": pitch(5)}, aim), -30, 50, p)
    return pose, (0, 0.03 * abs(math.sin(2 * math.pi * p)) - 0.02, 0)


def sprint(p):
    s = math.sin(2 * math.pi * p)
    pose = _legs({"tst_spine": pitch(-15), "tst_arm_r": pitch(50 * s), "tst_arm_l": pitch(-50 * s),
                  "tst_forearm_r": pitch(-60), "tst_forearm_l": pitch(-60)}, 50, 90, p)
    return pose, (0, 0.05 * abs(s) - 0.05, 0)


def _crouch(pose):
    pose.update({"tst_thigh_l": pitch(-75), "tst_thigh_r": pitch(-75), "tst_calf_l": pitch(105),
                 "tst_calf_r": pitch(105), "tst_foot_l": pitch(-30), "tst_foot_r": pitch(-30), "tst_spine": pitch(-10)})
    return pose


def crouch_idle(p, aim=0.0):
    breathe = math.sin(2 * math.pi * p)
    return _crouch(_rifle_arms({"tst_chest": pitch(-1.5 * breathe)}, aim)), (0, -0.36 + 0.004 * breathe, 0)


def crouch_walk(p, aim=0.0):
    s = math.sin(2 * math.pi * p)
    pose = _crouch(_rifle_arms({}, aim))
    pose["tst_thigh_l"] = pitch(-75 - 15 * s)
    pose["tst_thigh_r"] = pitch(-75 + 15 * s)
    return pose, (0, -0.36, 0)


def jump(p):
    tuck = math.sin(math.pi * p)
    pose = _rifle_arms({"tst_thigh_l": pitch(-50 * tuck), "tst_thigh_r": pitch(-40 * tuck),
                        "tst_calf_l": pitch(80 * tuck), "tst_calf_r": pitch(70 * tuck)}, aim=-10 * tuck)
    return pose, (0, 0.05 * tuck, 0)


def fall(p):
    wave = math.sin(2 * math.pi * p)
    return ({"tst_arm_r": mul(axis_angle(Z, 60 + 10 * wave), pitch(-20)), "tst_arm_l": mul(axis_angle(Z, -60 - 10 * wave), pitch(-20)),
             "tst_thigh_l": pitch(-20 + 10 * wave), "tst_thigh_r": pitch(-10 - 10 * wave), "tst_calf_l": pitch(30), "tst_calf_r": pitch(20)},
            (0, 0, 0))


def land(p):
    dip = math.sin(math.pi * p)
    return _rifle_arms({"tst_thigh_l": pitch(-40 * dip), "tst_thigh_r": pitch(-40 * dip), "tst_calf_l": pitch(70 * dip),
                        "tst_calf_r": pitch(70 * dip), "tst_spine": pitch(-10 * dip)}), (0, -0.15 * dip, 0)


def death_backward(p):
    t = min(1.0, p * 1.25)
    ease = t * t * (3 - 2 * t)
    pose = {"tst_pelvis": pitch(-85 * ease), "tst_arm_r": mul(axis_angle(Z, 40 * ease), pitch(-40)),
            "tst_arm_l": mul(axis_angle(Z, -40 * ease), pitch(-40)), "tst_thigh_l": pitch(-30 * ease),
            "tst_thigh_r": pitch(-15 * ease), "tst_calf_l": pitch(40 * ease), "tst_head": pitch(20 * ease)}
    return pose, (0, -0.8 * ease, -0.45 * ease)


def death_forward(p):
    t = min(1.0, p * 1.25)
    ease = t * t * (3 - 2 * t)
    pose = {"tst_pelvis": pitch(85 * ease), "tst_arm_r": mul(axis_angle(Z, 20 * ease), pitch(-150 * ease)),
            "tst_arm_l": mul(axis_angle(Z, -20 * ease), pitch(-150 * ease)), "tst_thigh_l": pitch(-20 * ease),
            "tst_thigh_r": pitch(-5 * ease), "tst_calf_r": pitch(30 * ease), "tst_head": pitch(-30 * ease)}
    return pose, (0, -0.8 * ease, 0.45 * ease)


def _death_sideways(side):
    """Falling to the soldier's left (side 1, +x) or right (side -1)."""
    def clip(p):
        t = min(1.0, p * 1.25)
        ease = t * t * (3 - 2 * t)
        pose = {"tst_pelvis": axis_angle(Z, -85 * side * ease),
                "tst_arm_r": mul(axis_angle(Z, 60 * ease), pitch(-30)),
                "tst_arm_l": mul(axis_angle(Z, -60 * ease), pitch(-30)),
                "tst_thigh_l": mul(axis_angle(Z, 15 * side * ease), pitch(-20 * ease)),
                "tst_calf_l": pitch(35 * ease), "tst_head": axis_angle(Z, 20 * side * ease)}
        return pose, (0.45 * side * ease, -0.8 * ease, 0)
    return clip


def shoot(p):
    kick = math.exp(-p * 8) * math.sin(math.pi * min(1.0, p * 4))
    return _rifle_arms({}, recoil=kick), (0, 0, 0)


def reload(p):
    swing = math.sin(math.pi * p)
    pose = _rifle_arms({})
    pose["tst_arm_l"] = mul(axis_angle(Z, -25 + 20 * swing), pitch(-70 + 50 * swing))
    pose["tst_forearm_l"] = pitch(-30 - 60 * swing)
    pose["tst_arm_r"] = mul(axis_angle(Z, 10), pitch(-45))
    return pose, (0, 0, 0)


# The saber's clips (the bank "human_saber", named after the states of the
# combo "tst_saber"): the right arm holds the blade; the hand's +z is the
# blade, so with the arm pitched forward and the hand pitched back the blade
# points ahead, and a turn at the shoulder sweeps it round.
def _saber_arm(pose, yaw, lift, hand=90.0):
    pose["tst_arm_r"] = mul(axis_angle(Y, yaw), pitch(-90 - lift))
    pose["tst_forearm_r"] = pitch(0)
    pose["tst_hand_r"] = pitch(hand)
    pose["tst_arm_l"] = mul(axis_angle(Z, -15), pitch(-20))
    return pose


def _ease(p):
    return p * p * (3 - 2 * p)


def saber_idle(p):
    breathe = math.sin(2 * math.pi * p)
    return _saber_arm({"tst_chest": pitch(-1.5 * breathe)}, -20, -30, 40), (0, 0.005 * breathe, 0)


def saber_swing1(p):
    e = _ease(p)
    return _saber_arm({"tst_spine": axis_angle(Y, -20 + 40 * e)}, -70 + 140 * e, 0), (0, 0, 0)


def saber_swing2(p):
    e = _ease(p)
    return _saber_arm({"tst_spine": axis_angle(Y, 20 - 40 * e)}, 70 - 140 * e, -10), (0, 0, 0)


def saber_recover(p):
    e = _ease(p)
    return _saber_arm({}, -70 * (1 - e) - 20 * e, -30 * e, 90 - 50 * e), (0, 0, 0)


def saber_lunge(p):
    reach = math.sin(math.pi * min(1.0, p * 1.5))
    return _saber_arm(_legs({"tst_spine": pitch(-15 * reach)}, 30, 40, p), 0, -5, 90), (0, -0.1 * reach, 0)


def saber_guard(p):
    return _saber_arm({}, 20, 10, 150), (0, 0, 0)


def _saber_block(yaw):
    def clip(p):
        k = math.sin(math.pi * p)
        return _saber_arm({}, yaw * k, 10, 150), (0, 0, 0)
    return clip


def alert(clip):
    """The clip with the rifle raised to the shoulder (the alert postures)."""
    return lambda p: clip(p, aim=25.0)


CLIPS = [
    ("stand_idle_emote", 2.0, idle),
    ("stand_walkforward", 1.0, walk),
    ("stand_runforward", 0.7, run),
    ("stand_runbackward", 0.8, run_backward),
    ("sprint", 0.6, sprint),
    ("crouch_idle_emote", 2.0, crouch_idle),
    ("crouch_walkforward", 1.2, crouch_walk),
    # The rifle bank has the alert postures: a bot on guard walks and runs on these.
    ("standalert_idle_emote", 2.0, alert(idle)),
    ("standalert_walkforward", 1.0, alert(walk)),
    ("standalert_runforward", 0.7, alert(run)),
    ("standalert_runbackward", 0.8, alert(run_backward)),
    ("crouchalert_idle_emote", 2.0, alert(crouch_idle)),
    ("crouchalert_walkforward", 1.2, alert(crouch_walk)),
    ("jump", 0.8, jump),
    ("fall", 1.0, fall),
    ("landsoft", 0.4, land),
    # The class falls by the hit's direction: a clip for each of the four.
    ("stand_death_backward", 1.2, death_backward),
    ("stand_death_forward", 1.2, death_forward),
    ("stand_death_left", 1.2, _death_sideways(1)),
    ("stand_death_right", 1.2, _death_sideways(-1)),
    ("stand_shoot_upper", 0.3, shoot),
    ("stand_reload_upper", 1.6, reload),
]
SABER_CLIPS = [
    ("tst_saber_idle", 2.0, saber_idle),
    ("tst_saber_ready", 0.5, saber_idle),
    ("tst_saber_throw", 0.5, saber_swing1),
    ("tst_saber_swing1", 0.5, saber_swing1),
    ("tst_saber_swing2", 0.5, saber_swing2),
    ("tst_saber_recover", 0.4, saber_recover),
    ("tst_saber_lunge", 0.6, saber_lunge),
    ("tst_saber_guard", 0.5, saber_guard),
    ("tst_saber_block_front", 0.3, _saber_block(0)),
    ("tst_saber_block_left", 0.3, _saber_block(40)),
    ("tst_saber_block_right", 0.3, _saber_block(-40)),
]


def _add_clips(g, nodes):
    for name, seconds, pose_of in CLIPS + SABER_CLIPS:
        frames = int(round(seconds * 30)) + 1
        times = [f / 30.0 for f in range(frames)]
        samples = [pose_of(min(t / seconds, 1.0) if seconds > 0 else 0) for t in times]
        moving = sorted({b for pose, _ in samples for b in pose})
        channels = []
        for bone in moving:
            values = [pose.get(bone, (0, 0, 0, 1)) for pose, _ in samples]
            channels.append((nodes[bone], "rotation", times, values))
        head = HEAD["tst_pelvis"]
        offsets = [(head[0] + o[0], head[1] + o[1], head[2] + o[2]) for _, o in samples]
        channels.append((nodes["tst_pelvis"], "translation", times, offsets))
        g.animation(name, channels)


def add_skin(g, name, bones, heads, root):
    """The bone nodes (translations relative to the parent, the game's CRC names
    in the extras) and the skin over them with its inverse bind matrices; the
    bone nodes by name."""
    nodes = {}
    for bone, parent, head, crc in bones:
        offset = head if parent is None else tuple(head[k] - heads[parent][k] for k in range(3))
        extras = {"nameHash": "0x%08X" % crc} if crc is not None else None
        nodes[bone] = g.node(bone, parent=nodes.get(parent), translation=offset, extras=extras)
    inverse_binds = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -h[0], -h[1], -h[2], 1) for _, _, h, _ in bones]
    skin = g.skin(name, [nodes[b[0]] for b in bones], inverse_binds)
    g.skins[skin]["skeleton"] = nodes[root]
    return nodes, skin


def generate(data):
    folder = os.path.join(data, "models")
    os.makedirs(folder, exist_ok=True)
    g = Gltf()
    material = g.material("tst_uniform", texture="../textures/tst_uniform_oru.png")
    positions, normals, uvs, indices, joints, weights = _mesh()
    mesh = g.mesh("tst_trooper", [Primitive(positions, normals, uvs, indices, material, joints, weights)])
    nodes, skin = add_skin(g, "tst_trooper", BONES, HEAD, "tst_root")
    g.node("tst_trooper_mesh", mesh=mesh, skin=skin)
    _add_clips(g, nodes)
    stem = os.path.join(folder, "tst_trooper")
    g.save(stem)
    # The other team: the same asset with the other uniform.
    with open(stem + ".gltf") as f:
        doc = json.load(f)
    doc["images"][0]["uri"] = "../textures/tst_uniform_ulm.png"
    with open(os.path.join(folder, "tst_trooper_ulm.gltf"), "w", newline="\n") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    return {"bones": len(BONES), "triangles": len(indices) // 3, "clips": len(CLIPS) + len(SABER_CLIPS)}
