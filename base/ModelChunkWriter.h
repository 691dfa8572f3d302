// Writes renderer model chunks: "skel" (a model skeleton in its bind pose)
// and "modl" (a model with its "segm" segments), field by field as the
// model readers take them.
//
//   ModelChunkWriter::Skeleton s{"tst_trooper", {{"root", "", identity}, {"hip", "root", local}}};
//   ModelChunkWriter::WriteSkeleton(w, s);            // before the models that use it
//   ModelChunkWriter::Model m;  m.name = "tst_crate";
//   ModelChunkWriter::Segment& g = m.segments.emplace_back();
//   g.renderType = "Normal";  g.textures[0] = "tst_metal";
//   g.vertexBuffers.push_back(ModelChunkWriter::PackVertices(kLayoutPositionNormalUv, vertices));
//   g.indices = {...};   g.primitiveCount = n / 3;
//   ModelChunkWriter::WriteModel(w, m);
//   m.shadows.push_back(ModelChunkWriter::BuildShadow(mesh, &error));   // a "shdw" per part
//
// Transforms are twelve floats: the rows right, up, forward (three each, the
// fourth column 0) and the translation row (fourth column 1), row vectors.
// Vertex layouts are the 16-bit layout flags of level files; `VertexStride`
// gives their byte size. Blend indices are written in the component order of
// a D3DCOLOR: bone k of a vertex in byte 2, 1, 0, 3 for k = 0 .. 3.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ChunkWriter;

class ModelChunkWriter {
public:
    using Transform = std::array<float, 12>;
    static constexpr Transform kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

    // Layout flags (position kind 2 = three floats).
    static constexpr uint32_t kLayoutPosition = 0x0002;
    static constexpr uint32_t kLayoutNormal = 0x0020;
    static constexpr uint32_t kLayoutColor0 = 0x0080;
    static constexpr uint32_t kLayoutOneUvSet = 0x0200;
    static constexpr uint32_t kLayoutPositionNormalUv = 0x0222;
    static constexpr uint32_t LayoutBones(uint32_t bonesPerVertex) { return (bonesPerVertex & 7u) << 2; }

    static constexpr uint32_t kTriangleList = 4;   // D3DPT_TRIANGLELIST
    static constexpr int kMaxPaletteBones = 15;    // bones one draw's palette holds

    struct Bone {
        std::string name;
        std::string parent;   // "" (or a name no bone has) for the root
        Transform local = kIdentity;   // relative to the parent
    };
    struct Skeleton {
        std::string name;
        std::vector<Bone> bones;
    };

