/*
 * Reads a glTF 2.0 model, text or binary, into plain arrays of nodes, meshes, materials, skins and
 * animations, and samples the animations. Load parses with tinygltf, whose file access goes
 * through the callbacks here, then runs the Read functions in turn. ReadNodes has to come first,
 * because skins and animations check their node numbers against its result. Everything spatial is
 * mirrored in x on the way in, so positions, normals, rotations, matrices, animation keys and
 * triangle winding have to change together. After a failure the scene may be partly filled and
 * should not be used.
 */
#include "tools/lvlbuild/GltfScene.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <tiny_gltf.h>

namespace {

// 2^24 elements; with 16 components of 8 bytes each, one accessor expands to 2 GiB at most.
constexpr size_t kMaxElements = size_t{1} << 24;
constexpr uint64_t kMaxFileBytes = uint64_t{256} << 20;

// Files named by the asset: relative paths below its folder only.
bool SafeRelative(const std::string& path, const std::string& folder) {
    // The folder ends in '/', so "models/" does not match "models2/a.bin".
    if (path.compare(0, folder.size(), folder) != 0) return false;
    std::string rest = path.substr(folder.size());
    if (rest.empty() || rest.find('\\') != std::string::npos || rest.find('\0') != std::string::npos) return false;
    size_t at = 0;
    while (at <= rest.size()) {
        // Takes one part between slashes at a time; min turns "no further slash" into the end of
        // the text, which also ends the loop.
        const size_t slash = std::min(rest.find('/', at), rest.size());
        // Only a whole part of two dots is refused: "a/../b" fails, while "a..b" is an ordinary
        // name.
        if (rest.compare(at, slash - at, "..") == 0 && slash - at == 2) return false;
        at = slash + 1;
    }
    return true;
}

struct FsContext {
    std::string folder;   // ends in '/'
};

bool FsFileExists(const std::string& path, void* user) {
    const auto* c = static_cast<const FsContext*>(user);
    struct stat st {};
    // S_ISREG leaves out folders and devices, which stat would also find.
    return SafeRelative(path, c->folder) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Handed back unchanged, so "~" or variables in a path are not expanded and the path check sees
// the path that is opened.
std::string FsExpand(const std::string& path, void*) { return path; }

bool FsRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const auto* c = static_cast<const FsContext*>(user);
    struct stat st {};
    // The size is checked before the buffer is made, so an oversized file costs no memory.
    if (!SafeRelative(path, c->folder) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        if (err) *err += "'" + path + "' is not a file below the model's folder\n";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        if (err) *err += "cannot read '" + path + "'\n";
        return false;
    }
    out->resize(static_cast<size_t>(st.st_size));
    // An empty file is a success without a read; otherwise a short read is a failure.
    const bool ok = out->empty() || std::fread(out->data(), 1, out->size(), f) == out->size();
    std::fclose(f);
    if (!ok && err) *err += "cannot read '" + path + "'\n";
    return ok;
}

// Loading has nothing to write, so a write is refused.
bool FsWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

bool NoImageDecode(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                   void*) {
    // Reports success without touching the pixels. ReadMaterials needs only the image's file name,
    // so pictures are neither decoded nor checked here.
    return true;
}

bool Finite(float f) { return std::isfinite(f); }

// The D3D form of a glTF column-major matrix: its 16 numbers read as rows,
// then mirrored in x on both sides.
Matrix4 FromGltfMatrix(const double* v) {
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Mirroring on both sides flips row 0 and column 0 but leaves their shared corner,
            // which is flipped twice. A translation of 5 in x, v[12], becomes m[3][0] = -5, while
            // v[0] keeps its sign. No transposing is needed: column-major storage for column
            // vectors is laid out like row-major storage for row vectors.
            const float sign = ((r == 0) != (c == 0)) ? -1.0f : 1.0f;
            m.m[r][c] = static_cast<float>(v[r * 4 + c]) * sign;
        }
    return m;
}

int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        case TINYGLTF_TYPE_MAT4: return 16;
        default: return 0;
    }
}

