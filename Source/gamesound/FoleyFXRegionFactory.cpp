/*
 * Makes regions through the default factory and records each with the foley group named in its
 * text. The group is looked up once, at creation, so it must have been read by then or the entry
 * keeps null. A level discard clears the table.
 */
#include "Source/gamesound/FoleyFXRegionFactory.h"

#include <cstdio>

#include "Source/gamesound/FoleyFXGroup.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

// A fixed table: nothing of it lies in a level heap, so dropping it is a count.
FoleyFXRegion s_regions[FoleyFXRegionFactory::kMaxRegions];
int s_count = 0;

void DropRegions(const void*, const void*) {
    for (int i = 0; i < s_count; ++i) s_regions[i] = FoleyFXRegion();
    s_count = 0;
}

}  // namespace

FoleyFXRegionFactory::FoleyFXRegionFactory() : RedRegionFactory("foleyfx") {
    // The static runs its initialiser once, so further factories add no second hook.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropRegions);
    (void)s_hooked;
}

RedRegion* FoleyFXRegionFactory::CreateRegion(RegionRecord& record, const char* nameText) {
    RedRegion* region = GetDefaultRegionFactory().CreateRegion(record, nameText);
    if (region == nullptr) return nullptr;
    char word[256] = {};
    const FoleyFXGroup* group = nullptr;
    // "foleyfx metal" yields metal; 255 characters plus the terminator fill word.
    if (nameText != nullptr && std::sscanf(nameText, "foleyfx %255s", word) == 1) group = FindFoleyFXGroup(HashName(word));
    // A full table costs only the entry; the caller still gets its region.
    if (s_count >= kMaxRegions) {
        SK_LOG(LOG_VERBOSE, "foley region '%.64s': the list is full", nameText);
        return region;
    }
    s_regions[s_count++] = FoleyFXRegion{region, group};
    return region;
}

int GetFoleyFXRegionCount() { return s_count; }

const FoleyFXRegion* GetFoleyFXRegion(int index) { return index >= 0 && index < s_count ? &s_regions[index] : nullptr; }
