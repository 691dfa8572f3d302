"""The sample's props and buildings as glTF assets in data/models/: crates,
a barrel, a generator, the bunker, the command post with its hologram and
its ruin, the flag, the rifle, the grenade, the mine, the spring plate, the hover, the robot unit, the flyer and the gun tower. Built
from boxes and cylinders in glTF space (+y up, the front faces +z); origins
stand on the ground (weapons: at the grip)."""

import math
import os

import shapes
from gltfwriter import Gltf, Primitive


def _save(folder, name, parts, extra_nodes=()):
    """parts: (material args, mesh) pairs, one primitive each; extra_nodes: (name, translation) children."""
    g = Gltf()
    prims = []
    for (mname, texture, options), mesh in parts:
        mat = g.material(mname, texture=texture + ".png" if texture else None, **options)
        prims.append(Primitive(mesh["positions"], mesh["normals"], mesh["uvs"], mesh["indices"], mat))
    root = g.node(name, mesh=g.mesh(name, prims))
    for child, translation in extra_nodes:
        g.node(child, parent=root, translation=translation)
    g.save(os.path.join(folder, name))
    return sum(shapes.triangles(m) for _, m in parts)


def _union(*pieces):
    m = shapes.empty()
    for p in pieces:
        shapes.append(m, p)
    return m


def crate(folder):
    return _save(folder, "tst_crate", [(("tst_wood", "../textures/tst_wood", {}), shapes.box(1.2, 1.2, 1.2, (0, 0.6, 0)))])


def barrel(folder):
    body = shapes.cylinder(0.35, 1.0, 14, (0, 0.5, 0))
    rims = _union(shapes.cylinder(0.37, 0.05, 14, (0, 0.15, 0), caps=False),
                  shapes.cylinder(0.37, 0.05, 14, (0, 0.85, 0), caps=False))
    return _save(folder, "tst_barrel", [
        (("tst_barrel_paint", "../textures/tst_metal", {"color": (0.9, 0.35, 0.2, 1)}), body),
        (("tst_barrel_rim", "../textures/tst_metal", {}), rims)])


def barrel_pieces(folder):
    """What a burst barrel breaks into: its lid and its bottom (a slice of the
    barrel each) and a bent plate of its side, each where it sat in the barrel."""
    paint = ("tst_barrel_paint", "../textures/tst_metal", {"color": (0.9, 0.35, 0.2, 1)})
    rim = ("tst_barrel_rim", "../textures/tst_metal", {})
    n = _save(folder, "tst_barrel_piece_lid", [
        (paint, shapes.cylinder(0.35, 0.25, 14, (0, 0.875, 0))),
        (rim, shapes.cylinder(0.37, 0.05, 14, (0, 0.85, 0), caps=False))])
    n += _save(folder, "tst_barrel_piece_bottom", [
        (paint, shapes.cylinder(0.35, 0.3, 14, (0, 0.15, 0))),
        (rim, shapes.cylinder(0.37, 0.05, 14, (0, 0.15, 0), caps=False))])
    n += _save(folder, "tst_barrel_piece_plate", [(paint, shapes.box(0.4, 0.45, 0.06, (0, 0.5, 0.32)))])
    return n


def generator(folder):
    body = _union(shapes.box(2.0, 1.2, 1.4, (0, 0.6, 0)), shapes.box(0.6, 0.5, 0.6, (0.5, 1.45, 0)))
    coils = _union(shapes.cylinder(0.25, 0.9, 10, (-0.5, 1.65, 0.3)), shapes.cylinder(0.25, 0.9, 10, (-0.5, 1.65, -0.3)))
    return _save(folder, "tst_generator", [
        (("tst_generator_body", "../textures/tst_metal", {}), body),
        (("tst_generator_coil", "../textures/tst_metal", {"color": (0.5, 0.7, 1.0, 1)}), coils)])


# The bunker: 8 m wide (x), 6 m deep (z), walls 3 m high and 0.4 m thick,
# a door gap 1.6 m wide and 2.2 m high in the front wall (+z), a roof slab
# 0.3 m thick on top, 0.2 m over the walls. Its collision is a collision
# source of the same measures.
BUNKER = {"width": 8.0, "depth": 6.0, "height": 3.0, "wall": 0.4, "door": (1.6, 2.2), "roof": 0.3}


