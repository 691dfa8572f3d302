// Stand-in for the trigger-region manager until trigger regions are built: the slots are kept, nothing is killed or
// landed in them yet.
#include "Source/world/TriggerRegionManager.h"

#include "Source/net/NetRoles.h"
#include "Source/world/RedRegion.h"
#include "base/NameHash.h"

namespace {

struct Slot {
    const RedRegion* region = nullptr;
    int32_t kind = 0;
};
Slot s_slots[TriggerRegionManager::kSlots];
constexpr float kNoSink = -3.4028235e38f;
float s_sinkHeight = kNoSink;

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
    s_sinkHeight = kNoSink;
}

void SetupWaterSinkRegion() {
    if (IsRulesClient() || IsDedicatedServer()) return;
    const RedRegion* region = FindRegionById(HashName("water_sink_region"));
    if (region != nullptr && region->GetShape() == REGION_SHAPE_PLANE) s_sinkHeight = region->GetCentre().y;
}

float GetWaterSinkHeight() { return s_sinkHeight; }
