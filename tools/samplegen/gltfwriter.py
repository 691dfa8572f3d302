"""A small glTF 2.0 writer: meshes, materials, node trees, skins and animations
written as NAME.gltf (JSON) beside NAME.bin (one buffer), the form every
modelling tool opens.

    g = Gltf()
    mat = g.material("tst_metal", texture="tst_metal.png")
    mesh = g.mesh("crate", [Primitive(positions, normals, uvs, indices, mat)])
    g.node("crate", mesh=mesh)
    g.save("data/models/tst_crate")

Numbers are rounded to 6 significant digits so that every run writes the
same bytes.
"""

import json
import os
import struct


def _r(x):
    return float("%.6g" % x)


class Primitive:
    def __init__(self, positions, normals, uvs, indices, material=None, joints=None, weights=None):
        self.positions = positions
        self.normals = normals
        self.uvs = uvs
        self.indices = indices
        self.material = material
        self.joints = joints
        self.weights = weights


class Gltf:
    FLOAT = 5126
    USHORT = 5123
    UINT = 5125
    UBYTE = 5121

    def __init__(self):
        self.buffer = bytearray()
        self.views = []
        self.accessors = []
        self.meshes = []
        self.materials = []
        self.textures = []
        self.images = []
        self.nodes = []
        self.skins = []
        self.animations = []
        self.roots = []

    # Buffer data -----------------------------------------------------------
    def _view(self, data, target=None):
        while len(self.buffer) % 4:
            self.buffer.append(0)
        view = {"buffer": 0, "byteOffset": len(self.buffer), "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self.buffer += data
        self.views.append(view)
        return len(self.views) - 1

    def _accessor(self, values, kind, component, target=None, minmax=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        flat = []
        for v in values:
            flat.extend(v if width > 1 else [v])
        if component == self.FLOAT:
            flat = [_r(x) for x in flat]
            fmt = "<%df" % len(flat)
        else:
            fmt = "<%d%s" % (len(flat), {self.USHORT: "H", self.UINT: "I", self.UBYTE: "B"}[component])
        data = struct.pack(fmt, *flat)
        acc = {"bufferView": self._view(data, target), "componentType": component,
               "count": len(values), "type": kind}
        if minmax:
            cols = [flat[i::width] for i in range(width)]
            acc["min"] = [min(c) for c in cols]
            acc["max"] = [max(c) for c in cols]
        self.accessors.append(acc)
        return len(self.accessors) - 1

    # Scene -----------------------------------------------------------------
    def material(self, name, color=(1, 1, 1, 1), texture=None, double_sided=False, blend=False,
                 mask=False, unlit=False, extras=None):
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": [_r(c) for c in color],
                                                    "metallicFactor": 0.0, "roughnessFactor": 0.8}}
        if texture:
            self.images.append({"uri": texture})
            self.textures.append({"source": len(self.images) - 1})
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(self.textures) - 1}
        if double_sided:
            m["doubleSided"] = True
        if blend:
            m["alphaMode"] = "BLEND"
        if mask:
            m["alphaMode"] = "MASK"
        if unlit:
            m["extensions"] = {"KHR_materials_unlit": {}}
        if extras:
            m["extras"] = extras
        self.materials.append(m)
        return len(self.materials) - 1

    def mesh(self, name, primitives):
        prims = []
        for p in primitives:
            attrs = {"POSITION": self._accessor(p.positions, "VEC3", self.FLOAT, 34962, True)}
            if p.normals:
                attrs["NORMAL"] = self._accessor(p.normals, "VEC3", self.FLOAT, 34962)
            if p.uvs:
                attrs["TEXCOORD_0"] = self._accessor(p.uvs, "VEC2", self.FLOAT, 34962)
            if p.joints:
                attrs["JOINTS_0"] = self._accessor(p.joints, "VEC4", self.UBYTE, 34962)
                attrs["WEIGHTS_0"] = self._accessor(p.weights, "VEC4", self.FLOAT, 34962)
            big = len(p.positions) > 65535
            prim = {"attributes": attrs,
                    "indices": self._accessor(p.indices, "SCALAR", self.UINT if big else self.USHORT, 34963)}
            if p.material is not None:
                prim["material"] = p.material
            prims.append(prim)
        self.meshes.append({"name": name, "primitives": prims})
        return len(self.meshes) - 1

    def node(self, name, parent=None, mesh=None, skin=None, translation=None, rotation=None, extras=None):
        n = {"name": name}
        if mesh is not None:
            n["mesh"] = mesh
        if skin is not None:
            n["skin"] = skin
        if translation and any(abs(t) > 1e-9 for t in translation):
            n["translation"] = [_r(t) for t in translation]
        if rotation and tuple(rotation) != (0, 0, 0, 1):
            n["rotation"] = [_r(q) for q in rotation]
        if extras:
            n["extras"] = extras
        self.nodes.append(n)
        index = len(self.nodes) - 1
        if parent is None:
            self.roots.append(index)
        else:
            self.nodes[parent].setdefault("children", []).append(index)
        return index

    def skin(self, name, joints, inverse_binds):
        acc = self._accessor(inverse_binds, "MAT4", self.FLOAT)
        self.skins.append({"name": name, "joints": joints, "inverseBindMatrices": acc})
        return len(self.skins) - 1

    def animation(self, name, channels):
        """channels: (node, path, times, values) with values a list of tuples."""
        samplers, chans = [], []
        time_cache = {}
        for node, path, times, values in channels:
            key = tuple(times)
            if key not in time_cache:
                time_cache[key] = self._accessor(list(times), "SCALAR", self.FLOAT, None, True)
            kind = "VEC4" if path == "rotation" else "VEC3"
            out = self._accessor(values, kind, self.FLOAT)
            samplers.append({"input": time_cache[key], "output": out, "interpolation": "LINEAR"})
            chans.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self.animations.append({"name": name, "samplers": samplers, "channels": chans})

    def save(self, stem):
        folder = os.path.dirname(stem)
        base = os.path.basename(stem)
        doc = {"asset": {"version": "2.0", "generator": "tools/samplegen"},
               "scene": 0, "scenes": [{"nodes": self.roots}], "nodes": self.nodes,
               "buffers": [{"uri": base + ".bin", "byteLength": len(self.buffer)}],
               "bufferViews": self.views, "accessors": self.accessors}
        for key, value in (("meshes", self.meshes), ("materials", self.materials), ("textures", self.textures),
                           ("images", self.images), ("skins", self.skins), ("animations", self.animations)):
            if value:
                doc[key] = value
        if any("extensions" in m for m in self.materials):
            doc["extensionsUsed"] = ["KHR_materials_unlit"]
        if self.textures:
            doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}]
            for t in self.textures:
                t["sampler"] = 0
        os.makedirs(folder, exist_ok=True)
        with open(stem + ".gltf", "w", newline="\n") as f:
            json.dump(doc, f, indent=1, sort_keys=False)
            f.write("\n")
        with open(stem + ".bin", "wb") as f:
            f.write(bytes(self.buffer))
