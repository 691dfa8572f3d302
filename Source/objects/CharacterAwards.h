// CharacterAwards: a character's award progress (nine awards) and the awards
// in effect.
//
//   awards->AddProgress(i, false, false, 8, false, true, points);   // a deed worth `points` for award i
//   awards->AddProgress(category, killed, critical, damageCategory, false, false, 1);   // a hit
//   if (awards->IsAwardActive(3)) ...           // award bit 3 in effect
//   awards->Update(dt); awards->OnDeath();      // the character's frame and death steps
#pragma once

#include <cstdint>

class Character;

class CharacterAwards {
public:
    static constexpr int kAwards = 9;

    explicit CharacterAwards(Character* owner = nullptr) : owner_(owner) {}

    void Reset();
    void Update(float dt);
    void OnDeath();
    // Advances award `award` by `amount`: a hit (killed: the target died;
    // critical: a weak-spot hit) on a target of damage `category`, a repair,
    // or points.
    void AddProgress(int32_t award, bool killed, bool critical, int32_t category, bool repair, bool points,
                     int32_t amount);
    // Whether award `bit` is in effect for the character.
    bool IsAwardActive(int32_t bit) const;
    // The award rule of a weapon class that needs award `required` and gives way
    // to award `replacing` (-1: none each): allowed while the needed award is in
    // effect and the replacing one is not; without a record only a class that
    // needs none.
    static bool AllowsWeapon(const CharacterAwards* awards, int32_t required, int32_t replacing) {
        if (awards == nullptr) return required < 0;
        return (required < 0 || awards->IsAwardActive(required)) && (replacing < 0 || !awards->IsAwardActive(replacing));
    }
    // The awards in effect as the network replicates them (bit n: award n).
    uint32_t GetActiveMask() const { return active_; }
    void SetActiveMask(uint32_t mask) { active_ = mask; }
    // 0..3 from the sum of the award counters.
    int32_t GetCareerRank() const;

    int32_t GetProgress(int32_t award) const { return award >= 0 && award < kAwards ? progress_[award] : 0; }
    // Hits (neither repairs nor points) reported for the award, of them kills and critical hits.
    uint32_t GetHitCount(int32_t award) const { return award >= 0 && award < kAwards ? hits_[award] : 0; }
    uint32_t GetKillCount(int32_t award) const { return award >= 0 && award < kAwards ? kills_[award] : 0; }
    uint32_t GetCriticalCount(int32_t award) const { return award >= 0 && award < kAwards ? criticals_[award] : 0; }
    int32_t GetLastCategory() const { return lastCategory_; }
    uint32_t GetResetCount() const { return resets_; }
    uint32_t GetDeathCount() const { return deaths_; }

private:
    Character* owner_;
    int32_t progress_[kAwards] = {};
    uint32_t hits_[kAwards] = {};
    uint32_t kills_[kAwards] = {};
    uint32_t criticals_[kAwards] = {};
    int32_t lastCategory_ = -1;
    uint32_t resets_ = 0;
    uint32_t deaths_ = 0;
    uint32_t active_ = 0;
};
