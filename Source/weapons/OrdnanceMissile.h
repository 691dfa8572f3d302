// OrdnanceMissile ("missile"): a bullet that steers toward the target its
// weapon had locked. Its homing builds up over the seconds after launch
// (`homingRampRate`), it turns at most `turnRate` radians a second toward
// the target's part point, wobbles at random while homing, and speeds up
// from `launchSpeed` by `acceleration` to its top speed. While it lives
// every seat of the target keeps an incoming-missile warning
// (Controllable::IncomingMissile) naming the nearest missile.
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_missile"));
//   desc.target = lockedTarget; desc.targetPart = part;
//   Ordnance* m = c->CreateOrdnance(desc);   // warns the target's seats
//
// The kind is a class and its object. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/weapons/OrdnanceBullet.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

class GameObject;

struct OrdnanceMissileClassData {
    float homingRampRate = 1.0f;   // per second: 1 / the seconds to full homing (infinite: at once)
    float turnRate = 1.0f;         // radians per second
    float wobbleFrequency = 0.0f;
    float wobbleAmount = 0.0f;     // radians per second
    SoundRef homingSound;
    float launchSpeed = 0.1f;      // units/s
    float acceleration = 10000.0f; // units/s²; above kFullSpeedAcceleration it starts at full speed
};

class OrdnanceMissileClass : public OrdnanceBulletClass, public OrdnanceMissileClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceMissileClass");
    static constexpr uint32_t kPropHomingTime = 0x73E5A988u;
    static constexpr uint32_t kPropTurnRate = 0x0F77C4E8u;
    static constexpr uint32_t kPropWobbleFrequency = 0x6D4A8840u;
    static constexpr uint32_t kPropWobbleAmount = 0x129F08C1u;
    static constexpr uint32_t kPropHomingSound = 0x9371AECDu;
    static constexpr uint32_t kPropLaunchSpeed = 0xFBE2EB62u;
    static constexpr uint32_t kPropAcceleration = 0x2FA0BA9Du;
    static constexpr float kFullSpeedAcceleration = 9000.0f;
    // What shooters lead a homing shot by: no lead at all.
    static constexpr float kLeadSpeed = 300000000.0f;

    // A root class: lifetime 3 s, speed 35, no launch ray.
    explicit OrdnanceMissileClass(uint32_t labelHash);
    OrdnanceMissileClass(OrdnanceMissileClass* source, uint32_t nameHash)
        : OrdnanceBulletClass(source, nameHash), OrdnanceMissileClassData(*source) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceMissileClass(this, nameHash);
    }
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBulletClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceMissileClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    float GetSpeed() const override { return kLeadSpeed; }
};

class OrdnanceMissile : public OrdnanceBullet {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceMissile");
    // A seat's warning above this counts as standing (cleared when the missile goes).
    static constexpr float kWarningClearLevel = 0.2f;

    OrdnanceMissile(OrdnanceMissileClass* cls, const OrdnanceDesc& desc);
    ~OrdnanceMissile() override;

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBullet::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceMissile"; }

    const OrdnanceMissileClass* GetMissileClass() const {
        return static_cast<const OrdnanceMissileClass*>(ordnanceClass_);
    }
    const Vector3& GetHeading() const { return heading_; }
    const Vector3& GetDesiredDirection() const { return desiredDirection_; }
    float GetHoming() const { return homing_; }
    float GetCurrentSpeed() const { return currentSpeed_; }
    GameObject* GetTarget() { return target_.Get(); }

private:
    // Every seat of the target: the warning that this missile is at `distance`.
    void WarnSeats(GameObject* target, float distance);
    void Steer(GameObject* target, float turn, float dt);
    void Wobble(float dt);

    Vector3 desiredDirection_;
    KtlHandleRef<GameObject> target_;
    int32_t targetPart_ = -1;
    float homing_ = 0.0f;
    float wobblePhaseA_ = 0.0f;
    float wobblePhaseB_ = 0.0f;
    SoundInstance homingSound_;
    Vector3 heading_;
    float currentSpeed_ = 0.0f;
    float topSpeed_ = 0.0f;
};
