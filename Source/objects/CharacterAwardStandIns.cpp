// Stand-in for the character awards until awards are built: progress is summed and hits counted; nothing is earned
// (an award is in effect only when its active bit is set from outside) and no career is kept (rank 0).
#include "Source/objects/CharacterAwards.h"

#include <climits>

void CharacterAwards::Reset() {
    for (int32_t& p : progress_) p = 0;
    for (int32_t a = 0; a < kAwards; ++a) hits_[a] = kills_[a] = criticals_[a] = 0;
    lastCategory_ = -1;
    ++resets_;
}

void CharacterAwards::Update(float) {}

void CharacterAwards::OnDeath() { ++deaths_; }

void CharacterAwards::AddProgress(int32_t award, bool killed, bool critical, int32_t category, bool repair,
                                   bool points, int32_t amount) {
    if (award < 0 || award >= kAwards) return;
    if (!repair && !points) {
        if (hits_[award] < UINT32_MAX) ++hits_[award];
        if (killed && kills_[award] < UINT32_MAX) ++kills_[award];
        if (critical && criticals_[award] < UINT32_MAX) ++criticals_[award];
        lastCategory_ = category;
    }
    const int64_t sum = static_cast<int64_t>(progress_[award]) + amount;
    progress_[award] = sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum));
}

bool CharacterAwards::IsAwardActive(int32_t bit) const { return bit >= 0 && bit < 32 && (active_ >> bit & 1u) != 0; }

int32_t CharacterAwards::GetCareerRank() const { return 0; }
