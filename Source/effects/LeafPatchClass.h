// Leaf patch classes ("leafpatch"): the foliage of tree crowns and bushes, a
// cloud of camera-facing leaf cards laid out once per class by a seeded
// procedure (a dome, a box or a branching structure) and swayed by the
// class's task. Every placed LeafPatch of the class shares the cards; the
// class's LeafPatchRenderable builds them for each pass. Classes and the
// patches of the level are listed until ReleaseLeafPatchClasses (level
// unload, or the level's heaps going).
//
//   auto* c = static_cast<LeafPatchClass*>(FindEntityClass(HashName("tst_crown")));
//   c->BuildCards();                 // once: at the first placed patch, or for a prop
//   RenderLeafPatch(c, world, flags, farClip, tint);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/EntityClass.h"
#include "base/KtlList.h"
#include "base/NameHash.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class LeafPatch;
class LeafPatchRenderable;

struct LeafCard {
    Vector3 position;      // patch-local, y before the vertical scale
    float swayOffset = 0;  // sin(sway phase) * amplitude: shifts the top edge
    float size = 0;
    float swayPhase = 0;
    uint8_t tile = 0;      // card index modulo 4
    Vector3 shade;
    float alpha = 0;
};

class LeafPatchClass : public Thread, public EntityClass {
    SK_ENTITY_TYPE(LeafPatchClass, EntityClass)

    enum LeafPatchShape : int32_t { Dome = 0, Box = 2, Branches = 3 };
    static constexpr int kMaxLeaves = 50;
    static constexpr int kMaxBirds = 5;
    static constexpr int kMaxCards = 4096;

    static constexpr uint32_t kPropLeafCount = 0xFD7FAE90u;
    static constexpr uint32_t kPropBirdCount = 0x3B1948F3u;
    static constexpr uint32_t kPropRadius = HashName("Radius");
    static constexpr uint32_t kPropVerticalScale = HashName("HeightScale");
    static constexpr uint32_t kPropHeight = HashName("Height");
    static constexpr uint32_t kPropSeed = HashName("Seed");
    static constexpr uint32_t kPropCardCount = HashName("NumParticles");
    static constexpr uint32_t kPropCardOffset = HashName("Offset");
    static constexpr uint32_t kPropMinSize = HashName("MinSize");
    static constexpr uint32_t kPropMaxSize = HashName("MaxSize");
    static constexpr uint32_t kPropAlpha = HashName("Alpha");
    static constexpr uint32_t kPropPatchValue = HashName("MaxDistance");
    static constexpr uint32_t kPropTaper = 0xEAAAA7A9u;
    static constexpr uint32_t kPropBox = 0x35A4393Bu;
    static constexpr uint32_t kPropTexture = HashName("Texture");
    static constexpr uint32_t kPropMinShade = 0x13FAC25Eu;
    static constexpr uint32_t kPropMaxShade = 0x25E5C3FCu;
    static constexpr uint32_t kPropTileMode = 0x5AC02207u;
    static constexpr uint32_t kPropBranchSpread = 0xCDBC383Du;
    static constexpr uint32_t kPropBranchSegments = 0xA8C0D41Du;
    static constexpr uint32_t kPropBranchStep = 0x45328DC6u;
    static constexpr uint32_t kPropSwayRate = 0xD4CBD35Bu;
    static constexpr uint32_t kPropSwayAmplitude = 0x7CBB796Cu;
    static constexpr uint32_t kPropSecondCount = 0x1ABD7877u;

    explicit LeafPatchClass(uint32_t labelHash);
    // A derived class starts from the defaults, not from its parent's values.
    LeafPatchClass(LeafPatchClass* base, uint32_t typeNameHash);
    ~LeafPatchClass() override;

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // Builds the cards first; a new LeafPatch (ReleaseLeafPatchClasses deletes it); null when none can be had.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    // Every card's sway phase and offset.
    bool Run(float dt) override;

    // The cards, their bounds, the sway task and the renderable; once.
    void BuildCards();
    void ReleaseRenderable();
    bool HasCards() const { return cards != nullptr; }

    uint8_t leafCount = 0;
    uint8_t birdCount = 0;
    float radius = 5.0f;
    float verticalScale = 1.0f;
    float height = 5.0f;
    uint32_t seed = 0;
    LeafPatchShape shape = Dome;
    LeafCard* cards = nullptr;
    int cardCount = 50;
    Vector3 cardOffset;
    float minSize = 10.0f, maxSize = 15.0f;
    float cardAlpha = 0.5f;
    float patchValue = 100.0f;
    float taper = 0.0f;
    Vector3 box;
    uint32_t texture = 0xB26FAC7Du;
    float minShade = 1.0f, maxShade = 1.0f;
    int32_t tileMode = 4;
    float spreadX = 1.0f, spreadZ = 0.0f;
    int32_t segmentsMin = 2, segmentsMax = 4;
    float stepFactor = 0.6f;
    float swayRate = 1.2f;
    float swayAmplitude = 0.11f;
    int32_t secondCount = 50;
    float secondInverse = 1.0f;
    float classValue = 6.0f;
    Vector3 boundsCentre, halfExtents;
    float cullRadius = 0.0f;
    LeafPatchRenderable* renderable = nullptr;
    KtlList<LeafPatchClass>::Node classLink{this};

private:
    void GrowBranch(Vector3 P, Vector3 D, int n, uint32_t* state, int* cursor);
    void SetDefaults();
};

// Level unload: every class's renderable released and its task stopped, every patch deleted (out of the scene and
// the collision world); both lists emptied. Classes and patches in level heaps that go first only leave the lists.
void ReleaseLeafPatchClasses();
// Every class's renderable (its buffers and shaders), before the renderer shuts down.
void ReleaseLeafPatchRenderables();
// The network reset of the game globals: patches and class tasks restarted inside the client view.
void RestartLeafPatchesForClient();
// Every listed patch in placement order.
void ForEachLeafPatch(void (*visit)(LeafPatch* patch));
// Classes and placed patches listed now.
int CountLeafPatchClasses();
int CountLeafPatches();
