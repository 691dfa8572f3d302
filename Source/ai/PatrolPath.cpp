/*
 * Keeps level-authored patrol paths with a low and high value for each node, and finds them by
 * distance. Each path joins a shared list when constructed and leaves it when destroyed, or
 * through a hook when its level heap is discarded. Reading fills the nodes through GamePath while
 * OnProperty picks out the range values. BuildAIPath turns the nodes into a path that a unit can
 * follow.
 */
#include "Source/ai/PatrolPath.h"

#include <cmath>
#include <new>

#include "Source/ai/AIPath.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/GameObject.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/PropertyRecord.h"

namespace AI {

namespace {

KtlList<PatrolPath>& PatrolPaths() {
    static KtlList<PatrolPath> paths;
    return paths;
}

// Patrol paths in discarded level heaps are forgotten (their memory is gone with the heap).
void DropPatrolPathsIn(const void* begin, const void* end) {
    KtlList<PatrolPath>& paths = PatrolPaths();
    for (KtlList<PatrolPath>::Iterator it(paths); it.Get() != nullptr;) {
        PatrolPath* p = it.Get();
        // The iterator moves on before the removal, which would otherwise unlink the entry it
        // stands on.
        it.Next();
        if (LiesInSpan(p, begin, end)) paths.Remove(&p->GetPatrolLink());
    }
}

// The unit vector between two points, or zero when they coincide or the length isn't finite, which
// avoids dividing by zero.
Vector3 Direction(const Vector3& from, const Vector3& to) {
    Vector3 d = to - from;
    const float l = D3DXVec3Length(&d);
    return l > 0.0f && std::isfinite(l) ? d * (1.0f / l) : Vector3(0.0f, 0.0f, 0.0f);
}

// The uniform Catmull-Rom point between p1 and p2.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    // At t = 0 this gives p1 and at t = 1 p2, so neighbouring legs join. For evenly spaced values
    // 0, 10, 20 and 30, t = 0.5 gives 15.
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

}  // namespace

PatrolPath::PatrolPath() : GamePath(kPathType) {
    // A static local, so the hook is added once, by the first path constructed.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropPatrolPathsIn);
    (void)s_hooked;
    PatrolPaths().InsertTail(&patrolLink_);
}

PatrolPath::~PatrolPath() = default;   // the link leaves the list

GamePath* PatrolPathFactory::CreatePath() { return new (std::nothrow) PatrolPath; }

bool PatrolPath::Read(ChunkCursor& cursor) {
    // Ranges from an earlier read must not survive, as their array was sized for the old node
    // count.
    ranges_.reset();
    const bool keep = GamePath::Read(cursor);
    // A node count gives every node a range, zeroed unless its node keys set it.
    if (ranges_ == nullptr && GetNodeCount() > 0) MakeRanges();
    return keep;
}

// Sized to the present node count. If memory runs out ranges_ stays null, and GetNodeRange then
// answers with a default range.
void PatrolPath::MakeRanges() {
    const uint32_t n = GetNodeCount();
    ranges_.reset(n > 0 ? new (std::nothrow) Range[n] : nullptr);
}

void PatrolPath::OnProperty(ChunkCursor& scope, const PropertyRecord& record, PathNode* node, int kind) {
    if (kind != 2 || node == nullptr || (record.nameHash != kNodeHigh && record.nameHash != kNodeLow)) {
        GamePath::OnProperty(scope, record, node, kind);
        return;
    }
    // The first range key creates the array; nodes without such keys keep the defaults.
    if (ranges_ == nullptr) MakeRanges();
    const uint32_t i = IndexOfNode(node);
    if (ranges_ == nullptr || i >= GetNodeCount() || record.valueCount < 1) return;
    const float v = record.GetFloat(0);
    if (!std::isfinite(v)) return;
    Range& r = ranges_[i];
    if (record.nameHash == kNodeHigh) {
        r.high = v;
        // Keeps low at or below high whichever key comes first, the later key winning. With high
        // at 10, a low of 20 raises high to 20 as well.
        r.low = std::fmin(r.low, v);
    } else {
        r.low = v;
        r.high = std::fmax(r.high, v);
    }
}

bool PatrolPath::GetNodePosition(int32_t i, Vector3* out) const {
    if (i < 0 || static_cast<uint32_t>(i) >= GetNodeCount() || out == nullptr) return false;
    *out = RedPath::GetNodePosition(static_cast<uint32_t>(i));
    return true;
}

PatrolPath::Range PatrolPath::GetNodeRange(int32_t i) const {
    if (ranges_ == nullptr || i < 0 || static_cast<uint32_t>(i) >= GetNodeCount()) return Range();
    return ranges_[i];
}

// Replaces an earlier claimer without asking, so callers check GetClaimer first if that matters.
void PatrolPath::Claim(GameObject* object) {
    claimer_.Set(object);
    claimTime_ = GetMissionTime();
}

// A claim older than kClaimTime lapses when someone asks for it; no timer runs.
GameObject* PatrolPath::GetClaimer() {
    GameObject* o = claimer_.Get();
    if (o != nullptr && claimTime_ < GetMissionTime() - kClaimTime) {
        claimer_.Set(nullptr);
        o = nullptr;
    }
    return o;
}

// The caller receives the new path and must release it. In spline mode each leg is sampled at
// kSplineSteps points; otherwise the nodes are taken as they are.
AIPath* PatrolPath::BuildAIPath() const {
    AIPath* path = new AIPath;
    if (path == nullptr) return nullptr;
    const int32_t n = static_cast<int32_t>(GetNodeCount());
    auto at = [this](int32_t i) { return RedPath::GetNodePosition(static_cast<uint32_t>(i)); };
    if (GetMode() == kSplineCurve && n >= 2) {
        for (int32_t j = 0; j + 1 < n; ++j) {
            const Vector3 p1 = at(j), p2 = at(j + 1);
            // The curve needs a neighbour beyond each end. The first and last legs get one made
            // up, one unit further out along the leg.
            const Vector3 p0 = j > 0 ? at(j - 1) : p1 - Direction(p1, p2);
            const Vector3 p3 = j + 2 < n ? at(j + 2) : p2 + Direction(p1, p2);
            for (int32_t k = 0; k < kSplineSteps; ++k)
                path->AddBack(CatmullRom(p0, p1, p2, p3, static_cast<float>(k) / kSplineSteps), 0);
        }
        // Each leg stops short of its end node, which the next leg adds as its start, so the final
        // node is added here.
        path->AddBack(at(n - 1), 0);
    } else {
        for (int32_t i = 0; i < n; ++i) path->AddBack(at(i), 0);
    }
    return path;
}

// Out must have room for kNearPatrolPaths entries. Distance is measured to a path's first node,
// and the results come in list order, not nearest first.
int32_t FindPatrolPathsNear(const Vector3& point, float radius, PatrolPath** out) {
    if (out == nullptr || !std::isfinite(radius)) return 0;
    int32_t count = 0;
    for (KtlList<PatrolPath>::Iterator it(PatrolPaths()); it.Get() != nullptr && count < kNearPatrolPaths; it.Next()) {
        PatrolPath* p = it.Get();
        Vector3 first;
        if (!p->GetNodePosition(0, &first)) continue;
        const Vector3 d = first - point;
        if (D3DXVec3Dot(&d, &d) <= radius * radius) out[count++] = p;
    }
    return count;
}

int32_t GetPatrolPathCount() { return static_cast<int32_t>(PatrolPaths().Count()); }

void DestroyAllPatrolPaths() {
    // Deleting a path takes its link off the list, which is what ends this loop.
    KtlList<PatrolPath>& paths = PatrolPaths();
    while (!paths.IsEmpty()) delete paths.First()->object;
}

}  // namespace AI
