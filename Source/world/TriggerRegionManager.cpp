/*
 * Keeps a fixed table of regions and, on each run, gathers the objects in each one and either sets
 * their landing weight or kills them. The table, the sink height and the landing flag are
 * file-level state shared by the static methods and the free functions; the manager object only
 * provides the recurring Run. Creating or destroying the manager clears that state, so regions
 * must be added after creation. Slots point at regions they do not own, and a level memory hook
 * empties those whose region is about to go.
 */
#include "Source/world/TriggerRegionManager.h"

#include <cfloat>
#include <new>

#include "Source/collision/CollisionQueries.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/RegionObjectServices.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/world/RedRegion.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kGatherMask = 11;   // items, units, vehicles

TriggerRegionManager::Slot s_slots[TriggerRegionManager::kSlots];
// -FLT_MAX stands for no sink plane, as it lies below any other finite height.
float s_sinkHeight = -FLT_MAX;
bool s_landingPresent = false;
TriggerRegionManager* s_manager = nullptr;

// A network game on a machine that does not run the rules.
bool IsRulesClient() { return IsNetworkGame() && !IsNetParticipant(); }

void InstallDiscardHook() {
    // The static initialiser runs once, so the hook is registered a single time however often this
    // is called.
    static const bool installed = MemHeapAddLevelDiscardHook(&TriggerRegionManager::DropRegionsIn);
    (void)installed;
}

}  // namespace

bool TriggerRegionManager::Run(float) {
    // Worked out afresh on each run, so HasLandingRegion follows an added or removed landing
    // region only from the next Run.
    s_landingPresent = false;
    for (const Slot& slot : s_slots) {
        if (slot.region == nullptr) continue;
        if (slot.kind == kLanding) s_landingPresent = true;
        // The gather finishes before any object is changed, and one run handles at most
        // kMaxGathered objects per region.
        GameObject* found[kMaxGathered];
        const int n = GatherObjectsInRegion(slot.region, found, kMaxGathered);
        for (int i = 0; i < n; ++i) {
            if (slot.kind == kLanding)
                SetFlyerLandingWeightInRegion(found[i], *slot.region);
            else
                KillRegionObject(found[i]);
        }
    }
    return true;
}

bool TriggerRegionManager::AddRegion(const char* nameText, int32_t kind) {
    return nameText != nullptr && AddRegion(HashName(nameText), kind);
}

bool TriggerRegionManager::AddRegion(uint32_t nameHash, int32_t kind) {
    if (IsRulesClient()) return false;
    // A dedicated host has no local players for a death region to matter to.
    if (kind != kLanding && IsDedicatedServer()) return false;
    // The region must already exist when its name is added; an unknown name is not kept for later.
    const RedRegion* region = FindRegionById(nameHash);
    if (region == nullptr) return false;
    InstallDiscardHook();
    // A plane only sets the height and takes no slot, so CountRegions and RemoveRegion do not see
    // it, and the height lasts until Clear or another such plane. Other shapes of this kind go
    // into a slot, and Run kills what is inside.
    if (kind == kWaterSink && region->GetShape() == REGION_SHAPE_PLANE) {
        s_sinkHeight = region->GetCentre().y;
        return true;
    }
    // Duplicates are not checked: adding a region twice fills two slots. A full table gives false.
    for (Slot& s : s_slots)
        if (s.region == nullptr) {
            s.region = region;
            s.kind = kind;
            return true;
        }
    return false;
}

void TriggerRegionManager::RemoveRegion(const char* nameText) {
    if (nameText != nullptr) RemoveRegion(HashName(nameText));
}

void TriggerRegionManager::RemoveRegion(uint32_t nameHash) {
    if (IsRulesClient()) return;
    // Goes through all slots without stopping at the first match, since one region may fill
    // several.
    for (Slot& s : s_slots)
        if (s.region != nullptr && s.region->GetId() == nameHash) s = Slot();
}

const TriggerRegionManager::Slot* TriggerRegionManager::GetSlot(int i) {
    return i >= 0 && i < kSlots && s_slots[i].region != nullptr ? &s_slots[i] : nullptr;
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
    s_sinkHeight = -FLT_MAX;
    s_landingPresent = false;
}

// Compares addresses only, in the range from begin up to but not including end, and never reads
// the regions. A manager inside the range is forgotten, not deleted, because its memory goes with
// the block.
void TriggerRegionManager::DropRegionsIn(const void* begin, const void* end) {
    const auto* b = static_cast<const char*>(begin);
    const auto* e = static_cast<const char*>(end);
    for (Slot& s : s_slots) {
        const auto* p = reinterpret_cast<const char*>(s.region);
        if (p != nullptr && p >= b && p < e) s = Slot();
    }
    const auto* m = reinterpret_cast<const char*>(s_manager);
    if (m != nullptr && m >= b && m < e) s_manager = nullptr;
}

bool CreateTriggerRegionManager() {
    if (s_manager != nullptr) return false;
    TriggerRegionManager::Clear();
    s_manager = new (std::nothrow) TriggerRegionManager;
    if (s_manager == nullptr) return false;
    InstallDiscardHook();
    s_manager->Start(TriggerRegionManager::kPriority, TriggerRegionManager::kGroup);
    return true;
}

bool DestroyTriggerRegionManager() {
    // Clears the regions even when there is no manager to delete.
    TriggerRegionManager::Clear();
    if (s_manager == nullptr) return false;
    delete s_manager;
    s_manager = nullptr;
    return true;
}

// Stops and starts the same object, so the regions and the sink height are kept.
void RestartTriggerRegionManager() {
    if (s_manager == nullptr) return;
    s_manager->Stop();
    s_manager->Start(TriggerRegionManager::kPriority, TriggerRegionManager::kGroup);
}

bool HasTriggerRegionManager() { return s_manager != nullptr; }

int GatherObjectsInRegion(const RedRegion* region, GameObject** out, int max) {
    if (region == nullptr || out == nullptr || max <= 0) return 0;
    return CollisionGatherInRegion(*region, out, max, kGatherMask);
}

void KillRegionObject(GameObject* object) {
    if (IsMultiplayerClient()) return;
    KillObjectForRegion(object);
}

void KillObjectsInRegion(const RedRegion* region) {
    // KillRegionObject makes the same check; testing here first spares a client the gather.
    if (IsMultiplayerClient()) return;
    GameObject* found[TriggerRegionManager::kMaxGathered];
    const int n = GatherObjectsInRegion(region, found, TriggerRegionManager::kMaxGathered);
    for (int i = 0; i < n; ++i) KillRegionObject(found[i]);
}

bool AddDeathRegion(const char* nameText) { return TriggerRegionManager::AddRegion(nameText, TriggerRegionManager::kDeath); }

bool AddLandingRegion(const char* nameText) {
    return TriggerRegionManager::AddRegion(nameText, TriggerRegionManager::kLanding);
}

void SetupWaterSinkRegion() { TriggerRegionManager::AddRegion("water_sink_region", TriggerRegionManager::kWaterSink); }

float GetWaterSinkHeight() { return s_sinkHeight; }

bool HasLandingRegion() { return s_landingPresent; }
