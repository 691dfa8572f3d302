// ShadowVolume: the processor-built stencil shadow of one shadow part. It
// owns the part's ShadowData; each draw carries the light into object space,
// rebuilds the silhouette and caps when the light turned by more than about
// 2.4 degrees (only the side strip for smaller turns, every draw when
// skinned) and submits the front cap, the pushed back cap and the side strip.
//
//   ShadowVolume::SetLightOffsets(light * 0.1f, light * (extrusion + 0.1f));   // per shadow draw
//   volume->Draw(shader, world, palette, n, 4);   // palette null for unskinned parts
//
// Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/d3d9/D3DXMath.h"

class ShadowData;
class pcRedShader;

class ShadowVolume {
public:
    explicit ShadowVolume(ShadowData* data);   // takes ownership
    ~ShadowVolume();
    ShadowVolume(const ShadowVolume&) = delete;
    ShadowVolume& operator=(const ShadowVolume&) = delete;

    // The world-space offsets of this shadow draw: the near push (light x
    // 0.1) and the far push (light x (extrusion length + 0.1)).
    static void SetLightOffsets(const Vector3& shadowOffset, const Vector3& farOffset);
    static const Vector3& GetShadowOffset();
    static const Vector3& GetFarOffset();

    // Nothing unless the shadow detail is 2.
    void Draw(pcRedShader* shader, const Matrix4& M, const Matrix4* palette, int n, int maxBones);
    // The draw's first step: re-skins, carries the light into object space and rebuilds what its turn needs.
    void Update(const Matrix4& M, const Matrix4* palette, int n, int maxBones);

    const ShadowData& Data() const { return *data_; }
    std::span<const Vector3> SideVertices() const { return {sides_, sideCount_}; }
    uint32_t GetFrontCapCount() const { return frontCount_; }
    uint32_t GetBackCapCount() const { return backCount_; }
    const uint16_t* CapIndices() const { return caps_.data(); }
    // Rebuilds since the volume was made (tests and benchmarks).
    uint32_t GetSilhouetteBuilds() const { return silhouetteBuilds_; }
    uint32_t GetSideBuilds() const { return sideBuilds_; }

private:
    void BuildSideLayout();
    void BuildSides(const Vector3& push);

    ShadowData* data_;
    Vector3 farOffset_{0.0f, -1.0f, 0.0f};
    uint8_t needsSilhouette_ = 1;
    uint8_t needsVertices_ = 1;
    // The side strip, then its layout (BuildSideLayout): each side vertex's base position; a pair's second
    // vertex takes the push, except in the joining pairs, whose first vertex (listed in sideJoins_) takes it
    // instead. One block, both arrays on 32-byte boundaries (whole vector stores).
    Vector3* sides_ = nullptr;
    Vector3* sideBase_ = nullptr;
    uint32_t sideCount_ = 0;
    uint32_t sideCapacity_ = 0;
    std::vector<uint32_t> sideJoins_;
    uint32_t frontCount_ = 0;
    uint32_t backCount_ = 0;
    std::vector<uint16_t> caps_;
    uint32_t silhouetteBuilds_ = 0;
    uint32_t sideBuilds_ = 0;
};
