// Ordnance: the base of every flying shot, thrown object and beam. It picks
// the charge level of its class, keeps the shooter (by handle) and the
// DamageOwner it credits, carries the flight effect and sound, counts its
// lifetime, and gives every kind one collision step and one hit handling
// (impact explosion and effect, AI notices, impact sounds, foley).
//
//   Ordnance* shot = cls->CreateOrdnance(desc);   // started (-40, group 1) and on the ordnance list
//   // each frame: the kind's Run moves it, the collision manager's ordnance pass calls CollideStep
//   DeleteAllOrdnance();                           // level unload, before the classes go
//
// Objects come from the pool "Ordnance" and are made only by their class. An
// ordnance ends when Run returns false (the scheduler deletes it) or
// CollideStep does (the ordnance pass calls Destroy). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/gamesound/FoleyFXCollidee.h"
#include "Source/gamesound/FoleyFXCollider.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/objects/DamageOwner.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "base/KtlHandleRef.h"
#include "base/KtlHandled.h"
#include "base/KtlList.h"
#include "base/NameHash.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class CollisionObject;
class EntitySoldier;
class GameObject;
class OrdnanceClass;
class OvEffectObject;
struct DamageDesc;
struct OrdnanceDesc;

class Ordnance : public Thread, public KtlHandled, public FoleyFXCollider, public FoleyFXCollidee {
public:
    static constexpr uint32_t kTypeId = HashName("Ordnance");
    // Priority and group of the ordnance threads.
    static constexpr int kPriority = -40;
    static constexpr int kGroup = 1;
    // Units, asteroids, vehicles, static and animated objects, terrain, water, foliage, shields.
    static constexpr uint32_t kWorldMask = 0x13BEu;
    // The same without terrain and static objects.
    static constexpr uint32_t kMovingMask = 0x132Eu;
    // A unit hit this soon after launch tells both sides' AI about the other.
    static constexpr float kNoticeAge = 0.4f;
    static constexpr float kFloorHeight = -2000.0f;

    // The kinds' constructor: the charge level of `cls` for desc.charge and
    // everything taken from the description (see the .cpp).
    Ordnance(OrdnanceClass* cls, const OrdnanceDesc& desc);
    // An ordnance without class (test kinds): it never expires, hits nothing of its own.
    Ordnance();
    ~Ordnance() override;
    Ordnance(const Ordnance&) = delete;
    Ordnance& operator=(const Ordnance&) = delete;

    // From the pool "Ordnance": null when the kind does not fit its element or the pool gives none.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);

    bool Run(float dt) override = 0;
    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return "Ordnance"; }
    virtual const Vector3* GetPosition() const { return &position_; }
    // Where the last step started (the base does not move).
    virtual const Vector3* GetPreviousPosition() const { return &position_; }
    virtual const Vector3* GetVelocity() const;
    // Deletes the object (a fading kind stays until its fade ends).
    virtual void Destroy() { delete this; }
    // One frame's collision step: false when the ordnance is finished.
    virtual bool CollideStep();
    // A hit at `point`; true when the ordnance is finished.
    virtual bool OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t hitPart);
    // A melee weapon turned the shot back: nothing in the base.
    virtual void Deflect(const Vector3& /*point*/, const Vector3& /*direction*/, GameObject* /*newOwner*/) {}
    // A soldier tethered to the ordnance (its grappling hook) is moved by it
    // in place of gravity; the others do nothing.
    virtual void PullOwner(float /*dt*/, EntitySoldier* /*soldier*/) {}

    // The shared per-frame upkeep of the kinds' Run: flight sound, lifetime
    // (expiring with the class's expire explosion), age, the floor; false when ended.
    bool UpdateFlight(float dt);
    void MakeDamage(DamageDesc& out) const;
    // The shooter while it lives (cleared once it is gone).
    GameObject* GetOwner();

    OrdnanceClass* GetOrdnanceClass() const { return ordnanceClass_; }
    float GetChargeBlend() const { return chargeBlend_; }
    float GetLifeLeft() const { return lifeLeft_; }
    float GetAge() const { return age_; }
    uint32_t GetColour() const { return colour_; }
    DamageOwner& GetDamageOwner() { return damageOwner_; }
    const SoundInstance& GetFlightSound() const { return flightSound_; }
    OvEffectObject* GetFlightEffect();
    int32_t GetNetSmoothSlot() const { return netSmoothSlot_; }
    KtlList<Ordnance>::Node& GetCollisionLink() { return collisionLink_; }

    // Live ordnance objects (every kind).
    static uint32_t GetLiveCount();
    // Deletes every live ordnance object (level unload, before the classes' heaps go).
    static void DeleteAll();

protected:
    // A shot an ordnance makes of itself (a deflection, a strike): a client
    // makes it only with shot prediction on, a host queues its fire event
    // first. The shot made, or null.
    static Ordnance* MakeShotHere(OrdnanceClass* cls, const OrdnanceDesc& desc);
    // The shot a deflector re-fires: from the point along the direction at full charge, owned by and
    // credited to the deflector, with no target and no weapon.
    static OrdnanceDesc DeflectedShot(const Vector3& point, const Vector3& direction, GameObject* deflector);

    // A value of the chosen level blended toward its next level by chargeBlend.
    float Blend(float value, float next) const { return value + (next - value) * chargeBlend_; }

    OrdnanceClass* ordnanceClass_ = nullptr;
    float chargeBlend_ = 0.0f;
    uint8_t collideWithWorld_ = 1;
    uint8_t lifeCounts_ = 1;
    float lifeLeft_ = 0.0f;
    float age_ = 0.0f;
    uint32_t colour_ = 0xFFFFFFFFu;
    Vector3 position_;
    KtlHandleRef<GameObject> owner_;
    DamageOwner damageOwner_;
    KtlHandleRef<OvEffectObject> flightEffect_;
    SoundInstance flightSound_;
    int32_t netSmoothSlot_ = -1;

private:
    KtlList<Ordnance>::Node collisionLink_;
    KtlList<Ordnance>::Node liveLink_;
};
