// Damageable: health and shields with their regeneration, the last damage
// taken, and the damage effects shown as health falls. The second base of
// every GameObject; all damage in the game arrives here.
//
//   DamageDesc desc(DamageOwner(attacker, attackerObject, team, nullptr, weapon), 30.0f);
//   bool alive = target->TakeDamage(&desc, &direction, &hitPosition, part, Damageable::kDamageAll);
//   target->ApplyDamage(&desc, Damageable::kDamageShieldAndHealth);   // part -1, no hit feedback
//   target->Kill(&owner, true);
//
// The formula itself (floor rule, friendly fire, shield overflow) is
// DamageRules.h; this class gathers the situation from its owner GameObject,
// applies the result and raises "ObjectDamage", "HealthChange" and
// "ShieldChange" (never on a multiplayer client, where damage is only
// predicted: health, shield and events are left to the host).
//
// When health reaches 0 the alive bit clears and OnDestroyed runs once
// (GameObject fires "ObjectKill" there); Revive brings a dead object back and
// calls OnRestored ("ObjectRespawn"). Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Source/gamesound/SoundInstance.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/DamageOwner.h"
#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;

class Damageable {
public:
    // Flags: bits 0-2 damage category, bit 3 alive, bit 4 removed without a
    // death, bit 5 shield active.
    static constexpr uint32_t kFlagCategoryMask = 7u;
    static constexpr uint32_t kFlagAlive = 8u;
    static constexpr uint32_t kFlagRemoved = 16u;
    static constexpr uint32_t kFlagShieldActive = 32u;

    // Damage flags: bit 0 to the shield, bit 1 to health, bit 2 hurt sound on a large hit.
    static constexpr uint32_t kDamageShield = 1u;
    static constexpr uint32_t kDamageHealth = 2u;
    static constexpr uint32_t kDamageHurtSound = 4u;
    static constexpr uint32_t kDamageShieldAndHealth = kDamageShield | kDamageHealth;
    static constexpr uint32_t kDamageAll = kDamageShield | kDamageHealth | kDamageHurtSound;

    static constexpr int kDamageEffects = 10;

    Damageable();
    Damageable(const Damageable&) = delete;
    Damageable& operator=(const Damageable&) = delete;
    virtual ~Damageable();