int ComponentBytes(int component) {
    switch (component) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// One accessor as doubles (count x components), checked against its view and buffer.
// `kinds` lists the component types allowed; integer components are
// normalised to 0..1 (-1..1 signed) when the accessor says so.
bool ReadAccessor(const tinygltf::Model& m, int index, int type, std::initializer_list<int> kinds,
                  std::vector<double>& out, std::string& error, const std::string& what) {
    // Callers reuse one vector for several accessors, so old values go first; an accessor of no
    // elements then gives an empty result.
    out.clear();
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size())
        return error = what + ": accessor " + std::to_string(index) + " does not exist", false;
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    const std::string name = what + " (accessor " + std::to_string(index) + ")";
    if (a.type != type) return error = name + ": wrong element type", false;
    if (std::find(kinds.begin(), kinds.end(), a.componentType) == kinds.end())
        return error = name + ": component type " + std::to_string(a.componentType) + " is not read here", false;
    // Sparse accessors replace single elements from a second table. Reading only the base data
    // would give wrong values without notice, so they are an error.
    if (a.sparse.isSparse) return error = name + ": sparse accessors are not read", false;
    if (a.count > kMaxElements) return error = name + ": more than 16777216 elements", false;
    const size_t components = static_cast<size_t>(ComponentCount(type));
    const size_t bytes = static_cast<size_t>(ComponentBytes(a.componentType));
    // Has to come before the range check below, where count - 1 would wrap for 0.
    if (a.count == 0) return true;
    // No buffer data backs such an accessor, so its count is not bounded by the size of the file
    // and gets a lower limit of its own.
    if (a.bufferView < 0) {   // all zeros
        if (a.count > 65536) return error = name + ": more than 65536 elements without a buffer view", false;
        out.assign(a.count * components, 0.0);
        return true;
    }
    if (static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
        return error = name + ": buffer view " + std::to_string(a.bufferView) + " does not exist", false;
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size())
        return error = name + ": its buffer view names no buffer", false;
    const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
    const uint64_t viewStart = v.byteOffset, viewLength = v.byteLength;
    // Written as a subtraction because viewStart + viewLength could wrap around and seem to fit.
    if (viewStart > data.size() || viewLength > data.size() - viewStart)
        return error = name + ": its buffer view runs past its buffer", false;
    const uint64_t element = components * bytes;
    // A stride of 0 means tightly packed. Float positions are then 12 bytes apart; interleaved
    // with float normals they would have a stride of 24.
    const uint64_t stride = v.byteStride != 0 ? v.byteStride : element;
    if (stride < element) return error = name + ": byte stride below the element size", false;
    // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
    // stride 24 end at 24 x 2 + 12 = 60, not 72.
    const uint64_t end = static_cast<uint64_t>(a.byteOffset) + stride * (a.count - 1) + element;
    if (a.byteOffset > viewLength || end > viewLength) return error = name + ": runs past its buffer view", false;
    out.assign(a.count * components, 0.0);
    const unsigned char* base = data.data() + viewStart + a.byteOffset;
    for (size_t i = 0; i < a.count; ++i)
        for (size_t k = 0; k < components; ++k) {
            const unsigned char* p = base + i * stride + k * bytes;
            double value = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                    float f;
                    // Copied rather than read through a pointer, since p may not be aligned for a
                    // float. The bytes are taken in the file's little-endian order, as on a
                    // little-endian host.
                    std::memcpy(&f, p, 4);
                    if (!Finite(f)) return error = name + ": a value is not a finite number", false;
                    value = f;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: value = a.normalized ? p[0] / 255.0 : p[0]; break;
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    const int s = static_cast<signed char>(p[0]);
                    // The signed range has one step more below zero: -128 / 127 is a little under
                    // -1 and is held at -1.
                    value = a.normalized ? std::max(s / 127.0, -1.0) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    const unsigned u = p[0] | (p[1] << 8);
                    value = a.normalized ? u / 65535.0 : u;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    // The cast to 16 bits restores the sign: bytes FF FF are 65535 before it and
                    // -1 after it.
                    const int s = static_cast<int16_t>(p[0] | (p[1] << 8));
                    value = a.normalized ? std::max(s / 32767.0, -1.0) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t u;
                    std::memcpy(&u, p, 4);
                    // A double holds every 32-bit integer exactly, so vertex indices come through
                    // unchanged.
                    value = u;
                    break;
                }
                default: break;
            }
            out[i * components + k] = value;
        }
    return true;
}

constexpr auto kFloatOnly = {TINYGLTF_COMPONENT_TYPE_FLOAT};

// Reads a 32-bit number from an extras value, either as text ("0x1234ABCD" or decimal) or as a
// JSON number. JSON has no hexadecimal, hence the text form. False leaves `out` as it was.
bool ReadHash(const tinygltf::Value& v, uint32_t& out) {
    if (v.IsString()) {
        const std::string& s = v.Get<std::string>();
        char* end = nullptr;
        const unsigned long long n = std::strtoull(s.c_str(), &end, 0);
        // Refuses empty text, trailing characters and values past 32 bits. "-1" wraps to 2^64 - 1
        // and so fails the last test.
        if (s.empty() || end == nullptr || *end != 0 || n > 0xFFFFFFFFull) return false;
        out = static_cast<uint32_t>(n);
        return true;
    }
    if (v.IsNumber()) {
        const double d = v.GetNumberAsDouble();
        // Written as a negated range so that NaN fails too; the floor test refuses fractions such
        // as 1.5.
        if (!(d >= 0 && d <= 4294967295.0) || d != std::floor(d)) return false;
        out = static_cast<uint32_t>(d);
        return true;
    }
    return false;
}

