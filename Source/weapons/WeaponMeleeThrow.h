// WeaponMeleeThrow ("meleethrow"): the weapon that hurls its owner's melee
// weapon and takes it back. A press of its fire button starts the throw;
// `releaseDelay` later the blade leaves the hand (an OrdnanceMeleeThrow of the
// class's ordnance) and the weapon stays firing until the blade is caught.
// The held melee weapon reads the throw flags: while the blade is away its
// combo rests, a catch it clears may start its catch state.
//
//   WeaponClass* c = FindWeaponClass(HashName("tst_saber_throw"));
//   auto* w = static_cast<WeaponMeleeThrow*>(c->CreateWeapon(desc));   // finds the owner's melee weapon
//   if (WeaponMeleeThrow* t = melee.GetThrownWeapon(); t && (t->GetThrowFlags() & WeaponMeleeThrow::kAway)) ...
//
// The melee weapon is used only while its owner still lists it; weapon and
// blade forget each other when either goes first. The kind is a class and
// its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class Ordnance;
class OrdnanceMeleeThrow;
class WeaponMelee;
struct OrdnanceDesc;

struct WeaponMeleeThrowClassData {
    int32_t meleeIndex = 0;      // which of the owner's melee weapons, in its weapon order
    float releaseDelay = 0.0f;   // s from the start of the throw to the release
};

class WeaponMeleeThrowClass : public WeaponClass, public WeaponMeleeThrowClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponMeleeThrowClass");
    static constexpr uint32_t kPropReleaseDelay = 0xC8388D9Du;
    static constexpr uint32_t kPropMeleeIndex = 0xF83F717Bu;

    explicit WeaponMeleeThrowClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponMeleeThrowClass(WeaponMeleeThrowClass* source, uint32_t nameHash)
        : WeaponClass(source, nameHash), WeaponMeleeThrowClassData(*source) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponMeleeThrowClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponMeleeThrowClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponMeleeThrow : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponMeleeThrow");
    // throwFlags.
    static constexpr uint8_t kReleased = 1, kAway = 2, kCaught = 4;

    // A weapon without class or owner (test doubles): it throws nothing.
    WeaponMeleeThrow() = default;
    WeaponMeleeThrow(WeaponMeleeThrowClass* cls, const WeaponDesc& desc);
    ~WeaponMeleeThrow() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponMeleeThrow"; }
    bool IsThrownMelee() const override { return true; }
    // Links the melee weapon to this one (the owner selects it while holding both).
    void Select(int32_t ignored, bool silent) override;
    // The melee weapon's drawing; while the blade is away it is drawn without the owner's hand node.
    void UpdateModel(const Matrix4& mount, const BoneMatrixTable* ownerNodes, bool visible, uint32_t renderFlags,
                     bool useSecondModel) override;
    bool IsMidSalvo() const override;
    void BeginFire() override;
    bool UpdateFire(float dt) override;
    void EndFire() override;
    bool CanFire() const override;
    bool IsFireFinished() override;
    bool IsOutOfAmmo() const override;
    void WriteNetState(WeaponNetBits& out) const override;
    bool ReadNetState(WeaponNetBits& in) override;
    virtual void OnShotCreated(Ordnance*) {}
    // The class's ordnance made for the description (null: none).
    virtual Ordnance* CreateShot(const OrdnanceDesc& desc);

    // Called by the flying blade.
    void SetAway() { throwFlags_ = static_cast<uint8_t>(throwFlags_ | kAway); }
    void SetCaught() { throwFlags_ = static_cast<uint8_t>((throwFlags_ & ~kAway) | kCaught); }
    // The blade in flight made by this weapon (null: none); the blade's own bookkeeping.
    void SetBlade(OrdnanceMeleeThrow* blade) { blade_ = blade; }
    OrdnanceMeleeThrow* GetBlade() const { return blade_; }

    uint8_t GetThrowFlags() const { return throwFlags_; }
    void ClearCaught() { throwFlags_ = static_cast<uint8_t>(throwFlags_ & ~kCaught); }
    // The melee weapon thrown, while its owner still lists it (null: none).
    WeaponMelee* GetMeleeWeapon() const;
    // The hand's pose at the release, in the owner's frame (the identity when no animation answers).
    const Matrix4& GetReleasePose() const { return releasePose_; }
    const WeaponMeleeThrowClass* GetThrowClass() const { return static_cast<const WeaponMeleeThrowClass*>(weaponClass_); }

protected:
    uint8_t throwFlags_ = 0;

private:
    // The owner's melee weapon of the class's index and the release pose from its throw animation.
    void FindMeleeWeapon();
    void Launch();

    WeaponMelee* meleeWeapon_ = nullptr;
    Matrix4 releasePose_ = Matrix4::Identity();
    OrdnanceMeleeThrow* blade_ = nullptr;
};