def bunker(folder):
    w, d, h, t = BUNKER["width"], BUNKER["depth"], BUNKER["height"], BUNKER["wall"]
    dw, dh = BUNKER["door"]
    side = (w - dw) / 2
    walls = _union(
        shapes.box(w, h, t, (0, h / 2, -d / 2 + t / 2), uv_scale=2),                       # back
        shapes.box(t, h, d - 2 * t, (-w / 2 + t / 2, h / 2, 0), uv_scale=2),              # left
        shapes.box(t, h, d - 2 * t, (w / 2 - t / 2, h / 2, 0), uv_scale=2),               # right
        shapes.box(side, h, t, (-w / 2 + side / 2, h / 2, d / 2 - t / 2), uv_scale=2),    # front, left of the door
        shapes.box(side, h, t, (w / 2 - side / 2, h / 2, d / 2 - t / 2), uv_scale=2),     # front, right of the door
        shapes.box(dw, h - dh, t, (0, dh + (h - dh) / 2, d / 2 - t / 2)))                  # over the door
    roof = shapes.box(w + 0.4, BUNKER["roof"], d + 0.4, (0, h + BUNKER["roof"] / 2, 0), uv_scale=3)
    return _save(folder, "tst_bunker", [
        (("tst_bunker_wall", "../textures/tst_concrete", {}), walls),
        (("tst_bunker_roof", "../textures/tst_concrete", {"color": (0.8, 0.8, 0.8, 1)}), roof)])


def command_post(folder):
    plinth = _union(shapes.cylinder(1.5, 0.3, 16, (0, 0.15, 0)), shapes.box(0.6, 1.1, 0.4, (0, 0.85, -0.9)))
    emitter = shapes.cylinder(0.5, 0.2, 12, (0, 0.4, 0))
    n = _save(folder, "tst_cp", [
        (("tst_cp_base", "../textures/tst_metal", {}), plinth),
        (("tst_cp_emitter", "../textures/tst_metal", {"color": (0.4, 0.8, 1.0, 1)}), emitter)])
    # The hologram: an open translucent column of light, drawn additive and unlit from both sides.
    column = shapes.cylinder(0.45, 1.6, 16, (0, 1.3, 0), caps=False)
    # The ruin a destroyed post leaves: the cracked plinth and rubble, until it is rebuilt.
    rubble = _union(shapes.cylinder(1.4, 0.15, 16, (0, 0.075, 0)), shapes.box(0.6, 0.4, 0.4, (0.3, 0.2, -0.8)),
                    shapes.box(0.5, 0.25, 0.5, (-0.7, 0.12, 0.4)), shapes.box(0.3, 0.2, 0.3, (0.8, 0.1, 0.6)))
    n += _save(folder, "tst_cp_ruin", [
        (("tst_cp_ruin", "../textures/tst_metal", {"color": (0.3, 0.28, 0.26, 1)}), rubble)])
    n += _save(folder, "tst_cp_hologram", [
        (("tst_cp_hologram", "../textures/tst_hologram",
          {"blend": True, "double_sided": True, "unlit": True, "extras": {"additive": True}}), column)])
    return n


# The flag: a pole 2.3 m high on a round foot, with a crossbar at its top
# from which the flag's cloth banner (tst_banner) hangs along +x.
FLAG = {"pole": 2.3, "bar": 1.1}


def flag(folder):
    h, bar = FLAG["pole"], FLAG["bar"]
    pole = _union(shapes.cylinder(0.035, h, 8, (0, h / 2, 0)), shapes.cylinder(0.3, 0.08, 14, (0, 0.04, 0)),
                  shapes.box(bar, 0.04, 0.04, (bar / 2, h - 0.08, 0)))
    top = shapes.cylinder(0.06, 0.08, 8, (0, h + 0.04, 0))
    return _save(folder, "tst_flag", [
        (("tst_flag_pole", "../textures/tst_metal", {"color": (0.75, 0.75, 0.78, 1)}), pole),
        (("tst_flag_top", "../textures/tst_metal", {"color": (0.9, 0.8, 0.3, 1)}), top)])