// Works in passes: copy each node and its local transform, link parents, rule out cycles, compute
// world transforms, then collect the scene's roots. Each pass relies on the checks of those before
// it, so their order matters.
bool ReadNodes(const tinygltf::Model& m, GltfScene& s, std::string& error) {
    const size_t n = m.nodes.size();
    if (n > 65536) return error = "more than 65536 nodes", false;
    s.nodes.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const tinygltf::Node& g = m.nodes[i];
        GltfScene::Node& d = s.nodes[i];
        d.name = g.name;
        const std::string where = "node " + std::to_string(i) + " '" + g.name + "'";
        for (int c : g.children) {
            // Checked once here; the later passes index the node list with these numbers
            // unchecked.
            if (c < 0 || static_cast<size_t>(c) >= n) return error = where + ": child " + std::to_string(c) + " does not exist", false;
            d.children.push_back(c);
        }
        // A negative number means that the node has no mesh, and likewise no skin below.
        if (g.mesh >= 0 && static_cast<size_t>(g.mesh) >= m.meshes.size()) return error = where + ": its mesh does not exist", false;
        if (g.skin >= 0 && static_cast<size_t>(g.skin) >= m.skins.size()) return error = where + ": its skin does not exist", false;
        d.mesh = g.mesh;
        d.skin = g.skin;
        // A node gives its place either as a matrix or as separate translation, rotation and
        // scale. Both branches fill both forms, because SampleLocal starts from the separate
        // parts.
        if (g.matrix.size() == 16) {
            for (double v : g.matrix)
                if (!(std::fabs(v) <= 1e9)) return error = where + ": its matrix is not finite (or past 1e9)", false;
            d.local = FromGltfMatrix(g.matrix.data());
            d.translation = d.local.Row(3);
            // With row vectors the first three rows are the scaled axes, so their lengths are the
            // scale: a row 0 of (0, 2, 0) gives scale.x = 2.
            for (int r = 0; r < 3; ++r) {
                const float len = D3DXVec3Length(&d.local.Row(r));
                (r == 0 ? d.scale.x : r == 1 ? d.scale.y : d.scale.z) = len;
            }
            // The rows are divided by these lengths next to leave a pure rotation, so none may be
            // zero.
            if (!(d.scale.x > 0 && d.scale.y > 0 && d.scale.z > 0)) return error = where + ": its matrix has a zero scale", false;
            Matrix4 rot = d.local;
            rot.Row(0) /= d.scale.x;
            rot.Row(1) /= d.scale.y;
            rot.Row(2) /= d.scale.z;
            rot.Row(3) = Vector3();
            D3DXQuaternionRotationMatrix(&d.rotation, &rot);
            D3DXQuaternionNormalize(&d.rotation, &d.rotation);
        } else {
            if (!g.matrix.empty()) return error = where + ": a matrix has 16 numbers", false;
            auto finite = [](const std::vector<double>& v, size_t count) {
                // An absent property is fine and leaves the node's default; one that is present
                // needs the right count and values within 1e9. NaN fails the negated comparison.
                if (v.empty()) return true;
                if (v.size() != count) return false;
                for (double x : v)
                    if (!(std::fabs(x) <= 1e9)) return false;
                return true;
            };
            if (!finite(g.translation, 3) || !finite(g.rotation, 4) || !finite(g.scale, 3))
                return error = where + ": translation, rotation or scale is malformed or not finite", false;
            if (!g.translation.empty())
                d.translation = Vector3(-static_cast<float>(g.translation[0]), static_cast<float>(g.translation[1]),
                                        static_cast<float>(g.translation[2]));
            if (!g.rotation.empty()) {
                // Mirroring in x leaves a turn about x alone and reverses turns about y and z,
                // hence the two signs. A quarter turn about y, (0, 0.707, 0, 0.707), becomes (0,
                // -0.707, 0, 0.707).
                d.rotation = Quaternion(static_cast<float>(g.rotation[0]), -static_cast<float>(g.rotation[1]),
                                        -static_cast<float>(g.rotation[2]), static_cast<float>(g.rotation[3]));
                // A quaternion of length zero has no direction to normalise.
                if (!(D3DXQuaternionLength(&d.rotation) > 1e-6f)) return error = where + ": its rotation is zero", false;
                D3DXQuaternionNormalize(&d.rotation, &d.rotation);
            }
            // Scale works along the axes and is not changed by the mirroring.
            if (!g.scale.empty())
                d.scale = Vector3(static_cast<float>(g.scale[0]), static_cast<float>(g.scale[1]), static_cast<float>(g.scale[2]));
            d.local = GltfScene::Compose(d.translation, d.rotation, d.scale);
        }
        if (g.extras.IsObject() && g.extras.Has("nameHash")) {
            // 0 is refused along with unreadable values, so a node with hasNameHash set has a
            // nonzero hash.
            if (!ReadHash(g.extras.Get("nameHash"), d.nameHash) || d.nameHash == 0)
                return error = where + ": extras nameHash is not a 32-bit number above 0 (\"0x1234ABCD\")", false;
            d.hasNameHash = true;
        }
        if (g.extras.IsObject() && g.extras.Has("shape")) {
            const tinygltf::Value& v = g.extras.Get("shape");
            if (!v.IsString()) return error = where + ": extras shape is a text", false;
            d.shape = v.Get<std::string>();
        }
        if (g.extras.IsObject() && g.extras.Has("collisionMask")) {
            // This m hides the model parameter of the same name until the end of the block.
            uint32_t m = 0;
            if (!ReadHash(g.extras.Get("collisionMask"), m) || m > 255) return error = where + ": extras collisionMask is 0 to 255", false;
            d.hasCollisionMask = true;
            d.collisionMask = static_cast<uint8_t>(m);
        }
    }
    // Needs the children of all nodes, so it cannot be part of the first loop. A parent already
    // set means that a second node, or the same list twice, names the child.
    for (size_t i = 0; i < n; ++i)
        for (int c : s.nodes[i].children) {
            if (s.nodes[static_cast<size_t>(c)].parent >= 0) return error = "node " + std::to_string(c) + " has two parents", false;
            s.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
        }
    // Climbs from each node to its root. Without a cycle that takes fewer than n steps, so passing
    // n proves a loop. The nodes of a cycle have no root and would otherwise be left out of the
    // world pass unnoticed.
    for (size_t i = 0; i < n; ++i) {
        size_t steps = 0;
        for (int p = s.nodes[i].parent; p >= 0; p = s.nodes[static_cast<size_t>(p)].parent)
            if (++steps > n) return error = "node " + std::to_string(i) + " lies on a cycle of parents", false;
    }
    // World transforms, parents first.
    std::vector<int> order;
    for (size_t i = 0; i < n; ++i)
        if (s.nodes[i].parent < 0) order.push_back(static_cast<int>(i));
    // The list grows while it is walked, which puts every parent ahead of its children. It is
    // indexed because push_back may move the elements and invalidate iterators.
    for (size_t k = 0; k < order.size(); ++k)
        for (int c : s.nodes[static_cast<size_t>(order[k])].children) order.push_back(c);
    for (int i : order) {
        GltfScene::Node& d = s.nodes[static_cast<size_t>(i)];
        // Row vectors apply the local transform first, then the parent's. A child at x = 1 below a
        // parent at x = 10 with scale 2 ends at 1 x 2 + 10 = 12.
        d.world = d.parent < 0 ? d.local : d.local * s.nodes[static_cast<size_t>(d.parent)].world;
        // Local values within the limit can still multiply past it: two nested scales of 1e6
        // already give 1e12.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (!(std::fabs(d.world.m[r][c]) <= 1e9f))
                    return error = "node " + std::to_string(i) + " '" + d.name + "': its place in the scene is not finite", false;
    }
    // Scene roots.
    if (!m.scenes.empty()) {
        // A file that names no default scene gets its first one.
        const int sc = m.defaultScene >= 0 ? m.defaultScene : 0;
        if (static_cast<size_t>(sc) >= m.scenes.size()) return error = "the default scene does not exist", false;
        for (int r : m.scenes[static_cast<size_t>(sc)].nodes) {
            if (r < 0 || static_cast<size_t>(r) >= n) return error = "a scene names node " + std::to_string(r) + ", which does not exist", false;
            // A node inside another's tree would be visited twice by SceneOrder, once as a root
            // and once as a child.
            if (s.nodes[static_cast<size_t>(r)].parent >= 0) return error = "the scene's node " + std::to_string(r) + " is not a root", false;
            // A root listed twice is kept once, at its first place.
            if (std::find(s.sceneRoots.begin(), s.sceneRoots.end(), r) == s.sceneRoots.end()) s.sceneRoots.push_back(r);
        }
    } else {
        // Without any scene, every node without a parent counts as a root.
        for (size_t i = 0; i < n; ++i)
            if (s.nodes[i].parent < 0) s.sceneRoots.push_back(static_cast<int>(i));
    }
    return true;
}

