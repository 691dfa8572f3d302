// EntityItem: a loose object in the world (thrown, dropped or placed). It
// falls under its class's gravity, bounces off surfaces with restitution and
// friction, comes to rest on a slow contact, may carry a light and an effect,
// and after its lifetime fades over one second and is deleted. Units and
// vehicles never make it bounce. Flags, power-ups and mines derive from it.
//
//   Entity* e = itemClass->CreateObject(desc);   // registered as an item, its task running
//   static_cast<EntityItem*>(e)->SetVelocity(Vector3(0, -5, 0));
//   // each frame: the collision pass (OnCollision), its task (Run), the scene (Render)
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "base/Thread.h"

class Character;
class EntityItemClass;
class EntityLight;
class OvEffectObject;

class EntityItem : public GameObject, public Thread {
public:
    static constexpr uint32_t kTypeId = HashName("EntityItem");
    static constexpr const char* kTypeName = "EntityItem";
    static constexpr float kGravity = -9.8f;
    static constexpr float kFloor = -1000.0f;

    EntityItem(EntityItemClass* cls, const EntityDesc& desc);
    ~EntityItem() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || GameObject::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }

    const Vector3& GetVelocity() const override { return velocity_; }
    void SetVelocity(const Vector3& v) override { velocity_ = v; }
    float GetMaxSpeed() const override { return 0.0f; }
    float GetMaxStrafeSpeed() const override { return 0.0f; }
    bool IsObstacle() const override { return false; }
    int32_t GetObjectKind() const override { return 22; }
    // The item's task: priority -1, group 2.
    virtual void StartAnimation();
    virtual void StopAnimation();

    void SetPosition(const Vector3& position) override;
    void SetMatrix(const Matrix4& matrix) override;
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    void Render(int level, float alpha, uint32_t passFlags) override;
    bool Run(float dt) override;

    bool ShowsTimer() const;
    bool IsAtRest() const { return atRest_ != 0; }
    float GetLifetime() const { return lifetime_; }
    void SetLifetime(float seconds) { lifetime_ = seconds; }
    EntityItemClass* GetItemClass() const { return itemClass_; }
    Character* GetOwner() const { return owner_; }
    void SetOwner(Character* owner) { owner_ = owner; }
    EntityLight* GetLight() const { return light_; }
    OvEffectObject* GetEffect();
    // The alpha the item was last drawn with (0..255), -1 when it was not drawn.
    int32_t GetLastDrawAlpha() const { return lastDrawAlpha_; }
    // The colour (ARGB) of the last model draw.
    uint32_t GetLastDrawColour() const { return lastDrawColour_; }

    // Items alive now (tests); items of discarded level heaps are forgotten.
    static int GetLiveCount();

    // The creation record's part (the network's layout): which of the destination's own detonators dispensed
    // the item; the owner's client adopts it into that weapon's list.
    void WriteNetCreate(BitStream& stream) override;
    void ReadNetCreate(BitStream& stream) override;

protected:
    // Settles on the surface of `normal`: no speed, off the per-frame item list.
    void ComeToRest(const Vector3& normal);
    void ClearRest() { atRest_ = 0; }
    // Off the surface of `n` when moving into it: the tangential part braked by friction, the normal part
    // reversed by restitution.
    void Rebound(const Vector3& n);
    // The share of gravity the item falls by this frame (the class's scale).
    virtual float GetGravityScale() const;
    // 1 while the lifetime lasts, falling to 0 over its last second.
    float GetFade() const;
    // The model at the item's matrix (interpolated on the networked side) in `colour`, with its reflection.
    void DrawItemModel(uint32_t colour, uint32_t passFlags);

    Vector3 velocity_{0, 0, 0};
    uint8_t atRest_ = 0;
    EntityItemClass* itemClass_;
    float lifetime_;
    Character* owner_ = nullptr;
    EntityLight* light_ = nullptr;
    KtlHandleRef<OvEffectObject> effect_;
    int32_t lastDrawAlpha_ = -1;
    uint32_t lastDrawColour_ = 0;

private:

    void MakeLight();
    void MakeEffect();
    void FeedInterpolation();
};