def rifle(folder):
    body = _union(shapes.box(0.06, 0.12, 0.45, (0, 0.02, 0.1)), shapes.box(0.05, 0.1, 0.25, (0, -0.01, -0.22)),
                  shapes.box(0.04, 0.14, 0.05, (0, -0.08, 0.0)))
    barrel_ = shapes.cone_z(0.015, 0.35, 8, (0, 0.05, 0.5))
    return _save(folder, "tst_rifle", [
        (("tst_rifle_body", "../textures/tst_metal", {"color": (0.35, 0.35, 0.38, 1)}), body),
        (("tst_rifle_barrel", "../textures/tst_metal", {"color": (0.2, 0.2, 0.22, 1)}), barrel_)],
        extra_nodes=[("hp_fire", (0, 0.05, 0.68))])


def grenade(folder):
    shell = _union(shapes.cylinder(0.04, 0.09, 10, (0, 0, 0)), shapes.cylinder(0.015, 0.03, 6, (0, 0.058, 0)))
    return _save(folder, "tst_grenade", [
        (("tst_grenade", "../textures/tst_metal", {"color": (0.3, 0.4, 0.25, 1)}), shell)])


# The land mine: a flat olive disc 0.36 m across with a pressure cap on top.
def mine(folder):
    body = _union(shapes.cylinder(0.18, 0.06, 14, (0, 0.03, 0)), shapes.cylinder(0.05, 0.03, 8, (0, 0.075, 0)))
    return _save(folder, "tst_mine", [
        (("tst_mine", "../textures/tst_metal", {"color": (0.35, 0.38, 0.2, 1)}), body)])


# The spring plate (a trap): a square base 1.6 m across and a lid on the
# bone "plate_lid" that the clip "spring" throws 0.6 m up in a third of a
# second and "reset" lowers again over a second.
SPRING_PLATE = {"size": 1.6, "base": 0.08, "lid": 0.05, "throw": 0.6}


def spring_plate(folder):
    size, base_h, lid_h = SPRING_PLATE["size"], SPRING_PLATE["base"], SPRING_PLATE["lid"]
    g = Gltf()
    metal = "../textures/tst_metal.png"
    dark = g.material("tst_spring_plate_base", texture=metal, color=(0.3, 0.3, 0.3, 1))
    bright = g.material("tst_spring_plate_lid", texture=metal, color=(0.75, 0.6, 0.2, 1))
    base = shapes.box(size, base_h, size, (0, base_h / 2, 0))
    lid = shapes.box(size * 0.9, lid_h, size * 0.9, (0, base_h + lid_h / 2, 0))
    root = g.node("tst_spring_plate")
    at = (0.0, base_h, 0.0)
    lid_node = g.node("plate_lid", parent=root, translation=at)
    binds = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
             (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -at[0], -at[1], -at[2], 1)]
    skin = g.skin("tst_spring_plate", [root, lid_node], binds)
    g.skins[skin]["skeleton"] = root
    n = len(lid["positions"])
    g.node("tst_spring_plate_base", parent=root, mesh=g.mesh("tst_spring_plate",
           [Primitive(base["positions"], base["normals"], base["uvs"], base["indices"], dark)]))
    g.node("tst_spring_plate_lid", mesh=g.mesh("tst_spring_plate_lid", [
        Primitive(lid["positions"], lid["normals"], lid["uvs"], lid["indices"], bright, [(1, 0, 0, 0)] * n,
                  [(1.0, 0.0, 0.0, 0.0)] * n)]), skin=skin)
    up = (at[0], at[1] + SPRING_PLATE["throw"], at[2])
    g.animation("spring", [(lid_node, "translation", [0.0, 1.0 / 3.0], [at, up])])
    g.animation("reset", [(lid_node, "translation", [0.0, 1.0], [up, at])])
    g.save(os.path.join(folder, "tst_spring_plate"))
    return shapes.triangles(base) + shapes.triangles(lid)