    struct Vertex {
        float position[3] = {0, 0, 0};
        float normal[3] = {0, 1, 0};
        float uv[2] = {0, 0};
        uint32_t color = 0xFFFFFFFFu;   // ARGB
        float weights[4] = {1, 0, 0, 0};
        uint8_t bones[4] = {0, 0, 0, 0};   // palette indices
    };
    struct VertexData {
        uint32_t count = 0;
        uint32_t stride = 0;
        uint32_t layout = 0;
        std::vector<uint8_t> bytes;
    };
    struct Material {
        uint32_t flags = 0;
        uint8_t diffuse[4] = {255, 255, 255, 255};    // r, g, b, a
        uint8_t specular[4] = {0, 0, 0, 255};
        uint32_t exponent = 10;
        uint32_t parameterA = 0;
        uint32_t parameterB = 0;
        std::string attachedName;
    };
    struct Segment {
        uint32_t primitiveType = kTriangleList;
        uint32_t vertexCount = 0;
        uint32_t primitiveCount = 0;
        bool hasMaterial = true;
        Material material;
        std::string renderType = "Normal";
        std::string textures[4];   // "" leaves the slot out
        std::vector<VertexData> vertexBuffers;   // VBUF variants, in order
        std::vector<uint16_t> indices;
        bool hasBox = false;
        float box[6] = {0, 0, 0, 0, 0, 0};   // min x y z, max x y z
        // Processor skinning: VDAT and SKIN (skin bytes per vertex: h - 1 weights, then h palette indices).
        bool hasSoftwareSkin = false;
        VertexData softwareVertices;
        uint32_t skinBonesPerVertex = 0;
        std::vector<uint8_t> skin;
        std::vector<uint8_t> boneMap;   // skeleton bone of each palette entry; empty: no BMAP
        std::string boneName;           // BNAM, "" leaves it out
        std::string name;               // MNAM, "" leaves it out
    };
    // One stencil-shadow part: a closed mesh as half-edges (the processor
    // form, "CSHD") and, for unskinned meshes, its volume with an edge quad
    // between the faces of every edge (the GPU form, "GSHD").
    struct ShadowPart {
        std::vector<float> positions;                    // x, y, z per vertex
        std::vector<std::array<uint16_t, 3>> halfEdges;  // start vertex, next, twin
        uint32_t bonesPerVertex = 0;                     // 0: no SKIN
        std::vector<uint8_t> skin;                       // per vertex h - 1 weights, h palette indices
        bool boneSpace = false;                          // "CSHD" INFO
        bool hasGpu = false;
        uint32_t skinKind = 0, volumeLayout = 0, primitiveType = kTriangleList, primitiveCount = 0;
        VertexData gpuVertices;
        std::vector<uint16_t> gpuIndices;
        std::vector<uint8_t> boneMap;   // empty: no BMAP
        std::string boneName;           // "" leaves BNAM out
    };
    // A triangle mesh to cast a shadow: positions, triangles (three indices
    // each) and, for a skinned mesh, up to four skeleton bones and weights per vertex.
    struct ShadowMesh {
        std::vector<float> positions;
        std::vector<uint32_t> triangles;
        std::vector<std::array<uint8_t, 4>> bones;   // empty: unskinned
        std::vector<std::array<float, 4>> weights;
    };
    struct Model {
        std::string name;
        std::string node;   // NODE, "" leaves it out
        bool hasTransform = false;
        Transform transform = kIdentity;
        uint32_t paletteKind = 0;
        uint32_t noProjector = 0;
        uint32_t valueA = 0;
        uint32_t drawCost = 0;
        float vertexBox[6] = {0, 0, 0, 0, 0, 0};
        float boundsBox[6] = {0, 0, 0, 0, 0, 0};
        bool hasSphere = false;
        float sphere[4] = {0, 0, 0, 0};   // centre, radius
        std::vector<Segment> segments;
        std::vector<ShadowPart> shadows;   // a "shdw" each, after the segments
    };

    static void WriteSkeleton(ChunkWriter& w, const Skeleton& skeleton);
    static void WriteModel(ChunkWriter& w, const Model& model);
    static void WriteSegment(ChunkWriter& w, const Segment& segment);
    static void WriteShadow(ChunkWriter& w, const ShadowPart& part);
    // The shadow part of a mesh welded by position: the half-edges oriented so
    // that face normals point outwards, the skin bytes and bone map of a
    // skinned mesh (at most 128 bones), the GPU form of an unskinned one.
    // False with `error` when the mesh is open (an edge without its reverse),
    // has a degenerate face or passes the 16-bit counts.
    static bool BuildShadow(const ShadowMesh& mesh, ShadowPart& out, std::string& error);

    // Bytes of one vertex of a layout (the element sizes of the layout table, in order).
    static uint32_t VertexStride(uint32_t layout);
    // Vertices packed in an uncompressed layout: position (kind 2 or 3),
    // bones (weights as floats, 4 index bytes), normal, colour 0 and 1, texture sets.
    // Layouts with compression bits or tangents are not packed (empty result).
    static VertexData PackVertices(uint32_t layout, const std::vector<Vertex>& vertices);
    // SKIN bytes for h bones per vertex: weights as bytes 0..255 rounded so
    // that the h - 1 stored ones never pass 255 together.
    static std::vector<uint8_t> PackSkin(uint32_t bonesPerVertex, const std::vector<Vertex>& vertices);
};
