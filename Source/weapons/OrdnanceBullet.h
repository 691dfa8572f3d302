// OrdnanceBullet: the straight-flying shot and the base of most kinds. At
// its first step one long ray against terrain and static objects finds
// where the flight ends (the lifetime is cut to reach it and the hit is
// applied the frame after); each frame's collision step then tests only the
// moving classes. A hit damages the target's Damageable with the class's
// damage, shows the hit effect of what was hit, and ends the shot. Where
// effects are shown a class with a light gives the shot one that follows
// it, fades with age (`lightFades`) and is deleted with it. The shot is a
// scene object around its position (radius 5): the scene draws its class's
// model along the flight.
//
//   Ordnance* shot = bulletClass->CreateOrdnance(desc);   // flies at desc.direction x speed
//
// Objects come from the pool "Ordnance". Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

class CollisionObject;
class EntityLight;
class GameObject;

class OrdnanceBullet : public Ordnance, public RedSceneObject {
public:
    static constexpr float kSceneRadius = 5.0f;
    static constexpr uint32_t kTypeId = HashName("OrdnanceBullet");
    // Terrain and static objects: the launch ray's classes.
    static constexpr uint32_t kWorldHitMask = 0x90u;
    static constexpr float kWorldBox = 5000.0f;
    // Leaves fly off a foliage hit only this early in the flight.
    static constexpr float kLeafTime = 0.5f;

    OrdnanceBullet(OrdnanceBulletClass* cls, const OrdnanceDesc& desc);
    ~OrdnanceBullet() override;

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Ordnance::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceBullet"; }
    const Vector3* GetPreviousPosition() const override { return &previousPosition_; }
    const Vector3* GetVelocity() const override { return &velocity_; }
    bool OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t hitPart) override;
    void Deflect(const Vector3& point, const Vector3& direction, GameObject* newOwner) override;
    // The scene's draw: the class's model at the shot (a client's at its smoothed position), facing the flight.
    void Render(int level, float alpha, uint32_t passFlags) override;

    const OrdnanceBulletClass* GetBulletClass() const { return static_cast<const OrdnanceBulletClass*>(ordnanceClass_); }
    bool IsFinished() const { return finished_ != 0; }
    float GetFlightTime() const { return flightTime_; }
    bool HasWorldHit() const { return worldHitObject_ != nullptr; }
    const EntityLight* GetLight() const { return light_; }

protected:
    Vector3 previousPosition_;
    Vector3 velocity_;
    Vector3 worldHitNormal_{0.0f, 1.0f, 0.0f};
    // The launch ray's hit: the object only by address (never read unless
    // found there again), its game object by handle.
    CollisionObject* worldHitObject_ = nullptr;
    KtlHandleRef<GameObject> worldHitGameObject_;
    bool worldHitHasGameObject_ = false;
    uint8_t finished_ = 0;
    float flightTime_ = 0.0f;
    EntityLight* light_ = nullptr;   // owned; only where effects are shown

private:
    void MakeLight();
    void UpdateLight();
    // The launch ray's hit when it is still there: its game object by
    // handle, else the object found again by a short ray at the hit point.
    CollisionObject* WorldHitStillThere();
    void ShowImpactEffect(CollisionObject* hit, GameObject* target, const Vector3& point, const Vector3& normal);

protected:
    // Where a presenting machine draws the shot: a client's smoothed position, else its own.
    Vector3 DrawnPosition() const;
    // The falloff fraction of the class's fading rule at this age (0 while it does not fade).
    float FalloffFraction() const;
};