# The hover: a hull 2.4 m wide and 4 m long on two pontoons, a gun on top
# firing forward from its "hp_fire" node. Its origin is the hull's floor;
# the hover floats it at its class's hover height.
HOVER = {"width": 2.4, "length": 4.0, "hull": 0.7, "gun": (0, 1.05, 0.4), "muzzle": (0, 1.05, 1.9)}


def hover(folder):
    w, l, h = HOVER["width"], HOVER["length"], HOVER["hull"]
    hull = _union(shapes.box(w - 0.6, h, l, (0, h / 2 + 0.1, 0)), shapes.box(w - 1.2, 0.35, l * 0.45, (0, h + 0.27, -0.6)))
    left = shapes.box(0.5, 0.45, l + 0.4, (-(w / 2 - 0.25), 0.22, 0))
    right = shapes.box(0.5, 0.45, l + 0.4, (w / 2 - 0.25, 0.22, 0))
    pontoons = _union(left, right)
    gx, gy, gz = HOVER["gun"]
    gun = _union(shapes.box(0.5, 0.3, 0.6, (gx, gy, gz)), shapes.cone_z(0.06, 1.3, 8, (gx, gy, gz + 0.3)))
    return _save(folder, "tst_hover", [
        (("tst_hover_hull", "../textures/tst_metal", {"color": (0.55, 0.6, 0.4, 1)}), hull),
        (("tst_hover_pontoon", "../textures/tst_metal", {"color": (0.3, 0.32, 0.3, 1)}), pontoons),
        (("tst_hover_gun", "../textures/tst_metal", {"color": (0.25, 0.25, 0.28, 1)}), gun)],
        extra_nodes=[("tst_hover_gun", HOVER["gun"]), ("hp_fire", HOVER["muzzle"])])


# The robot unit: a sphere 1.2 m across with a band round its middle and a gun
# on its front firing from "hp_fire". Its origin is the sphere's centre,
# which the unit holds at its class's hover height.
AUTOMEK = {"radius": 0.6, "gun": (0, 0.05, 0.55), "muzzle": (0, 0.05, 1.35)}


def automek(folder):
    r = AUTOMEK["radius"]
    body = shapes.sphere(r, 8, 14)
    band = shapes.cylinder(r * 1.04, 0.16, 14)
    gx, gy, gz = AUTOMEK["gun"]
    gun = _union(shapes.box(0.3, 0.22, 0.3, (gx, gy, gz)), shapes.cone_z(0.05, 0.8, 8, (gx, gy, gz + 0.4)))
    return _save(folder, "tst_automek", [
        (("tst_automek_body", "../textures/tst_metal", {"color": (0.5, 0.52, 0.62, 1)}), body),
        (("tst_automek_band", "../textures/tst_metal", {"color": (0.7, 0.25, 0.15, 1)}), band),
        (("tst_automek_gun", "../textures/tst_metal", {"color": (0.25, 0.25, 0.28, 1)}), gun)],
        extra_nodes=[("hp_fire", AUTOMEK["muzzle"])])


# The flyer: a fuselage 7 m long on three gear legs, wings 9 m across, a tail
# fin and a gun under the nose firing forward from its "hp_fire" joint. Its
# origin stands on the ground under the fuselage. It is a skinned asset so
# that its parts follow their joints: the hull hangs under the root joint
# "tst_flyer", each leg's vertices are bound to a joint of its own
# ("gear_front", "gear_left", "gear_right"), and the clip "takeoff" draws
# the legs up into the fuselage over one second.
FLYER = {"length": 7.0, "belly": 1.4, "body": 1.1, "span": 9.0, "gun": (0, 1.45, 3.2), "muzzle": (0, 1.45, 4.4),
         "gear": {"gear_front": (0, 0, 2.4), "gear_left": (-1.3, 0, -1.0), "gear_right": (1.3, 0, -1.0)}}


