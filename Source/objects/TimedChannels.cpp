/*
 * Holds a time and a rate per channel: offers and awards fill them, and Step runs them down and
 * applies healing and burning to the target. The two damage scales are only timed here and read
 * through ScaleOf.
 */
#include "Source/objects/TimedChannels.h"

#include <algorithm>
#include <cmath>

#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/Damageable.h"

namespace {

constexpr int32_t kAwardBonusScale = 8;
constexpr int32_t kAwardArmour = 7;

}  // namespace

bool TimedChannels::Offer(int32_t channel, float time, float rate) {
    TimedChannel& c = At(channel);
    // Only the time decides: with 4 s left a 10 s offer wins, while a 3 s one is refused even at a
    // higher rate.
    if (!(time >= 0.0f) || !std::isfinite(time) || !(time > c.time)) return false;   // NaN, negative or not longer
    c.time = time;
    c.rate = std::isfinite(rate) ? rate : 0.0f;
    return true;
}

bool TimedChannels::OfferBurn(float time, float rate, const DamageOwner& owner) {
    if (!Offer(kBurn, time, rate)) return false;
    burnOwner_ = owner;
    return true;
}

void TimedChannels::ApplyAwards(Character* character) {
    const CharacterAwards* awards = character != nullptr ? character->GetAwards() : nullptr;
    if (awards == nullptr) return;
    if (awards->IsAwardActive(kAwardBonusScale)) channels_[kDealt] = {kAwardSeconds, 1.5f};
    if (awards->IsAwardActive(kAwardArmour)) channels_[kTaken] = {kAwardSeconds, 0.5f};
}

void TimedChannels::Step(float dt, Damageable& target) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    for (int32_t i = 0; i < kCount; ++i) {
        TimedChannel& c = channels_[i];
        if (c.time <= kEndless) c.time -= dt;
        if (c.time < 0.0f) c.time = 0.0f;
        // The time has already been reduced, so the step in which a channel runs out neither heals
        // nor burns. The target is tested again for each channel.
        if (!(c.time > 0.0f) || !target.IsAlive()) continue;
        if (i == kHeal) {
            target.SetHealth(std::min(target.GetMaxHealth(), target.GetHealth() + c.rate * dt), true);
        } else if (i == kBurn && c.rate != 0.0f) {
            const DamageDesc d(burnOwner_, c.rate * dt);
            target.ApplyDamage(&d, Damageable::kDamageShieldAndHealth);
        }
    }
}

void TimedChannels::Clear() {
    // The rates may stay, since ScaleOf gives 1 once the time is 0.
    for (TimedChannel& c : channels_) c.time = 0.0f;
}
