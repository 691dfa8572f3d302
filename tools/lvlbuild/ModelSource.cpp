/*
 * Turns a glTF scene into a skeleton, drawable segments, an optional shadow and collision data.
 * Build first has CollectBones fix the bone list, because vertex weights, static meshes that
 * follow a bone, the shadow and the collision primitives all refer to it. It then converts each
 * drawn primitive to a SourceMesh, which EmitSegments cuts into segments, and ends with
 * BuildCollision. The results stay in members until Write puts them out, so Write belongs after a
 * Build that returned true. Failures return false with the reason in the error string.
 */
#include "tools/lvlbuild/ModelSource.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/CrcNameForge.h"
#include "tools/lvlbuild/SourceText.h"

namespace {

using MW = ModelChunkWriter;

// Influences and palettes hold bone indices in uint8_t, so this limit may not grow past 256.
constexpr size_t kMaxBones = 128;
// Segment indices are uint16_t; with this limit the highest one is 65534.
constexpr size_t kMaxSegmentVertices = 65535;
constexpr size_t kMaxSegments = 512;

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // char may give for non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

MW::Transform ToTransform(const Matrix4& m) {
    // Leaves out the fourth column, which is 0, 0, 0, 1 in an affine matrix; the last three values
    // are the translation.
    return {m._11, m._12, m._13, m._21, m._22, m._23, m._31, m._32, m._33, m._41, m._42, m._43};
}

// The matrix with its rotation rows made orthonormal (scale and shear removed).
Matrix4 Rigid(const Matrix4& m) {
    // Row 0 keeps its direction, row 2 is rebuilt as the cross product of rows 0 and 1, and row 1
    // is then turned to be square to both. The input's own row 2 has no effect, and the
    // translation row passes through unchanged. Rows (2,0,0), (1,3,0) give (1,0,0) and (0,1,0).
    Matrix4 r = m;
    Vector3 x = m.Row(0), y = m.Row(1);
    D3DXVec3Normalize(&x, &x);
    Vector3 z;
    D3DXVec3Cross(&z, &x, &y);
    D3DXVec3Normalize(&z, &z);
    D3DXVec3Cross(&y, &z, &x);
    r.Row(0) = x;
    r.Row(1) = y;
    r.Row(2) = z;
    r._14 = r._24 = r._34 = 0;
    r._44 = 1;
    return r;
}

bool IsRigid(const Matrix4& m) {
    // Each row must have length 1 and each pair of rows a dot product of 0, both within 0.001. A
    // scale of 1.01 is refused, while rounding noise from a matrix inverse passes. The translation
    // is not tested.
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(D3DXVec3Length(&m.Row(i)) - 1.0f) > 1e-3f) return false;
        for (int k = i + 1; k < 3; ++k)
            if (std::fabs(D3DXVec3Dot(&m.Row(i), &m.Row(k))) > 1e-3f) return false;
    }
    return std::fabs(m._14) < 1e-5f && std::fabs(m._24) < 1e-5f && std::fabs(m._34) < 1e-5f;
}

// The first `count` slots are in use, strongest weight first, and their weights sum to 1. Build
// refuses a skinned vertex without any weight, so count is at least 1 in a SourceMesh.
struct Influence {
    uint8_t count = 0;
    uint8_t bones[4] = {0, 0, 0, 0};   // skeleton bone indices
    float weights[4] = {0, 0, 0, 0};
};

// When influences are present there is one for each vertex, under the same index. Every three
// indices form a triangle.
struct SourceMesh {
    std::vector<MW::Vertex> vertices;   // model (or bone) space
    std::vector<Influence> influences;  // empty for static meshes
    std::vector<uint32_t> indices;
};

// The box is laid out as minimum x, y, z and then maximum x, y, z. While `first` is true its old
// contents are ignored and overwritten, so the caller sets the flag once and passes it to each
// later call.
void GrowBox(float* box, const float* p, bool& first) {
    for (int k = 0; k < 3; ++k) {
        if (first || p[k] < box[k]) box[k] = p[k];
        if (first || p[k] > box[k + 3]) box[k + 3] = p[k];
    }
    first = false;
}