def flyer(folder):
    l, b, h = FLYER["length"], FLYER["belly"], FLYER["body"]
    body = _union(shapes.box(1.5, h, l, (0, b + h / 2, 0)), shapes.box(1.0, 0.5, 1.8, (0, b + h + 0.2, 1.2)),
                  shapes.box(0.9, 0.6, 1.2, (0, b + h / 2, l / 2 + 0.5)))
    wings = _union(shapes.box(FLYER["span"], 0.15, 2.2, (0, b + 0.5, -0.6)), shapes.box(3.2, 0.12, 1.0, (0, b + h, -3.1)),
                   shapes.box(0.12, 1.3, 1.1, (0, b + h + 0.65, -3.1)))
    gx, gy, gz = FLYER["gun"]
    gun = _union(shapes.box(0.4, 0.3, 0.6, (gx, gy, gz)), shapes.cone_z(0.06, 1.2, 8, (gx, gy, gz + 0.3)))
    g = Gltf()
    metal = "../textures/tst_metal.png"
    hull = g.material("tst_flyer_hull", texture=metal, color=(0.72, 0.7, 0.68, 1))
    trim = g.material("tst_flyer_wing", texture=metal, color=(0.6, 0.5, 0.42, 1))
    dark = g.material("tst_flyer_gun", texture=metal, color=(0.22, 0.22, 0.25, 1))

    def prim(m, mat, joints=None, weights=None):
        return Primitive(m["positions"], m["normals"], m["uvs"], m["indices"], mat, joints, weights)

    # Joints: the root, the muzzle, then the legs (skin indices 2, 3, 4).
    root = g.node("tst_flyer")
    muzzle = g.node("hp_fire", parent=root, translation=FLYER["muzzle"])
    joints = [root, muzzle]
    binds = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
             (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -FLYER["muzzle"][0], -FLYER["muzzle"][1], -FLYER["muzzle"][2], 1)]
    legs = shapes.empty()
    leg_joints, leg_weights = [], []
    times = [0.0, 1.0]
    channels = []
    for name, at in FLYER["gear"].items():
        node = g.node(name, parent=root, translation=at)
        index = len(joints)
        joints.append(node)
        binds.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -at[0], -at[1], -at[2], 1))
        x, y, z = at
        leg = _union(shapes.cylinder(0.08, b, 8, (x, y + b / 2, z)), shapes.cylinder(0.22, 0.16, 10, (x, y + 0.08, z)))
        leg_joints += [(index, 0, 0, 0)] * len(leg["positions"])
        leg_weights += [(1.0, 0.0, 0.0, 0.0)] * len(leg["positions"])
        shapes.append(legs, leg)
        channels.append((node, "translation", times, [at, (at[0], at[1] + b - 0.3, at[2])]))
    skin = g.skin("tst_flyer", joints, binds)
    g.skins[skin]["skeleton"] = root
    g.node("tst_flyer_hull", parent=root, mesh=g.mesh("tst_flyer", [prim(body, hull), prim(wings, trim), prim(gun, dark)]))
    g.node("tst_flyer_legs", mesh=g.mesh("tst_flyer_leg", [prim(legs, dark, leg_joints, leg_weights)]), skin=skin)
    g.animation("takeoff", channels)
    g.save(os.path.join(folder, "tst_flyer"))
    return sum(shapes.triangles(m) for m in (body, wings, gun, legs))


# The gun tower: a concrete plinth with a post, a housing on the post that
# turns about "turret_yaw" and a twin-barrelled gun that tilts about
# "turret_pitch", firing from "hp_fire". Bones sit at their pivots; each
# part's mesh is in its bone's frame. Its collision is a collision source of
# the same measures (collision/tst_gun_tower.col).
GUN_TOWER = {"plinth": (3.0, 1.4, 3.0), "yaw": (0, 2.6, 0), "pitch": (0, 0.55, 0.1), "muzzle": (0, 0, 2.3)}


