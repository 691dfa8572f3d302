// DecalClass: one kind of decal, made from a "Decal" record of the level's
// "fx__" chunks: texture, colour, lifetime and fades, the most decals it
// keeps, and the "Decal" shader instance its batch draws with. It holds its
// decals; the manager (DecalManager.h) ages and draws them.
//
//   auto* scorch = static_cast<DecalClass*>(OvEffectClass::Find(HashName("tst_scorch")));
//   scorch->AddDecal(centre, radius, vertices, 4, indices, 4);   // a strip of its own
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/Decal.h"
#include "Source/effects/OvEffectClass.h"
#include "base/KtlList.h"

class ChunkCursor;
class MemoryPool;
class pcRedShader;
struct PropertyRecord;

class DecalClass : public OvEffectClass {
public:
    static constexpr uint32_t kVertexFormat = 0x282;   // position, colour, one texture coordinate pair
    static constexpr uint32_t kPoolDefault = 256;

    // Defaults, then the scope's property records, then the render state.
    explicit DecalClass(ChunkCursor& scope);
    // Leaves the manager's list and frees every decal.
    ~DecalClass() override;

    // Decals are not effect instances.
    OvEffectObject* CreateInstance() override { return nullptr; }

    void ApplyProperty(const PropertyRecord& record);
    // A decal of this class with copies of the strip (at most 65535 vertices, indices below the count). At the
    // class's maximum the oldest decal goes first. Null for bad input or when the pool or memory gives none.
    Decal* AddDecal(const Vector3& centre, float radius, const DecalVertex* vertices, uint32_t vertexCount,
                    const uint16_t* indices, uint32_t indexCount);
    // Ages every decal: fades, and the expired go.
    void Age(float dt);
    void FreeDecal(Decal* decal);
    // Closes the draw order's gaps left by freed decals (the draw does it first when there are any).
    void CompactDrawOrder();

    static MemoryPool& Pool();
    // Decals alive in every class.
    static uint32_t GetTotalCount();
    static void ResetTotalCount();

    float lifetime = 10.0f;
    uint32_t colour = 0xFFFFFFFFu;   // bytes blue, green, red, alpha from the lowest
    float fadeInTime = 0.0f;
    float fadeOutTime = 6.0f;
    uint32_t texture = 0;
    uint32_t secondTexture = 0;
    KtlList<Decal> decals;
    // The decals in list order for the draw, in the class's own heap; a freed one leaves a null until the next
    // compaction. Each decal keeps its place (Decal::slot). Its capacity is a multiple of eight: the draw fills
    // the room up to the next multiple with the last decal.
    Decal** drawOrder = nullptr;
    uint32_t drawCount = 0;
    uint32_t drawCapacity = 0;
    uint32_t drawGaps = 0;
    int32_t maximumDecals = 40;
    // Vertices and indices of all the class's decals (the room of its strip).
    uint32_t keptVertices = 0;
    uint32_t keptIndices = 0;
    // Sums of the current frame.
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    uint32_t visibleCount = 0;
    pcRedShader* renderState = nullptr;
    KtlList<DecalClass>::Node link{this};
};
