// Stand-in for the level animations until they are built: groups that tests or the level add keep their playing flag, slot times and stop time; no keys are read and no object moves, so a start point captures nothing but is counted.
#include "Source/world/PAAnimationGroup.h"

namespace {
PAAnimationGroup s_groups[PAAnimationGroup::kMaxGroups];
int s_count = 0;
}  // namespace

PAAnimationGroup* PAAnimationGroup::Find(uint32_t nameHash) {
    for (int i = 0; i < s_count; ++i)
        if (s_groups[i].name_ == nameHash) return &s_groups[i];
    return nullptr;
}

PAAnimationGroup* PAAnimationGroup::Add(uint32_t nameHash, int slots) {
    if (nameHash == 0 || s_count >= kMaxGroups || Find(nameHash) != nullptr) return nullptr;
    PAAnimationGroup& g = s_groups[s_count++];
    g = PAAnimationGroup();
    g.name_ = nameHash;
    g.slots_ = slots < 0 ? 0 : (slots > kMaxSlots ? kMaxSlots : slots);
    return &g;
}

void PAAnimationGroup::ClearAll() {
    for (PAAnimationGroup& g : s_groups) g = PAAnimationGroup();
    s_count = 0;
}

void PAAnimationGroup::SetTime(float seconds) {
    for (int i = 0; i < slots_; ++i) times_[i] = seconds;
}

void PAAnimationGroup::CaptureStartPoint() { ++captures_; }
