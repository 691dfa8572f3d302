/*
 * Turns path requests into AIPath results for the units that asked. RequestPath answers a clear
 * way on the spot or appends a PathRequest to the queue, and PlanPathsTimeSliced takes requests
 * off it one at a time and runs the search until the budget is spent. The search lives in s_search
 * between slices: open nodes in a heap, expanded nodes in a closed list, with parent links leading
 * back to the start. A finished search becomes an AIPath before its nodes are freed, and is then
 * delivered. SetupPathRequests must lay out the pools before the first request.
 */
#include "Source/ai/PathPlanner.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <new>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "base/KtlHandleRef.h"
#include "base/Log.h"
#include "base/MemoryPool.h"

namespace {

constexpr uint32_t kRequestCapacity = 750;
constexpr uint32_t kPathCapacity = 1200;
constexpr uint32_t kPathNodeCapacity = 9600;
constexpr uint32_t kSearchNodeCapacity = 1024;
// Equal to kMaxDepth: a node is created only while its parent's chain is shorter than 32, so a
// chain has at most 32 points when its last node is made. StartPathSearch wants that many path
// nodes free before it begins.
constexpr uint32_t kPathNodesNeeded = 32;
constexpr int32_t kImmediateSegmentEnds = 4;
// Priorities 0 to 4 are served. A request at 5 or above waits in the queue until
// UpdatePathRequestPriority lowers it.
constexpr int32_t kServedPriorities = 5;
constexpr int32_t kHeapSize = 512;
constexpr int32_t kVisitedSize = 100;
constexpr int32_t kMaxDepth = 32;
constexpr float kTopKey = 100000.0f;
constexpr float kSame = 1e-8f;
constexpr float kMinCorridor = 25.0f;
constexpr float kFlatY = 1e-4f;
constexpr int kResultMessage = 9;

struct PathRequest {
    PathRequest* next = nullptr;
    KtlHandleRef<UnitController> requester;
    Vector3 from, to;
    float radius = 0.0f;
    uint32_t sizeMask = 0;
    uint8_t priority = 0;
    ObstacleExclusion excluded;
};

// A point reached by the search. The cost is the length of the way from the start, and parent is
// the point before it. A node is owned by either the heap or the closed list, never both, so
// ClearSearchNodes frees it once.
struct PathNode {
    Vector3 position;
    float cost = 0.0f;
    PathNode* parent = nullptr;
    PathNode* closedNext = nullptr;
};

struct HeapEntry {
    float key;
    PathNode* node;
};

// The state of the one running search, kept from slice to slice. The request's values are copied
// in, so expansion doesn't need the request itself.
struct Search {
    Vector3 start, goal;
    Vector3 lateral;
    float halfWidth = 0.0f;
    float radius = 0.0f;
    uint32_t sizeMask = 0;
    ObstacleExclusion excluded;
    // The root is entry 1 and the children of i are 2i and 2i + 1, hence the extra element. Entry
    // 0 holds no node.
    HeapEntry heap[kHeapSize + 1] = {};
    int32_t heapCount = 0;
    PathNode* closedFirst = nullptr;
    PathNode* closedLast = nullptr;
    int32_t closedCount = 0;
    // Points tried during the current expansion. StepPathSearch empties the list before each one.
    Vector3 visited[kVisitedSize];
    int32_t visitedCount = 0;
    // Idle with found set means a result is waiting; idle without it means no way was found or
    // nothing has run.
    bool idle = true;
    bool found = false;
    PathNode* foundNode = nullptr;
    int32_t budget = 0;
};

Search s_search;
PathRequest* s_queueFirst = nullptr;
// The request being searched for. It has already left the queue, so cancelling has to look here as
// well.
PathRequest* s_active = nullptr;
uint32_t s_slices = 0;

bool SamePoint(const Vector3& a, const Vector3& b) { return FlatDistanceSq(a, b) < kSame; }

// A full pool refuses the request, and RequestPath reports that to its caller as false.
PathRequest* NewRequest() {
    MemoryPool& pool = GetPathRequestPool();
    if (pool.IsFull()) return nullptr;
    void* memory = pool.Allocate();
    return memory != nullptr ? new (memory) PathRequest() : nullptr;
}

void FreeRequest(PathRequest* r) {
    r->~PathRequest();
    GetPathRequestPool().Free(r);
}

PathNode* NewNode(const Vector3& position, float cost, PathNode* parent) {
    void* memory = GetPathNodePool().Allocate();   // grows on demand
    if (memory == nullptr) return nullptr;
    auto* n = new (memory) PathNode();
    n->position = position;
    n->cost = cost;
    n->parent = parent;
    return n;
}

void FreeNode(PathNode* n) {
    n->~PathNode();
    GetPathNodePool().Free(n);
}

// Turns the estimated total length into a key that is larger for shorter ways, since the heap
// keeps its largest key on top. With 30 m walked and 12 m left in a straight line, f is 42.01 and
// the key 99957.99. Totals of 100000 or more share key 0.
float KeyOf(const PathNode* n) {
    const float f = std::sqrt(FlatDistanceSq(n->position, s_search.goal)) + n->cost + 0.01f;
    return f >= kTopKey ? 0.0f : kTopKey - f;
}

// Moves the entry up by shifting smaller parents down into the gap and writing it once at the end.
// It repairs the heap after an insertion or a raised key, not after a lowered one.
void SiftUp(int32_t i) {
    HeapEntry* h = s_search.heap;
    const HeapEntry e = h[i];
    while (i > 1 && e.key > h[i / 2].key) {
        h[i] = h[i / 2];
        i /= 2;
    }
    h[i] = e;
}

// Refused (the node goes back to its pool) when the heap is full.
void Push(PathNode* n) {
    // The caller must not touch the node after Push, because it may already be freed here.
    if (s_search.heapCount >= kHeapSize) {
        FreeNode(n);
        return;
    }
    const int32_t i = ++s_search.heapCount;
    s_search.heap[i] = {KeyOf(n), n};
    SiftUp(i);
}

// Needs a non-empty heap. The last entry is lifted out and the gap at the root moves down along
// the larger child until that entry fits. The node returned belongs to the caller, which puts it
// on the closed list.
PathNode* Pop() {
    HeapEntry* h = s_search.heap;
    PathNode* top = h[1].node;
    const HeapEntry last = h[s_search.heapCount--];
    const int32_t n = s_search.heapCount;
    int32_t i = 1;
    while (2 * i <= n) {
        int32_t child = 2 * i;
        if (child + 1 <= n && h[child + 1].key > h[child].key) ++child;
        if (!(h[child].key > last.key)) break;
        h[i] = h[child];
        i = child;
    }
    if (n >= 1) h[i] = last;
    return top;
}

// Frees both sets of nodes. The found node is still in the heap at that point, so BuildFoundPath
// has to run first.
void ClearSearchNodes() {
    for (int32_t i = 1; i <= s_search.heapCount; ++i) FreeNode(s_search.heap[i].node);
    s_search.heapCount = 0;
    for (PathNode* n = s_search.closedFirst; n != nullptr;) {
        PathNode* next = n->closedNext;
        FreeNode(n);
        n = next;
    }
    s_search.closedFirst = s_search.closedLast = nullptr;
    s_search.closedCount = 0;
    s_search.foundNode = nullptr;
}

void ResetSearch() {
    ClearSearchNodes();
    s_search.heap[0] = {kTopKey, nullptr};
    s_search.visitedCount = 0;
    s_search.idle = true;
    s_search.found = false;
}

// Prepares the search for one request. A goal that isn't free ends it at once, idle and not found,
// and the unit is then told there is no path.
void StartPathSearch(const PathRequest& r) {
    Search& s = s_search;
    if (!IsPointFree(r.to, r.sizeMask, r.radius, nullptr, r.excluded)) {
        s.idle = true;
        s.found = false;
        return;
    }
    ClearSearchNodes();
    s.start = r.from;
    s.goal = r.to;
    s.sizeMask = r.sizeMask;
    s.excluded = r.excluded;
    s.radius = r.radius;
    s.idle = false;
    s.found = false;
    const float dx = r.to.x - r.from.x, dz = r.to.z - r.from.z;
    const float l = std::sqrt(dx * dx + dz * dz);
    // The unit vector across the straight way, used to measure how far a point strays sideways.
    // For a way of (30, 40) the length is 50, lateral is (0.8, 0, -0.6) and the corridor reaches
    // 50 m to each side; a 10 m way still gets 25 m. With start and goal at the same place lateral
    // is zero and the corridor excludes nothing.
    s.lateral = l > 0.0f ? Vector3(dz / l, 0.0f, -dx / l) : Vector3(0.0f, 0.0f, 0.0f);
    s.halfWidth = l > kMinCorridor ? l : kMinCorridor;
    if (AIPath::FreeElements(AIPath::GetPool()) == 0 ||
        AIPath::FreeElements(AIPath::GetNodePool()) < kPathNodesNeeded || GetPathNodePool().IsFull())
        return;   // the heap stays empty: not found
    if (PathNode* n = NewNode(r.from, 0.0f, nullptr)) Push(n);
}

// Tries to link the parent straight to the point. If an obstacle is in the way, it tries that
// obstacle's two silhouette corners instead, again from the same parent, until a corner can be
// reached or a limit stops it. The depth starts at the length of the parent's chain, so long
// chains leave less room for recursion.
void ExpandTowards(const Vector3& point, PathNode* parent, int32_t depth) {
    Search& s = s_search;
    if (depth >= kMaxDepth) return;
    const Vector3 off = point - s.goal;
    if (std::fabs(off.x * s.lateral.x + off.z * s.lateral.z) > s.halfWidth) return;
    // Two obstacles can send the search back and forth between the same corners; a point already
    // tried in this expansion ends that branch.
    for (int32_t i = 0; i < s.visitedCount; ++i)
        if (SamePoint(point, s.visited[i])) return;
    if (s.visitedCount >= kVisitedSize) return;   // the expansion has tried enough points
    s.visited[s.visitedCount++] = point;
    Obstacle* blocker = nullptr;
    float d2 = 0.0f;
    if (FindNearestBlockingObstacle(parent->position, point, s.radius, s.sizeMask, &blocker, &d2, s.excluded)) {
        Vector3 left = point, right = point;
        blocker->GetSilhouetteCorners(parent->position, point, s.radius, &left, &right);
        ExpandTowards(left, parent, depth + 1);
        ExpandTowards(right, parent, depth + 1);
        return;
    }
    const float cost = parent->cost + std::sqrt(FlatDistanceSq(parent->position, point));
    for (int32_t i = 1; i <= s.heapCount; ++i) {
        PathNode* n = s.heap[i].node;
        if (!SamePoint(n->position, point)) continue;
        // A cheaper way to an open point replaces the old one. Its key can only grow by this, so
        // sifting up is enough. Demanding a strictly lower cost also keeps the parent links free
        // of loops, as costs never rise on the way back to the start.
        if (cost < n->cost) {
            n->position = point;
            n->parent = parent;
            n->cost = cost;
            s.heap[i].key = KeyOf(n);
            SiftUp(i);
        }
        return;
    }
    for (PathNode* n = s.closedFirst; n != nullptr; n = n->closedNext) {
        if (!SamePoint(n->position, point)) continue;
        // An expanded node takes the cheaper way in place and stays closed. It isn't expanded
        // again, and the costs of nodes already reached through it stay as they were.
        if (cost < n->cost) {
            n->position = point;
            n->parent = parent;
            n->cost = cost;
        }
        return;
    }
    if (PathNode* n = NewNode(point, cost, parent)) Push(n);
}

// Expands the most promising open node until the goal comes to the top, the heap runs empty or the
// budget is used up. In the last case idle stays false and the next slice carries on from the same
// heap.
void StepPathSearch() {
    Search& s = s_search;
    while (s.heapCount > 0) {
        // Checked between expansions, so one that has begun runs to its end and may overshoot the
        // budget.
        if (GetPlannerWorkCount() >= s.budget) return;
        s.visitedCount = 0;
        PathNode* top = s.heap[1].node;
        // The goal is accepted when it reaches the top, not when it is first pushed, because a
        // shorter way to it may still turn up. It isn't popped, so the heap goes on owning it.
        if (SamePoint(top->position, s.goal)) {
            s.found = true;
            s.foundNode = top;
            break;
        }
        Pop();
        top->closedNext = nullptr;
        if (s.closedLast != nullptr) s.closedLast->closedNext = top;
        else s.closedFirst = top;
        s.closedLast = top;
        ++s.closedCount;
        int32_t depth = 0;
        for (const PathNode* n = top; n != nullptr; n = n->parent) ++depth;
        ExpandTowards(s.goal, top, depth);
    }
    s.idle = true;
}

// Walks from the goal back to the start and adds each point at the front, which puts the start
// first. Null means no way was found.
AIPath* BuildFoundPath() {
    if (!s_search.found || s_search.foundNode == nullptr) return nullptr;
    AIPath* path = new AIPath;
    if (path == nullptr) return nullptr;
    float y = 0.0f;
    for (const PathNode* n = s_search.foundNode; n != nullptr; n = n->parent) {
        Vector3 p = n->position;
        // A height of practically zero takes that of the point added before it, which is the next
        // one towards the goal. With goal height 3 and corner height 0, the corner gets 3.
        if (std::fabs(p.y) < kFlatY) p.y = y;
        if (path->AddFront(p, 0) != nullptr) y = p.y;
    }
    return path;
}

void LogPath(UnitController* unit, const AIPath* path) {
    Controllable* c = unit->GetControllable();
    Character* who = c != nullptr ? c->GetCharacter() : nullptr;
    const int32_t index = who != nullptr ? who->GetIndex() : -1;
    if (path == nullptr) {
        SK_LOG(LOG_VERBOSE, "path for character %d: none", index);
        return;
    }
    char text[1024];
    int used = std::snprintf(text, sizeof text, "%d points:", path->GetCount());
    const char* separator = " ";
    // snprintf returns the length it wanted to write, so used can pass the buffer's size. The test
    // then ends the loop before the remaining size would wrap round.
    for (const AIPathNode* n = path->First(); n != nullptr && used > 0 && used < static_cast<int>(sizeof text);
         n = n->next) {
        used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "%s%.1f %.1f", separator,
                              static_cast<double>(n->position.x), static_cast<double>(n->position.z));
        separator = "; ";
    }
    SK_LOG(LOG_VERBOSE, "path for character %d: %s", index, text);
}

