// OrdnanceGrapplingHook ("grapplinghook"): the hook a grappling-hook weapon
// fires. While its shooter holds the fire button it flies out trailing a
// waving cable; striking a static object or a vehicle it holds on for 0.4 s,
// then pulls its soldier owner along the cable toward the hook point until
// the owner is within twice its size of it (horizontally) or the button is
// released; striking anything else, or at the end of its flight, it flies
// back to the weapon. Releasing the button ends it at its next run.
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_grapple_hook"));
//   Ordnance* hook = c->CreateOrdnance(desc);   // the soldier's tether while it lives
//   // the soldier's movement update calls hook->PullOwner(dt, soldier) every frame
//
// Owner, hooked object and weapon are checked before each use (handles, and
// the weapon forgets the hook when it goes first). The kind is a class and
// its object. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/OrdnanceBullet.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

class EntitySoldier;
class GameObject;
class WeaponGrapplingHook;

struct OrdnanceGrapplingHookClassData {
    int32_t pullAnimationBank = -1;
};

class OrdnanceGrapplingHookClass : public OrdnanceBulletClass, public OrdnanceGrapplingHookClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceGrapplingHookClass");
    static constexpr uint32_t kPropPullAnimation = 0x5F0CE10Du;

    explicit OrdnanceGrapplingHookClass(uint32_t labelHash) : OrdnanceBulletClass(labelHash) {}
    OrdnanceGrapplingHookClass(OrdnanceGrapplingHookClass* source, uint32_t nameHash)
        : OrdnanceBulletClass(source, nameHash), OrdnanceGrapplingHookClassData(*source) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceGrapplingHookClass(this, nameHash);
    }
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBulletClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceGrapplingHookClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
};

class OrdnanceGrapplingHook : public OrdnanceBullet {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceGrapplingHook");
    static constexpr int32_t kFlyingOut = 0, kHolding = 1, kPulling = 2, kReturning = 4;
    static constexpr float kHoldTime = 0.4f;
    static constexpr float kHeldLife = 20.0f;
    static constexpr float kCableHalfWidth = 0.02f;

    OrdnanceGrapplingHook(OrdnanceGrapplingHookClass* cls, const OrdnanceDesc& desc);
    ~OrdnanceGrapplingHook() override;

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBullet::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceGrapplingHook"; }
    bool OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t hitPart) override;
    // The pull of the owner: moves the soldier along the cable while pulling; its velocity is zero after.
    void PullOwner(float dt, EntitySoldier* soldier) override;
    // The scene's draw: the hook's model and the cable from the fire point.
    void Render(int level, float alpha, uint32_t passFlags) override;

    // Turns back toward the weapon (nothing when already returning).
    void Release();
    // The weapon is going first: the hook no longer reports to it.
    void ForgetWeapon() { weapon_ = nullptr; }

    int32_t GetHookState() const { return hookState_; }
    GameObject* GetHookedObject();
    int32_t GetHookedPart() const { return hookedPart_; }
    float GetHoldTime() const { return holdTime_; }
    // The cable's points as drawn now (kMaxHookCablePoints room); 0: nothing to draw.
    int CablePoints(Vector3* out);
    const OrdnanceGrapplingHookClass* GetHookClass() const {
        return static_cast<const OrdnanceGrapplingHookClass*>(ordnanceClass_);
    }

private:
    EntitySoldier* OwnerSoldier();
    Vector3 WeaponFirePoint() const;
    bool ButtonHeld() const;
    // The owner's collision back as a unit, at rest and standing.
    void LandOwner(EntitySoldier* soldier);

    int32_t hookState_ = kFlyingOut;
    WeaponGrapplingHook* weapon_ = nullptr;
    KtlHandleRef<GameObject> hookedObject_;
    int32_t hookedPart_ = -1;
    Vector3 hookPointLocal_{0.0f, 0.0f, 0.0f};
    Vector3 firePointLocal_{0.0f, 0.0f, 0.0f};
    float startLifetime_ = -1.0f;
    float holdTime_ = kHoldTime;
    float lastStep_ = 0.0f;
    // The owner's collision was taken out when the hook took hold.
    bool ownerUnregistered_ = false;
};
