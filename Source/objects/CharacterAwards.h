// CharacterAwards: a character's award progress (nine awards) and the awards
// in effect.
//
//   awards->AddProgress(i, 8, points, true);    // a deed worth `points` for award i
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
    // Advances award `award` by `amount` in `category`.
    void AddProgress(int32_t award, int32_t category, int32_t amount, bool points);
    // Whether award `bit` is in effect for the character.
    bool IsAwardActive(int32_t bit) const;

    int32_t GetProgress(int32_t award) const { return award >= 0 && award < kAwards ? progress_[award] : 0; }
    uint32_t GetResetCount() const { return resets_; }
    uint32_t GetDeathCount() const { return deaths_; }

private:
    Character* owner_;
    int32_t progress_[kAwards] = {};
    uint32_t resets_ = 0;
    uint32_t deaths_ = 0;
};