// Splits one primitive into segments of at most 15 palette bones and 65535 vertices.
bool EmitSegments(const SourceMesh& src, const MW::Segment& prototype, std::vector<MW::Segment>& out,
                  std::string& error, const std::string& where) {
    const bool skinned = !src.influences.empty();
    size_t at = 0;
    const size_t triangles = src.indices.size() / 3;
    // Each pass builds one segment and resumes at the triangle where the last pass stopped.
    // Triangles keep their order, and a vertex shared by two segments is copied into both.
    while (at < triangles) {
        std::vector<uint8_t> palette;
        std::map<uint32_t, uint16_t> remap;
        std::vector<uint32_t> used;
        std::vector<uint16_t> indices;
        for (; at < triangles; ++at) {
            // A trial copy: if the triangle does not fit, the palette of the segment stays as it
            // was.
            std::vector<uint8_t> need = palette;
            size_t newVertices = 0;
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = src.indices[at * 3 + static_cast<size_t>(c)];
                // Counts corners, not distinct vertices, so a triangle that names one new vertex
                // twice counts it twice. The segment may then close slightly early, but it cannot
                // exceed the limit.
                if (remap.count(v) == 0) ++newVertices;
                if (!skinned) continue;
                const Influence& inf = src.influences[v];
                for (int k = 0; k < inf.count; ++k)
                    if (std::find(need.begin(), need.end(), inf.bones[k]) == need.end()) need.push_back(inf.bones[k]);
            }
            // With 13 bones in the palette, a triangle that brings 3 new ones would need 16, so
            // the segment closes. `at` has not moved on, and the same triangle opens the next
            // segment.
            if (need.size() > static_cast<size_t>(MW::kMaxPaletteBones)) {
                // A triangle too big for an empty palette must be an error: a plain break would
                // leave `indices` empty, and the test after the loop would end the work with the
                // remaining triangles dropped.
                if (indices.empty()) {
                    error = where + ": triangle " + std::to_string(at) + " uses " + std::to_string(need.size()) +
                            " bones; a segment's palette holds at most 15";
                    return false;
                }
                break;
            }
            if (used.size() + newVertices > kMaxSegmentVertices) break;
            palette = need;
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = src.indices[at * 3 + static_cast<size_t>(c)];
                auto it = remap.find(v);
                if (it == remap.end()) {
                    // The new index is the vertex's position in `used`. Triangles (10,11,12) and
                    // (12,11,13) become (0,1,2) and (2,1,3), with `used` holding 10, 11, 12, 13.
                    it = remap.emplace(v, static_cast<uint16_t>(used.size())).first;
                    used.push_back(v);
                }
                indices.push_back(it->second);
            }
        }
        if (indices.empty()) break;
        if (out.size() >= kMaxSegments) {
            error = where + ": more than 512 segments";
            return false;
        }
        MW::Segment g = prototype;
        std::vector<MW::Vertex> vertices;
        // Becomes the largest influence count in this segment and so decides its vertex layout; a
        // segment whose vertices each follow one bone is packed with one.
        uint32_t h = 1;
        for (uint32_t v : used) {
            MW::Vertex x = src.vertices[v];
            if (skinned) {
                const Influence& inf = src.influences[v];
                h = std::max<uint32_t>(h, inf.count);
                for (int k = 0; k < 4; ++k) {
                    // Unused slots repeat the first bone with weight 0. Their default index 0
                    // might not be in this palette, and the search would then give a position past
                    // its end. A used slot holding skeleton bone 40 becomes 3 if that bone is
                    // fourth in the palette.
                    const int slot = k < inf.count ? k : 0;
                    const auto p = std::find(palette.begin(), palette.end(), inf.bones[slot]);
                    x.bones[k] = static_cast<uint8_t>(p - palette.begin());
                    x.weights[k] = k < inf.count ? inf.weights[k] : 0.0f;
                }
            }
            vertices.push_back(x);
        }
        g.vertexCount = static_cast<uint32_t>(vertices.size());
        g.primitiveCount = static_cast<uint32_t>(indices.size() / 3);
        g.indices = std::move(indices);
        g.hasBox = true;
        bool first = true;
        for (const MW::Vertex& v : vertices) GrowBox(g.box, v.position, first);
        if (skinned) {
            // A skinned segment carries its vertices twice, once packed with bones and once
            // without them beside a separate skin table. All of these use palette positions, which
            // boneMap turns back into skeleton bones.
            g.vertexBuffers.push_back(MW::PackVertices(MW::kLayoutPositionNormalUv | MW::LayoutBones(h), vertices));
            g.hasSoftwareSkin = true;
            g.softwareVertices = MW::PackVertices(MW::kLayoutPositionNormalUv, vertices);
            g.skinBonesPerVertex = h;
            g.skin = MW::PackSkin(h, vertices);
            g.boneMap = palette;
        } else {
            g.vertexBuffers.push_back(MW::PackVertices(MW::kLayoutPositionNormalUv, vertices));
        }
        out.push_back(std::move(g));
    }
    return true;
}

}  // namespace

