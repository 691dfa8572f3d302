// Stand-in for the damage side of game objects while Damageable.h is not in
// the tree: health, shields and flags with the operations GameObject calls.
#pragma once

#include <cfloat>
#include <cstdint>

// Health, shield, regeneration and timer values sit behind plain accessors, while being alive is a
// separate flag bit. ApplyDamage lowers health and returns that flag, so health reaching 0 does
// not by itself make IsAlive false; that takes SetDamageFlags. OnDestroyed and OnRestored are
// empty hooks for derived classes, and no method here calls them.
class Character;
class GameObject;

struct DamageOwner {
    Character* character = nullptr;
    GameObject* object = nullptr;
    uint32_t handleId = 0;
    int32_t team = 0;
    const void* source = nullptr;
    const void* weapon = nullptr;
    float scale = 1.0f;
};

struct DamageDesc {
    DamageOwner owner;
    float amount = 0.0f;
    float categoryMultipliers[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    float shieldMultiplier = 1.0f;
};

class Damageable {
public:
    static constexpr uint32_t kFlagAlive = 8u;
    static constexpr uint32_t kFlagShieldActive = 32u;

    virtual ~Damageable() = default;
    virtual void OnDestroyed() {}
    virtual void OnRestored() {}
    virtual GameObject* AsGameObject() { return nullptr; }
    virtual const GameObject* AsGameObject() const { return nullptr; }
    virtual float GetDamageMultiplier(int32_t part) = 0;

    void SetHealth(float value, bool, const DamageOwner* owner = nullptr) {
        // An unchanged value returns before the owner is stored, so lastDamage_ keeps the previous
        // owner.
        if (value == health_) return;
        // Copied by value, so the caller's record may be a temporary; the pointers inside are
        // copied as they are.
        if (owner != nullptr) lastDamage_ = *owner;
        health_ = value;
    }
    void SetShield(float value) { shield_ = value; }
    bool ApplyDamage(const DamageDesc* desc, uint32_t) {
        // A maximum of FLT_MAX marks an object that takes no damage. With maximum 100, health 100
        // and amount 30, health becomes 70.
        if (desc != nullptr && maxHealth_ < FLT_MAX) health_ -= desc->amount;
        return IsAlive();
    }
    float GetHealth() const { return health_; }
    float GetMaxHealth() const { return maxHealth_; }
    void SetMaxHealth(float v) { maxHealth_ = v; }
    float GetHealthRegen() const { return healthRegen_; }
    void SetHealthRegen(float v) { healthRegen_ = v; }
    float GetShield() const { return shield_; }
    float GetMaxShield() const { return maxShield_; }
    void SetMaxShield(float v) { maxShield_ = v; }
    float GetShieldRegen() const { return shieldRegen_; }
    void SetShieldRegen(float v) { shieldRegen_ = v; }
    float GetEffectTimer() const { return effectTimer_; }
    void SetEffectTimer(float v) { effectTimer_ = v; }
    uint32_t GetDamageFlags() const { return flags_; }
    void SetDamageFlags(uint32_t f) { flags_ = f; }
    bool IsAlive() const { return (flags_ & kFlagAlive) != 0; }
    const DamageOwner& GetLastDamage() const { return lastDamage_; }

private:
    // SetMaxHealth leaves this alone, so a finite maximum needs a SetHealth too: FLT_MAX less 30
    // rounds back to FLT_MAX.
    float health_ = FLT_MAX;
    float maxHealth_ = FLT_MAX;
    float healthRegen_ = 0.0f;
    float shield_ = 0.0f;
    float maxShield_ = 0.0f;
    float shieldRegen_ = 0.0f;
    float effectTimer_ = 0.0f;
    DamageOwner lastDamage_;
    // Starts as 8 | 32 = 40: alive, with the shield bit set even though shield_ is 0.
    uint32_t flags_ = kFlagAlive | kFlagShieldActive;
};