// The planner holds one reference on the path while the unit takes it.
void Deliver(UnitController* unit, AIPath* path) {
    if (unit == nullptr) return;
    LogPath(unit, path);
    UnitMessage m;
    UnitMessage::Init(m, kResultMessage);
    m.path = path;
    unit->HandleMessage(m);
}

int32_t SegmentEndsAhead(UnitController* unit) { return unit != nullptr ? unit->GetControl().CountSegmentEnds() : 0; }

// Returns the oldest request of the lowest priority number, since RequestPath appends at the tail.
// Requests whose unit has gone are freed as the scan meets them.
PathRequest* PopNextPathRequest() {
    for (int32_t p = 0; p < kServedPriorities; ++p) {
        PathRequest** link = &s_queueFirst;
        while (*link != nullptr) {
            PathRequest* r = *link;
            if (r->priority != p) {
                link = &r->next;
                continue;
            }
            *link = r->next;
            r->next = nullptr;
            if (r->requester.Get() != nullptr) return r;
            FreeRequest(r);
        }
    }
    return nullptr;
}

}  // namespace

MemoryPool& GetPathRequestPool() {
    static MemoryPool s_pool("PathRequest", sizeof(PathRequest));
    return s_pool;
}

MemoryPool& GetPathNodePool() {
    static MemoryPool s_pool("PathNode", sizeof(PathNode));
    return s_pool;
}