Matrix4 ModelSource::BoneSet::LocalBind(size_t b) const {
    // Matrices act on row vectors, so world = local * parent world, and the local pose is world *
    // inverse(parent world). A bone at height 5 under a parent at height 2, neither rotated, gets
    // a local height of 3.
    const int p = parents[b];
    if (p < 0) return bindWorld[b];
    Matrix4 inverse;
    D3DXMatrixInverse(&inverse, nullptr, &bindWorld[static_cast<size_t>(p)]);
    return bindWorld[b] * inverse;
}

bool ModelSource::IsCollisionNode(const GltfScene& scene, int node) {
    // Starts at the node itself and climbs to the top, so whatever hangs below a collision node
    // counts as collision too and is neither drawn nor made a bone. Names are compared in lower
    // case: "Coll_Wall" matches.
    for (int n = node; n >= 0; n = scene.nodes[static_cast<size_t>(n)].parent) {
        const GltfScene::Node& d = scene.nodes[static_cast<size_t>(n)];
        const std::string name = Lower(d.name);
        if (name.compare(0, 5, "coll_") == 0 || name.compare(0, 2, "p_") == 0) return true;
        if (d.mesh >= 0 && Lower(scene.meshes[static_cast<size_t>(d.mesh)].name) == "collision") return true;
    }
    return false;
}