// Copies each primitive into separate arrays of positions, normals, uvs, joints and weights that
// share one index, and turns lists, strips and fans into one plain triangle list. Attributes the
// file lacks leave their array empty.
bool ReadMeshes(const tinygltf::Model& m, GltfScene& s, std::string& error) {
    for (size_t mi = 0; mi < m.meshes.size(); ++mi) {
        const tinygltf::Mesh& gm = m.meshes[mi];
        GltfScene::Mesh& mesh = s.meshes.emplace_back();
        mesh.name = gm.name;
        for (size_t pi = 0; pi < gm.primitives.size(); ++pi) {
            const tinygltf::Primitive& gp = gm.primitives[pi];
            const std::string where = "mesh '" + gm.name + "' primitive " + std::to_string(pi);
            GltfScene::Primitive& p = mesh.primitives.emplace_back();
            if (gp.material >= 0 && static_cast<size_t>(gp.material) >= m.materials.size())
                return error = where + ": its material does not exist", false;
            p.material = gp.material;
            // -1 marks an absent attribute; the tests for >= 0 below depend on it.
            auto attribute = [&](const char* key) {
                const auto it = gp.attributes.find(key);
                return it == gp.attributes.end() ? -1 : it->second;
            };
            std::vector<double> v;
            if (attribute("POSITION") < 0) return error = where + ": no POSITION", false;
            if (!ReadAccessor(m, attribute("POSITION"), TINYGLTF_TYPE_VEC3, kFloatOnly, v, error, where + " POSITION")) return false;
            // The number of positions is the vertex count that the other attributes and the
            // indices are checked against.
            const size_t count = v.size() / 3;
            for (size_t i = 0; i < count; ++i)
                p.positions.emplace_back(-static_cast<float>(v[i * 3]), static_cast<float>(v[i * 3 + 1]), static_cast<float>(v[i * 3 + 2]));
            // One index addresses all vertex arrays, so an attribute shorter or longer than the
            // positions is an error.
            auto sameCount = [&](const char* what, size_t n) {
                if (n == count) return true;
                error = where + ": " + what + " has " + std::to_string(n) + " elements for " + std::to_string(count) + " positions";
                return false;
            };
            if (attribute("NORMAL") >= 0) {
                if (!ReadAccessor(m, attribute("NORMAL"), TINYGLTF_TYPE_VEC3, kFloatOnly, v, error, where + " NORMAL") ||
                    !sameCount("NORMAL", v.size() / 3))
                    return false;
                for (size_t i = 0; i < count; ++i) {
                    Vector3 nrm(-static_cast<float>(v[i * 3]), static_cast<float>(v[i * 3 + 1]), static_cast<float>(v[i * 3 + 2]));
                    // A normal of almost no length cannot be normalised and becomes straight up.
                    if (D3DXVec3LengthSq(&nrm) > 1e-12f) D3DXVec3Normalize(&nrm, &nrm);
                    else nrm = Vector3(0, 1, 0);
                    p.normals.push_back(nrm);
                }
            }
            if (attribute("TEXCOORD_0") >= 0) {
                if (!ReadAccessor(m, attribute("TEXCOORD_0"), TINYGLTF_TYPE_VEC2,
                                  {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                                  v, error, where + " TEXCOORD_0") ||
                    !sameCount("TEXCOORD_0", v.size() / 2))
                    return false;
                // glTF and D3D both put v = 0 at the top of the image, so v is not flipped.
                for (size_t i = 0; i < count; ++i) p.uvs.push_back({static_cast<float>(v[i * 2]), static_cast<float>(v[i * 2 + 1])});
            }
            const bool hasJoints = attribute("JOINTS_0") >= 0, hasWeights = attribute("WEIGHTS_0") >= 0;
            // Joint numbers mean nothing without weights, and the reverse, so half a pair is an
            // error.
            if (hasJoints != hasWeights) return error = where + ": JOINTS_0 and WEIGHTS_0 come together", false;
            if (hasJoints) {
                if (!ReadAccessor(m, attribute("JOINTS_0"), TINYGLTF_TYPE_VEC4,
                                  {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}, v,
                                  error, where + " JOINTS_0") ||
                    !sameCount("JOINTS_0", v.size() / 4))
                    return false;
                // These numbers count into a skin's joint list, not into the scene's nodes.
                for (size_t i = 0; i < count; ++i)
                    p.joints.push_back({static_cast<uint16_t>(v[i * 4]), static_cast<uint16_t>(v[i * 4 + 1]),
                                        static_cast<uint16_t>(v[i * 4 + 2]), static_cast<uint16_t>(v[i * 4 + 3])});
                if (!ReadAccessor(m, attribute("WEIGHTS_0"), TINYGLTF_TYPE_VEC4,
                                  {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                                  v, error, where + " WEIGHTS_0") ||
                    !sameCount("WEIGHTS_0", v.size() / 4))
                    return false;
                for (size_t i = 0; i < count; ++i) {
                    std::array<float, 4> w{};
                    for (int k = 0; k < 4; ++k) {
                        w[static_cast<size_t>(k)] = static_cast<float>(v[i * 4 + static_cast<size_t>(k)]);
                        // Weights are kept as given and not brought to a sum of 1; only negative
                        // ones are refused.
                        if (w[static_cast<size_t>(k)] < 0) return error = where + ": a negative joint weight", false;
                    }
                    p.weights.push_back(w);
                }
            }
            // Triangles.
            std::vector<uint32_t> order;
            // Both branches fill `order`, so the code below handles indexed and plain vertices
            // alike. Without an index accessor the vertices are taken as 0, 1, 2 and so on.
            if (gp.indices >= 0) {
                if (!ReadAccessor(m, gp.indices, TINYGLTF_TYPE_SCALAR,
                                  {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                                  v, error, where + " indices"))
                    return false;
                for (double d : v) {
                    // Keeps the indices of the finished primitive within its vertex arrays.
                    if (d >= static_cast<double>(count)) return error = where + ": an index at or past the vertex count", false;
                    order.push_back(static_cast<uint32_t>(d));
                }
            } else {
                for (size_t i = 0; i < count; ++i) order.push_back(static_cast<uint32_t>(i));
            }
            // A negative mode means none was given, and glTF's default is a triangle list.
            const int mode = gp.mode < 0 ? TINYGLTF_MODE_TRIANGLES : gp.mode;
            // Stores one triangle with its last two corners swapped, so 0 1 2 becomes 0 2 1. A
            // triangle that repeats a corner has no area and is dropped; strips often hold such
            // triangles to join their pieces.
            auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
                if (a == b || b == c || a == c) return;
                p.indices.push_back(a);   // game winding: reversed
                p.indices.push_back(c);
                p.indices.push_back(b);
            };
            if (mode == TINYGLTF_MODE_TRIANGLES) {
                if (order.size() % 3 != 0) return error = where + ": a triangle list needs a multiple of 3 indices", false;
                for (size_t i = 0; i + 2 < order.size(); i += 3) triangle(order[i], order[i + 1], order[i + 2]);
            } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
                // Winding alternates along a strip, so every second triangle swaps its first two
                // corners: 0 1 2 3 gives (0, 1, 2) and (2, 1, 3), both facing the same way. Fewer
                // than three indices give no triangle.
                for (size_t i = 0; i + 2 < order.size(); ++i)
                    if (i % 2 == 0) triangle(order[i], order[i + 1], order[i + 2]);
                    else triangle(order[i + 1], order[i], order[i + 2]);
            } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
                // The triangles of a fan share its first corner: 0 1 2 3 gives (0, 1, 2) and (0,
                // 2, 3).
                for (size_t i = 1; i + 1 < order.size(); ++i) triangle(order[0], order[i], order[i + 1]);
            } else {
                return error = where + ": mode " + std::to_string(mode) + " is not triangles", false;
            }
        }
    }
    return true;
}

