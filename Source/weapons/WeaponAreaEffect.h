// WeaponAreaEffect ("areaeffectweapon"): a weapon without ordnance. After the
// class's `fireDelay` it picks up to four objects inside a shape ahead of its
// aimer (a sphere, an upright cylinder or a wedge), nearest the shape's
// centre or axis first and the owner's current target before all, damages
// them with a falloff toward the shape's edge, and pushes, pulls or staggers
// them. It acts once per shot, continuously while the button is held (the
// targets checked again three times a second, the damage per second), or on
// the release of a charge, scaled by the charge.
//
//   WeaponClass* c = FindWeaponClass(HashName("tst_shockwave"));   // a WeaponAreaEffectClass
//   auto* w = static_cast<WeaponAreaEffect*>(c->CreateWeapon(desc));
//   w->GetTargetCount();   // after it acted: the objects it struck
//
// The kind is a class and its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

class GameObject;
class Ordnance;
struct OrdnanceDesc;

struct WeaponAreaEffectClassData {
    static constexpr int32_t kMaxTargets = 4;
    // fireKind.
    static constexpr int32_t kSingle = 0;
    static constexpr int32_t kContinuous = 1;
    static constexpr int32_t kCharge = 2;
    // pushKind.
    static constexpr int32_t kPushAway = 0;
    static constexpr int32_t kPullIn = 1;
    static constexpr int32_t kStagger = 2;
    // shape.
    static constexpr int32_t kSphere = 0;
    static constexpr int32_t kCylinder = 1;
    static constexpr int32_t kWedgeByDistance = 2;
    static constexpr int32_t kWedgeByAngle = 3;

    int32_t fireKind = kSingle;
    int32_t pushKind = kPushAway;
    int32_t shape = kSphere;
    float fireDelay = 0.0f;
    float reach = 3.0f;
    float size = 3.0f;
    float height = 2.0f;
    int32_t maxTargets = kMaxTargets;
    float damage = 0.0f;
    float pushStrength = 0.0f;
    float falloffMin = 1.0f;
    float energyDrain = 0.0f;
    float chargeTime = 0.0f;
    float chargeMin = 0.0f;
    float firingMoveScale = 1.0f;
    uint8_t flag = 0;
    int32_t soldierAnimation = -1;
};

class WeaponAreaEffectClass : public WeaponClass, public WeaponAreaEffectClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponAreaEffectClass");
    static constexpr uint32_t kPropFireKind = 0x32F380D1u;
    static constexpr uint32_t kPropPushKind = 0x5C1FC8BCu;
    static constexpr uint32_t kPropShape = 0xDA78204Cu;
    static constexpr uint32_t kPropFireDelay = 0xC8388D9Du;
    static constexpr uint32_t kPropReach = 0x2EFC37E9u;
    static constexpr uint32_t kPropSize = 0x3891DF5Au;
    static constexpr uint32_t kPropHeight = 0x894A0E77u;
    static constexpr uint32_t kPropMaxTargets = 0xA00A48CDu;
    static constexpr uint32_t kPropDamage = 0xD2EA8A45u;
    static constexpr uint32_t kPropPushStrength = 0x53A1ABBDu;
    static constexpr uint32_t kPropFalloffMin = 0x3B5EB7FAu;
    static constexpr uint32_t kPropEnergyDrain = 0x8909415Bu;
    static constexpr uint32_t kPropChargeTime = 0x2668AEF4u;
    static constexpr uint32_t kPropChargeMin = 0xD193AB6Eu;
    static constexpr uint32_t kPropFiringMoveScale = 0x0EC601DCu;
    static constexpr uint32_t kPropFlag = 0xE2E7EFDFu;
    static constexpr uint32_t kPropSoldierAnimation = 0x5F0CE10Du;
    // Words of fireKind, pushKind and shape.
    static constexpr uint32_t kWordContinuous = 0xADC649B8u;
    static constexpr uint32_t kWordCharge = HashName("charge");
    static constexpr uint32_t kWordPull = 0x812D107Eu;
    static constexpr uint32_t kWordStagger = 0x533A03D7u;
    static constexpr uint32_t kWordNoPush3 = 0x3F40CD38u;
    static constexpr uint32_t kWordNoPush4 = 0xDD6CDF21u;
    static constexpr uint32_t kWordCylinder = 0xAD1EBFEFu;
    static constexpr uint32_t kWordWedge = 0x3A6F2ADBu;
    static constexpr uint32_t kWordAngleWedge = 0x3DFF097Fu;

    explicit WeaponAreaEffectClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponAreaEffectClass(WeaponAreaEffectClass* source, uint32_t nameHash)
        : WeaponClass(source, nameHash), WeaponAreaEffectClassData(*source) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponAreaEffectClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponAreaEffectClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponAreaEffect : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponAreaEffect");
    static constexpr int32_t kMaxTargets = WeaponAreaEffectClassData::kMaxTargets;
    // A continuous weapon checks its targets again this often (s).
    static constexpr float kRecheckTime = 0.3333f;
    static constexpr int kGatherCapacity = 10;
    static constexpr uint32_t kGatherMask = 0x3A;
    static constexpr uint32_t kSightMask = 0x98;

    WeaponAreaEffect(WeaponAreaEffectClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponAreaEffect"; }
    bool KeepOwnerAiming() override;
    float AdjustEnergyRate(float rate) const override;
    void WriteNetState(WeaponNetBits& out) const override;
    bool ReadNetState(WeaponNetBits& in) override;
    void BeginFire() override;
    bool UpdateFire(float dt) override;
    void EndFire() override;
    void BeginCharge() override;
    bool UpdateCharge(float dt) override;
    bool CanCharge() const override;
    bool CanFire() const override;
    bool IsFireFinished() override;
    bool IsOutOfAmmo() const override;
    virtual void OnShotCreated(Ordnance*) {}
    // This weapon makes no ordnance.
    virtual Ordnance* CreateShot(const OrdnanceDesc&) { return nullptr; }

    const WeaponAreaEffectClass* GetAreaClass() const {
        return static_cast<const WeaponAreaEffectClass*>(weaponClass_);
    }
    int32_t GetTargetCount() const { return targetCount_; }
    // The object of slot i while its handle holds, else null.
    GameObject* GetTarget(int32_t i) const;
    float GetTargetKey(int32_t i) const { return i >= 0 && i < kMaxTargets ? keys_[i] : 0.0f; }
    float GetShotScale() const { return shotScale_; }
    bool IsActing() const { return acting_ != 0; }

private:
    bool IsKind(int32_t kind) const { return GetAreaClass() != nullptr && GetAreaClass()->fireKind == kind; }
    bool OwnerEnergyDepleted() const;
    void MakeButtonInert();
    // Gathers the objects about the shape and selects the nearest into the slots.
    void GatherAndSelect();
    // Selects again among the current slots' objects (a continuous weapon's check).
    void Reselect();
    void Select(GameObject* const* objects, int count);
    // The shape's falloff key of an object (0 at the centre or axis, 1 at the edge); false: outside or unseen.
    bool ShapeKey(GameObject* object, float* key) const;
    void Insert(GameObject* object, float key);
    void Hit(float dt);

    mutable KtlHandleRef<GameObject> targets_[kMaxTargets];
    float keys_[kMaxTargets] = {};
    int32_t targetCount_ = 0;
    float shotScale_ = 1.0f;
    uint8_t acting_ = 0;
};
