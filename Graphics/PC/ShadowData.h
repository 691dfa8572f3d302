// ShadowData: the closed mesh of a processor-built shadow volume, read from
// a "DATA" chunk (INFO, SHDV, SHDI, SKIN) and kept as half-edges with its
// faces, face planes and silhouette buffer. ShadowVolume (ShadowVolume.h)
// owns one and classifies, traces and skins it every time the light turns.
//
//   ShadowData* d = new ShadowData;
//   if (!d->Read(chunk, &why)) { warn(why); delete d; }   // hostile data refused whole
//   d->TraceSilhouette(light * length, world);             // lit bytes, loops
//   for (auto& e : d->Silhouette()) ...
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3DXMath.h"

class FileChunk;

class ShadowData {
public:
    struct HalfEdge {
        uint16_t start = 0;   // vertex
        uint16_t next = 0;    // next half-edge of the same face
        uint16_t twin = 0;    // the reverse half-edge of the neighbouring face
        uint8_t mark = 0;
        uint8_t lit = 0;
    };
    struct Plane {
        Vector3 normal;   // not unit
        float d = 0.0f;
    };
    struct SilhouetteEntry {
        uint16_t vertex = 0;
        uint8_t newLoop = 0;
    };

    ShadowData() = default;
    virtual ~ShadowData() = default;

    // Prints "Model has shadow data", reads the children and derives faces,
    // planes and the silhouette buffer. False with `why` when the mesh is not
    // closed and sound (indices, twins, cycles, skin); the data is then unusable.
    bool Read(FileChunk& data, const char** why);

    // The highest palette index of the skin, -1 without skin.
    int MaxPaletteIndex() const;
    bool IsSkinned() const { return bonesPerVertex_ != 0; }

    // Skinned positions (vertex by BlendBoneMatrices of at most maxBones bones) and planes from them.
    void Skin(const Matrix4* palette, int maxBones);
    // Lit bytes from the light vector (world) carried into M's object space, then the silhouette loops.
    void TraceSilhouette(const Vector3& light, const Matrix4& M);
    // Fans every face: lit faces from the front of `out`, unlit from its back (3 x triangle count entries).
    void BuildCaps(uint16_t* out, uint32_t* frontCount, uint32_t* backCount) const;

    uint32_t GetVertexCount() const { return static_cast<uint32_t>(vertices_.size()); }
    uint32_t GetHalfEdgeCount() const { return static_cast<uint32_t>(halfEdges_.size()); }
    uint32_t GetFaceCount() const { return static_cast<uint32_t>(faceFirst_.size()); }
    uint32_t GetTriangleCount() const { return triangles_; }
    // The positions to draw: the skinned ones of a skinned mesh.
    const Vector3* GetPositions() const { return IsSkinned() ? skinned_.data() : vertices_.data(); }
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<HalfEdge>& HalfEdges() const { return halfEdges_; }
    const std::vector<Plane>& Planes() const { return planes_; }
    const std::vector<SilhouetteEntry>& Silhouette() const { return silhouette_; }
    uint32_t GetSilhouetteCapacity() const { return silhouetteCapacity_; }
    bool IsFaceLit(uint32_t face) const { return halfEdges_[faceFirst_[face]].lit != 0; }

private:
    bool Validate(const char** why);
    void DeriveFaces();
    void Append(uint16_t vertex, bool newLoop);

    std::vector<Vector3> vertices_;
    std::vector<HalfEdge> halfEdges_;
    std::vector<uint8_t> skin_;   // per vertex h - 1 weights, then h palette indices
    uint32_t bonesPerVertex_ = 0;
    std::vector<uint16_t> faceFirst_;
    uint32_t triangles_ = 0;
    float planeScale_ = 0.0f;
    std::vector<Plane> planes_;
    std::vector<Vector3> skinned_;
    uint32_t silhouetteCapacity_ = 0;
    std::vector<SilhouetteEntry> silhouette_;
};
