/*
 * Turns named level spheres into branch points held in one shared list, where lookups go by name
 * hash. CreateRegion fills the list and answers null even when a branch was made, so its result
 * does not show success. Branches leave through DeleteAllBranches, which frees them, or through
 * the discard hook, which only unlinks those whose memory lies in the given span.
 */
#include "Source/world/EntityPathBranch.h"

#include <cstring>
#include <new>

#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

static_assert(EntityPath::BranchRegionFactory::kSphereType == HashName("sphere"), "the sphere shape's type hash");

namespace {

KtlList<EntityPathBranch>& Branches() {
    static KtlList<EntityPathBranch> list;
    return list;
}

void DropIn(const void* begin, const void* end) {
    for (KtlList<EntityPathBranch>::Iterator it(Branches()); it.Get() != nullptr;) {
        EntityPathBranch* b = it.Get();
        // Step on before the removal, while b's link still leads to the next entry.
        it.Next();
        if (LiesInSpan(b, begin, end)) Branches().Remove(&b->link);
    }
}

}  // namespace

RedRegion* EntityPath::BranchRegionFactory::CreateRegion(RegionRecord& record, const char* nameText) {
    const char* blank = nameText != nullptr ? std::strchr(nameText, ' ') : nullptr;
    if (record.typeHash != kSphereType || blank == nullptr) {
        SK_LOG(LOG_WARNING, "entity path branch '%.64s' not made: %s", nameText != nullptr ? nameText : "",
               blank == nullptr ? "its name has no blank" : "not a sphere");
        return nullptr;
    }
    static const bool hooked = MemHeapAddLevelDiscardHook(&DropIn);
    (void)hooked;
    auto* b = new (std::nothrow) EntityPathBranch;
    if (b == nullptr) return nullptr;
    b->position = record.matrix.Row(3);
    b->radius = record.radius;
    // The hash starts at the blank itself: "entitypathbranch fork1" is stored under " fork1".
    b->nameHash = HashName(blank);
    Branches().InsertTail(&b->link, b);
    return nullptr;
}

const EntityPathBranch* FindBranch(uint32_t nameHash) {
    for (KtlList<EntityPathBranch>::Iterator it(Branches()); it.Get() != nullptr; it.Next())
        if (it.Get()->nameHash == nameHash) return it.Get();
    return nullptr;
}

int GetBranchCount() { return static_cast<int>(Branches().Count()); }

void DeleteAllBranches() {
    while (!Branches().IsEmpty()) {
        EntityPathBranch* b = Branches().FirstObject();
        Branches().Remove(&b->link);
        delete b;
    }
}
