#include "Source/ai/AIVision.h"

#include <cmath>
#include <new>

#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVisionScore.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "base/Log.h"
#include "base/MemoryPool.h"

namespace {

constexpr int32_t kQueueCapacity = 200;
constexpr int32_t kSentinelPriority = 300;
constexpr int32_t kHistory = 8;
constexpr int32_t kHistoryStart = 100;

struct RayRequest {
    KtlHandleRef<UnitController> viewer;
    KtlHandleRef<GameObject> target;
    int32_t priority = 0;
};

// A binary max-heap by priority in entries 1..count (entry 0 the sentinel). Each entry keeps its request's
// priority and viewer beside it, so sifting and a viewer's removal read no request.
struct Heap {
    struct Entry {
        RayRequest* request = nullptr;
        const UnitController* viewer = nullptr;
        int32_t priority = kSentinelPriority;
    };
    Entry entries[kQueueCapacity + 1] = {};
    int32_t count = 0;

    static Entry EntryOf(RayRequest* r) { return Entry{r, r->viewer.StoredObject(), r->priority}; }
    // Sifts `e` up from the hole at `i`.
    void SiftUp(int32_t i, const Entry e) {
        while (i > 1 && entries[i / 2].priority < e.priority) {
            entries[i] = entries[i / 2];
            i /= 2;
        }
        entries[i] = e;
    }
    // Sifts `e` down from the hole at `i`.
    void SiftDown(int32_t i, const Entry e) {
        for (;;) {
            int32_t child = 2 * i;
            if (child > count) break;
            if (child < count && entries[child + 1].priority > entries[child].priority) ++child;
            if (entries[child].priority <= e.priority) break;
            entries[i] = entries[child];
            i = child;
        }
        entries[i] = e;
    }
    void Push(RayRequest* r) { SiftUp(++count, EntryOf(r)); }
    RayRequest* Pop() {
        if (count == 0) return nullptr;
        RayRequest* top = entries[1].request;
        const Entry last = entries[count--];
        if (count > 0) SiftDown(1, last);
        return top;
    }
    // The leaf of the lowest priority (the first of them).
    int32_t LowestLeaf() const {
        int32_t best = count / 2 + 1;
        for (int32_t i = best + 1; i <= count; ++i)
            if (entries[i].priority < entries[best].priority) best = i;
        return best;
    }
};

struct State {
    Heap queue;
    int32_t history[kHistory] = {kHistoryStart, kHistoryStart, kHistoryStart, kHistoryStart,
                                 kHistoryStart, kHistoryStart, kHistoryStart, kHistoryStart};
    int32_t historySlot = 0;
    uint32_t releasesSeen = ~0u;   // the handle release count at the last look for stale requests
    AIVisionStats stats;
};
State s_state;

Heap& Queue() { return s_state.queue; }

RayRequest* NewRequest() {
    void* memory = GetRayRequestPool().Allocate();
    return memory != nullptr ? new (memory) RayRequest : nullptr;
}

void FreeRequest(RayRequest* r) {
    if (r == nullptr) return;
    r->~RayRequest();
    GetRayRequestPool().Free(r);
}

void FreeAll() {
    Heap& h = s_state.queue;
    for (int32_t i = 1; i <= h.count; ++i) FreeRequest(h.entries[i].request);
    h.count = 0;
}

int32_t CharacterIndex(GameObject* o) {
    Controllable* c = o != nullptr ? o->GetControllable() : nullptr;
    Character* character = c != nullptr ? c->GetCharacter() : nullptr;
    return character != nullptr ? character->GetIndex() : -1;
}

}  // namespace

MemoryPool& GetRayRequestPool() {
    static MemoryPool s_pool("RayRequest", sizeof(RayRequest));
    return s_pool;
}

void SetupAIVision() {
    FreeAll();
    s_state = State();
    SetAIViewMultiplierValue(1.0f);
}

void CleanupAIVision() {
    FreeAll();
    s_state = State();
}

void EnqueueVisionRequest(GameObject* target, UnitController* viewer, int32_t priority) {
    if (target == nullptr || viewer == nullptr || IsMultiplayerClient()) return;
    Heap& h = Queue();
    if (h.count >= kQueueCapacity) {
        const int32_t leaf = h.LowestLeaf();
        if (h.entries[leaf].priority >= priority) {
            ++s_state.stats.dropped;
            return;
        }
        RayRequest* r = NewRequest();   // before the old record returns: the pool holds one more
        if (r == nullptr) {
            ++s_state.stats.dropped;
            return;
        }
        r->viewer.Set(viewer);
        r->target.Set(target);
        r->priority = priority;
        FreeRequest(h.entries[leaf].request);
        h.SiftUp(leaf, Heap::EntryOf(r));
        return;
    }
    RayRequest* r = NewRequest();
    if (r == nullptr) {
        ++s_state.stats.dropped;
        return;
    }
    r->viewer.Set(viewer);
    r->target.Set(target);
    r->priority = priority;
    h.Push(r);
}