bool ModelSource::CollectBones(const GltfScene& scene, const std::string& modelName, BoneSet& out, std::string& error) {
    // Fills parallel arrays, where index b means the same bone in each. The bones are the joints
    // of the one skin in use or, without a skin, the scene's nodes apart from collision nodes.
    out = BoneSet();
    std::set<int> skinsUsed;
    for (size_t i = 0; i < scene.nodes.size(); ++i) {
        const GltfScene::Node& n = scene.nodes[i];
        if (n.mesh >= 0 && n.skin >= 0 && !IsCollisionNode(scene, static_cast<int>(i))) skinsUsed.insert(n.skin);
    }
    if (skinsUsed.size() > 1) return error = "the meshes use " + std::to_string(skinsUsed.size()) + " skins; a model has one", false;
    if (skinsUsed.empty() && !scene.skins.empty() && scene.meshes.empty()) skinsUsed.insert(0);   // an animation-only asset
    if (!skinsUsed.empty()) {
        const GltfScene::Skin& skin = scene.skins[static_cast<size_t>(*skinsUsed.begin())];
        std::set<int> joints(skin.joints.begin(), skin.joints.end());
        int root = -1;
        for (int j : skin.joints) {
            const int p = scene.nodes[static_cast<size_t>(j)].parent;
            // A joint whose parent is also a joint lies inside the tree; only one joint may lack
            // such a parent.
            if (p >= 0 && joints.count(p)) continue;
            if (root >= 0)
                return error = "the skin's joints have two roots ('" + scene.nodes[static_cast<size_t>(root)].name + "' and '" +
                               scene.nodes[static_cast<size_t>(j)].name + "'); they must form one tree",
                       false;
            root = j;
        }
        // Walks depth first, so a parent enters the list before its children. Children are pushed
        // in reverse because the stack hands back the last one first, which keeps siblings in
        // scene order.
        std::vector<int> stack{root};
        while (!stack.empty()) {
            const int j = stack.back();
            stack.pop_back();
            out.nodes.push_back(j);
            const std::vector<int>& c = scene.nodes[static_cast<size_t>(j)].children;
            for (auto it = c.rbegin(); it != c.rend(); ++it)
                if (joints.count(*it)) stack.push_back(*it);
        }
        // The walk passes through joints only, so one that hangs below a node outside the skin is
        // not reached, and the counts differ.
        if (out.nodes.size() != skin.joints.size()) return error = "the skin's joints do not form one tree under one root joint", false;
        for (int j : out.nodes) {
            // Inverse bind matrices follow the skin's own joint order, not the order of the walk,
            // so each joint's place there is looked up.
            const size_t k = static_cast<size_t>(std::find(skin.joints.begin(), skin.joints.end(), j) - skin.joints.begin());
            Matrix4 bind;
            float det = 0;
            D3DXMatrixInverse(&bind, &det, &skin.inverseBind[k]);
            // Written as a negated test so that a NaN determinant, which fails every comparison,
            // is refused as well.
            if (!(std::fabs(det) > 1e-12f))
                return error = "joint '" + scene.nodes[static_cast<size_t>(j)].name + "': its inverse bind matrix cannot be inverted", false;
            if (!IsRigid(bind))
                return error = "joint '" + scene.nodes[static_cast<size_t>(j)].name + "': its bind pose is scaled or sheared", false;
            out.bindWorld.push_back(Rigid(bind));
        }
    } else {
        const std::vector<int> order = scene.SceneOrder();
        std::vector<int> kept;
        for (int n : order)
            if (!IsCollisionNode(scene, n)) kept.push_back(n);
        size_t roots = 0;
        for (int n : kept)
            if (scene.nodes[static_cast<size_t>(n)].parent < 0) ++roots;
        // A skeleton needs exactly one root. With two top-level nodes, or none, an extra bone with
        // node -1 and an identity pose is put at index 0; two nodes without children thus give
        // three bones.
        if (roots != 1) {
            out.nodes.push_back(-1);
            out.bindWorld.push_back(Matrix4::Identity());
        }
        for (int n : kept) {
            out.nodes.push_back(n);
            out.bindWorld.push_back(Rigid(scene.nodes[static_cast<size_t>(n)].world));
        }
    }
    if (out.nodes.size() > kMaxBones)
        return error = std::to_string(out.nodes.size()) + " bones; a skeleton holds at most 128", false;
    std::set<uint32_t> seen;
    for (size_t b = 0; b < out.nodes.size(); ++b) {
        const int n = out.nodes[b];
        std::string text;
        uint32_t hash = 0;
        if (n < 0) {
            text = Lower(modelName);
        } else {
            const GltfScene::Node& d = scene.nodes[static_cast<size_t>(n)];
            // An unnamed node 7 becomes "node7". Where the node states a hash, a name is made that
            // starts with the lower-case text and is meant to reach that hash.
            text = d.name.empty() ? "node" + std::to_string(n) : d.name;
            if (d.hasNameHash) {
                text = CrcNameForge::Make(Lower(text) + "_", d.nameHash);
                if (text.empty()) return error = "node '" + d.name + "': no name reaches its nameHash", false;
            }
        }
        if (text.size() > 255) return error = "bone '" + text.substr(0, 40) + "...': names have at most 255 characters", false;
        hash = HashNameCrc(text.c_str());
        // Different names can share a CRC, so uniqueness is tested on the hash and not on the
        // text.
        if (!seen.insert(hash).second) return error = "two bones named '" + text + "' (or with one CRC name)", false;
        out.names.push_back(text);
        out.hashes.push_back(hash);
        int parent = -1;
        // Bone 0 is the root and has no parent. Others climb to the nearest ancestor that is a
        // bone, passing over nodes that are not, and fall back to the root when there is none.
        if (b > 0) {
            parent = 0;
            if (n >= 0)
                for (int p = scene.nodes[static_cast<size_t>(n)].parent; p >= 0; p = scene.nodes[static_cast<size_t>(p)].parent) {
                    const auto it = std::find(out.nodes.begin(), out.nodes.end(), p);
                    if (it != out.nodes.end()) {
                        parent = static_cast<int>(it - out.nodes.begin());
                        break;
                    }
                }
        }
        out.parents.push_back(parent);
    }
    return true;
}

