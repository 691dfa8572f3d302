// EntityProp: a placed object of the level that neither lives nor is
// controlled: its class's model with its collision bodies, drawn in a tint
// drawn from the class's range, carrying the cloth pieces its game model
// names, a shadow proxy when the model casts shadows, and a loop sound that
// answers motion when a level animation moves it. Animated props and doors
// derive from it. A plain prop has no task: its per-frame work runs when it
// is drawn.
//
//   Entity* e = propClass->CreateObject(desc);           // static in collision, in the scene
//   e->SetInstanceProperty(0xB2E7FE34u, "255 0 0 255");  // this prop's own tint R G B A
//   prop->UpdateSound();                                 // the motion-sound step (Render runs it)
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundInstance.h"
#include "Source/objects/EntityGeometry.h"
#include "Source/objects/GameModel.h"

class EntityPropClass;
class RedShadowProxy;

class EntityProp : public EntityGeometry {
    SK_ENTITY_TYPE(EntityProp, EntityGeometry)

public:
    static constexpr uint32_t kInstTint = 0xB2E7FE34u;
    static constexpr uint32_t kRenderStaticLighting = 0x80u;
    static constexpr uint32_t kRenderModelFlag = 0x1000000u;
    static constexpr uint32_t kRenderReflectionFlags = 0x10000100u;
    static constexpr float kMotionEpsilon = 0.0001f;

    EntityProp(EntityPropClass* cls, const EntityDesc& desc);
    ~EntityProp() override;
    EntityProp(const EntityProp&) = delete;
    EntityProp& operator=(const EntityProp&) = delete;

    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    // Out of collision and the scene.
    virtual void RemoveFromWorld();
    // The class's collision box carried by the matrix (the geometry's without bodies).
    void UpdateBounds() override;
    void Render(int level, float alpha, uint32_t passFlags) override;
    // The emitter point follows the prop halfway each step; the start, stop
    // and loop sounds answer when it starts or stops moving.
    void UpdateSound();
    // The class's attachment records as objects at their bones.
    void CreateClassAttachments();

    EntityPropClass* GetPropClass() const { return propClass_; }
    // ARGB.
    uint32_t GetTint() const { return tint_; }
    bool IsMoving() const { return (flags_ & kMoving) != 0; }
    bool IsLargeObject() const { return large_; }
    const Vector3& GetEmitterPoint() const { return emitter_; }
    const SoundInstance& GetLoopVoice() const { return loop_; }
    RedShadowProxy* GetShadowProxy() const { return shadow_; }
    int GetAttachedCount() const { return attachedCount_; }
    Entity* GetAttached(int i) const { return i >= 0 && i < attachedCount_ ? attached_[i] : nullptr; }
    int GetClassAttachmentCount() const { return classAttachedCount_; }
    // The objects of the class's attachment records: placed objects of their own (not deleted with the prop).
    Entity* GetClassAttachment(int i) const { return i >= 0 && i < classAttachedCount_ ? classAttached_[i] : nullptr; }

protected:
    // The lighting bit of the render flags and the model's draw in the tint.
    uint32_t LightingFlags(uint32_t passFlags) const;
    // The cloths drawn on the prop (the pose: the prop's bones or null).
    void RenderAttached(float alpha, uint32_t passFlags, const BoneMatrixTable* pose);
    // The mirrored copy under a reflection plane, when the class asks.
    void RenderReflection(uint32_t passFlags, BoneMatrixTable* bones, uint32_t colour);
    // The shadow proxy leaves the scene (the kinds that cast their shadow when drawn).
    void DropShadowProxy();
    // Where bone `bone` (HashNameCrc; 0: none) of the model lies in its rest pose; the origin when unknown.
    Vector3 RestBonePoint(uint32_t bone) const;
    Vector3 EmitterTarget() const;
    // The model drawn (with the pose when given) in `colour`, and its mirrored copy.
    void RenderModel(int level, float alpha, uint32_t flags, BoneMatrixTable* bones, uint32_t colour);

private:
    enum : uint8_t { kMoving = 0x01 };
    void PlaceCollisionBox();
    void DrawTint();

    Entity* attached_[GameModel::kMaxNames] = {};
    int attachedCount_ = 0;
    Entity* classAttached_[16] = {};   // placed objects of their own; not owned
    int classAttachedCount_ = 0;
    Vector3 emitter_{0, 0, 0};
    RedShadowProxy* shadow_ = nullptr;   // owned
    uint32_t tint_ = 0xFFFFFFFFu;
    SoundInstance loop_;
    EntityPropClass* propClass_;
    uint8_t flags_ = 0;
    bool large_ = false;
    bool hasBox_ = false;
    Vector3 boxMin_{0, 0, 0}, boxMax_{0, 0, 0};   // local
};

// The standard HSV-to-RGB rule on h, s, v as given (sector = integer part of
// h x 6; sectors beyond 4 count as 5; s = 0 gives grey v): r, g, b.
void HsvToRgb(float h, float s, float v, float* r, float* g, float* b);
