// GrassPatchClass ("grasspatch"): ground cover of small textured cards. The
// first patch of a class (or the prop code, through GenerateGrassPatch)
// makes the class's one shared, seeded blade set around its origin; every
// placed GrassPatch draws that set at its own matrix (RenderGrassPatch), so
// a field of identical patches costs one blade set. A patch placed on the
// terrain follows its slope, and one that a building cuts leaves the blades
// standing in it out (GrassGround.h). The class's task sways every blade
// with its own wind phase.
//
//   cls->SetProperty(GrassPatchClass::kPropCount, "600");
//   Entity* patch = cls->CreateObject(desc);         // generates the blades once
//   RenderGrassPatch(cls, 100.0f, matrix, white, 0);  // a prop's grass
//   DestroyGrassPatches();                           // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/EntityClass.h"
#include "base/KtlList.h"
#include "base/NameHash.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class GrassPatch;
class GrassPatchRenderable;

struct GrassBlade {
    Vector3 position;   // base of a billboard, centre of an oriented card (patch-local)
    Vector3 facing;     // unit direction of an oriented card
    float width = 0.0f;
    float windPhase = 0.0f;
    float sway = 0.0f;
    uint8_t cell = 0;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float height = 0.0f;
    float leanBlend = 1.0f;
    uint8_t oriented = 0;
};

class GrassPatchClass : public Thread, public EntityClass {
    SK_ENTITY_TYPE(GrassPatchClass, EntityClass)

    // 16-bit indices of four vertices a blade.
    static constexpr int32_t kMaxBlades = 16384;
    // Positions drawn for one blade before the blade is dropped.
    static constexpr int kMaxTries = 64;

    static constexpr uint32_t kPropCount = HashName("NumParticles");
    static constexpr uint32_t kPropSizeMin = HashName("MinSize");
    static constexpr uint32_t kPropSizeMax = HashName("MaxSize");
    static constexpr uint32_t kPropBaseHeight = 0x3D5D0AEFu;
    static constexpr uint32_t kPropAlpha = HashName("alpha");
    static constexpr uint32_t kPropDrawDistance = HashName("MaxDistance");
    static constexpr uint32_t kPropTexture = HashName("texture");
    static constexpr uint32_t kPropInnerRadius = 0x80887A6Fu;
    static constexpr uint32_t kPropOuterRadius = 0x6E74D661u;
    static constexpr uint32_t kPropBrightnessMin = 0x13FAC25Eu;
    static constexpr uint32_t kPropBrightnessMax = 0x25E5C3FCu;
    static constexpr uint32_t kPropLayout = 0x5AC02207u;
    static constexpr uint32_t kPropRectangle = 0x35A4393Bu;
    static constexpr uint32_t kPropCardRaise = 0x231FCC79u;
    static constexpr uint32_t kPropCardScale = 0xA9B14958u;
    static constexpr uint32_t kPropCardLean = 0xF6582B9Cu;
    static constexpr uint32_t kPropCellCount = 0x4B6D5171u;
    static constexpr uint32_t kPropSlenderWidth = 0xFF7BB39Au;
    static constexpr uint32_t kPropCardSway = 0x604DB82Eu;
    static constexpr uint32_t kPropThirdShader = 0x9C3F7A19u;

    struct Settings {
        int32_t count = 50;
        float sizeMin = 10.0f, sizeMax = 15.0f;
        float baseHeight = 0.0f;
        float alpha = 0.5f;
        float drawDistance = 100.0f;
        uint32_t texture = 0xB26FAC7Du;
        float innerRadius = -1.0f, outerRadius = -1.0f;
        float brightnessMin = 1.0f, brightnessMax = 1.0f;
        int32_t layout = 4;
        float rectangleWidth = -1.0f, rectangleDepth = -1.0f;
        float cardRaise[2] = {0.2f, 0.2f};
        float cardScale = 2.0f;
        float cardLean = 0.5f;
        int32_t cellCount = 6;
        float slenderWidth = 0.3f;
        bool cardSway = false;
        bool thirdShader = false;
    };

    explicit GrassPatchClass(uint32_t labelHash);
    GrassPatchClass(GrassPatchClass* base, uint32_t typeNameHash);
    ~GrassPatchClass() override;

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // Generates the blades when the class has none yet; null only when the patch cannot be had.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    // The wind step of every blade.
    bool Run(float dt) override;

    void CreateRenderable();
    // A renderable of `count` of the class's blades (indices below GetBladeCount()) for one patch; the class
    // keeps it until its renderables go.
    GrassPatchRenderable* CreateSubsetRenderable(const uint32_t* blades, int count);
    void ReleaseRenderable();
    // Renderable, blades and the task go (level unload).
    void Release();

    const Settings& GetSettings() const { return settings_; }
    bool HasBlades() const { return generated_; }
    bool HasSet() const { return HasBlades(); }
    GrassBlade* GetBlades() const { return blades_; }
    int32_t GetBladeCount() const { return bladeCount_; }
    float GetBoundingRadius() const { return boundingRadius_; }
    const Vector3& GetBoundCentre() const { return boundCentre_; }
    const Vector3& GetHalfExtents() const { return halfExtents_; }
    GrassPatchRenderable* GetRenderable() const { return renderable_; }

    KtlList<GrassPatchClass>::Node classLink{this};

private:
    friend void GenerateGrassPatch(GrassPatchClass* cls);
    // Shape weight and position of one blade; false when no position was found within kMaxTries.
    bool DrawBladePosition(Vector3* position, float* weight) const;

    Settings settings_;
    float boundingRadius_ = 64.0f;
    Vector3 boundCentre_{0.0f, 0.0f, 0.0f};
    Vector3 halfExtents_{0.0f, 0.0f, 0.0f};
    GrassBlade* blades_ = nullptr;
    int32_t bladeCount_ = 0;
    bool generated_ = false;
    GrassPatchRenderable* renderable_ = nullptr;
    GrassPatchRenderable* subsets_ = nullptr;
};

// The class's blade set, once (a class that has one is left untouched); starts its task and makes its renderable.
void GenerateGrassPatch(GrassPatchClass* cls);
// One patch of the class at the matrix: not drawn beyond the draw distance, faded over its last 20 units by
// sinking into the ground (or by the near and far scene distances with pass flag 0x20000000). A patch's own
// subset renderable draws instead of the class's when given.
void RenderGrassPatch(GrassPatchClass* cls, float drawDistance, const Matrix4& world, const float colour[4],
                      uint32_t passFlags, GrassPatchRenderable* renderable = nullptr);
// The fade of a patch at `depth` (0 or below: not drawn), without the scene distances.
float GrassDistanceFade(float depth, float radius, float drawDistance);
KtlList<GrassPatchClass>& GrassPatchClassList();
KtlList<GrassPatch>& GrassPatchList();
void MoveGrassPatchesToClientView();
// Level unload: every class's renderable goes; both lists are emptied.
void DestroyGrassPatches();
