// Stand-in for the trigger-region manager until trigger regions are built: the slots are kept, nothing is killed or
// landed in them yet.
#include "Source/world/TriggerRegionManager.h"

#include "Source/net/NetRoles.h"
#include "Source/world/RedRegion.h"

namespace {

struct Slot {
    const RedRegion* region = nullptr;
    int32_t kind = 0;
};
Slot s_slots[TriggerRegionManager::kSlots];

// A network game on a machine that does not run the rules.
bool IsRulesClient() { return IsNetworkGame() && !IsNetParticipant(); }

}  // namespace

bool TriggerRegionManager::AddRegion(uint32_t nameHash, int32_t kind) {
    if (IsRulesClient()) return false;
    // A dedicated host has no local players for a death region to matter to.
    if (kind == kDeath && IsDedicatedServer()) return false;
    const RedRegion* region = FindRegionById(nameHash);
    if (region == nullptr) return false;
    for (Slot& s : s_slots)
        if (s.region == nullptr) {
            s.region = region;
            s.kind = kind;
            return true;
        }
    return false;
}

void TriggerRegionManager::RemoveRegion(uint32_t nameHash) {
    if (IsRulesClient()) return;
    for (Slot& s : s_slots)
        if (s.region != nullptr && s.region->GetId() == nameHash) s = Slot();
}

const RedRegion* TriggerRegionManager::GetRegion(int slot) {
    return slot >= 0 && slot < kSlots ? s_slots[slot].region : nullptr;
}

int32_t TriggerRegionManager::GetKind(int slot) { return slot >= 0 && slot < kSlots ? s_slots[slot].kind : 0; }

int TriggerRegionManager::CountRegions() {
    int n = 0;
    for (const Slot& s : s_slots) n += s.region != nullptr ? 1 : 0;
    return n;
}

void TriggerRegionManager::Clear() {
    for (Slot& s : s_slots) s = Slot();
}
