// Weapon: one weapon an object carries, a cooperative task while it runs.
// Weapons of every kind come from the pool "Weapon" (WeaponPools.h) and are
// made by their class (WeaponClass::CreateWeapon) with the ammunition counter
// and heat bar of their description.
//
//   weapon->EnsureRunning();     // its task runs (a multiplayer client's player weapons)
//   weapon->RequestStop();       // stops at the end of its current cycle
//   if (weapon->IsKindOf(WeaponShield::kTypeId)) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/weapons/WeaponDesc.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

class AmmoCounter;
class EnergyBar;
class GameObject;
class WeaponClass;

class Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("Weapon");

    // A weapon without class, counter or heat bar (kinds in tests).
    Weapon() = default;
    // A weapon of the class for the description: the shared counter and heat
    // bar with one more reference each, else new ones (the class's clip size
    // and clip count, its heat limits at their maximum); either is null when
    // its pool gives none.
    Weapon(WeaponClass* cls, const WeaponDesc& desc);
    Weapon(const Weapon&) = delete;
    Weapon& operator=(const Weapon&) = delete;
    virtual ~Weapon();

    // From the pool "Weapon": null when the kind does not fit its element or
    // the pool gives none.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    // Stack and member weapons of tests.
    static void* operator new(size_t, void* place) noexcept { return place; }

    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    // Every shot marks the weapon that fired it (the ordnance object does).
    virtual void MarkShotFired();
    uint32_t GetShotsMarked() const { return shotsMarked_; }
    void EnsureRunning();
    void RequestStop();
    bool IsRunning() const { return running_; }

    // The carrier's operations on its weapons.
    virtual bool HandleQuery(int32_t query, int32_t a, int32_t b);
    virtual bool IsMeleeWeapon() const;
    virtual void ApplyTeamBonus();
    virtual void Select(int32_t channel);
    virtual void Deselect(int32_t channel, int32_t how);
    // Plays the class's sound record of that index at the owner's position.
    virtual void PlayClassSound(int32_t index);
    int32_t GetLastClassSound() const { return lastClassSound_; }
    bool IsSelected() const { return selected_; }

    // What a soldier's frame asks of its weapons. The answers of the base
    // class are those of a weapon that is idle, never zooms and changes
    // nothing about its owner's movement.
    static constexpr int32_t kStateIdle = 0;
    static constexpr int32_t kStateBusy = 4;   // reloading, switching or striking
    // The owner's posture for this frame: state, seconds in it, staggered, zoomed, velocity in the owner's frame.
    virtual void SetOwnerPosture(int32_t state, float stateTime, bool staggered, bool zoomed, const float localVelocity[3]);
    // True when the weapon wants its owner to read its aim inputs again.
    virtual bool KeepOwnerAiming();
    virtual void OnOwnerUpdated(float dt);
    virtual bool IsMidSalvo() const;
    virtual bool IsReadyOrFiring() const;
    virtual bool ZoomsInFirstPerson() const;
    // The class's zoomed-in factor (1: no zoom) and continuous zoom rate.
    virtual float GetZoomFactor() const;
    virtual float GetZoomRate() const;
    virtual bool ForbidsMoveWhileZoomed() const;
    // The zoom step after the zoom button was pressed at `step`.
    virtual int32_t ToggleZoom(int32_t step);
    virtual void UpdateZoom(float dt);
    // The class selects or deselects this weapon at once (no switch animation).
    virtual bool SwitchesImmediately() const;
    // The weapon's flags let it be deselected.
    virtual bool IsSelectable() const;
    // Awards the class needs and the award that replaces it; -1 none.
    virtual int32_t GetRequiredAward() const;
    virtual int32_t GetReplacingAward() const;
    // The melee weapon keeps a thrown melee weapon as its partner.
    void SetPartner(Weapon* partner) { partner_ = partner; }
    Weapon* GetPartner() const { return partner_; }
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

    // ---- What a soldier's movement and body ask of its weapon ----
    // The soldier animation bank of the weapon's pose; -1 none.
    virtual int32_t GetAnimationBank() const;
    virtual bool IsThrownMelee() const;
    // 0 idle, 1 and 2 firing, 3 charging, 4 (busy: reloading or switching).
    virtual int32_t GetWeaponState() const;
    // The class borrows the pose of the channel 0 weapon (or slot 0's).
    virtual bool BorrowsPose() const;
    // Movement override for the owner's vertical speed: yields the factor c
    // (0: none) with forward and strafe values; may change the vertical speed.
    virtual float GetMoveOverride(float* verticalSpeed, float* forward, float* strafe);
    // The owner's stamina rate, adjusted.
    virtual float AdjustEnergyRate(float rate) const;
    // Turn rates are divided by it while zoomed.
    virtual float GetZoomTurnDivisor() const;
    // Melee weapons: the pose is held; the animation slot of the current combo (-1 none).
    virtual bool IsPoseHeld() const;
    virtual int32_t GetComboSlot() const;
    // The mute distance of the sound the weapon plays in its state (0: none), how far its owner is heard.
    virtual float GetNoiseDistance() const;
    // The weapon can serve as its owner's primary (a soldier with one counts as active).
    virtual bool IsPrimaryCapable() const;
    // ---- end ----

    // ---- Ammunition ----
    // The weapon's counter (shared with others or its own; null: none). The
    // weapon holds one reference and releases it when it goes.
    AmmoCounter* GetAmmoCounter() const { return ammo_; }
    void SetAmmoCounter(AmmoCounter* counter);
    // The heat bar (shared or its own; null: none), held by one reference.
    EnergyBar* GetHeatBar() const { return heat_; }
    // ---- end ----

private:
    Weapon* partner_ = nullptr;
    uint32_t shotsMarked_ = 0;
    bool running_ = false;
    bool selected_ = false;
    uint32_t teamBonuses_ = 0;
    int32_t lastClassSound_ = -1;
    WeaponDesc desc_;
    WeaponClass* class_ = nullptr;
    KtlHandleRef<GameObject> lockedTarget_;
    int32_t lockedPart_ = -1;
    AmmoCounter* ammo_ = nullptr;
    EnergyBar* heat_ = nullptr;
};

// The cloak: while it runs its owner is hard to see; a touch gives it away.
class WeaponInvisibility : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponInvisibility");
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    // Ends the cloak at once.
    virtual void LoseInvisibility();
    uint32_t GetLossCount() const { return losses_; }

private:
    uint32_t losses_ = 0;
};

class WeaponShield : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponShield");
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
};
