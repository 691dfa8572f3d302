// A glTF 2.0 asset (".gltf" with ".bin" files or base64 "data:" buffers, or
// ".glb") read with tinygltf and checked, as plain records in the game's
// space: left-handed, +y up, +z forward, +x right, metres. glTF's front
// faces +z with -x to its right, so x is negated: positions, normals and
// translations become (-x, y, z), rotations (x, -y, -z, w), matrices are
// mirrored on both sides, and every triangle's winding is reversed.
//
//   GltfScene scene;
//   std::string error;
//   if (!scene.Load(bytes, "/data/models", error)) ...   // one line: what is wrong
//   for (const GltfScene::Node& n : scene.nodes) ...
//
// Every accessor is checked against its buffer view and buffer, every index
// against its vertex count, every float for being finite, the node graph for
// cycles and second parents. Buffers and images are read only from files
// below the asset's folder (no absolute paths, no ".."); images are not
// decoded here (their file names name the textures).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/D3DXMath.h"

class GltfScene {
public:
    struct Node {
        std::string name;
        int parent = -1;
        std::vector<int> children;
        Vector3 translation;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
        Matrix4 local;   // scale x rotation x translation (row vectors)
        Matrix4 world;   // local x parent's world
        int mesh = -1;
        int skin = -1;
        bool hasNameHash = false;   // extras "nameHash": "0x..." gives the bone's CRC name directly
        uint32_t nameHash = 0;
        std::string shape;          // extras "shape" of a collision primitive node
        bool hasCollisionMask = false;   // extras "collisionMask": body flags 0 to 255
        uint8_t collisionMask = 0;
    };
    struct Primitive {
        std::vector<Vector3> positions;
        std::vector<Vector3> normals;   // empty when the file has none
        std::vector<std::array<float, 2>> uvs;   // empty when the file has none
        std::vector<std::array<uint16_t, 4>> joints;   // skin joint indices (JOINTS_0)
        std::vector<std::array<float, 4>> weights;     // WEIGHTS_0
        std::vector<uint32_t> indices;   // a triangle list, game winding
        int material = -1;
    };
    struct Mesh {
        std::string name;
        std::vector<Primitive> primitives;
    };
    struct Skin {
        std::string name;
        std::vector<int> joints;           // node indices
        std::vector<Matrix4> inverseBind;  // one per joint (identity when the file gives none)
    };
    struct Material {
        std::string name;
        float baseColor[4] = {1, 1, 1, 1};
        std::string texture;   // the base-colour image's file name as written (may be "")
        bool doubleSided = false;
        enum Alpha { kOpaque, kMask, kBlend } alpha = kOpaque;
        bool unlit = false;
        // extras: "renderType", "materialFlags" (a number or "0x..."), "additive"
        std::string renderType;
        bool hasFlags = false;
        uint32_t flags = 0;
        bool additive = false;
    };
    struct Channel {
        int node = -1;
        enum Path { kTranslation, kRotation, kScale } path = kTranslation;
        enum Interpolation { kLinear, kStep, kCubic } interpolation = kLinear;
        std::vector<float> times;    // ascending
        std::vector<float> values;   // 3 or 4 per key (three times that for cubic splines)
    };
    struct Animation {
        std::string name;
        std::vector<Channel> channels;
    };

    // `folder` is where the asset's relative files are looked up.
    bool Load(const std::string& bytes, const std::string& folder, std::string& error);

    // Nodes of the default scene (or every root when there is none), parents first.
    std::vector<int> SceneOrder() const;
    // The node's local transform at time t of an animation (its own TRS where no channel drives it).
    void SampleLocal(const Animation& a, int node, float t, Vector3& translation, Quaternion& rotation,
                     Vector3& scale) const;
    // The last key time of an animation (0 for none).
    static float Duration(const Animation& a);

    static Matrix4 Compose(const Vector3& t, const Quaternion& r, const Vector3& s);

    std::vector<Node> nodes;
    std::vector<Mesh> meshes;
    std::vector<Skin> skins;
    std::vector<Material> materials;
    std::vector<Animation> animations;
    std::vector<int> sceneRoots;
};
