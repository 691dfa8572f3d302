// LightBeamEffect: the manager of the light beams ("LightBeam", layer 3). Each
// "LightBeam" record makes a LightBeam class (not drawn itself: its copies
// are); the manager holds the shader instance every beam draws with and the
// fixed index lists and profiles of the beam's cone and glow strips, made at
// each level load. DrawLightBeam (LightBeam.h) draws one beam for the current
// view; the manager's own Render draws nothing.
//
//   CreateAllEffects();                                   // made with the other managers
//   ReadEffectChunk(chunk);                               // "LightBeam" records: classes
//   DrawLightBeam(LightBeamEffect::Get(), beam, flags);   // from a beam's owner
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class LightBeam;
class pcRedIndexBuffer;
class pcRedShader;
struct PropertyRecord;

// The fixed parts of the beam's strips.
struct LightBeamMesh {
    static constexpr int kConeVertices = 22, kConeIndices = 38;
    static constexpr int kGlowVertices = 33, kGlowIndices = 66;
    uint16_t coneIndices[kConeIndices] = {};
    uint16_t glowIndices[kGlowIndices] = {};
    float capX[6] = {}, capY[6] = {};   // the end cap's profile
    float nearRow[6] = {};
    float farRow[7] = {};
    Vector3 innerRing[16], outerRing[16];
    // Fills the tables (the same values every time).
    void Build();
};

// What the last DrawLightBeam that drew submitted: the vertices in the draw matrix's space.
struct LightBeamDrawRecord {
    struct Vertex {
        Vector3 position;
        uint32_t colour;   // ARGB
    };
    int vertexCount = 0;   // 0: nothing drawn; 22: the cone; 33: the glow
    Vertex vertices[LightBeamMesh::kGlowVertices];
    Matrix4 matrix = Matrix4::Identity();
    float box[6] = {};
};

class LightBeamEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0xE8651328u;
    static_assert(kNameHash == HashName("LightBeam"));
    // Record keys.
    static constexpr uint32_t kPositionKey = 0x934F4E0Au, kDirectionKey = 0xDF6DC76Au, kLengthKey = 0x83D03615u,
                              kEndPointKey = 0x81932130u, kColorKey = 0x3D7E6258u, kSourceRadiusKey = 0x1414BF95u,
                              kEndRadiusKey = 0xAA671039u, kTailKey = 0x20C351FBu, kEndFactorKey = 0xA939A4BCu,
                              kRangeKey = 0x1612C34Cu, kIntensityKey = 0x633ED9D4u, kBrightnessKey = 0x75096FABu,
                              kFlareConeKey = 0x5AE03A9Eu;
    // Vertex layouts: quantised position and colour with shader programs, float position and colour without.
    static constexpr uint32_t kPackedFormat = 0x1082u, kFloatFormat = 0x82u;

    LightBeamEffect();
    ~LightBeamEffect() override;
    static LightBeamEffect* Get();

    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    OvEffectClass* CreateClass(ChunkCursor& scope) override;
    bool DrawsInReflection() const override { return true; }

    pcRedShader* GetShader() const { return shader_; }
    uint32_t GetFormat() const { return format_; }
    const LightBeamMesh& GetMesh() const { return mesh_; }
    // The cone's and the glow's indices in one static buffer made with the level (null without a device), and
    // where each begins in it.
    pcRedIndexBuffer* GetIndices() const { return indices_; }
    uint32_t FirstIndex(bool cone) const { return cone ? firstIndex_ : firstIndex_ + LightBeamMesh::kConeIndices; }
    bool HasMesh() const { return meshBuilt_; }
    LightBeamDrawRecord& LastDraw() { return lastDraw_; }
    // Strips submitted since the level loaded.
    int GetDrawCount() const { return draws_; }
    void CountDraw() { ++draws_; }

private:
    LightBeamMesh mesh_;
    bool meshBuilt_ = false;
    pcRedShader* shader_ = nullptr;
    pcRedIndexBuffer* indices_ = nullptr;
    uint32_t firstIndex_ = 0;
    uint32_t format_ = kFloatFormat;
    LightBeamDrawRecord lastDraw_;
    int draws_ = 0;
};
