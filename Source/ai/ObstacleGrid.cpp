/*
 * Keeps the level's obstacles in one pool and one grid and answers the movement planner's
 * questions about them. SetupObstacles lays out the pool, the grid is built on first need, and the
 * create functions allocate, place, flag and insert in that order. A query fills a context, lets
 * the grid pass candidates to a callback, and filters them there; returning true goes on and false
 * stops the walk. Until the grid exists, points count as free and ways as open. The unit variants
 * take radius, size bit and own obstacle from the unit.
 */
#include "Source/ai/ObstacleGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "Source/ai/AIUtil.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/collision/TreeGrid.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityHover.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

constexpr uint32_t kGridClass = 1;
constexpr float kFinestCell = 16.0f;
constexpr uint32_t kObstacleCapacity = 512;
constexpr int32_t kMinExtent = 1;
constexpr int32_t kMaxExtent = 32768;
constexpr int32_t kCollectMax = 300;
constexpr float kShortSegmentSq = 1e-4f;
constexpr float kMoveSpeedSq = 36.0f;
constexpr float kMoveDistanceSq = 0.25f;
constexpr float kTurnCosine = 0.99f;
// Height limits for the grid boxes, wide enough that obstacles are found whatever the height of
// the way or point.
constexpr float kUnbounded = 1e30f;

TreeGrid* s_grid = nullptr;
float s_extent = 0.0f;
// Raised by each full IntersectSegment test. Cleanup leaves it alone; SetPlannerWorkCount is the
// way to reset it.
int32_t s_work = 0;

// Holds the exclusion by pointer, so the caller's object must outlive the query, and it must be
// set before Eligible runs.
struct Query : TreeGridContext {
    uint32_t sizeMask = 0;
    const ObstacleExclusion* excluded = nullptr;
};

bool Eligible(const Obstacle* o, const Query& q) { return o->Blocks(q.sizeMask) && !q.excluded->Has(o); }

void Box(const Vector3& a, const Vector3& b, float r, Vector3* lo, Vector3* hi) {
    *lo = Vector3(std::min(a.x, b.x) - r, -kUnbounded, std::min(a.z, b.z) - r);
    *hi = Vector3(std::max(a.x, b.x) + r, kUnbounded, std::max(a.z, b.z) + r);
}

void DiscardLevelObstacles(const void*, const void*) { CleanupObstacles(); }

bool Insert(Obstacle* o, float size) {
    TreeGrid* grid = GetObstacleGrid();
    return grid != nullptr && grid->Insert(o, o->GetCentre(), size, size);
}

// Null when the pool is full or gives no memory; the obstacle is in no grid yet.
Obstacle* NewObstacle() {
    MemoryPool& pool = GetObstaclePool();
    if (pool.IsFull()) return nullptr;
    void* memory = pool.Allocate();
    return memory != nullptr ? new (memory) Obstacle() : nullptr;
}

// Leaves the grid before its memory goes back to the pool, or the grid would keep a pointer to a
// freed element.
void FreeObstacle(Obstacle* o) {
    if (s_grid != nullptr) s_grid->Remove(o);
    o->~Obstacle();
    GetObstaclePool().Free(o);
}

}  // namespace

MemoryPool& GetObstaclePool() {
    static MemoryPool s_pool("Obstacle", sizeof(Obstacle));
    return s_pool;
}

void SetupObstacles() {
    // The static makes the hook register once, however often set-up runs.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelObstacles);
    (void)s_hooked;
    // Clears the grid and pool before the layout changes, so no obstacle is left in the old
    // blocks.
    CleanupObstacles();
    MemoryPool& pool = GetObstaclePool();
    pool.SetLayout(kObstacleCapacity, pool.GetElementSize(), pool.GetGrowth());
}

// The grid goes first because it still reaches its obstacles while being destroyed; the pool's
// blocks are then dropped as a whole. Obstacle pointers handed out earlier must not be used
// afterwards.
void CleanupObstacles() {
    delete s_grid;   // takes every obstacle out
    s_grid = nullptr;
    s_extent = 0.0f;
    GetObstaclePool().ResetBlocks();
}

// Before the grid exists this is the extent it would get; afterwards it is the one it was built
// with, even if the world's extent has changed since.
float GetObstacleGridExtent() {
    if (s_grid == nullptr) return static_cast<float>(std::clamp(GetWorldExtent(), kMinExtent, kMaxExtent));
    return s_extent;
}