void SetupPathRequests() {
    CleanupPathRequests();
    // Pools and capacities are paired by position, so both arrays must keep the same order.
    MemoryPool* pools[] = {&GetPathRequestPool(), &AIPath::GetPool(), &AIPath::GetNodePool(), &GetPathNodePool()};
    const uint32_t capacities[] = {kRequestCapacity, kPathCapacity, kPathNodeCapacity, kSearchNodeCapacity};
    for (int i = 0; i < 4; ++i) pools[i]->SetLayout(capacities[i], pools[i]->GetElementSize(), pools[i]->GetGrowth());
    s_slices = 0;
}

void CleanupPathRequests() {
    // The pools' blocks go as a whole: nothing is handed back one by one.
    s_queueFirst = nullptr;
    s_active = nullptr;
    // The counts and lists are emptied before ResetSearch, so its ClearSearchNodes finds no node
    // to free.
    s_search.heapCount = 0;
    s_search.closedFirst = s_search.closedLast = nullptr;
    s_search.closedCount = 0;
    s_search.foundNode = nullptr;
    ResetSearch();
    for (MemoryPool* p : {&GetPathRequestPool(), &AIPath::GetPool(), &AIPath::GetNodePool(), &GetPathNodePool()})
        p->ResetBlocks();
}

bool RequestPath(UnitController* unit, const Vector3& from, float radius, const Vector3& to, uint32_t sizeMask,
                 int32_t priorityOffset, const ObstacleExclusion& excluded) {
    if (unit == nullptr) return false;
    const int32_t ends = SegmentEndsAhead(unit);
    // The unit's earlier request goes first, which keeps it to one. It stays cancelled even if the
    // new one is then refused.
    CancelPathRequests(unit);
    // A clear way isn't enough by itself: a unit with more than four segment ends ahead is queued
    // and waits its turn.
    if (ends <= kImmediateSegmentEnds && !IsSegmentBlocked(from, to, radius, sizeMask, excluded, false)) {
        AIPath* path = new AIPath;
        if (path == nullptr) return false;
        path->AddBack(from, 0);
        path->AddBack(to, 0);
        Deliver(unit, path);
        path->Release();
        return true;
    }
    PathRequest* r = NewRequest();
    if (r == nullptr) return false;
    r->requester.Set(unit);
    r->from = from;
    r->to = to;
    r->radius = radius;
    r->sizeMask = sizeMask;
    // Units with fewer segment ends ahead are served sooner, and the offset shifts that. Three
    // ends with an offset of -5 give -2, stored as 0, and a priority of 0 is never changed later.
    const int32_t priority = ends + priorityOffset;
    r->priority = static_cast<uint8_t>(priority < 0 ? 0 : (priority > 255 ? 255 : priority));
    r->excluded = excluded;
    PathRequest** link = &s_queueFirst;
    while (*link != nullptr) link = &(*link)->next;
    *link = r;
    return true;
}