def gun_tower(folder):
    px, py, pz = GUN_TOWER["plinth"]
    base = _union(shapes.box(px, py, pz, (0, py / 2, 0)), shapes.cylinder(0.45, 1.3, 14, (0, py + 0.6, 0)))
    housing = _union(shapes.box(1.3, 0.5, 1.4, (0, 0.25, 0)), shapes.box(0.3, 0.6, 0.8, (-0.55, 0.75, 0)),
                     shapes.box(0.3, 0.6, 0.8, (0.55, 0.75, 0)))
    gun = _union(shapes.box(0.6, 0.45, 0.9, (0, 0, 0.1)), shapes.cone_z(0.08, 1.8, 10, (-0.15, 0, 0.55)),
                 shapes.cone_z(0.08, 1.8, 10, (0.15, 0, 0.55)))
    g = Gltf()
    metal = "../textures/tst_metal.png"
    concrete = g.material("tst_tower_base", texture="../textures/tst_concrete.png")
    painted = g.material("tst_tower_housing", texture=metal, color=(0.45, 0.5, 0.55, 1))
    dark = g.material("tst_tower_gun", texture=metal, color=(0.22, 0.22, 0.25, 1))

    def mesh(name, m, mat):
        return g.mesh(name, [Primitive(m["positions"], m["normals"], m["uvs"], m["indices"], mat)])

    root = g.node("tst_gun_tower", mesh=mesh("tst_gun_tower", base, concrete))
    yaw = g.node("turret_yaw", parent=root, mesh=mesh("tst_gun_tower_housing", housing, painted),
                 translation=GUN_TOWER["yaw"])
    pitch = g.node("turret_pitch", parent=yaw, mesh=mesh("tst_gun_tower_gun", gun, dark),
                   translation=GUN_TOWER["pitch"])
    g.node("hp_fire", parent=pitch, translation=GUN_TOWER["muzzle"])
    g.save(os.path.join(folder, "tst_gun_tower"))
    return sum(shapes.triangles(m) for m in (base, housing, gun))


# The door of team 1's cell: one leaf 8 m wide and 4 m high standing in the
# doorway, hung on the joint "door_hinge" along its top edge, which the clip
# "open" turns by 90 degrees over one second (31 frames): the leaf swings out
# and up until it lies flat over the doorway. The joints "trigger_out" and
# "trigger_in" stand 3 m before and behind the doorway; a unit near either
# opens the door.
DOOR = {"width": 8.0, "height": 4.0, "thickness": 0.2, "hinge": (0, 4.0, 0), "triggers": {"trigger_out": (0, 1, 3),
                                                                                    "trigger_in": (0, 1, -3)}}


def door(folder):
    w, h, t = DOOR["width"], DOOR["height"], DOOR["thickness"]
    # The leaf in the door's frame (its foot on the ground), a handle on its outer face.
    leaf = _union(shapes.box(w, h, t, (0, h / 2, 0)), shapes.box(0.5, 0.12, 0.3, (0, 1.1, 0.1)))
    g = Gltf()
    wood = g.material("tst_door_leaf", texture="../textures/tst_metal.png", color=(0.55, 0.4, 0.26, 1))
    root = g.node("tst_door")
    hinge = g.node("door_hinge", parent=root, translation=DOOR["hinge"])
    joints = [root, hinge]
    hx, hy, hz = DOOR["hinge"]
    binds = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -hx, -hy, -hz, 1)]
    for name, at in DOOR["triggers"].items():
        joints.append(g.node(name, parent=root, translation=at))
        binds.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -at[0], -at[1], -at[2], 1))
    count = len(leaf["positions"])
    skin = g.skin("tst_door", joints, binds)
    g.skins[skin]["skeleton"] = root
    g.node("tst_door_leaf", mesh=g.mesh("tst_door", [Primitive(leaf["positions"], leaf["normals"], leaf["uvs"],
                                                                 leaf["indices"], wood, [(1, 0, 0, 0)] * count,
                                                                 [(1.0, 0.0, 0.0, 0.0)] * count)]), skin=skin)
    half = math.sqrt(0.5)
    g.animation("open", [(hinge, "rotation", [0.0, 1.0], [(0, 0, 0, 1), (-half, 0, 0, half)])])
    g.save(os.path.join(folder, "tst_door"))
    return shapes.triangles(leaf)