// Starts by clearing the skeleton, the model and the textures; collision data is reset later, in
// BuildCollision. An early failure can thus leave new and old parts side by side, so use the
// results only after true.
bool ModelSource::Build(const GltfScene& scene, const std::string& name, std::string& error, bool shadow) {
    skeleton_ = MW::Skeleton();
    model_ = MW::Model();
    textures_.clear();
    if (name.empty() || name.size() > 255) return error = "a model name has 1 to 255 characters", false;
    BoneSet bones;
    if (!CollectBones(scene, name, bones, error)) return false;
    skeleton_.name = name;
    for (size_t b = 0; b < bones.nodes.size(); ++b) {
        MW::Bone bone;
        bone.name = bones.names[b];
        // Bones refer to their parent by name; the root's parent name stays as constructed.
        if (bones.parents[b] >= 0) bone.parent = bones.names[static_cast<size_t>(bones.parents[b])];
        bone.local = ToTransform(bones.LocalBind(b));
        skeleton_.bones.push_back(bone);
    }
    auto boneOfNode = [&](int node) {
        const auto it = std::find(bones.nodes.begin(), bones.nodes.end(), node);
        return it == bones.nodes.end() ? -1 : static_cast<int>(it - bones.nodes.begin());
    };

    model_.name = name;
    // The shadow's mesh: every drawn triangle in model space; in a skinned
    // model the static meshes follow their bone (else the root) rigidly.
    MW::ShadowMesh shadowMesh;
    // Asks about the scene, not one mesh: the shadow needs bones and weights for all of its
    // vertices or for none.
    const bool skinnedModel = !scene.skins.empty();
    for (int n : scene.SceneOrder()) {
        const GltfScene::Node& node = scene.nodes[static_cast<size_t>(n)];
        if (node.mesh < 0 || IsCollisionNode(scene, n)) continue;
        const GltfScene::Mesh& mesh = scene.meshes[static_cast<size_t>(node.mesh)];
        const bool skinned = node.skin >= 0;
        const GltfScene::Skin* skin = skinned ? &scene.skins[static_cast<size_t>(node.skin)] : nullptr;
        // A static mesh of a skinned model follows its nearest ancestor bone.
        Matrix4 place = node.world;
        std::string follow;
        // The vertices are put into the space of that bone, by node.world * inverse(bone's bind
        // pose), and the segment later carries the bone's name. In a scene without skins `follow`
        // stays empty and node.world places the mesh in model space.
        if (!skinned && bones.nodes.size() > 0 && !scene.skins.empty() && boneOfNode(n) < 0) {
            for (int p = node.parent; p >= 0; p = scene.nodes[static_cast<size_t>(p)].parent) {
                const int b = boneOfNode(p);
                if (b < 0) continue;
                Matrix4 inverse;
                D3DXMatrixInverse(&inverse, nullptr, &bones.bindWorld[static_cast<size_t>(b)]);
                place = node.world * inverse;
                follow = bones.names[static_cast<size_t>(b)];
                break;
            }
        }
        // Normals need the inverse transpose to stay square to a stretched surface: under a scale
        // of (2,1,1), normal (1,1,0) becomes (0.5,1,0) before it is normalized.
        Matrix4 normalMatrix;
        D3DXMatrixInverse(&normalMatrix, nullptr, &place);
        D3DXMatrixTranspose(&normalMatrix, &normalMatrix);
        for (size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
            const GltfScene::Primitive& prim = mesh.primitives[pi];
            const std::string where = "mesh '" + mesh.name + "' primitive " + std::to_string(pi);
            if (skinned && prim.joints.empty()) return error = where + ": a skinned mesh without JOINTS_0", false;
            if (prim.indices.empty()) continue;
            SourceMesh src;
            src.indices = prim.indices;
            std::vector<Vector3> normals = prim.normals;
            // Missing normals are summed from the faces around each vertex. The cross product is
            // not normalized, so its length, twice the triangle's area, makes large faces count
            // more. A vertex with no usable face gets (0,1,0).
            if (normals.empty()) {
                normals.assign(prim.positions.size(), Vector3());
                for (size_t t = 0; t + 2 < prim.indices.size(); t += 3) {
                    const Vector3 &a = prim.positions[prim.indices[t]], &b = prim.positions[prim.indices[t + 1]],
                                  &c = prim.positions[prim.indices[t + 2]];
                    Vector3 e1 = b - a, e2 = c - a, f;
                    D3DXVec3Cross(&f, &e1, &e2);
                    for (int k = 0; k < 3; ++k) normals[prim.indices[t + static_cast<size_t>(k)]] += f;
                }
                for (Vector3& v : normals) {
                    if (D3DXVec3LengthSq(&v) > 1e-20f) D3DXVec3Normalize(&v, &v);
                    else v = Vector3(0, 1, 0);
                }
            }
            for (size_t v = 0; v < prim.positions.size(); ++v) {
                MW::Vertex x;
                Vector3 p = prim.positions[v], q = normals[v];
                // Skinned vertices stay as they are, because glTF ignores the transform of a node
                // that carries a skinned mesh and the joints alone place it.
                if (!skinned) {
                    D3DXVec3TransformCoord(&p, &p, &place);
                    D3DXVec3TransformNormal(&q, &q, &normalMatrix);
                    if (D3DXVec3LengthSq(&q) > 1e-20f) D3DXVec3Normalize(&q, &q);
                }
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                    return error = where + ": a vertex position is not finite after its node's transform", false;
                x.position[0] = p.x, x.position[1] = p.y, x.position[2] = p.z;
                x.normal[0] = q.x, x.normal[1] = q.y, x.normal[2] = q.z;
                if (!prim.uvs.empty()) x.uv[0] = prim.uvs[v][0], x.uv[1] = prim.uvs[v][1];
                src.vertices.push_back(x);
                if (!skinned) continue;
                Influence inf;
                std::array<std::pair<float, int>, 4> list;
                for (int k = 0; k < 4; ++k) {
                    const uint16_t j = prim.joints[v][static_cast<size_t>(k)];
                    const float w = prim.weights[v][static_cast<size_t>(k)];
                    // Only slots with a positive weight are checked and looked up; the joint
                    // number of an unweighted slot is never used as an index.
                    if (w > 0 && j >= skin->joints.size())
                        return error = where + ": vertex " + std::to_string(v) + " names joint " + std::to_string(j) +
                                       " of a skin of " + std::to_string(skin->joints.size()),
                               false;
                    list[static_cast<size_t>(k)] = {w, w > 0 ? boneOfNode(skin->joints[j]) : -1};
                }
                std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
                // The weights that remain are scaled to sum to 1: 0.5 and 0.25 give 0.667 and
                // 0.333.
                float sum = 0;
                for (const auto& [w, b] : list)
                    if (w > 0 && b >= 0) sum += w;
                if (!(sum > 0)) return error = where + ": vertex " + std::to_string(v) + " has no joint weight", false;
                for (const auto& [w, b] : list) {
                    if (!(w > 0) || b < 0) continue;
                    inf.bones[inf.count] = static_cast<uint8_t>(b);
                    inf.weights[inf.count] = w / sum;
                    ++inf.count;
                }
                src.influences.push_back(inf);
            }
            if (shadow) {
                // All primitives share one shadow mesh, so their indices are shifted by the number
                // of vertices already in it.
                const uint32_t base = static_cast<uint32_t>(shadowMesh.positions.size() / 3);
                int followBone = 0;
                if (!follow.empty())
                    followBone = static_cast<int>(std::find(bones.names.begin(), bones.names.end(), follow) -
                                                  bones.names.begin());
                for (size_t v = 0; v < prim.positions.size(); ++v) {
                    Vector3 p = prim.positions[v];
                    // Uses node.world and not `place`: the shadow is in model space even where the
                    // drawn segment is in a bone's space.
                    if (!skinned) D3DXVec3TransformCoord(&p, &p, &node.world);
                    shadowMesh.positions.insert(shadowMesh.positions.end(), {p.x, p.y, p.z});
                    if (!skinnedModel) continue;
                    std::array<uint8_t, 4> b{};
                    std::array<float, 4> w{};
                    if (skinned) {
                        for (uint8_t k = 0; k < src.influences[v].count; ++k)
                            b[k] = src.influences[v].bones[k], w[k] = src.influences[v].weights[k];
                    } else {
                        b[0] = static_cast<uint8_t>(followBone), w[0] = 1.0f;
                    }
                    shadowMesh.bones.push_back(b);
                    shadowMesh.weights.push_back(w);
                }
                for (uint32_t i : prim.indices) shadowMesh.triangles.push_back(base + i);
            }
            MW::Segment proto;
            if (prim.material >= 0) {
                const GltfScene::Material& m = scene.materials[static_cast<size_t>(prim.material)];
                proto.name = m.name;
                // Flags stated by the material replace this derived value entirely. A lit, opaque
                // material gets 0x1 | 0x20 = 0x21, the same as a primitive without a material; a
                // lit, masked one gets 0x1 | 0x2 = 0x3, because 0x46 covers the mask, blend and
                // additive bits and keeps 0x20 out.
                uint32_t flags = m.unlit ? 0u : 1u;
                if (m.alpha == GltfScene::Material::kMask) flags |= 0x2;
                if (m.alpha == GltfScene::Material::kBlend) flags |= 0x4;
                if (m.additive) flags |= 0x40;
                if (!m.unlit && (flags & 0x46) == 0) flags |= 0x20;
                if (m.doubleSided) flags |= 0x10000;
                proto.material.flags = m.hasFlags ? m.flags : flags;
                // Rounds to the nearest step, so 0.5 * 255 = 127.5 becomes 128.
                for (int k = 0; k < 4; ++k)
                    proto.material.diffuse[k] = static_cast<uint8_t>(std::lround(m.baseColor[k] * 255.0f));
                if (!m.renderType.empty()) proto.renderType = m.renderType;
                if (!m.texture.empty()) {
                    const std::string texture = SourceText::Stem(m.texture);
                    proto.textures[0] = texture;
                    bool known = false;
                    // A texture is listed once by its stem, with the reference from its first use,
                    // however many materials name it.
                    for (const TextureUse& t : textures_) known = known || t.name == texture;
                    if (!known) textures_.push_back({m.texture, texture});
                }
            } else {
                proto.material.flags = 0x21;
                proto.name = "default";
            }
            proto.boneName = follow;
            if (!EmitSegments(src, proto, model_.segments, error, where)) return false;
        }
    }
    // An asset with nothing but collision nodes stops here too.
    if (model_.segments.empty()) return error = "the asset has no triangles to draw", false;
    bool first = true;
    for (const MW::Segment& g : model_.segments) {
        // Adding both corners of a segment's box covers the whole segment without a second pass
        // over its vertices.
        GrowBox(model_.vertexBox, g.box, first);
        GrowBox(model_.vertexBox, g.box + 3, first);
    }
    std::copy(model_.vertexBox, model_.vertexBox + 6, model_.boundsBox);
    if (shadow) {
        MW::ShadowPart part;
        if (!MW::BuildShadow(shadowMesh, part, error)) return error = "model '" + name + "': " + error, false;
        model_.shadows.push_back(std::move(part));
    }
    return BuildCollision(scene, bones, error);
}

