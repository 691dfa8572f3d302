// WeaponDisguise ("disguise"): a press of fire dresses its owner as the enemy
// team's first unit class (its geometry, and that class's first weapon as the
// weapon shown) and gives the owner's team word the enemy team as its
// disguise team, so that others read the owner as one of their own. Enemy
// soldiers within 40 that see the disguising (the nearest five, in clear
// sight) are remembered as the owner's witnesses and are not fooled. Another
// press, a deselection or a shot of the owner's undoes it.
//
//   auto* d = static_cast<WeaponDisguise*>(cls->CreateWeapon(desc));
//   d->Select(0, false);   // the enemy team is chosen on selection
//   d->IsDisguised();
//
// The kind is a class and its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/NameHash.h"

class GameModel;
class Team;

class WeaponDisguiseClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDisguiseClass");
    static constexpr uint32_t kPropIgnored = 0x8DA6FEC5u;

    // The root: no lock of any target.
    explicit WeaponDisguiseClass(uint32_t labelHash) : WeaponClass(labelHash) {
        lockRelationMask = trackKindMask = lockKindMask = 0;
    }
    WeaponDisguiseClass(WeaponDisguiseClass* source, uint32_t nameHash) : WeaponClass(source, nameHash) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponDisguiseClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDisguiseClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponDisguise : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDisguise");
    static constexpr float kWitnessRadius = 40.0f;
    static constexpr int32_t kCandidates = 30;
    static constexpr int32_t kWitnessesKept = 5;

    WeaponDisguise(WeaponDisguiseClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {}
    ~WeaponDisguise() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDisguise"; }
    void Select(int32_t ignored, bool silent) override;
    void Deselect(int32_t ignored, int32_t how) override;
    void LeaveIdle() override {}
    void BeginFire() override;
    bool UpdateFire(float) override { return true; }
    bool CanFire() const override;
    bool IsFireFinished() override;
    bool IsOutOfAmmo() const override { return false; }
    bool IsClipEmpty() const override { return false; }
    int32_t GetAnimationBank() const override;
    void WriteNetState(WeaponNetBits& out) const override;
    bool ReadNetState(WeaponNetBits& in) override;

    // Disguises, or undoes the disguise.
    void Toggle();
    bool IsDisguised() const { return disguiseState_ != 0; }
    Team* GetEnemyTeam() const { return enemyTeam_; }
    // A disguised owner's weapon fired: the disguise falls.
    static void OnOwnerFired(Controllable* owner);

private:
    void ApplyDisguise(bool recordWitnesses);
    void Undisguise();
    void RecordWitnesses();

    GameModel* savedGeometry_ = nullptr;
    Team* enemyTeam_ = nullptr;
    int32_t disguiseState_ = 0;
};
