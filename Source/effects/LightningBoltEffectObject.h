// LightningBoltEffectObject: one lightning bolt, an effect instance that is
// also a scene object. It runs from its placed start (or a target's aim
// point) to the end point its caller sets, lives for its class's lifetime and
// fades over the second half; its shape morphs from one seeded random shape
// to the next and is rebuilt every frame as particle-renderer strips, with
// side branches and thinner extra bolts. Bolts come from the pool
// "LightningBoltEffectObject" (16 by default).
//
//   auto* bolt = static_cast<LightningBoltEffectObject*>(cls->CreateInstance());
//   bolt->PlaceAtPointUpright(&start, false);
//   bolt->SetEnd(end);
//   bolt->SetStrength(0.5f);
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/effects/OvEffectObject.h"
#include "base/KtlHandleRef.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;
class LightningBoltEffectClass;
class MemoryPool;

class LightningBoltEffectObject : public OvEffectObject, public RedSceneObject {
public:
    static constexpr uint32_t kPoolDefault = 16;
    static constexpr int kMaxSegments = 100;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);
    static MemoryPool& Pool();

    explicit LightningBoltEffectObject(LightningBoltEffectClass* cls);
    ~LightningBoltEffectObject() override;

    bool IsActive() const override { return true; }
    // Life, morph, target and scene entry; false when the life is over.
    bool Update(float dt);
    void Render(int level, float alpha, uint32_t passFlags) override;

    // False for no object or one without a controllable part; else the start
    // follows the aim point of the object's first aimer.
    bool AttachTarget(GameObject* object);
    void SetStrength(float value) { strength_ = value; }
    void SetEnd(const Vector3& end) { end_ = end; }
    const Vector3& GetEnd() const { return end_; }
    float GetRemainingLife() const { return life_; }
    void SetRemainingLife(float life) { life_ = life; }
    uint32_t GetSeedA() const { return seedA_; }
    uint32_t GetSeedB() const { return seedB_; }
    void SetSeeds(uint32_t a, uint32_t b) { seedA_ = a, seedB_ = b; }
    float GetPhase() const { return phase_; }
    void SetPhase(float phase) { phase_ = phase; }
    LightningBoltEffectClass* GetBoltClass() const { return class_; }

    KtlList<LightningBoltEffectObject>::Node link{this};

private:
    Vector3 end_{0, 0, 0};
    float life_ = 0.0f;
    LightningBoltEffectClass* class_;
    uint32_t seedA_ = 0, seedB_ = 0;
    float phase_ = 0.0f;
    float strength_ = 1.0f;
    KtlHandleRef<GameObject> target_;
};

// One bolt from start to end as particle-renderer strips (kinds 1 to 3) in the
// open batch, with up to `branches` side branches (which do not branch again).
struct LightningBoltShape {
    float jitter;
    uint32_t seedA, seedB;
    float phase;
    uint32_t colour;   // ARGB
    float segmentLength, textureLength;
    float branchChance;
    int32_t branches;
    float branchBias, branchLength;
    float width;
};
void GenerateLightningBolt(const Vector3& start, const Vector3& end, const LightningBoltShape& shape);