bool ModelSource::BuildCollision(const GltfScene& scene, const BoneSet& bones, std::string& error) {
    // Mesh nodes are merged into one collision mesh in model space, while "p_" nodes each become a
    // primitive placed relative to a bone. Takes the name from model_, so it must run after Build
    // has set it.
    collision_ = CollisionChunkWriter::Mesh();
    collision_.name = model_.name;
    primitives_.clear();
    for (int n : scene.SceneOrder()) {
        const GltfScene::Node& node = scene.nodes[static_cast<size_t>(n)];
        const std::string lower = Lower(node.name);
        const bool meshNode = node.mesh >= 0 && (lower.compare(0, 5, "coll_") == 0 ||
                                                 Lower(scene.meshes[static_cast<size_t>(node.mesh)].name) == "collision");
        if (meshNode) {
            for (const GltfScene::Primitive& prim : scene.meshes[static_cast<size_t>(node.mesh)].primitives) {
                // Indices are shifted by the vertices already merged: after a first primitive of 8
                // vertices, index 0 of the second becomes 8. The limit is tested before anything
                // of the new primitive is added.
                const uint32_t base = static_cast<uint32_t>(collision_.positions.size() / 3);
                if (base + prim.positions.size() > CollisionChunkWriter::kMaxVertices)
                    return error = "collision mesh: more than 65536 vertices", false;
                for (const Vector3& v : prim.positions) {
                    Vector3 p;
                    D3DXVec3TransformCoord(&p, &v, &node.world);
                    collision_.positions.insert(collision_.positions.end(), {p.x, p.y, p.z});
                }
                for (size_t t = 0; t + 2 < prim.indices.size(); t += 3)
                    collision_.polygons.push_back({base + prim.indices[t], base + prim.indices[t + 1], base + prim.indices[t + 2]});
            }
            // The mesh has a single mask, so the last node in scene order that states one decides
            // it.
            if (node.hasCollisionMask) collision_.mask = node.collisionMask;
            continue;
        }
        if (lower.compare(0, 2, "p_") != 0) continue;
        CollisionChunkWriter::Primitive p;
        // "p_crate" gives "crate", with its case kept; a bare "p_" keeps its full name, so that
        // the result is not empty.
        p.name = node.name.substr(2).empty() ? node.name : node.name.substr(2);
        // The transform holds only rotation and position, since the scale becomes the shape's size
        // below. The search starts at the parent, and without a bone above it the primitive stays
        // in model space.
        Matrix4 place = Rigid(node.world);
        for (int a = node.parent; a >= 0; a = scene.nodes[static_cast<size_t>(a)].parent) {
            const auto it = std::find(bones.nodes.begin(), bones.nodes.end(), a);
            if (it == bones.nodes.end()) continue;
            const size_t b = static_cast<size_t>(it - bones.nodes.begin());
            Matrix4 inverse;
            D3DXMatrixInverse(&inverse, nullptr, &bones.bindWorld[b]);
            place = place * inverse;
            p.parent = bones.names[b];
            break;
        }
        const MW::Transform t = ToTransform(place);
        std::copy(t.begin(), t.end(), p.xfrm);
        // Measured on node.world, because Rigid has already taken the scale out of `place`.
        Vector3 scale(D3DXVec3Length(&node.world.Row(0)), D3DXVec3Length(&node.world.Row(1)), D3DXVec3Length(&node.world.Row(2)));
        if (node.shape == "sphere") {
            p.shape = CollisionChunkWriter::kShapeSphere;
            // A sphere has one size, so the largest axis is used and an uneven scale is still
            // enclosed.
            p.a = std::max({scale.x, scale.y, scale.z});
        } else if (node.shape == "cylinder") {
            p.shape = CollisionChunkWriter::kShapeCylinder;
            p.a = scale.x;
            // A scale of (0.5, 1.5, 0.5) gives a = 0.5 and b = 3; the z scale is not used.
            p.b = 2 * scale.y;
        } else if (node.shape.empty() || node.shape == "box") {
            p.shape = CollisionChunkWriter::kShapeBox;
            p.a = scale.x, p.b = scale.y, p.c = scale.z;
        } else {
            return error = "node '" + node.name + "': extras shape is box, sphere or cylinder, not '" + node.shape + "'", false;
        }
        if (node.hasCollisionMask) p.mask = node.collisionMask;
        primitives_.push_back(p);
    }
    // No polygons means no collision mesh, which is allowed; Write tests the same condition and
    // then leaves the mesh out.
    if (!collision_.polygons.empty() && !CollisionChunkWriter::Check(collision_, &error)) return error = "collision mesh: " + error, false;
    return true;
}

bool ModelSource::Write(ChunkWriter& w, std::string& error) const {
    // The skeleton and model are written before the collision mesh can fail, so after false the
    // writer already holds their chunks and its contents should be dropped.
    MW::WriteSkeleton(w, skeleton_);
    MW::WriteModel(w, model_);
    if (!collision_.polygons.empty() && !CollisionChunkWriter::WriteMesh(w, collision_, &error)) return false;
    if (!primitives_.empty()) CollisionChunkWriter::WritePrimitives(w, model_.name, primitives_);
    return true;
}