bool ReadMaterials(const tinygltf::Model& m, GltfScene& s, std::string& error) {
    for (size_t i = 0; i < m.materials.size(); ++i) {
        const tinygltf::Material& g = m.materials[i];
        GltfScene::Material& d = s.materials.emplace_back();
        const std::string where = "material '" + g.name + "'";
        // An unnamed material gets its number as a name, such as "material0".
        d.name = g.name.empty() ? "material" + std::to_string(i) : g.name;
        const std::vector<double>& c = g.pbrMetallicRoughness.baseColorFactor;
        // A factor that does not have four numbers is passed over and leaves the default colour.
        if (c.size() == 4)
            for (int k = 0; k < 4; ++k) {
                // Tested before the clamp, which would turn an infinity into 0 or 1 and let NaN
                // through.
                if (!std::isfinite(c[static_cast<size_t>(k)])) return error = where + ": baseColorFactor is not finite", false;
                d.baseColor[k] = static_cast<float>(std::clamp(c[static_cast<size_t>(k)], 0.0, 1.0));
            }
        // The way to a file name takes two steps, from texture to image, and both indices are
        // checked. A negative texture index means the material has no texture.
        const int t = g.pbrMetallicRoughness.baseColorTexture.index;
        if (t >= 0) {
            if (static_cast<size_t>(t) >= m.textures.size()) return error = where + ": its texture does not exist", false;
            const int src = m.textures[static_cast<size_t>(t)].source;
            if (src < 0 || static_cast<size_t>(src) >= m.images.size()) return error = where + ": its texture has no image", false;
            const tinygltf::Image& img = m.images[static_cast<size_t>(src)];
            // An image inside the model file has no file name to pass on. An external one is
            // stored as written, relative to the model, and is not opened here.
            if (img.uri.empty() || img.uri.compare(0, 5, "data:") == 0)
                return error = where + ": its image is embedded; give it as a PNG or TGA file beside the model", false;
            d.texture = img.uri;
        }
        d.doubleSided = g.doubleSided;
        // A mode other than MASK or BLEND counts as opaque.
        d.alpha = g.alphaMode == "MASK" ? GltfScene::Material::kMask : g.alphaMode == "BLEND" ? GltfScene::Material::kBlend : GltfScene::Material::kOpaque;
        // The presence of the extension is enough; its content is not read.
        d.unlit = g.extensions.count("KHR_materials_unlit") != 0;
        if (g.extras.IsObject()) {
            if (g.extras.Has("renderType")) {
                const tinygltf::Value& v = g.extras.Get("renderType");
                if (!v.IsString() || v.Get<std::string>().empty() || v.Get<std::string>().size() > 255)
                    return error = where + ": extras renderType is a shader name of 1 to 255 characters", false;
                d.renderType = v.Get<std::string>();
            }
            if (g.extras.Has("materialFlags")) {
                // 0 is allowed here, unlike for nameHash, so hasFlags is needed to tell a given 0
                // from no flags at all.
                if (!ReadHash(g.extras.Get("materialFlags"), d.flags)) return error = where + ": extras materialFlags is not a 32-bit number", false;
                d.hasFlags = true;
            }
            // Only a JSON true sets it; a value of another type counts as false and is no error.
            if (g.extras.Has("additive")) d.additive = g.extras.Get("additive").IsBool() && g.extras.Get("additive").Get<bool>();
        }
    }
    return true;
}

