#include "Source/ai/AIVision.h"

#include <algorithm>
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

// A binary max-heap by priority in entries 1..count (entry 0 the sentinel). Each entry's priority and viewer
// are kept in arrays of their own beside the requests, so sifting and a viewer's removal read no request.
struct Heap {
    RayRequest* requests[kQueueCapacity + 1] = {};
    const UnitController* viewers[kQueueCapacity + 1] = {};
    int32_t priorities[kQueueCapacity + 1] = {kSentinelPriority};
    int32_t count = 0;

    void Set(int32_t i, RayRequest* r, const UnitController* viewer, int32_t priority) {
        requests[i] = r;
        viewers[i] = viewer;
        priorities[i] = priority;
    }
    void Move(int32_t to, int32_t from) { Set(to, requests[from], viewers[from], priorities[from]); }
    // Sifts the entry up from the hole at `i`.
    void SiftUp(int32_t i, RayRequest* r, const UnitController* viewer, int32_t priority) {
        while (i > 1 && priorities[i / 2] < priority) {
            Move(i, i / 2);
            i /= 2;
        }
        Set(i, r, viewer, priority);
    }
    void SiftUp(int32_t i, RayRequest* r) { SiftUp(i, r, r->viewer.StoredObject(), r->priority); }
    // Sifts the entry down from the hole at `i`.
    void SiftDown(int32_t i, RayRequest* r, const UnitController* viewer, int32_t priority) {
        for (;;) {
            int32_t child = 2 * i;
            if (child > count) break;
            if (child < count && priorities[child + 1] > priorities[child]) ++child;
            if (priorities[child] <= priority) break;
            Move(i, child);
            i = child;
        }
        Set(i, r, viewer, priority);
    }
    void Push(RayRequest* r) { SiftUp(++count, r); }
    RayRequest* Pop() {
        if (count == 0) return nullptr;
        RayRequest* top = requests[1];
        const int32_t last = count--;
        if (count > 0) SiftDown(1, requests[last], viewers[last], priorities[last]);
        return top;
    }
    // The first entry in [from, to] of the viewer (to + 1 when none), tested 4 at a time.
    int32_t FindViewer(int32_t from, int32_t to, const UnitController* viewer) const {
        int32_t i = from;
        for (; i + 3 <= to; i += 4)
            if ((viewers[i] == viewer) | (viewers[i + 1] == viewer) | (viewers[i + 2] == viewer) |
                (viewers[i + 3] == viewer))
                break;
        for (; i <= to; ++i)
            if (viewers[i] == viewer) return i;
        return to + 1;
    }
    // The first entry in [from, to] whose parent holds a lower priority (to + 1 when none), tested 16 at a
    // time without branches.
    int32_t FirstRising(int32_t from, int32_t to) const {
        int32_t k = from;
        for (; k + 15 <= to; k += 16) {
            bool rising = false;
            for (int32_t j = k; j < k + 16; ++j) rising |= priorities[j >> 1] < priorities[j];
            if (rising) break;
        }
        for (; k <= to; ++k)
            if (priorities[k >> 1] < priorities[k]) return k;
        return to + 1;
    }
    // The leaf of the lowest priority (the first of them).
    int32_t LowestLeaf() const {
        int32_t best = count / 2 + 1;
        for (int32_t i = best + 1; i <= count; ++i)
            if (priorities[i] < priorities[best]) best = i;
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
    for (int32_t i = 1; i <= h.count; ++i) FreeRequest(h.requests[i]);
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
        if (h.priorities[leaf] >= priority) {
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
        FreeRequest(h.requests[leaf]);
        h.SiftUp(leaf, r);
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
    // The kept requests pushed in their order onto a new heap, built in place. Until the first removal each
    // entry keeps its place (a heap's prefix is a heap). Stale requests are looked for only once a handle went
    // since the last look; without them the kept entries move down first, and then each moved entry is sifted
    // up in order, as its push would: a sift-up at one place touches none after it, so the pushes see the
    // same heap.
    Heap& h = Queue();
    const uint32_t releases = KtlHandled::GetReleaseCount();
    const bool findStale = releases != s_state.releasesSeen;
    s_state.releasesSeen = releases;
    const int32_t count = h.count;
    int32_t kept = 0;
    if (findStale) {
        for (int32_t i = 1; i <= count; ++i) {
            RayRequest* r = h.requests[i];
            if (h.viewers[i] == viewer || r->viewer.Get() == nullptr || r->target.Get() == nullptr) {
                FreeRequest(r);
                continue;
            }
            if (++kept != i) h.SiftUp(kept, r, h.viewers[i], h.priorities[i]);
        }
    } else {
        int32_t i = h.FindViewer(1, count, viewer);
        if (i > count) return;
        const int32_t firstMoved = i;
        kept = i - 1;
        while (i <= count) {
            FreeRequest(h.requests[i++]);   // one of the viewer's
            const int32_t end = h.FindViewer(i, count, viewer);
            for (; i < end; ++i) {   // the run up to the next one moves down
                ++kept;
                h.requests[kept] = h.requests[i];
                h.viewers[kept] = h.viewers[i];
                h.priorities[kept] = h.priorities[i];
            }
        }
        for (int32_t k = h.FirstRising(std::max(firstMoved, 2), kept); k <= kept; k = h.FirstRising(k + 1, kept))
            h.SiftUp(k, h.requests[k], h.viewers[k], h.priorities[k]);
    }
    for (int32_t j = kept + 1; j <= count; ++j) h.Set(j, nullptr, nullptr, 0);
    h.count = kept;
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
        if (h.viewers[i] == viewer) ++n;
    return n;
}

int32_t CopyVisionQueue(const UnitController** viewers, int32_t* priorities, int32_t max) {
    const Heap& h = Queue();
    int32_t n = 0;
    for (int32_t i = 1; i <= h.count && n < max; ++i, ++n) {
        viewers[n] = h.viewers[i];
        priorities[n] = h.priorities[i];
    }
    return n;
}