def rock(folder):
    """A grey boulder of three stacked boxes, about 2.4 m across and 1.2 m high (its collision: collision/tst_rock.col)."""
    body = _union(shapes.box(2.4, 0.7, 1.8, (0, 0.35, 0)), shapes.box(1.8, 0.4, 1.4, (0.1, 0.9, -0.1)),
                  shapes.box(0.9, 0.3, 0.8, (-0.2, 1.05, 0.1)))
    return _save(folder, "tst_rock", [(("tst_boulder", "../textures/tst_rock", {"color": (0.75, 0.72, 0.68, 1)}), body)])


def asteroid(folder):
    """A drifting rock of three overlapping boxes about 3 m across, with the two bones its pieces appear at
    ("chip_a" above, "chip_b" to the side), and the piece it breaks into, a 0.8 m chip."""
    body = _union(shapes.box(3.0, 2.2, 2.6), shapes.box(2.2, 2.8, 1.8, (0.3, 0.2, -0.2)),
                  shapes.box(1.6, 1.4, 3.2, (-0.4, -0.3, 0.2)))
    triangles = _save(folder, "tst_asteroid", [(("tst_asteroid_stone", "../textures/tst_rock", {"color": (0.55, 0.5, 0.45, 1)}), body)],
                      extra_nodes=[("chip_a", (0.0, 1.4, 0.0)), ("chip_b", (1.5, 0.0, 0.0))])
    chip = shapes.box(0.8, 0.6, 0.7)
    return triangles + _save(folder, "tst_asteroid_chip", [(("tst_asteroid_chip", "../textures/tst_rock", {"color": (0.6, 0.55, 0.5, 1)}), chip)])


def bush(folder):
    """A green bush of three overlapping cylinders, about 1.6 m across and 1.1 m high."""
    body = _union(shapes.cylinder(0.8, 0.7, 10, (0, 0.35, 0)), shapes.cylinder(0.55, 0.5, 10, (0.2, 0.85, 0.1)),
                  shapes.cylinder(0.4, 0.4, 8, (-0.25, 0.8, -0.2)))
    return _save(folder, "tst_bush", [(("tst_bush_leaves", "../textures/tst_grass", {"color": (0.45, 0.75, 0.35, 1)}), body)])


def _flat(points, triangles):
    """A flat mesh in the xz plane facing up (+y) from (x, z) points and index triples."""
    return {"positions": [(x, 0.0, z) for x, z in points], "normals": [(0, 1, 0)] * len(points),
            "uvs": [(x * 0.5 + 0.5, z * 0.5 + 0.5) for x, z in points],
            "indices": [i for tri in triangles for i in tri]}


def map_models(folder):
    """The HUD map's player models, apex at the origin, pointing +z, sized for the sample's minimap
    (a HUD model unit is about 140 pixels at 768 lines): the field of view (a fan of 48 degrees, 0.4
    long) and the vehicle heading (an arrow 0.3 long)."""
    half = math.radians(24.0)
    fan = [(0.0, 0.0)] + [(math.sin(a) * 0.4, math.cos(a) * 0.4)
                          for a in (-half + 2 * half * i / 8 for i in range(9))]
    fov = _flat(fan, [(0, i + 1, i) for i in range(1, 9)])
    arrow = _flat([(x * 0.3, z * 0.3) for x, z in
                   ((0.0, 1.0), (-0.35, 0.45), (0.35, 0.45), (-0.12, 0.45), (0.12, 0.45), (-0.12, 0.0), (0.12, 0.0))],
                  [(0, 1, 2), (3, 5, 6), (3, 6, 4)])
    unlit = {"double_sided": True, "unlit": True, "blend": True}
    n = _save(folder, "hud_map_fov", [(("hud_map_fov", None, dict(unlit, color=(1, 1, 0.6, 0.45))), fov)])
    return n + _save(folder, "hud_map_heading", [(("hud_map_heading", None, dict(unlit, color=(1, 0.8, 0.2, 1))), arrow)])


def generate(data):
    folder = os.path.join(data, "models")
    os.makedirs(folder, exist_ok=True)
    counts = {}
    for f in (crate, barrel, barrel_pieces, generator, bunker, command_post, flag, rifle, grenade, mine, spring_plate, hover, automek, flyer, gun_tower, door, rock, asteroid, bush,
              map_models):
        counts[f.__name__] = f(folder)
    return counts
