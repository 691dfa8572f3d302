// Stand-in for the soldier animation tables until soldier animation is built: no animation loads or resolves; a slot
// answers only the parameters entered for it through SetSlotAnimation (30 banks of 164 slots).
#include "Source/soldier/SoldierAnimationTables.h"

namespace {

constexpr int32_t kBanks = 30;
constexpr int32_t kSlots = 164;

struct Entry {
    bool resolved = false;
    SoldierAnimationParams params;
    SoldierAnimation animation;
};

Entry s_entries[kBanks][kSlots];

bool Inside(int32_t bank, int32_t slot) { return bank >= 0 && bank < kBanks && slot >= 0 && slot < kSlots; }

}  // namespace

const SoldierAnimation* GetSlotAnimation(int32_t bank, int32_t slot) {
    if (!Inside(bank, slot) || !s_entries[bank][slot].resolved) return nullptr;
    return &s_entries[bank][slot].animation;
}

bool SetSlotAnimation(int32_t bank, int32_t slot, const SoldierAnimationParams& params) {
    if (!Inside(bank, slot)) return false;
    Entry& e = s_entries[bank][slot];
    e.resolved = true;
    e.params = params;
    e.animation.params = &e.params;
    return true;
}

void ClearSlotAnimations() {
    for (auto& bank : s_entries)
        for (Entry& e : bank) e = Entry();
}
