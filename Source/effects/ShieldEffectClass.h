// ShieldEffectClass: the shape and look of one kind of energy shield, made
// from a "Shield" record of the level's "fx__" chunks: a closed bubble or an
// open dome with a wavy lower edge, its radius, height, colours, fade times
// and the rate of the shader's phase. It builds one mesh at construction that
// every instance draws (ShieldEffect.h).
//
//   OvEffectClass* cls = OvEffectClass::Find(HashName("tst_shield"));
//   OvEffectObject* e = cls->CreateInstance();   // null when the pool is full
//   e->AttachToObject(generator); e->Activate();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffectClass.h"
#include "platform/d3d9/D3DXMath.h"

class ChunkCursor;
class pcRedPrimitive;
struct PropertyRecord;

class ShieldEffectClass : public OvEffectClass {
public:
    enum Kind : uint32_t { kBubble = 0, kDome = 1 };

    // Mesh sizes: 33 columns (the last repeats the first), rows of each kind.
    static constexpr uint32_t kColumns = 33;
    static constexpr uint32_t kBubbleRows = 13;
    static constexpr uint32_t kDomeRows = 16;
    static constexpr uint32_t kBubbleVertices = kColumns * kBubbleRows;   // 429
    static constexpr uint32_t kBubbleIndices = 801;
    static constexpr uint32_t kDomeVertices = kColumns * kDomeRows;       // 528
    static constexpr uint32_t kDomeIndices = 1023;
    static_assert(kBubbleVertices <= 0xFFFFu && kDomeVertices <= 0xFFFFu, "16-bit indices");

    // Vertex layouts.
    static constexpr uint32_t kPackedFormat = 0xD222;     // 16 bytes, quantised position
    static constexpr uint32_t kFloatFormat = 0x0222;      // 32 bytes
    static constexpr uint32_t kFixedFormat = 0x00A2;      // 28 bytes, position, normal, colour
    static constexpr uint32_t kPackedStride = 16;
    static constexpr uint32_t kFloatStride = 32;
    static constexpr uint32_t kFixedStride = 28;

    // Defaults, then the scope's property records, then the mesh.
    explicit ShieldEffectClass(ChunkCursor& scope);
    ~ShieldEffectClass() override;
    ShieldEffectClass(const ShieldEffectClass&) = delete;
    ShieldEffectClass& operator=(const ShieldEffectClass&) = delete;

    OvEffectObject* CreateInstance() override;

    // Applies one property record (unknown keys are skipped).
    void ApplyProperty(uint32_t key, const PropertyRecord& record);
    // Builds the mesh for the device's layout (below); stops when the vertices cannot be locked.
    void BuildMesh();
    void ReleaseMesh();

    // The layout of this class's mesh: the fixed-function one for a bubble without pixel shaders.
    bool UsesFixedFunction() const;
    uint32_t GetMeshFormat() const { return meshFormat_; }

    uint32_t kind = kBubble;
    uint32_t texture = 0;
    uint32_t colour = 0xFFFFFFFFu;         // ARGB
    uint32_t secondColour = 0xFFFFFFFFu;   // ARGB
    float radius = 1.0f;
    float height = 1.0f;
    float outsideLevel = 0.0f;
    float fadeInTime = 1.0f;
    float fadeOutTime = 1.0f;
    float phaseRate = 1.0f;
    pcRedPrimitive* mesh = nullptr;

private:
    uint32_t meshFormat_ = 0;
};