// Joints keep the order of the file, because vertices refer to them by position in this list, and
// inverseBind ends up with one matrix per joint at the same position.
bool ReadSkins(const tinygltf::Model& m, GltfScene& s, std::string& error) {
    for (size_t i = 0; i < m.skins.size(); ++i) {
        const tinygltf::Skin& g = m.skins[i];
        GltfScene::Skin& d = s.skins.emplace_back();
        d.name = g.name;
        const std::string where = "skin " + std::to_string(i) + " '" + g.name + "'";
        if (g.joints.empty()) return error = where + ": no joints", false;
        for (int j : g.joints) {
            if (j < 0 || static_cast<size_t>(j) >= s.nodes.size()) return error = where + ": joint " + std::to_string(j) + " does not exist", false;
            if (std::find(d.joints.begin(), d.joints.end(), j) != d.joints.end()) return error = where + ": a joint is listed twice", false;
            d.joints.push_back(j);
        }
        if (g.inverseBindMatrices >= 0) {
            std::vector<double> v;
            if (!ReadAccessor(m, g.inverseBindMatrices, TINYGLTF_TYPE_MAT4, kFloatOnly, v, error, where + " inverseBindMatrices")) return false;
            // Extra matrices are allowed and ignored; a missing one would leave a joint without
            // its own.
            if (v.size() / 16 < d.joints.size()) return error = where + ": fewer inverse bind matrices than joints", false;
            // Mirrored the same way as the node transforms. The product of two matrices mirrored
            // on both sides is the mirrored product, so inverse bind times world stays correct.
            for (size_t k = 0; k < d.joints.size(); ++k) d.inverseBind.push_back(FromGltfMatrix(&v[k * 16]));
        } else {
            // glTF takes absent inverse bind matrices as identities.
            d.inverseBind.assign(d.joints.size(), Matrix4::Identity());
        }
    }
    return true;
}

