/*
 * Watches a fixed table of regions and reports characters that enter or leave them. Each entry is
 * a task that gathers the characters inside on every Run, compares them with the set of the Run
 * before and fires script events for the differences. An object removes itself from the table when
 * destroyed, so callers only delete it. A heap hook drops entries whose memory is about to be
 * discarded with a level.
 */
#include "Source/world/ActiveRegion.h"

#include <new>

#include "Source/collision/CollisionQueries.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/RegionObjectServices.h"
#include "Source/script/GameEventServices.h"
#include "Source/world/RegionScripts.h"
#include "base/MemHeap.h"

namespace {

constexpr uint32_t kGatherMask = 10;   // units and vehicles

ActiveRegions::ActiveRegion* s_active[ActiveRegions::kCapacity];

void InstallDiscardHook() {
    // A static initialiser runs once, so repeated activations add the hook a single time.
    static const bool installed = MemHeapAddLevelDiscardHook(&ActiveRegions::DropRegionsIn);
    (void)installed;
}

}  // namespace

// The set is filled at activation, so characters already inside cause no enter event.
// ComputeInsideSet reads region_, which therefore must be declared before inside_.
ActiveRegions::ActiveRegion::ActiveRegion(RedRegion* region) : region_(region), inside_(ComputeInsideSet()) {
    Start(kPriority, 0);
}

ActiveRegions::ActiveRegion::~ActiveRegion() {
    Stop();
    for (ActiveRegion*& a : s_active)
        if (a == this) a = nullptr;
}

std::bitset<ActiveRegions::kCharacterSlots> ActiveRegions::ActiveRegion::ComputeInsideSet() const {
    std::bitset<kCharacterSlots> set;
    GameObject* found[kMaxGathered];
    const int n = CollisionGatherInRegion(*region_, found, kMaxGathered, kGatherMask);
    for (int i = 0; i < n; ++i) {
        int32_t slots[16];
        // One object can carry several characters, so a vehicle adds each gathered occupant, up to
        // 16.
        const int seated = GatherSeatedCharacterSlots(found[i], slots, 16);
        for (int k = 0; k < seated; ++k)
            if (slots[k] >= 0 && slots[k] < kCharacterSlots) set.set(static_cast<size_t>(slots[k]));
    }
    return set;
}

bool ActiveRegions::ActiveRegion::Run(float) {
    const std::bitset<kCharacterSlots> old = inside_;
    inside_ = ComputeInsideSet();
    // A client stops after refreshing the set: IsCharacterInside stays current there, but no
    // events are fired.
    if (IsMultiplayerClient()) return true;
    // With slots 1 and 2 inside before and 2 and 3 now, entered holds 3 and left holds 1.
    const std::bitset<kCharacterSlots> entered = inside_ & ~old;
    const std::bitset<kCharacterSlots> left = old & ~inside_;
    const int32_t count = GetRegionCharacterCount();
    for (int32_t i = 0; i < count && i < kCharacterSlots; ++i) {
        if (entered.test(static_cast<size_t>(i)))
            FireEnterRegion(region_, GetRegionCharacter(i));
        else if (left.test(static_cast<size_t>(i)))
            FireLeaveRegion(region_, GetRegionCharacter(i));
    }
    return true;
}

// Activating a watched region again succeeds without a second entry. False means a null region, a
// full table or a failed allocation.
bool ActiveRegions::Activate(RedRegion* region) {
    if (region == nullptr) return false;
    if (Find(region) != nullptr) return true;
    for (ActiveRegion*& a : s_active)
        if (a == nullptr) {
            InstallDiscardHook();
            a = new (std::nothrow) ActiveRegion(region);
            return a != nullptr;
        }
    return false;
}

void ActiveRegions::Deactivate(const RedRegion* region) { delete Find(region); }

ActiveRegions::ActiveRegion* ActiveRegions::Find(const RedRegion* region) {
    if (region == nullptr) return nullptr;
    for (ActiveRegion* a : s_active)
        if (a != nullptr && a->GetRegion() == region) return a;
    return nullptr;
}

// The return value says whether the region is watched; the answer itself goes to `inside`, which
// is left untouched when it is not.
bool ActiveRegions::IsCharacterInside(const RedRegion* region, int32_t slot, bool* inside) {
    const ActiveRegion* a = Find(region);
    if (a == nullptr) return false;
    if (inside != nullptr) *inside = slot < GetRegionCharacterCount() && a->IsInside(slot);
    return true;
}

int ActiveRegions::GetCount() {
    int n = 0;
    for (const ActiveRegion* a : s_active) n += a != nullptr ? 1 : 0;
    return n;
}

void ActiveRegions::Clear() {
    for (ActiveRegion*& a : s_active) delete a;   // each clears its own entry
}

void ActiveRegions::DropRegionsIn(const void* begin, const void* end) {
    const auto* b = static_cast<const char*>(begin);
    const auto* e = static_cast<const char*>(end);
    for (ActiveRegion*& a : s_active) {
        if (a == nullptr) continue;
        const auto* self = reinterpret_cast<const char*>(a);
        const auto* region = reinterpret_cast<const char*>(a->GetRegion());
        // The range excludes its end. An object inside it is stopped and forgotten but not
        // deleted, because its memory goes with the range. This test comes first, so it also
        // decides when object and region both lie inside; if only the region does, the object is
        // deleted normally.
        if (self >= b && self < e) {
            a->Stop();
            a = nullptr;
        } else if (region >= b && region < e) {
            delete a;
        }
    }
}

void ClearActiveRegions() { ActiveRegions::Clear(); }
