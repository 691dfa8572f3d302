// Stand-in for the character awards until awards are built: progress is summed and counted; no award is ever
// active, so nothing is earned.
#include "Source/objects/CharacterAwards.h"

#include <climits>

void CharacterAwards::Reset() {
    for (int32_t& p : progress_) p = 0;
    ++resets_;
}

void CharacterAwards::Update(float) {}

void CharacterAwards::OnDeath() { ++deaths_; }

void CharacterAwards::AddProgress(int32_t award, int32_t, int32_t amount, bool) {
    if (award < 0 || award >= kAwards) return;
    const int64_t sum = static_cast<int64_t>(progress_[award]) + amount;
    progress_[award] = sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum));
}

bool CharacterAwards::IsAwardActive(int32_t) const { return false; }
