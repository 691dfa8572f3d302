// CharacterAwards: a character's nine awards. Deeds fill each award's
// progress (kills with a weapon of its category, critical hits, repairs,
// points); reaching the award's threshold earns a medal, and while the award
// is earned its bonus is in effect (active). Local players' medal counts live
// in the player profile and give a medal level per award and a career rank.
//
//   awards->AddProgress(i, false, false, 8, false, true, points);   // a deed worth `points` for award i
//   awards->AddProgress(category, killed, critical, damageCategory, false, false, 1);   // a hit
//   awards->UpdateActive();                      // each frame: bonuses follow the earned state
//   if (awards->IsAwardActive(3)) ...           // award bit 3 in effect
//   awards->OnDeath();                           // bonuses older than 30 s and their progress are lost
//
// Main thread only.
#pragma once

#include <cstdint>

class Character;

struct AwardDef {
    uint16_t threshold;
    bool needsKill;
    bool needsCritical;
    uint16_t categories;   // bit c: target damage category c (0..7)
    bool needsRepair;
    bool needsPoints;
    const char* name;      // suffix of "game.awards.medal." and "game.awards.bonus."
};

class CharacterAwards {
public:
    static constexpr int kAwards = 9;
    static constexpr float kKeepSeconds = 30.0f;
    static constexpr uint32_t kMedalColour = 0xFF20DFDFu;
    static constexpr uint32_t kBonusColour = 0xFFDFDF20u;

    explicit CharacterAwards(Character* owner = nullptr) : owner_(owner) {}

    static const AwardDef& GetDef(int award);   // award held to 0..8

    // Medals, progress, activation times and active bits 0.
    void Clear();
    // Advances award `award` by `amount`: a hit (killed: the target died;
    // critical: a weak-spot hit) on a target of damage `category` (8: points,
    // no category), a repair, or points. Outside 0..8 nothing.
    void AddProgress(int32_t award, bool killed, bool critical, int32_t category, bool repair, bool points,
                     int32_t amount);
    // Each frame: an award becoming earned turns its bonus on (announced), one no longer earned off.
    void UpdateActive();
    void OnDeath();

    bool IsAwardActive(int32_t bit) const { return bit >= 0 && bit < kAwards && (active_ >> bit & 1u) != 0; }
    bool IsAwardEarned(int32_t award) const;
    // 0..3 from the medal count (1 in a network game).
    int32_t GetMedalLevel(int32_t award) const;
    // 0..3 from the sum of the medal counts (1 in a network game).
    int32_t GetCareerRank() const;
    // The threshold at the award's medal level (three quarters from level 2, at least 1).
    int32_t GetCurrentThreshold(int32_t award) const;
    int32_t GetMedalsThisMission(int32_t award) const;
    // Profile copies of the medal counts (not in a network game).
    void SaveToProfile();
    void LoadFromProfile();
    // The active awards as 16 replicated bits; reading replaces them (bits 9..15
    // ignored) and announces each award whose bit became set.
    uint16_t WriteActive() const { return active_; }
    void ReadActive(uint16_t bits);

    // The award rule of a weapon class that needs award `required` and gives way
    // to award `replacing` (-1: none each): allowed while the needed award is in
    // effect and the replacing one is not; without a record only a class that
    // needs none.
    static bool AllowsWeapon(const CharacterAwards* awards, int32_t required, int32_t replacing) {
        if (awards == nullptr) return required < 0;
        return (required < 0 || awards->IsAwardActive(required)) && (replacing < 0 || !awards->IsAwardActive(replacing));
    }
    uint32_t GetActiveMask() const { return active_; }
    void SetActiveMask(uint32_t mask) { active_ = static_cast<uint16_t>(mask & 0x1FFu); }

    int32_t GetProgress(int32_t award) const { return award >= 0 && award < kAwards ? progress_[award] : 0; }
    int32_t GetMedals(int32_t award) const { return award >= 0 && award < kAwards ? medals_[award] : 0; }
    void SetMedals(int32_t award, int32_t count);   // held to 0..32767
    float GetActivationTime(int32_t award) const { return award >= 0 && award < kAwards ? activation_[award] : 0.0f; }

private:
    void Announce(int32_t award, bool medal) const;

    Character* owner_;
    int16_t medals_[kAwards] = {};
    int16_t progress_[kAwards] = {};
    float activation_[kAwards] = {};
    uint16_t active_ = 0;
};