// Flattens each channel together with its sampler: key times in seconds, and values in one float
// array, four per element for rotations and three otherwise. It checks here what SampleLocal then
// relies on without asking: at least one key, ascending times and matching counts.
bool ReadAnimations(const tinygltf::Model& m, GltfScene& s, std::string& error) {
    for (size_t i = 0; i < m.animations.size(); ++i) {
        const tinygltf::Animation& g = m.animations[i];
        GltfScene::Animation& d = s.animations.emplace_back();
        d.name = g.name.empty() ? "animation" + std::to_string(i) : g.name;
        const std::string where = "animation '" + d.name + "'";
        for (const tinygltf::AnimationChannel& gc : g.channels) {
            if (gc.target_path == "weights") continue;   // morph targets are not read
            GltfScene::Channel c;
            if (gc.target_node < 0 || static_cast<size_t>(gc.target_node) >= s.nodes.size())
                return error = where + ": a channel's node does not exist", false;
            c.node = gc.target_node;
            if (gc.target_path == "translation") c.path = GltfScene::Channel::kTranslation;
            else if (gc.target_path == "rotation") c.path = GltfScene::Channel::kRotation;
            else if (gc.target_path == "scale") c.path = GltfScene::Channel::kScale;
            else return error = where + ": unknown channel path '" + gc.target_path + "'", false;
            if (gc.sampler < 0 || static_cast<size_t>(gc.sampler) >= g.samplers.size())
                return error = where + ": a channel's sampler does not exist", false;
            const tinygltf::AnimationSampler& gs = g.samplers[static_cast<size_t>(gc.sampler)];
            c.interpolation = gs.interpolation == "STEP" ? GltfScene::Channel::kStep
                              : gs.interpolation == "CUBICSPLINE" ? GltfScene::Channel::kCubic
                                                                  : GltfScene::Channel::kLinear;
            std::vector<double> v;
            if (!ReadAccessor(m, gs.input, TINYGLTF_TYPE_SCALAR, kFloatOnly, v, error, where + " input")) return false;
            if (v.empty()) return error = where + ": a sampler without keys", false;
            for (size_t k = 0; k < v.size(); ++k) {
                // Strictly ascending, because SampleLocal divides by the gap between two keys.
                if (k > 0 && !(v[k] > v[k - 1])) return error = where + ": key times do not ascend", false;
                if (!(v[k] >= 0 && v[k] <= 3600)) return error = where + ": a key time is outside 0 to 3600 s", false;
                c.times.push_back(static_cast<float>(v[k]));
            }
            const bool rotation = c.path == GltfScene::Channel::kRotation;
            const int type = rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3;
            // Rotations may come as small integers to save space; translations and scales are read
            // as floats only.
            if (!ReadAccessor(m, gs.output, type,
                              rotation ? std::initializer_list<int>{TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE,
                                                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_SHORT,
                                                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}
                                       : std::initializer_list<int>{TINYGLTF_COMPONENT_TYPE_FLOAT},
                              v, error, where + " output"))
                return false;
            const size_t per = rotation ? 4 : 3;
            // A cubic key holds three elements: in-tangent, value and out-tangent. Two cubic
            // rotation keys need 6 elements, or 24 floats.
            const size_t keys = c.times.size() * (c.interpolation == GltfScene::Channel::kCubic ? 3 : 1);
            if (v.size() / per != keys) return error = where + ": output and input key counts differ", false;
            // The signs match those of ReadNodes. They apply to cubic tangents as well, since
            // mirroring a curve mirrors its slopes.
            for (size_t k = 0; k < keys; ++k) {
                const double* e = &v[k * per];
                if (rotation) {
                    c.values.insert(c.values.end(), {static_cast<float>(e[0]), -static_cast<float>(e[1]),
                                                     -static_cast<float>(e[2]), static_cast<float>(e[3])});
                } else if (c.path == GltfScene::Channel::kTranslation) {
                    c.values.insert(c.values.end(), {-static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2])});
                } else {
                    c.values.insert(c.values.end(), {static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2])});
                }
            }
            d.channels.push_back(std::move(c));
        }
    }
    return true;
}

}  // namespace

// Builds scale, then rotation, then translation for row vectors. The product of the first two has
// no translation, so writing row 3 afterwards is the same as multiplying by a translation matrix.
Matrix4 GltfScene::Compose(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4 scale, rotation;
    D3DXMatrixScaling(&scale, s.x, s.y, s.z);
    D3DXMatrixRotationQuaternion(&rotation, &r);
    Matrix4 out = scale * rotation;
    out.Row(3) = t;
    return out;
}

// Starts by resetting the object, so nothing of an earlier load remains, even when this one fails.
bool GltfScene::Load(const std::string& bytes, const std::string& folder, std::string& error) {
    *this = GltfScene();
    // The limit also keeps the casts of the size to unsigned below from cutting it off.
    if (bytes.size() > kMaxFileBytes) return error = "larger than 256 MiB", false;
    tinygltf::TinyGLTF loader;
    // The callbacks hold a pointer to this local, so it has to outlive the loader's work. An empty
    // folder becomes "./" to give the path check a prefix to compare with.
    FsContext context{folder.empty() ? std::string("./") : (folder.back() == '/' ? folder : folder + "/")};
    tinygltf::FsCallbacks fs{&FsFileExists, &FsExpand, &FsRead, &FsWrite, &context};
    loader.SetFsCallbacks(fs);
    loader.SetImageLoader(&NoImageDecode, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // Binary files start with the four letters glTF; everything else is tried as JSON text.
    const bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    // The loader joins folder and file name with its own slash, so the last one is taken off. For
    // "models/" and "a.bin" the callbacks then see "models/a.bin", which starts with the context's
    // folder as SafeRelative requires.
    const std::string base = context.folder.substr(0, context.folder.size() - 1);
    const bool ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                         static_cast<unsigned>(bytes.size()), base)
                           : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()), base);
    if (!ok) {
        // The loader may report several lines; only the first is passed on.
        std::string first = err.empty() ? std::string("not a glTF 2.0 file") : err.substr(0, err.find('\n'));
        return error = first, false;
    }
    // Stops at the first stage that fails, with that stage's message in `error`.
    return ReadNodes(model, *this, error) && ReadMeshes(model, *this, error) && ReadMaterials(model, *this, error) &&
           ReadSkins(model, *this, error) && ReadAnimations(model, *this, error);
}