void RemoveVisionRequests(UnitController* viewer) {
    // The kept requests pushed in their order onto a new heap, built in place: the new heap's entries lie at or
    // before the one read. Until the first removal each entry keeps its place (a heap's prefix is a heap).
    // Stale requests are looked for only once a handle went since the last look.
    Heap& h = Queue();
    const uint32_t releases = KtlHandled::GetReleaseCount();
    const bool findStale = releases != s_state.releasesSeen;
    int32_t kept = 0;
    for (int32_t i = 1; i <= h.count; ++i) {
        const Heap::Entry e = h.entries[i];
        const bool gone = e.viewer == viewer ||
                          (findStale && (e.request->viewer.Get() == nullptr || e.request->target.Get() == nullptr));
        if (gone) {
            FreeRequest(e.request);
            continue;
        }
        if (++kept != i) h.SiftUp(kept, e);
    }
    for (int32_t i = kept + 1; i <= h.count; ++i) h.entries[i] = Heap::Entry{};
    h.count = kept;
    s_state.releasesSeen = releases;
}

bool ProcessVisionRequests(int32_t budget) {
    if (IsMultiplayerClient()) return false;
    int32_t sum = 0;
    for (int32_t n : s_state.history) sum += n;
    const int32_t limit = sum / kHistory + 1;
    if (budget > limit) budget = limit;
    s_state.stats.lastBudget = budget;
    ++s_state.stats.passes;
    Heap& h = Queue();
    int32_t ran = 0;
    while (ran < budget && h.count > 0) {
        RayRequest* r = h.Pop();
        UnitController* viewer = r->viewer.Get();
        GameObject* target = r->target.Get();
        FreeRequest(r);
        if (viewer == nullptr || target == nullptr || viewer->GetControlledObject() == nullptr) continue;
        CheckVisibility(viewer, target);
        ++ran;
    }
    s_state.history[s_state.historySlot] = ran;
    s_state.historySlot = (s_state.historySlot + 1) % kHistory;
    s_state.stats.checks += static_cast<uint32_t>(ran);
    return ran > 0;
}

bool CheckVisibility(UnitController* viewer, GameObject* target) {
    GameObject* self = viewer != nullptr ? viewer->GetControlledObject() : nullptr;
    if (self == nullptr || target == nullptr) return false;
    Vector3 aim;
    const bool visible = IsTargetVisibleFrom(self, target, &aim);
    if (visible) {
        ++s_state.stats.visible;
        const Vector3 d = aim - GetEyePoint(self);
        SK_LOG(LOG_VERBOSE, "character %d sees character %d at %.1f m", CharacterIndex(self), CharacterIndex(target),
               std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
        if (!viewer->IsCommandPending()) {
            UnitMessage m;
            UnitMessage::Init(m, 5, target);
            m.position = aim;
            viewer->HandleMessage(m);
        }
    }
    viewer->GetThreats().Report(target, visible ? 3 : 1);
    UnitController* seen = visible ? UnitController::Cast(target->GetControllable()) : nullptr;
    if (seen != nullptr && !seen->IsCommandPending()) {
        UnitMessage m;
        UnitMessage::Init(m, 5, self);
        if (seen->HandleMessage(m) == 1) seen->GetThreats().Report(self, 2);
    }
    return true;
}

int32_t GetVisionRequestLimit(int32_t level, bool uber) {
    static constexpr int32_t kLimits[5] = {1, 1, 2, 4, 5};
    static constexpr int32_t kUberLimits[5] = {0, 0, 1, 2, 3};
    const int32_t i = level < 0 ? 0 : (level > 4 ? 4 : level);
    return uber ? kUberLimits[i] : kLimits[i];
}

const AIVisionStats& GetAIVisionStats() { return s_state.stats; }

int32_t GetQueuedVisionRequests() { return Queue().count; }

int32_t CountVisionRequests(UnitController* viewer) {
    const Heap& h = Queue();
    int32_t n = 0;
    for (int32_t i = 1; i <= h.count; ++i)
        if (h.entries[i].viewer == viewer) ++n;
    return n;
}
