// WeaponLauncher ("launcher"): a cannon that locks on before it fires. While
// its owner keeps a trackable target within a cone of cosine 0.9 and in
// sight, the launcher charges a lock over `lockTime`; a missile fired once
// the lock is complete carries the target and homes on it. A launcher whose
// ordnance is not a missile class is a plain cannon that always reports a
// lock without a target.
//
//   WeaponClass* c = FindWeaponClass(HashName("tst_missile_launcher"));   // a WeaponLauncherClass
//   auto* w = static_cast<WeaponLauncher*>(c->CreateWeapon(desc));
//   // each frame its Run; w->HasLockedTarget() once the lock is complete
//
// IsKindOf of a launcher is false for the cannon's type id (callers that ask
// for a cannon do not take a launcher). The kind is a class and its weapon.
// Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/WeaponCannon.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

struct WeaponLauncherClassData {
    float lockTime = 0.0f;          // s; 0 or less: chargeTime
    uint8_t relockEachShot = 1;     // every charge starts a new lock, firing drops it
    uint8_t firesMissiles = 0;      // the ordnance class is a missile class
};

class WeaponLauncherClass : public WeaponCannonClass, public WeaponLauncherClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponLauncherClass");
    static constexpr uint32_t kPropLockTime = 0x448FBCE3u;      // "LockTime"
    static constexpr uint32_t kPropRelockEachShot = 0xC61C7CCCu;
    static constexpr uint32_t kPropIgnored = 0xE8345A43u;

    explicit WeaponLauncherClass(uint32_t labelHash) : WeaponCannonClass(labelHash) {}
    WeaponLauncherClass(WeaponLauncherClass* source, uint32_t nameHash)
        : WeaponCannonClass(source, nameHash), WeaponLauncherClassData(*source) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponLauncherClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponCannonClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponLauncherClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    // The time a lock takes: lockTime when above 0, else chargeTime.
    float GetLockDuration() const { return lockTime > 0.0f ? lockTime : chargeTime; }

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponLauncher : public WeaponCannon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponLauncher");
    // The cone a player's target must stay in: the cosine to the aim direction.
    static constexpr float kLockCone = 0.9f;

    WeaponLauncher(WeaponLauncherClass* cls, const WeaponDesc& desc);
    ~WeaponLauncher() override = default;

    // Not the cannon's id: only its own and Weapon's.
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponLauncher"; }
    bool HasLockedTarget() override { return lockComplete_ != 0; }
    // The candidate while its handle holds (a stale one is cleared), else null.
    GameObject* GetLockedTarget() override;
    int32_t GetLockedTargetPart() const override { return lockCandidatePart_; }
    void WriteNetState(WeaponNetBits& out) const override;
    bool ReadNetState(WeaponNetBits& in) override;
    void EnterIdle() override;
    void EndFire() override;
    void BeginCharge() override;
    bool UpdateCharge(float dt) override;
    void EndCharge() override;
    bool CanCharge() const override;

    // The target the owner holds now: a player's current target within the
    // cone and in sight (part -1), or the AI's locked target and part.
    void FindLockTarget(GameObject** target, int32_t* part) const;
    bool IsLockComplete() const { return lockComplete_ != 0; }
    const WeaponLauncherClass* GetLauncherClass() const { return static_cast<const WeaponLauncherClass*>(weaponClass_); }

private:
    bool FiresMissiles() const;
    bool IsSameLock(GameObject* target, int32_t part);
    void Adopt(GameObject* target, int32_t part);
    // Unless the target found is the lock held: the lock restarts on it.
    void FollowTarget();

    KtlHandleRef<GameObject> lockCandidate_;
    int32_t lockCandidatePart_ = -1;
    uint8_t lockComplete_ = 0;
};