void CancelPathRequests(UnitController* unit) {
    if (unit == nullptr) return;
    if (s_active != nullptr && s_active->requester.StoredObject() == unit) {
        // The search is reset before its request is freed. That leaves it idle, so the planner can
        // take the next request.
        ResetSearch();
        FreeRequest(s_active);
        s_active = nullptr;
    }
    for (PathRequest** link = &s_queueFirst; *link != nullptr; link = &(*link)->next) {
        PathRequest* r = *link;
        if (r->requester.StoredObject() != unit) continue;
        *link = r->next;
        FreeRequest(r);
        return;
    }
}

void UpdatePathRequestPriority(UnitController* unit) {
    for (PathRequest* r = s_queueFirst; r != nullptr; r = r->next) {
        if (r->requester.StoredObject() != unit) continue;
        if (r->priority != 0) {
            const int32_t ends = SegmentEndsAhead(unit);
            // The offset given to RequestPath no longer counts after this.
            r->priority = static_cast<uint8_t>(ends < 0 ? 0 : (ends > 255 ? 255 : ends));
        }
        return;
    }
}

// A queued request that is not yet due for service also keeps the planner from being idle.
bool IsPlannerIdle() { return s_search.idle && s_queueFirst == nullptr; }

// Serves as many requests as the budget allows; a search that ends early makes room for the next
// one in the same slice. A scale of 1 gives a budget of 10. A scale that is zero, negative or not
// finite gives 0 and no work is done, though the slice still counts.
void PlanPathsTimeSliced(float scale) {
    ++s_slices;
    const float b = std::isfinite(scale) ? scale * 10.0f : 0.0f;
    s_search.budget = b > 0.0f ? (b < 1e6f ? static_cast<int32_t>(b) : 1000000) : 0;
    SetPlannerWorkCount(0);
    while (GetPlannerWorkCount() < s_search.budget) {
        if (s_search.idle) {
            PathRequest* r = PopNextPathRequest();
            if (r == nullptr) break;
            s_active = r;
            StartPathSearch(*r);
        }
        if (!s_search.idle) StepPathSearch();
        if (s_search.idle) {
            AIPath* path = BuildFoundPath();
            ClearSearchNodes();
            PathRequest* served = s_active;   // a unit that asks again from its answer starts afresh
            // Cleared before delivery, because the unit may ask again while handling the message.
            // CancelPathRequests would otherwise find this request active and free it, and it
            // would be freed a second time below.
            s_active = nullptr;
            if (UnitController* unit = served->requester.Get()) Deliver(unit, path);
            if (path != nullptr) path->Release();
            FreeRequest(served);
        }
    }
}

int32_t GetQueuedPathRequests() {
    int32_t n = 0;
    for (const PathRequest* r = s_queueFirst; r != nullptr; r = r->next) ++n;
    return n;
}
uint32_t GetPlannerSliceCount() { return s_slices; }
int32_t GetPlannerOpenCount() { return s_search.heapCount; }
int32_t GetPlannerClosedCount() { return s_search.closedCount; }