// The grid spans the extent both ways from the origin: 1024 gives 2048 m in x and z. If the
// allocation fails the result is null and the next call tries again.
TreeGrid* GetObstacleGrid() {
    if (s_grid == nullptr) {
        s_extent = static_cast<float>(std::clamp(GetWorldExtent(), kMinExtent, kMaxExtent));
        s_grid = new (std::nothrow) TreeGrid(kFinestCell, Vector3(-s_extent, 0.0f, -s_extent),
                                             Vector3(s_extent, 0.0f, s_extent));
    }
    return s_grid;
}

void CountPlannerWork() { ++s_work; }
int32_t GetPlannerWorkCount() { return s_work; }
void SetPlannerWorkCount(int32_t count) { s_work = count; }

// The box takes its halves from size.x and size.z, while size.w is half the size given to the
// grid. Values that are not finite are refused, as comparisons with them would give meaningless
// answers. The result belongs to the pool, so callers must not delete it.
Obstacle* CreateBarrierObstacle(const Matrix4& matrix, const Vector4& size, uint32_t sizeMask, uint32_t tag) {
    if (!IsFiniteMatrix(matrix) || !std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z) ||
        !std::isfinite(size.w)) {
        SK_LOG(LOG_WARNING, "barrier 0x%08X: size or placement not finite, dropped", tag);
        return nullptr;
    }
    Obstacle* o = NewObstacle();
    if (o == nullptr) return nullptr;
    o->Place(matrix, std::fabs(size.x), std::fabs(size.z));
    // Masking keeps stray bits of sizeMask out of the flags: 0xFF becomes 0x1F, and with the
    // active bit 0x3F.
    o->SetFlags(static_cast<uint8_t>((sizeMask & Obstacle::kSizeClasses) | Obstacle::kActive));
    o->SetTag(tag);
    o->SetClassMask(kGridClass);
    if (!Insert(o, 2.0f * std::fabs(size.w))) {
        FreeObstacle(o);
        return nullptr;
    }
    return o;
}

namespace {

// Shifts the centre along the entity's own axes, normalised so that a scaled matrix does not
// stretch the offsets. For an entity facing +x, offsetForward 2 adds 2 to x. The height stays as
// it was.
Matrix4 EntityObstacleMatrix(GameObject* entity, float offsetRight, float offsetForward) {
    Matrix4 m = entity->GetCurrentMatrix();
    Vector3 right = m.Row(0);
    Vector3 forward = m.Row(2);
    right = SafeNormalize(right);
    forward = SafeNormalize(forward);
    m.m[3][0] += right.x * offsetRight + forward.x * offsetForward;
    m.m[3][2] += right.z * offsetRight + forward.z * offsetForward;
    return m;
}

}  // namespace

// The old obstacle is released before anything can fail, so on a later failure the slot is left
// null. Multiplayer clients make none.
void CreateEntityObstacle(Obstacle** slot, GameObject* entity, float halfAcross, float halfAlong, float offsetRight,
                          float offsetForward, uint32_t tag) {
    if (slot == nullptr || entity == nullptr || IsMultiplayerClient()) return;
    ReleaseEntityObstacle(slot);
    const float own = entity->GetBoundRadius();
    // Zero, negative and NaN halves all fail this test and fall back to the entity's bound radius.
    if (!(halfAcross > 0.0f)) halfAcross = own;
    if (!(halfAlong > 0.0f)) halfAlong = own;
    const Matrix4 m = EntityObstacleMatrix(entity, offsetRight, offsetForward);
    if (!IsFiniteMatrix(m) || !std::isfinite(halfAcross) || !std::isfinite(halfAlong)) return;
    Obstacle* o = NewObstacle();
    if (o == nullptr) return;
    o->Place(m, halfAcross, halfAlong);
    o->SetFlags(Obstacle::kSizeClasses | Obstacle::kActive);
    o->SetTag(tag);
    o->SetClassMask(kGridClass);
    // The box's diagonal covers it at any heading, so turning never needs a bigger grid size:
    // halves of 3 and 4 give 10.
    if (!Insert(o, 2.0f * o->GetRadius())) {
        FreeObstacle(o);
        return;
    }
    *slot = o;
}

