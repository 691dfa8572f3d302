/*
 * Makes danger regions from level boxes and tests points and segments against them. Each region
 * made joins a list of living ones, and while there is room also the array that the tests read.
 * All managers share both, so a region remembers its maker, and a manager's destruction deletes
 * just its own.
 */
#include "Source/world/FlyRegionManager.h"

#include <new>

#include "base/KtlList.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

static_assert(FlyRegionManager::kBoxType == HashName("box"), "the box shape's type hash");

namespace {

struct DangerRegion : RedRegion {
    explicit DangerRegion(const FlyRegionManager* by) : maker(by) {}
    ~DangerRegion();
    DangerRegion(const DangerRegion&) = delete;
    DangerRegion& operator=(const DangerRegion&) = delete;

    const FlyRegionManager* maker;
    KtlList<DangerRegion>::Node madeLink{this};
};

// The global array of the tested regions (program lifetime) and its counts.
struct Stored {
    const RedRegion* list[FlyRegionManager::kCapacity] = {};
    int32_t count = 0;
    int32_t made = 0;
};
Stored s_stored;

// Every danger region alive, whoever made it.
KtlList<DangerRegion>& Made() {
    static KtlList<DangerRegion> made;
    return made;
}

// Closes the gap so that the first count entries stay filled and in order: A, B, C without B
// becomes A, C, null. A region that never got a slot changes nothing.
void Unstore(const RedRegion* r) {
    for (int32_t i = 0; i < s_stored.count; ++i) {
        if (s_stored.list[i] != r) continue;
        for (int32_t j = i + 1; j < s_stored.count; ++j) s_stored.list[j - 1] = s_stored.list[j];
        s_stored.list[--s_stored.count] = nullptr;
        return;
    }
}

DangerRegion::~DangerRegion() {
    Unstore(this);
    if (madeLink.IsListed()) Made().Remove(&madeLink);
}

void InstallDiscardHook() {
    // The static makes the hook register once, however many managers are built.
    static const bool installed = MemHeapAddLevelDiscardHook(&FlyRegionManager::DropRegionsIn);
    (void)installed;
}

// A copy of the region widened by the margin across (the copy is listed while it lives).
template <class Test>
bool AnyWidened(float margin, Test test) {
    for (int32_t i = 0; i < s_stored.count; ++i) {
        // A fresh copy for each test leaves the stored region's size alone, so margins never add
        // up. With margin 4 a size of 10, 20, 10 is tested as 14, 20, 14.
        RedRegion copy;
        copy.CopyConstruct(*s_stored.list[i]);
        const Vector3 size = copy.GetSize();
        copy.SetSize(Vector3(size.x + margin, size.y, size.z + margin));
        if (test(copy)) return true;
    }
    return false;
}

}  // namespace

FlyRegionManager::FlyRegionManager() : RedRegionFactory("danger") { InstallDiscardHook(); }

FlyRegionManager::~FlyRegionManager() {
    KtlList<DangerRegion>& made = Made();
    for (KtlList<DangerRegion>::Iterator it(made); it.Get() != nullptr;) {
        DangerRegion* r = it.Get();
        // Step on first: the region's destructor takes its link out of this list.
        it.Next();
        if (r->maker == this) delete r;
    }
}

RedRegion* FlyRegionManager::CreateRegion(RegionRecord& record, const char* nameText) {
    const char* name = nameText != nullptr ? nameText : "";
    if (record.typeHash != kBoxType) {
        SK_LOG(LOG_WARNING, "danger region '%.64s' ignored: not a box", name);
        return nullptr;
    }
    auto* region = new (std::nothrow) DangerRegion(this);
    if (region == nullptr) return nullptr;
    // Must come before ConstructFromRecord, which takes the size from the record. The caller's
    // record keeps the added height.
    record.size.y += kHeightGrowth;
    region->ConstructFromRecord(record);
    Made().InsertTail(&region->madeLink, region);
    ++s_stored.made;
    // Past the capacity a region is still made, listed and returned, but the tests don't see it,
    // even if a slot frees up later.
    if (s_stored.count < kCapacity) {
        s_stored.list[s_stored.count++] = region;
        SK_LOG(LOG_INFORM, "danger region '%.64s': %d of %d flyers keep out of", name, s_stored.count, kCapacity);
    } else {
        SK_LOG(LOG_WARNING, "danger region '%.64s' not tested: only %d are", name, kCapacity);
    }
    return region;
}

bool FlyRegionManager::IsInDanger(const Vector3& point, float margin) {
    return AnyWidened(margin, [&](const RedRegion& r) { return r.ContainsPoint(point); });
}

bool FlyRegionManager::IsSegmentInDanger(const Vector3& from, const Vector3& to, float margin) {
    return AnyWidened(margin, [&](const RedRegion& r) { return r.IntersectsSegment(from, to); });
}

void FlyRegionManager::DropRegionsIn(const void* begin, const void* end) {
    KtlList<DangerRegion>& made = Made();
    for (KtlList<DangerRegion>::Iterator it(made); it.Get() != nullptr;) {
        DangerRegion* r = it.Get();
        it.Next();
        if (LiesInSpan(r, begin, end)) {
            // Its memory goes with the level: out of every list, never destroyed.
            Unstore(r);
            made.Remove(&r->madeLink);
            r->Unlink();
        } else if (LiesInSpan(r->maker, begin, end)) {
            delete r;   // its maker goes with the level; the region is no one's to keep
        }
    }
}

// Forgets the regions without deleting them: they stay in the list of living ones, and their
// destructors then find no slot to clear.
void ResetDangerRegions() {
    for (const RedRegion*& r : s_stored.list) r = nullptr;
    s_stored.count = 0;
    s_stored.made = 0;
}

int32_t GetDangerRegionCount() { return s_stored.count; }
// Counts untested regions too, and does not drop when a region is destroyed.
int32_t GetDangerRegionsMade() { return s_stored.made; }
