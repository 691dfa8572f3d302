/*
 * Keeps the level's foley sets in one list, linked through their own next pointers, and builds
 * each kind in its own block pool. NewFoleyFX links a set before its properties are read, so its
 * name is still 0 at that point. FindFoleyFX searches the list; DeleteAllFoleyFX empties it and
 * hands each set back to its pool.
 */
#include "Source/gamesound/FoleyFX.h"

#include <new>

#include "Source/gamesound/FoleyFXSoldier.h"
#include "Source/gamesound/FoleyFXWalker.h"
#include "sound/BlockPool.h"

namespace {

constexpr uint32_t kRecordImpact = 0xFD545F86u;

FoleyFX* s_sets = nullptr;

Snd::BlockPool s_impactPool(sizeof(FoleyFXImpact), alignof(FoleyFXImpact), 32, Snd::BlockPool::kReleaseEmpty);
Snd::BlockPool s_soldierPool(sizeof(FoleyFXSoldier), alignof(FoleyFXSoldier), 32, Snd::BlockPool::kReleaseEmpty);
Snd::BlockPool s_walkerPool(sizeof(FoleyFXWalker), alignof(FoleyFXWalker), 32, Snd::BlockPool::kReleaseEmpty);

template <class T>
FoleyFX* Make(Snd::BlockPool& pool) {
    void* p = pool.Allocate();
    return p != nullptr ? new (p) T : nullptr;
}

// Exact type ids are compared, not IsKindOf; a type without a case here falls to the impact pool.
Snd::BlockPool& PoolOf(const FoleyFX& fx) {
    if (fx.GetTypeId() == FoleyFXSoldier::kTypeId) return s_soldierPool;
    if (fx.GetTypeId() == FoleyFXWalker::kTypeId) return s_walkerPool;
    return s_impactPool;
}

}  // namespace

bool FoleyFX::SetProperty(uint32_t key, uint32_t value) {
    if (key == kKeyName) {
        name = value;
        return true;
    }
    if (key == kKeyClass) {
        cls = value;
        return true;
    }
    return false;
}

const FoleyFX* FindFoleyFX(uint32_t nameHash) {
    for (const FoleyFX* fx = s_sets; fx != nullptr; fx = fx->next)
        if (fx->name == nameHash) return fx;
    return nullptr;
}

void AddFoleyFX(FoleyFX* fx) {
    fx->next = s_sets;
    s_sets = fx;
}

int CountFoleyFX() {
    int n = 0;
    for (const FoleyFX* fx = s_sets; fx != nullptr; fx = fx->next) ++n;
    return n;
}

FoleyFX* NewFoleyFX(uint32_t recordKind) {
    FoleyFX* fx = recordKind == HashName("FoleyFXWalker")    ? Make<FoleyFXWalker>(s_walkerPool)
                  : recordKind == HashName("FoleyFXSoldier") ? Make<FoleyFXSoldier>(s_soldierPool)
                  : recordKind == kRecordImpact              ? Make<FoleyFXImpact>(s_impactPool)
                                                             : nullptr;
    if (fx != nullptr) AddFoleyFX(fx);
    return fx;
}

void DeleteAllFoleyFX() {
    while (FoleyFX* fx = s_sets) {
        s_sets = fx->next;
        // The pool is found before the destructor runs, because GetTypeId is virtual and needs a
        // living object; next is read first for the same reason.
        Snd::BlockPool& pool = PoolOf(*fx);
        fx->~FoleyFX();
        pool.Free(fx);
    }
}
