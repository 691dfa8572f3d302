// Mixing buses: a tree under the permanent master bus. Each bus has a user
// gain and a linear fade; its effective gain multiplies down the tree. A bus
// may be soloed or locked by the configuration and may duck another bus while
// sounds play on it (counted through their bus links).
//
//   Snd::Bus* music = Snd::Bus::Create(&Snd::MasterBus(), HashName("music"));
//   music->FadeTo(2.0f, 0.0f, -1.0f);          // from the current value
//   Snd::MasterBus().Update(dt, false);        // the engine step does this
//   float g = music->GetEffectiveGain();
//
// Game thread, under the engine lock.
#pragma once

#include <cstdint>

namespace Snd {

class Bus {
public:
    enum : uint8_t { kSolo = 0x01, kLocked = 0x02 };
    static constexpr uint32_t kMasterHash = 0x20FD0E45u;

    // A new bus from the bus pool appended to the parent's children; null
    // when the pool is exhausted.
    static Bus* Create(Bus* parent, uint32_t nameHash);
    // Destroys the children (returned to the pool) and unlinks this bus from
    // its parent; the caller returns this bus with Free.
    void Destroy();
    static void Free(Bus* bus);

    void FadeTo(float duration, float target, float start);
    void SetGain(float gain, bool cancelFade);
    void Update(float dt, bool force);

    float GetUserGain() const { return user_gain_; }
    float GetEffectiveGain() const { return effective_gain_; }
    float GetFadeValue() const { return fade_value_; }
    uint32_t GetNameHash() const { return name_hash_; }
    Bus* GetParent() const { return parent_; }
    Bus* FirstChild() const { return first_child_; }
    Bus* NextSibling() const { return sibling_; }
    bool IsFading() const { return fade_value_ != fade_target_; }
    // The last fade has run its whole time.
    bool IsFadeDone() const { return !(fade_elapsed_ < fade_duration_); }

    void SetDuck(Bus* duckBus, float amount, float attack, float release);
    Bus* GetDuckBus() const { return duck_bus_; }
    float DuckAmount() const { return duck_amount_; }
    float DuckAttack() const { return duck_attack_; }
    float DuckRelease() const { return duck_release_; }
    int32_t GetPlayingCount() const { return playing_count_; }
    uint8_t GetFlags() const { return flags_; }
    // A bus read with the solo key: solo path on, unlocked, solo active.
    void MarkSolo();
    // The mute key: gain 0 (fade cancelled), then locked.
    void Mute();
    // Leaves its parent's children for the end of `parent`'s; gains recomputed.
    void Reparent(Bus* parent);
    void SetNameHash(uint32_t hash) { name_hash_ = hash; }

    // Only the master bus and the pool construct buses.
    Bus(Bus* parent, uint32_t nameHash);
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

private:
    friend class BusLink;
    friend void ApplySolo(Bus* bus);
    float ComputeFade() const;
    void ResetFade();
    void LockOffSoloPath();

    float fade_start_ = 1.0f;
    float fade_target_ = 1.0f;
    float fade_duration_ = 1.0f;
    float fade_elapsed_ = 0.0f;
    float fade_value_ = 1.0f;
    Bus* sibling_ = nullptr;
    Bus* parent_ = nullptr;
    Bus* first_child_ = nullptr;
    float user_gain_ = 1.0f;
    float effective_gain_ = 1.0f;
    uint32_t name_hash_ = 0;
    Bus* duck_bus_ = nullptr;
    float duck_amount_ = 0.0f;
    float duck_attack_ = 1.0f;
    float duck_release_ = 1.0f;
    int32_t playing_count_ = 0;
    uint8_t flags_ = 0;
};

// The permanent master bus (hash 0x20FD0E45).
Bus& MasterBus();
// The master for its own hash, else a depth-first search below it.
Bus* FindBus(uint32_t nameHash);
// After a solo record: its ancestors join the solo path, then every bus off
// the path is muted and every bus off it is locked.
void ApplySolo(Bus* bus);
bool IsSoloActive();
// Destroys every bus below the master (engine shutdown).
void DestroyAllBuses();
uint32_t BusCount();

}  // namespace Snd