void ReleaseEntityObstacle(Obstacle** slot) {
    // On a client the slot is left as it is, matching CreateEntityObstacle, which does not fill it
    // there.
    if (slot == nullptr || *slot == nullptr || IsMultiplayerClient()) return;
    FreeObstacle(*slot);
    *slot = nullptr;
}

void UpdateEntityObstacle(Obstacle* o, GameObject* entity, float offsetRight, float offsetForward) {
    if (o == nullptr || entity == nullptr) return;
    const Vector3 v = entity->GetVelocity();
    // An entity at 6 m/s or more stops blocking, and blocks again once slower. This is set before
    // the placement checks, so it changes even when the box stays put.
    o->SetActive(D3DXVec3LengthSq(&v) < kMoveSpeedSq);
    const Matrix4 m = EntityObstacleMatrix(entity, offsetRight, offsetForward);
    if (!IsFiniteMatrix(m)) return;
    const Vector3 was = o->GetCentre();
    const float dx = m.m[3][0] - was.x, dz = m.m[3][2] - was.z;
    const Vector3 f = SafeNormalize(o->GetForward());
    const Vector3 g = FlatNormalize(m.Row(2));
    // Compares with the last placement, not the last frame, so slow drift adds up until it passes
    // 0.5 m or about 8 degrees. Smaller changes are skipped to spare the grid a move.
    if (dx * dx + dz * dz <= kMoveDistanceSq && f.x * g.x + f.z * g.z >= kTurnCosine) return;
    o->Place(m, o->GetHalfAcross(), o->GetHalfAlong());
    if (s_grid != nullptr) s_grid->Move(o, o->GetCentre(), 2.0f * o->GetRadius(), 2.0f * o->GetRadius());
}

namespace {

struct TagQuery : TreeGridContext {
    uint32_t tag = 0;
    Obstacle* found = nullptr;
    int32_t count = 0;
};

bool WholeGrid(TreeGridCallback callback, TreeGridContext* ctx) {
    if (s_grid == nullptr) return true;
    const float e = s_extent;
    return s_grid->QueryBoxLevels(Vector3(-e, -kUnbounded, -e), Vector3(e, kUnbounded, e), callback, ctx);
}

}  // namespace

// Returns the first match in the grid's order, active or not. Tags need not be unique, so with
// duplicates the choice is arbitrary.
Obstacle* FindObstacleByTag(uint32_t tag) {
    TagQuery q;
    q.classMask = kGridClass;
    q.tag = tag;
    WholeGrid(
        [](TreeGridObject* e, TreeGridContext* c, float*) {
            auto* t = static_cast<TagQuery*>(c);
            auto* o = static_cast<Obstacle*>(e);
            if (o->GetTag() != t->tag) return true;
            t->found = o;
            return false;
        },
        &q);
    return q.found;
}

// Inactive obstacles are counted too, since the callback does not filter.
int32_t CountObstacles() {
    TagQuery q;
    q.classMask = kGridClass;
    WholeGrid(
        [](TreeGridObject*, TreeGridContext* c, float*) {
            ++static_cast<TagQuery*>(c)->count;
            return true;
        },
        &q);
    return q.count;
}

namespace {

struct PointQuery : Query {
    Vector3 p;
    float r = 0.0f;
    Obstacle* blocker = nullptr;
};

}  // namespace

// The walk stops at the first obstacle that holds the point, so blocker is some blocking obstacle
// and not necessarily the nearest.
bool IsPointFree(const Vector3& p, uint32_t sizeMask, float r, Obstacle** blocker, const ObstacleExclusion& excluded) {
    if (blocker != nullptr) *blocker = nullptr;
    if (s_grid == nullptr) return true;
    PointQuery q;
    q.classMask = kGridClass;
    q.sizeMask = sizeMask;
    q.excluded = &excluded;
    q.p = p;
    q.r = r;
    Vector3 lo, hi;
    Box(p, p, r, &lo, &hi);
    s_grid->QueryBoxLevels(
        lo, hi,
        [](TreeGridObject* e, TreeGridContext* c, float*) {
            auto* pq = static_cast<PointQuery*>(c);
            auto* o = static_cast<Obstacle*>(e);
            if (!Eligible(o, *pq) || !o->ContainsPoint(pq->p, pq->r)) return true;
            pq->blocker = o;
            return false;
        },
        &q);
    if (blocker != nullptr) *blocker = q.blocker;
    return q.blocker == nullptr;
}

