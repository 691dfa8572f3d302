/*
 * Stores a path as a doubly linked list of nodes, with paths and nodes each drawn from their own
 * pool. Insertions go through InsertAfter and removals through Remove, which together keep both
 * ends, the links and the count in step. An exhausted pool shows up as a null result that callers
 * have to expect. RoundCorners works on the finished list and replaces sharp corners with three
 * points.
 */
#include "Source/ai/AIPath.h"

#include <cmath>
#include <new>

#include "Source/ai/ObstacleGrid.h"
#include "base/MemoryPool.h"

namespace {

// The answer when a pool is not full although its capacity gives no positive remainder.
constexpr uint32_t kRoomy = 0xFFFFFFFFu;
// Rounding is optional, so it stops while nodes remain for other paths in the shared pool.
constexpr uint32_t kRoundingNodesFree = 64;
// A cosine: directions that differ by less than about 10 degrees count as straight.
constexpr float kSharpCorner = 0.984f;

float Distance(const Vector3& a, const Vector3& b) {
    const Vector3 d = b - a;
    return std::sqrt(D3DXVec3LengthSq(&d));
}

}  // namespace

MemoryPool& AIPath::GetPool() {
    static MemoryPool s_pool("AIPath", sizeof(AIPath));
    return s_pool;
}

MemoryPool& AIPath::GetNodePool() {
    static MemoryPool s_pool("AIPathNode", sizeof(AIPathNode));
    return s_pool;
}

uint32_t AIPath::FreeElements(const MemoryPool& pool) {
    if (pool.IsFull()) return 0;
    return pool.GetCapacity() > pool.GetInUse() ? pool.GetCapacity() - pool.GetInUse() : kRoomy;
}

void* AIPath::operator new(size_t) noexcept {
    MemoryPool& pool = GetPool();
    return pool.IsFull() ? nullptr : pool.Allocate();
}

void AIPath::operator delete(void* memory) { GetPool().Free(memory); }

AIPath::~AIPath() {
    while (first_ != nullptr) Remove(first_);
}

AIPathNode* AIPath::NewNode(const Vector3& position, uint16_t flags) {
    MemoryPool& pool = GetNodePool();
    if (pool.IsFull()) return nullptr;
    void* memory = pool.Allocate();
    if (memory == nullptr) return nullptr;
    auto* node = new (memory) AIPathNode();
    node->position = position;
    node->flags = flags;
    return node;
}

// A null position means the front. In an empty path the new node becomes both first and last.
AIPathNode* AIPath::InsertAfter(AIPathNode* at, const Vector3& position, uint16_t flags) {
    AIPathNode* node = NewNode(position, flags);
    if (node == nullptr) return nullptr;
    node->previous = at;
    node->next = at != nullptr ? at->next : first_;
    if (node->next != nullptr) node->next->previous = node;
    else last_ = node;
    if (at != nullptr) at->next = node;
    else first_ = node;
    ++count_;
    return node;
}

AIPathNode* AIPath::AddFront(const Vector3& position, uint16_t flags) { return InsertAfter(nullptr, position, flags); }
AIPathNode* AIPath::AddBack(const Vector3& position, uint16_t flags) { return InsertAfter(last_, position, flags); }

// The node must belong to this path, since its neighbours or this path's ends are relinked. The
// destructor is called by hand because the memory returns to the pool.
void AIPath::Remove(AIPathNode* node) {
    if (node == nullptr) return;
    if (node->previous != nullptr) node->previous->next = node->next;
    else first_ = node->next;
    if (node->next != nullptr) node->next->previous = node->previous;
    else last_ = node->previous;
    --count_;
    node->~AIPathNode();
    GetNodePool().Free(node);
}

void AIPath::AppendPath(const AIPath& other) {
    const AIPathNode* n = other.first_;
    // Where the paths meet in exactly the same point, the second copy is skipped along with its
    // flags.
    if (n != nullptr && last_ != nullptr && n->position.x == last_->position.x && n->position.y == last_->position.y &&
        n->position.z == last_->position.z)
        n = n->next;
    for (; n != nullptr; n = n->next) AddBack(n->position, n->flags);
}

void AIPath::PrependReversed(const AIPath& other) {
    // Each node goes in front of the one before, so A, B, C ends up as C, B, A ahead of the
    // existing nodes.
    for (const AIPathNode* n = other.first_; n != nullptr; n = n->next) AddFront(n->position, n->flags);
}

void AIPath::RemoveFirst() { Remove(first_); }

void AIPath::RemoveBefore(const AIPathNode* node) {
    // Checked first, because a null node or one from another path would otherwise make the removal
    // loop empty the whole path.
    bool listed = false;
    for (const AIPathNode* n = first_; n != nullptr; n = n->next) listed = listed || n == node;
    if (!listed) return;
    while (first_ != nullptr && first_ != node) Remove(first_);
}

int32_t AIPath::CountFlagged(uint16_t flag, const AIPathNode* from) const {
    int32_t n = 0;
    for (const AIPathNode* p = from != nullptr ? from : first_; p != nullptr; p = p->next)
        if ((p->flags & flag) != 0) ++n;
    return n;
}

// Cuts each sharp corner at the given distance on both legs and moves the corner node to the mean
// of three points. With cut 3 and a turn at (10,0,0) from (0,0,0) to (10,0,10), the result is
// (7,0,0), (9,0,1), (10,0,3).
bool AIPath::RoundCorners(float cut, float radius, uint32_t sizeMask) {
    if (count_ <= 2) return false;
    bool rounded = false;
    const ObstacleExclusion none;
    for (AIPathNode* b = first_->next; b != nullptr && b->next != nullptr; b = b->next) {
        if (FreeElements(GetNodePool()) < kRoundingNodesFree || count_ >= kRoundingLimit) break;
        const Vector3 a = b->previous->position;
        const Vector3 c = b->next->position;
        // A leg between two corners has already lost one cut when the second is reached, so it
        // needs three cuts in length for both to be rounded. The point added after a corner is
        // visited too, but lies too close to it to be rounded again.
        if (Distance(a, b->position) < 2.0f * cut || Distance(b->position, c) < 2.0f * cut) continue;
        Vector3 u = b->position - a;
        Vector3 w = c - b->position;
        D3DXVec3Normalize(&u, &u);
        D3DXVec3Normalize(&w, &w);
        if (D3DXVec3Dot(&u, &w) > kSharpCorner) continue;
        const Vector3 pa = b->position - u * cut;
        const Vector3 pb = b->position + w * cut;
        const Vector3 pc = (pa + b->position + pb) * (1.0f / 3.0f);
        // Both new segments must be clear of obstacles, or the corner stays as it was.
        if (IsSegmentBlocked(pa, pc, radius, sizeMask, none, false) ||
            IsSegmentBlocked(pc, pb, radius, sizeMask, none, false))
            continue;
        // Inserted before the corner moves, so running out of nodes here leaves this corner
        // unchanged. The moved node keeps its flags; the added ones have none.
        if (InsertAfter(b->previous, pa, 0) == nullptr) break;
        AIPathNode* after = InsertAfter(b, pb, 0);
        b->position = pc;
        rounded = true;
        if (after == nullptr) break;
    }
    return rounded;
}
