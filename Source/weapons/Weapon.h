// Weapon: one weapon an object carries, a cooperative task while it runs.
//
//   weapon->EnsureRunning();     // its task runs (a multiplayer client's player weapons)
//   weapon->RequestStop();       // stops at the end of its current cycle
//   if (weapon->IsKindOf(WeaponShield::kTypeId)) ...
#pragma once

#include <cstdint>

#include "Source/weapons/WeaponDesc.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

class AmmoCounter;
class GameObject;
class WeaponClass;

class Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("Weapon");

    Weapon() = default;
    Weapon(const Weapon&) = delete;
    Weapon& operator=(const Weapon&) = delete;
    virtual ~Weapon();

    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    void EnsureRunning();
    void RequestStop();
    bool IsRunning() const { return running_; }

    // The carrier's operations on its weapons.
    virtual bool HandleQuery(int32_t query, int32_t a, int32_t b);
    virtual bool IsMeleeWeapon() const;
    virtual void ApplyTeamBonus();
    virtual void Select(int32_t channel);
    virtual void Deselect(int32_t channel, int32_t how);
    bool IsSelected() const { return selected_; }
    uint32_t GetTeamBonusCount() const { return teamBonuses_; }
    const WeaponDesc& GetDesc() const { return desc_; }
    void SetDesc(const WeaponDesc& desc) { desc_ = desc; }
    WeaponClass* GetClass() const { return class_; }
    void SetClass(WeaponClass* cls) { class_ = cls; }

    // The locked target while its handle still matches its object; a stale
    // lock is cleared (null, part -1).
    bool HasLockedTarget() { return GetLockedTarget() != nullptr; }
    GameObject* GetLockedTarget();
    int32_t GetLockedTargetPart() const { return lockedPart_; }
    // Null clears the lock (part -1).
    void SetLockedTarget(GameObject* target, int32_t part);

    // ---- Ammunition ----
    // The weapon's counter (shared with others or its own; null: none). The
    // weapon holds one reference and releases it when it goes.
    AmmoCounter* GetAmmoCounter() const { return ammo_; }
    void SetAmmoCounter(AmmoCounter* counter);
    // ---- end ----

private:
    bool running_ = false;
    bool selected_ = false;
    uint32_t teamBonuses_ = 0;
    WeaponDesc desc_;
    WeaponClass* class_ = nullptr;
    KtlHandleRef<GameObject> lockedTarget_;
    int32_t lockedPart_ = -1;
    AmmoCounter* ammo_ = nullptr;
};

class WeaponShield : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponShield");
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
};