// Tries the nearest point on each edge of the blocker that was found, closest first, and changes
// *p only on success. A candidate may lie in a neighbouring obstacle, so each is tested against
// them all; if the four fail, the result is false.
bool FindFreePoint(Vector3* p, float r, uint32_t sizeMask, const ObstacleExclusion& excluded) {
    if (p == nullptr) return false;
    Obstacle* blocker = nullptr;
    if (IsPointFree(*p, sizeMask, r, &blocker, excluded)) return true;
    struct Candidate {
        float d2;
        Vector3 point;
    } c[4];
    // IsPointFree returned false, which it does only with a blocker set, so blocker is not null
    // here.
    for (int i = 0; i < 4; ++i) {
        c[i].d2 = blocker->NearestEdgePoint(r, *p, i, &c[i].point);
        // Edge points come back with y 0, so the caller's height is put back.
        c[i].point.y = p->y;
    }
    // A stable sort keeps edge order for equal distances, so the same input always gives the same
    // point.
    std::stable_sort(c, c + 4, [](const Candidate& a, const Candidate& b) { return a.d2 < b.d2; });
    for (const Candidate& k : c) {
        if (IsPointFree(k.point, sizeMask, r, nullptr, excluded)) {
            *p = k.point;
            return true;
        }
    }
    return false;
}

namespace {

struct SegmentQuery : Query {
    ObstacleSegment segment;
    float r = 0.0f;
    bool movingOnly = false;
    bool hit = false;
    float distanceSq = FLT_MAX;
    Vector3 normal{0.0f, 0.0f, 0.0f};
    Obstacle* nearest = nullptr;
    int32_t collected = 0;
};

SegmentQuery MakeSegmentQuery(const Vector3& a, const Vector3& b, float r, uint32_t sizeMask,
                              const ObstacleExclusion& excluded) {
    SegmentQuery q;
    q.classMask = kGridClass;
    q.sizeMask = sizeMask;
    q.excluded = &excluded;
    q.segment = ObstacleSegment::Make(a, b);
    q.r = r;
    return q;
}

}  // namespace

bool IsSegmentBlocked(const Vector3& a, const Vector3& b, float r, uint32_t sizeMask, const ObstacleExclusion& excluded,
                      bool movingOnly) {
    const Vector3 d = b - a;
    // Ways under 0.01 m, height included, count as open, as does everything before the grid
    // exists.
    if (d.x * d.x + d.y * d.y + d.z * d.z < kShortSegmentSq || s_grid == nullptr) return false;
    SegmentQuery q = MakeSegmentQuery(a, b, r, sizeMask, excluded);
    q.movingOnly = movingOnly;
    Vector3 lo, hi;
    Box(a, b, r, &lo, &hi);
    s_grid->QueryBoxLevels(
        lo, hi,
        [](TreeGridObject* e, TreeGridContext* c, float*) {
            auto* sq = static_cast<SegmentQuery*>(c);
            auto* o = static_cast<Obstacle*>(e);
            // With movingOnly set, just the obstacles tagged as vehicles can block.
            if (!Eligible(o, *sq) || (sq->movingOnly && o->GetTag() != Obstacle::kTagVehicle)) return true;
            if (!o->IntersectSegment(sq->segment, sq->r, nullptr, nullptr, nullptr, nullptr)) return true;
            sq->hit = true;
            return false;
        },
        &q);
    return q.hit;
}

// Cuts *b back to the nearest hit and leaves it unchanged when nothing is hit. The normal is that
// of the edge crossed there.
bool RaycastObstacles(const Vector3& a, Vector3* b, float r, Vector3* normal, uint32_t sizeMask,
                      const ObstacleExclusion& excluded) {
    if (b == nullptr || s_grid == nullptr) return false;
    SegmentQuery q = MakeSegmentQuery(a, *b, r, sizeMask, excluded);
    s_grid->QueryCorridor(
        2.0f * r, a, *b,
        [](TreeGridObject* e, TreeGridContext* c, float*) {
            auto* sq = static_cast<SegmentQuery*>(c);
            auto* o = static_cast<Obstacle*>(e);
            if (!Eligible(o, *sq)) return true;
            float d2 = 0.0f;
            Vector3 n;
            if (!o->IntersectSegment(sq->segment, sq->r, &d2, &n, nullptr, nullptr)) return true;
            const Vector3 dir = SafeNormalize(sq->segment.end - sq->segment.start);
            // Each hit shortens the way for the candidates that follow, so the last hit is the
            // nearest in whatever order they come. On a level 20 m way a hit at 12 hides an
            // obstacle at 15, but one at 5 still cuts it again.
            sq->segment = ObstacleSegment::Make(sq->segment.start, sq->segment.start + dir * std::sqrt(d2));
            sq->normal = n;
            sq->hit = true;
            return true;
        },
        &q);
    if (q.hit) {
        *b = q.segment.end;
        if (normal != nullptr) *normal = q.normal;
    }
    return q.hit;
}

