// WeaponGrenade ("grenade"): the hand-thrown weapon. A firing plays a throw
// of one of two styles (or the prone one), releases the class's ordnance at
// a hand point in the owner's frame at that style's release time and ends
// `recoveryTime` later; with a charge time, holding the trigger charges the
// throw's strength and the release of the trigger throws. The model is
// hidden from the throw until the reload ends (`hideWhileFiring`).
//
//   WeaponClass* c = FindWeaponClass(HashName("tst_grenade"));   // a WeaponGrenadeClass
//   Weapon* w = c->CreateWeapon(desc);   // the hand points come from the default soldier animations
//
// The kind is a class and its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

struct WeaponGrenadeClassData {
    // Throw indices: the two styles and prone.
    static constexpr int kThrows = 3;
    static constexpr int kProneThrow = 2;

    float recoveryTime = 0.125f;
    float releaseTimes[kThrows] = {0.5f, 0.36f, 0.584f};
    float throwLift = 0.3f;
    float chargeTime = 0.0f;
    uint8_t hideWhileFiring = 1;
    int8_t throwStyle = -1;   // -1: by the charge
    Vector3 handPoints[kThrows] = {};
};

class WeaponGrenadeClass : public WeaponClass, public WeaponGrenadeClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponGrenadeClass");
    static constexpr uint32_t kPropRecoveryTime = 0xD9356908u;
    static constexpr uint32_t kPropReleaseTime = 0x2A708F20u;
    static constexpr uint32_t kPropReleaseTimes = 0xC8388D9Du;
    static constexpr uint32_t kPropProneReleaseTime = 0x36F0BFCDu;
    static constexpr uint32_t kPropThrowLift = 0xAE3DB60Du;
    static constexpr uint32_t kPropChargeTime = 0x2819FFA0u;
    static constexpr uint32_t kPropHideWhileFiring = 0x5578D44Cu;
    static constexpr uint32_t kPropThrowStyle = 0x079C1D86u;
    static constexpr float kMinRecoveryTime = 0.01f;
    // The default soldier animations sampled for the hand points (styles 0 and 1).
    static constexpr int32_t kStyleActions[2] = {2, 3};

    explicit WeaponGrenadeClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponGrenadeClass(WeaponGrenadeClass* source, uint32_t nameHash)
        : WeaponClass(source, nameHash), WeaponGrenadeClassData(*source) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponGrenadeClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponGrenadeClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    // The base resolve, then the hand points of the two styles sampled from
    // the default soldier animations (a failed sample leaves the point; the
    // prone one is never sampled).
    bool Resolve() override;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponGrenade : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponGrenade");
    static constexpr float kStyleOneStrength = 0.4f;

    WeaponGrenade(WeaponGrenadeClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponGrenade"; }
    void MarkShotFired() override;
    bool IsMidSalvo() const override;
    void WriteNetState(WeaponNetBits& out) const override;
    bool ReadNetState(WeaponNetBits& in) override;
    void BeginFire() override;
    bool UpdateFire(float dt) override;
    void BeginCharge() override;
    bool UpdateCharge(float dt) override;
    void EndReload() override;
    void BeginWaitForAmmo() override;
    bool CanCharge() const override;
    bool CanFire() const override;
    bool IsFireFinished() override;

    // The release: the class's ordnance from the hand point; true unless nothing could be made here.
    bool ThrowGrenade();

    const WeaponGrenadeClass* GetGrenadeClass() const { return static_cast<const WeaponGrenadeClass*>(weaponClass_); }
    bool IsReleasePending() const { return releasePending_ != 0; }
    bool IsReleased() const { return released_ != 0; }
    int32_t GetThrowIndex() const { return throwIndex_; }
    float GetThrowStrength() const { return throwStrength_; }

private:
    uint8_t releasePending_ = 0;
    uint8_t released_ = 0;
    uint8_t throwIndex_ = 0;
    float throwStrength_ = 0.0f;
};