// Depth first, each parent before its children and siblings in file order. A root 0 with children
// 1 and 2, where 1 has child 3, gives 0, 1, 3, 2. An explicit stack saves deep trees from
// recursion. The walk ends because ReadNodes refuses cycles and second parents.
std::vector<int> GltfScene::SceneOrder() const {
    std::vector<int> order;
    std::vector<int> stack(sceneRoots.rbegin(), sceneRoots.rend());
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        order.push_back(i);
        const std::vector<int>& c = nodes[static_cast<size_t>(i)].children;
        // Pushed in reverse so that the first child is popped first; the roots go on the stack the
        // same way.
        for (auto it = c.rbegin(); it != c.rend(); ++it) stack.push_back(*it);
    }
    return order;
}

float GltfScene::Duration(const Animation& a) {
    float d = 0;
    // Times ascend, so the last key of a channel is its latest. An animation without keys lasts 0.
    for (const Channel& c : a.channels)
        if (!c.times.empty()) d = std::max(d, c.times.back());
    return d;
}

// Starts from the node's own transform and lets each channel for that node replace its one part,
// so a part without a channel keeps its resting value. If two channels drive the same part, the
// later one wins. The results are local; Compose turns them into a matrix. The node number is used
// unchecked.
void GltfScene::SampleLocal(const Animation& a, int node, float t, Vector3& translation, Quaternion& rotation,
                            Vector3& scale) const {
    const Node& n = nodes[static_cast<size_t>(node)];
    translation = n.translation;
    rotation = n.rotation;
    scale = n.scale;
    for (const Channel& c : a.channels) {
        if (c.node != node || c.times.empty()) continue;
        const size_t per = c.path == Channel::kRotation ? 4 : 3;
        const bool cubic = c.interpolation == Channel::kCubic;
        // The value of key k (for cubic splines the middle of its three).
        auto key = [&](size_t k, float* out) {
            // For cubic key 2 of a rotation the value starts at (2 x 3 + 1) x 4 = 28, just past
            // the in-tangent.
            const size_t at = (cubic ? k * 3 + 1 : k) * per;
            for (size_t i = 0; i < per; ++i) out[i] = c.values[at + i];
        };
        float v[4] = {0, 0, 0, 1};
        const size_t last = c.times.size() - 1;
        // Before the first key and after the last the end values hold; nothing is extrapolated. A
        // channel with one key also ends in these two branches, so the code below has a key k + 1.
        if (t <= c.times[0]) {
            key(0, v);
        } else if (t >= c.times[last]) {
            key(last, v);
        } else {
            // upper_bound finds the first key later than t, and the one before it starts the
            // segment. With times 0, 0.5 and 1, t = 0.6 gives k = 1 and u = 0.2.
            size_t k = static_cast<size_t>(std::upper_bound(c.times.begin(), c.times.end(), t) - c.times.begin()) - 1;
            const float t0 = c.times[k], t1 = c.times[k + 1], dt = t1 - t0;
            const float u = (t - t0) / dt;
            float a0[4] = {0, 0, 0, 1}, a1[4] = {0, 0, 0, 1};
            key(k, a0);
            key(k + 1, a1);
            if (c.interpolation == Channel::kStep) {
                // A step holds the earlier key until the next one is reached.
                std::memcpy(v, a0, sizeof v);
            } else if (cubic) {
                // Cubic Hermite curve from key k to k + 1, using the out-tangent of the first and
                // the in-tangent of the second. Tangents are per second, so dt scales them to the
                // segment. At u = 0 the weights leave only a0, at u = 1 only a1.
                const float u2 = u * u, u3 = u2 * u;
                const float* out0 = &c.values[(k * 3 + 2) * per];
                const float* in1 = &c.values[((k + 1) * 3) * per];
                for (size_t i = 0; i < per; ++i)
                    v[i] = (2 * u3 - 3 * u2 + 1) * a0[i] + (u3 - 2 * u2 + u) * dt * out0[i] + (-2 * u3 + 3 * u2) * a1[i] +
                           (u3 - u2) * dt * in1[i];
            } else if (per == 4) {
                Quaternion q0(a0[0], a0[1], a0[2], a0[3]), q1(a1[0], a1[1], a1[2], a1[3]), q;
                // Slerp expects unit quaternions, and stored keys may be slightly off.
                D3DXQuaternionNormalize(&q0, &q0);
                D3DXQuaternionNormalize(&q1, &q1);
                // q and -q are the same rotation; turning the sign makes the slerp take the
                // shorter way round.
                if (D3DXQuaternionDot(&q0, &q1) < 0) q1 = Quaternion(-q1.x, -q1.y, -q1.z, -q1.w);
                D3DXQuaternionSlerp(&q, &q0, &q1, u);
                v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
            } else {
                for (size_t i = 0; i < per; ++i) v[i] = a0[i] + (a1[i] - a0[i]) * u;
            }
        }
        if (c.path == Channel::kTranslation) {
            translation = Vector3(v[0], v[1], v[2]);
        } else if (c.path == Channel::kScale) {
            scale = Vector3(v[0], v[1], v[2]);
        } else {
            Quaternion q(v[0], v[1], v[2], v[3]);
            // A key value or a cubic blend need not have unit length, so the result is normalised.
            // One too close to zero has no direction, and the rotation set before stays.
            if (D3DXQuaternionLength(&q) > 1e-6f) D3DXQuaternionNormalize(&rotation, &q);
        }
    }
}