// Unlike RaycastObstacles it keeps the way whole and compares distances. With no blocker *out is
// null and *distanceSq is FLT_MAX.
bool FindNearestBlockingObstacle(const Vector3& a, const Vector3& b, float r, uint32_t sizeMask, Obstacle** out,
                                 float* distanceSq, const ObstacleExclusion& excluded) {
    if (out != nullptr) *out = nullptr;
    if (distanceSq != nullptr) *distanceSq = FLT_MAX;
    if (s_grid == nullptr) return false;
    SegmentQuery q = MakeSegmentQuery(a, b, r, sizeMask, excluded);
    Vector3 lo, hi;
    Box(a, b, r, &lo, &hi);
    s_grid->QueryBoxLevels(
        lo, hi,
        [](TreeGridObject* e, TreeGridContext* c, float*) {
            auto* sq = static_cast<SegmentQuery*>(c);
            // The limit counts candidates before they are filtered, so inactive and excluded ones
            // use it up too.
            if (sq->collected >= kCollectMax) return false;   // the rest is not seen
            ++sq->collected;
            auto* o = static_cast<Obstacle*>(e);
            if (!Eligible(o, *sq)) return true;
            float d2 = FLT_MAX;
            if (o->IntersectSegment(sq->segment, sq->r, &d2, nullptr, nullptr, nullptr) && d2 < sq->distanceSq) {
                sq->distanceSq = d2;
                sq->nearest = o;
            }
            return true;
        },
        &q);
    if (out != nullptr) *out = q.nearest;
    if (distanceSq != nullptr) *distanceSq = q.distanceSq;
    return q.nearest != nullptr;
}

// A null unit fails both casts and gives null.
const Obstacle* GetUnitVehicleObstacle(const GameObject* unit) {
    if (const auto* hover = dynamic_cast<const EntityHover*>(unit)) return hover->GetObstacle();
    if (const auto* flyer = dynamic_cast<const EntityFlyer*>(unit)) return flyer->GetObstacle();
    return nullptr;   // only hovers and flyers keep one
}

// The unit's own obstacle is left out; otherwise a vehicle would be blocked by the box it stands
// in.
bool IsUnitPointFree(const Vector3& p, const GameObject* unit) {
    return IsPointFree(p, GetPlanningSizeBit(unit), GetPlanningRadius(unit), nullptr,
                       ObstacleExclusion(GetUnitVehicleObstacle(unit)));
}

bool FindFreePointForUnit(Vector3* p, const GameObject* unit) {
    return FindFreePoint(p, GetPlanningRadius(unit), GetPlanningSizeBit(unit),
                         ObstacleExclusion(GetUnitVehicleObstacle(unit)));
}

bool IsUnitSegmentBlocked(const Vector3& a, const Vector3& b, const GameObject* unit) {
    return IsSegmentBlocked(a, b, GetPlanningRadius(unit), GetPlanningSizeBit(unit),
                            ObstacleExclusion(GetUnitVehicleObstacle(unit)), false);
}

bool RaycastObstaclesForUnit(const Vector3& a, Vector3* b, const GameObject* unit, Vector3* normal) {
    return RaycastObstacles(a, b, GetPlanningRadius(unit), normal, GetPlanningSizeBit(unit),
                            ObstacleExclusion(GetUnitVehicleObstacle(unit)));
}

// Asks for every size class and excludes nothing, so an active obstacle that blocks even one class
// counts.
bool IsPlanningSpaceBlocked(const Vector3& point, float radius) {
    return !IsPointFree(point, Obstacle::kSizeClasses, radius, nullptr, ObstacleExclusion());
}
