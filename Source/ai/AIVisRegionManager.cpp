/*
 * Keeps a fixed table of the level's visibility regions and applies one of them to nearby units on
 * each update. The factory fills the table as regions are created from their name text. A region
 * leaves it through its destructor or, when its level heap is discarded, through a hook that runs
 * no destructor. Creation, removal and the update cursor share one static record, so each removal
 * also has to correct the cursor.
 */
#include "Source/ai/AIVisRegion.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Source/collision/CollisionQueries.h"
#include "Source/ai/UnitController.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

constexpr int32_t kGather = 40;
constexpr uint32_t kGatherMask = 11;

struct Regions {
    AIVisRegion* list[AIVisRegionManager::kCapacity] = {};
    int32_t count = 0;
    int32_t created = 0;
    int32_t next = 0;
    bool fullLogged = false;
};
Regions s_regions;

// Closes the gap so the order is kept, then moves the cursor with its region: with next at 3,
// removing entry 1 makes it 2, and the same region is still visited next.
void Forget(int32_t i) {
    for (int32_t j = i + 1; j < s_regions.count; ++j) s_regions.list[j - 1] = s_regions.list[j];
    --s_regions.count;
    if (s_regions.next > i) --s_regions.next;
    if (s_regions.next >= s_regions.count) s_regions.next = 0;
}

// Regions in discarded level heaps leave the lists undestroyed.
void DropRegionsIn(const void* begin, const void* end) {
    // Runs backwards because Forget shifts the later entries down, and those have already been
    // tested.
    for (int32_t i = s_regions.count - 1; i >= 0; --i) {
        AIVisRegion* r = s_regions.list[i];
        if (!LiesInSpan(r, begin, end)) continue;
        r->Unlink();
        Forget(i);
    }
    if (s_regions.count == 0) s_regions = Regions();
}

void InstallDiscardHook() {
    // The static initialiser registers the hook once, however many managers are made.
    static const bool installed = MemHeapAddLevelDiscardHook(&DropRegionsIn);
    (void)installed;
}

}  // namespace

AIVisRegion::AIVisRegion() = default;

AIVisRegion::~AIVisRegion() {
    for (int32_t i = 0; i < s_regions.count; ++i)
        if (s_regions.list[i] == this) {
            Forget(i);
            break;
        }
}

AIVisRegionManager::AIVisRegionManager() : RedRegionFactory("aivis") { InstallDiscardHook(); }

// Each delete shortens the list through the region's destructor, which is what ends the loop.
AIVisRegionManager::~AIVisRegionManager() {
    while (s_regions.count > 0) delete s_regions.list[s_regions.count - 1];
    s_regions = Regions();
}

RedRegion* AIVisRegionManager::CreateRegion(RegionRecord& record, const char* nameText) {
    if (s_regions.count >= kCapacity) {
        if (!s_regions.fullLogged)
            SK_LOG(LOG_WARNING, "aivis regions: more than %d, the rest are ignored", kCapacity);
        s_regions.fullLogged = true;
        return nullptr;
    }
    auto* region = new (std::nothrow) AIVisRegion;
    if (region == nullptr) return nullptr;
    region->ConstructFromRecord(record);
    ParseRegionParams(this, nameText, region);
    s_regions.list[s_regions.count++] = region;
    ++s_regions.created;
    return region;
}

void AIVisRegionManager::SetRegionProperty(const char*, const char* key, int, int, const char* value, int,
                                           RedRegion* region) {
    if (key == nullptr || value == nullptr || region == nullptr) return;
    auto* r = static_cast<AIVisRegion*>(region);
    if (std::strcmp(key, "stand") == 0)
        r->SetStandFactor(ReadAIVisFactor(value));
    else if (std::strcmp(key, "crouch") == 0)
        r->SetCrouchFactor(ReadAIVisFactor(value));
}

float ReadAIVisFactor(const char* value) {
    float f = 1.0f;
    // Parsing stops at the first character that cannot belong to the number, so trailing text does
    // no harm. "0.8" gives 0.8, "25" gives 10, and "-1" or "abc" gives 1.0.
    if (value == nullptr || std::sscanf(value, "%f", &f) != 1 || !std::isfinite(f) || f < 0.0f) return 1.0f;
    return f > AIVisRegion::kMaxFactor ? AIVisRegion::kMaxFactor : f;
}

void UpdateAIVisRegions() {
    if (s_regions.count == 0) return;
    if (s_regions.next >= s_regions.count) s_regions.next = 0;
    const AIVisRegion* region = s_regions.list[s_regions.next];
    // Advanced before the work, so with three regions the calls visit 0, 1, 2, 0.
    s_regions.next = (s_regions.next + 1) % s_regions.count;
    GameObject* found[kGather];
    const int n = CollisionGatherInRegion(*region, found, kGather, kGatherMask);
    for (int i = 0; i < n; ++i) {
        Controllable* c = found[i] != nullptr ? found[i]->GetControllable() : nullptr;
        Controller* controller = c != nullptr ? c->GetController() : nullptr;
        // Being gathered is not enough: the object's own position must lie inside the region.
        if (controller == nullptr || !region->ContainsPoint(found[i]->GetMatrix().Row(3))) continue;
        // The crouch factor goes first.
        controller->SetRegionAccuracy(region->GetCrouchFactor(), region->GetStandFactor());
    }
}

int32_t GetAIVisRegionCount() { return s_regions.count; }
int32_t GetAIVisRegionsCreated() { return s_regions.created; }
void ClearAIVisRegions() { s_regions = Regions(); }
