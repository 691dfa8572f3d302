// TimedChannels: the four timed channels a power-up or a supply gives a unit:
// A scales the damage it deals, B the damage it takes, C heals and D burns
// (each per second). A longer offer replaces a channel; a time above 300 s
// does not run down (the awards refresh theirs at 340 s every frame).
//
//   TimedChannels c;
//   c.Offer(TimedChannels::kHeal, 10.0f, 5.0f);
//   c.ApplyAwards(character);            // before the step, every frame
//   c.Step(dt, unit);                    // heals and burns `unit`
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/DamageDesc.h"

class Character;
class Damageable;

struct TimedChannel {
    float time = 0.0f;
    float rate = 0.0f;
};

class TimedChannels {
public:
    enum Channel : int32_t { kDealt = 0, kTaken = 1, kHeal = 2, kBurn = 3, kCount = 4 };
    static constexpr float kEndless = 300.0f;
    static constexpr float kAwardSeconds = 340.0f;

    // Taken when `time` is finite and longer than the channel's; true then (the burn also keeps `owner`).
    bool Offer(int32_t channel, float time, float rate);
    bool OfferBurn(float time, float rate, const DamageOwner& owner);
    // The character's bonus award (bit 8) holds A at 1.5, its armour award (bit 7) B at 0.5.
    void ApplyAwards(Character* character);
    // Each channel runs down by dt (an endless one does not); C heals and D damages `target` while it lives.
    void Step(float dt, Damageable& target);
    void Clear();

    bool IsActive(int32_t channel) const { return At(channel).time > 0.0f; }
    TimedChannel& At(int32_t channel) { return channels_[channel & 3]; }
    const TimedChannel& At(int32_t channel) const { return channels_[channel & 3]; }
    // The channel's rate while it runs, else 1.
    float ScaleOf(int32_t channel) const { return IsActive(channel) ? At(channel).rate : 1.0f; }
    const DamageOwner& GetBurnOwner() const { return burnOwner_; }

private:
    TimedChannel channels_[kCount];
    DamageOwner burnOwner_;
};