    virtual void OnDestroyed() {}
    virtual void OnRestored() {}
    virtual GameObject* AsGameObject() { return nullptr; }
    virtual const GameObject* AsGameObject() const { return nullptr; }
    // A hit on a collision part (-1 for none); yields whether still alive.
    virtual bool TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition,
                            int32_t part, uint32_t damageFlags);
    virtual void Kill(const DamageOwner* owner, bool checked);
    virtual float GetDamageMultiplier(int32_t part) = 0;
    // The Damageable reaction ignores its arguments (see the .cpp).
    virtual void OnHealthChanged(bool notify, float delta);
    virtual void OnShieldChanged(float delta);

    // On a multiplayer client a value at or below 0 becomes 0.0001. An
    // unchanged value does nothing; otherwise `owner` (when given) becomes the
    // last damage and OnHealthChanged runs: the override with old - new when
    // `notify`, else this class's reaction with 0.
    void SetHealth(float value, bool notify, const DamageOwner* owner = nullptr) {
        // A value above 0 is never raised, so an unchanged one returns here (the common case of a replica's read).
        if (value > 0.0f && value == health_) return;
        ChangeHealth(value, notify, owner);
    }
    void SetShield(float value);
    void Regenerate(float dt);
    // Health and shield to their maxima, last damage to the default record;
    // no notification.
    void RestoreFull();
    // RestoreFull, the alive bit set again and OnRestored, for a dead object;
    // nothing for a live one.
    void Revive();
    // DealDamage with the part -1 multiplier, notify false and the zero hit point.
    bool ApplyDamage(const DamageDesc* desc, uint32_t damageFlags);
    // The damage core.
    void DealDamage(const DamageDesc* desc, uint32_t damageFlags, bool notify, const Vector3* hitPoint,
                    float partMultiplier);
    // The multiplayer-client form of DealDamage: feedback only.
    void PredictDamage(const DamageDesc* desc, uint32_t damageFlags, float partMultiplier);
    // Statistics and AI notification of a hit.
    void ReportHit(const DamageDesc* desc, bool notify, const Vector3* hitPoint, float applied);
    void MarkRegionDamageTime();
    // Alive bit cleared and the removed bit set (a removal without a death).
    void MarkRemoved() { flags_ = (flags_ & ~kFlagAlive) | kFlagRemoved; }

    float GetHealth() const { return health_; }
    float GetMaxHealth() const { return maxHealth_; }
    // Health as a share of the maximum; 0 without a maximum.
    float GetHealthRatio() const { return maxHealth_ > 0.0f ? health_ / maxHealth_ : 0.0f; }
    void SetMaxHealth(float v) { maxHealth_ = v; }
    bool IsIndestructible() const { return !(maxHealth_ < FLT_MAX); }
    float GetHealthRegen() const { return healthRegen_; }
    void SetHealthRegen(float v) { healthRegen_ = v; }
    float GetShield() const { return shield_; }
    float GetMaxShield() const { return maxShield_; }
    void SetMaxShield(float v) { maxShield_ = v; }
    float GetShieldRegen() const { return shieldRegen_; }
    void SetShieldRegen(float v) { shieldRegen_ = v; }
    float GetEffectTimer() const { return effectTimer_; }
    void SetEffectTimer(float v) { effectTimer_ = v; }
    float GetFloorFraction() const { return floorFraction_; }
    void SetFloorFraction(float v) { floorFraction_ = v; }
    float GetRegionDamageTime() const { return regionDamageTime_; }
    uint32_t GetDamageFlags() const { return flags_; }
    void SetDamageFlags(uint32_t f) { flags_ = f; }
    uint32_t GetDamageCategory() const { return flags_ & kFlagCategoryMask; }
    void SetDamageCategory(uint32_t c) { flags_ = (flags_ & ~kFlagCategoryMask) | (c & kFlagCategoryMask); }
    bool IsAlive() const { return (flags_ & kFlagAlive) != 0; }
    bool IsShieldActive() const { return (flags_ & kFlagShieldActive) != 0; }
    void SetShieldActive(bool on) { flags_ = on ? (flags_ | kFlagShieldActive) : (flags_ & ~kFlagShieldActive); }
    const DamageOwner& GetLastDamage() const { return lastDamage_; }
    // The last damage with a stale attacking object cleared.
    DamageOwner& GetCheckedLastDamage();

    // The damage effect held for definition i (null when none or gone).
    KtlHandled* GetDamageEffect(int i);

private:
    void ChangeHealth(float value, bool notify, const DamageOwner* owner);
    void ReactToHealthChange();
    // Leaves a DealDamage or Kill: back to the outer state, and OnDestroyed
    // when a death waits and no outer operation is running.
    void EndDealing(bool outerDealing);
    void StopDamageEffect(int i);
    void StopDamageEffects();
    void UpdateDamageEffects(GameObject* owner);

    float health_ = FLT_MAX;
    float maxHealth_ = FLT_MAX;
    float healthRegen_ = 0.0f;
    float shield_ = 0.0f;
    float maxShield_ = 0.0f;
    float shieldRegen_ = 0.0f;
    float effectTimer_ = 0.0f;
    float floorFraction_ = 0.0f;
    DamageOwner lastDamage_;
    KtlHandleRef<KtlHandled> damageEffects_[kDamageEffects];
    SoundInstance damageSounds_[kDamageEffects];
    float regionDamageTime_ = 0.0f;
    uint32_t flags_ = kFlagAlive | kFlagShieldActive;
    bool dealing_ = false;            // inside DealDamage or Kill: OnDestroyed waits for its end
    bool destroyedPending_ = false;
};
