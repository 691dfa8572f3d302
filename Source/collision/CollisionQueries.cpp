/*
 * Ray casts, blocking tests and owner gathers over the collision world. A query fills a record
 * derived from TreeGridContext and walks either the manager's grid or, without one, its class
 * lists; RayVisit or GatherVisit receives each entry and updates the record. Returning false from
 * a visitor asks the walk to end. The ray functions give the hit as a fraction of the length, with
 * 1.0 for no hit, or as a plain yes or no, and the gathers give the number of owners stored.
 */
#include "Source/collision/CollisionQueries.h"

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionTerrain.h"
#include "Source/collision/TreeGrid.h"

namespace {

// Grid entries that are collision objects carry one of the class bits
// (terrain cuts and other grid users do not).
constexpr uint32_t kObjectClassBits = 0x3FFF;

CollisionObject* ObjectOf(TreeGridObject* entry) {
    // The cast below is unchecked, so the class bits are the only thing that keeps other grid
    // entries from being read as collision objects.
    if ((entry->GetClassMask() & kObjectClassBits) == 0) return nullptr;
    return static_cast<CollisionObject*>(entry);
}

bool IsIgnored(const GameObject* owner, GameObject* const* ignore, int count) {
    // Objects without an owner cannot be ignored.
    if (owner == nullptr || ignore == nullptr) return false;
    for (int i = 0; i < count; ++i)
        if (ignore[i] == owner) return true;
    return false;
}

void SegmentBox(const Vector3& a, const Vector3& b, Vector3& lo, Vector3& hi) {
    D3DXVec3Minimize(&lo, &a, &b);
    D3DXVec3Maximize(&hi, &a, &b);
}

// Runs the callback over the grid's box walk, or the manager's lists without a grid.
bool WalkBox(CollisionManager* m, const Vector3& lo, const Vector3& hi, TreeGridCallback callback,
             TreeGridContext* context) {
    if (m->GetGrid() != nullptr) return m->GetGrid()->QueryBox(lo, hi, callback, context);
    // The list walk takes the mask as its own argument, so classMask must be set in the context
    // before this call.
    return m->ForEachInClasses(lo, hi, callback, context->classMask, context);
}

struct RayRecord : TreeGridContext {
    CollisionObject* hit = nullptr;
    GameObject* const* ignore = nullptr;
    int ignoreCount = 0;
    Vector3 origin;
    Vector3 direction;
    float remaining = 0.0f;
    Vector3* normal = nullptr;
    bool stopAtFirst = false;
    int32_t* body = nullptr;
    bool shotBodiesOnly = false;
};

bool RayVisit(TreeGridObject* entry, TreeGridContext* context, float*) {
    auto* ray = static_cast<RayRecord*>(context);
    CollisionObject* o = ObjectOf(entry);
    if (o == nullptr || IsIgnored(o->AsGameObject(), ray->ignore, ray->ignoreCount)) return true;
    const float f = o->RayTest(ray->origin, ray->direction, ray->remaining, ray->normal, ray->body,
                               ray->shotBodiesOnly, 0.0f);
    if (f < 1.0f) {
        ray->hit = o;
        // f is a fraction of the remaining length, so the ray shrinks to the new hit. Later
        // objects are tested only up to there, which means a further hit is nearer and may replace
        // hit, normal and body.
        ray->remaining *= f;
        if (ray->stopAtFirst) return false;
    }
    return true;
}

enum class GatherRule { Radius, Region, Box, Corridor };

struct GatherRecord : TreeGridContext {
    GatherRule rule = GatherRule::Radius;
    GameObject** out = nullptr;
    int capacity = 0;
    int count = 0;
    Vector3 centre;
    float radius = 0.0f;
    const RedRegion* region = nullptr;
    const GameObject* skip = nullptr;
};

// One visitor for the four gathers: the rule decides which owners are stored.
bool GatherVisit(TreeGridObject* entry, TreeGridContext* context, float*) {
    auto* g = static_cast<GatherRecord*>(context);
    CollisionObject* o = ObjectOf(entry);
    if (o == nullptr) return true;
    GameObject* owner = o->AsGameObject();
    switch (g->rule) {
    case GatherRule::Radius: {
        // A mask of exactly the foliage class skips the owner checks, so null owners and the skip
        // object can be stored; callers using that mask must expect null entries.
        if (g->classMask != COLLISION_CLASS_FOLIAGE && (owner == nullptr || owner == g->skip)) return true;
        const Vector3 c = o->GetBoundCenter();
        const float dx = c.x - g->centre.x;
        const float dz = c.z - g->centre.z;
        // Distance is measured in x and z only; height is limited just by the box of the walk.
        // With radius 5 and bound radius 2 the reach is 7, so an offset of (6, 3) is kept, as 45
        // is below 49.
        const float reach = g->radius + o->GetBoundRadius();
        if (dx * dx + dz * dz > reach * reach) return true;
        break;
    }
    case GatherRule::Region:
        if (owner == nullptr || !RegionIntersectsSphere(*g->region, o->GetBoundCenter(), o->GetBoundRadius())) return true;
        break;
    case GatherRule::Box: break;   // foliage owners, normally none, are stored as they are
    case GatherRule::Corridor:
        if (owner == nullptr) return true;
        break;
    }
    // Stores first and checks afterwards, so capacity must be at least 1 and the walk has to end
    // on false, or the next entry would run past the array. Repeated owners are not filtered.
    g->out[g->count++] = owner;
    return g->count < g->capacity;
}

}  // namespace

float CollisionRayCast(const Vector3& origin, const Vector3& direction, float length, CollisionObject** outHit,
                       Vector3* outNormal, GameObject* const* ignore, int ignoreCount, uint32_t mask,
                       bool shotBodiesOnly) {
    if (outHit != nullptr) *outHit = nullptr;
    CollisionManager* m = GetCollisionManager();
    // Written as a negated comparison so that a NaN length is rejected along with zero and
    // negative ones.
    if (m == nullptr || !(length > 0.0f)) return 1.0f;
    if (mask == 0) mask = kDefaultRayMask;
    // Starts from the manager's last value and is written back at the end, so a cast whose tests
    // leave it alone does not change the record.
    int32_t body = m->GetLastHitBody();
    RayRecord ray;
    ray.classMask = mask;
    ray.ignore = ignore;
    ray.ignoreCount = ignoreCount;
    ray.origin = origin;
    ray.direction = direction;
    ray.remaining = length;
    ray.normal = outNormal;
    ray.body = &body;
    ray.shotBodiesOnly = shotBodiesOnly;
    // Terrain and water are tested before the objects, since each hit shortens the ray and so the
    // stretch the object walk must cover. The ignore list does not apply to them.
    if ((mask & COLLISION_CLASS_TERRAIN) != 0 && m->GetTerrain() != nullptr) {
        CollisionTerrain* terrain = m->GetTerrain();
        const float f = terrain->RayCast(origin, direction, ray.remaining, outNormal, &body);
        if (f < 1.0f) {
            ray.hit = terrain;
            ray.remaining *= f;
        }
    }
    if ((mask & COLLISION_CLASS_WATER) != 0 && m->GetWater() != nullptr) {
        CollisionSurface* water = m->GetWater();
        const float f = water->RayCast(origin, direction, ray.remaining, outNormal, &body);
        if (f < 1.0f) {
            ray.hit = water;
            ray.remaining *= f;
        }
    }
    const Vector3 end = origin + direction * ray.remaining;
    if (m->GetGrid() != nullptr) {
        m->GetGrid()->QueryRay(origin, end, &RayVisit, &ray);
    } else {
        Vector3 lo, hi;
        SegmentBox(origin, end, lo, hi);
        m->ForEachInClasses(lo, hi, &RayVisit, mask, &ray);
    }
    m->SetLastHitBody(body);
    if (outHit != nullptr) *outHit = ray.hit;
    // With length 100, a terrain hit at 0.5 leaves 50 and an object hit at 0.4 of that leaves 20,
    // giving 0.2 of the full length.
    return ray.remaining / length;
}

float CollisionRayCastBetween(const Vector3& from, const Vector3& to, CollisionObject** outHit, Vector3* outNormal,
                              GameObject* const* ignore, int ignoreCount, uint32_t mask, bool shotBodiesOnly) {
    const Vector3 d = to - from;
    const float length = D3DXVec3Length(&d);
    if (!(length > 0.0f)) return 1.0f;
    return CollisionRayCast(from, d / length, length, outHit, outNormal, ignore, ignoreCount, mask, shotBodiesOnly);
}

bool CollisionRayBlocked(const Vector3& origin, const Vector3& direction, float length, GameObject* const* ignore,
                         int ignoreCount, uint32_t mask) {
    CollisionManager* m = GetCollisionManager();
    if (m == nullptr || !(length > 0.0f)) return false;
    if (mask == 0) mask = kDefaultRayMask;
    // Any terrain hit settles the answer, so the object walk is skipped.
    if ((mask & COLLISION_CLASS_TERRAIN) != 0 && m->GetTerrain() != nullptr &&
        m->GetTerrain()->IsHitByRay(origin, direction, length))
        return true;
    RayRecord ray;
    // Terrain has been dealt with above, and water never blocks this test even when the mask names
    // it.
    ray.classMask = mask & ~(COLLISION_CLASS_TERRAIN | COLLISION_CLASS_WATER);
    ray.ignore = ignore;
    ray.ignoreCount = ignoreCount;
    ray.origin = origin;
    ray.direction = direction;
    ray.remaining = length;
    // Any hit will do, so the walk need not look for the nearest one.
    ray.stopAtFirst = true;
    // A local index keeps this test from changing the manager's last hit body, unlike
    // CollisionRayCast.
    int32_t body = -1;
    ray.body = &body;
    ray.shotBodiesOnly = true;
    Vector3 lo, hi;
    SegmentBox(origin, origin + direction * length, lo, hi);
    WalkBox(m, lo, hi, &RayVisit, &ray);
    return ray.hit != nullptr;
}

bool CollisionSegmentBlocked(const Vector3& a, const Vector3& b, GameObject* const* ignore, int ignoreCount,
                             uint32_t mask) {
    const Vector3 d = b - a;
    const float length = D3DXVec3Length(&d);
    // Coinciding points count as unblocked; the check also keeps the division below from dividing
    // by zero.
    if (!(length > 0.0f)) return false;
    return CollisionRayBlocked(a, d / length, length, ignore, ignoreCount, mask);
}

int CollisionGatherInRadius(const Vector3& centre, GameObject** out, float radius, int capacity,
                            const GameObject* skip, uint32_t mask) {
    CollisionManager* m = GetCollisionManager();
    if (m == nullptr || out == nullptr || capacity <= 0) return 0;
    GatherRecord g;
    g.classMask = mask == 0 ? kDefaultGatherMask : mask;
    g.out = out;
    g.capacity = capacity;
    g.centre = centre;
    g.radius = radius;
    g.skip = skip;
    const Vector3 r(radius, radius, radius);
    WalkBox(m, centre - r, centre + r, &GatherVisit, &g);
    return g.count;
}

int CollisionGatherInRegion(const RedRegion& region, GameObject** out, int capacity, uint32_t mask) {
    CollisionManager* m = GetCollisionManager();
    if (m == nullptr || out == nullptr || capacity <= 0) return 0;
    GatherRecord g;
    g.classMask = mask == 0 ? kDefaultGatherMask : mask;
    g.out = out;
    g.capacity = capacity;
    g.rule = GatherRule::Region;
    g.region = &region;
    Vector3 c;
    float radius = 0.0f;
    // The walk covers the box around the region's bounding sphere, which is only a coarse filter;
    // GatherVisit then tests each object's sphere against the region itself.
    GetRegionBoundingSphere(region, &c, &radius);
    const Vector3 r(radius, radius, radius);
    WalkBox(m, c - r, c + r, &GatherVisit, &g);
    return g.count;
}

int CollisionGatherInBox(const Vector3& boxMin, const Vector3& boxMax, GameObject** out) {
    CollisionManager* m = GetCollisionManager();
    if (m == nullptr || out == nullptr) return 0;
    GatherRecord g;
    g.rule = GatherRule::Box;
    g.classMask = COLLISION_CLASS_FOLIAGE;
    g.out = out;
    // Stops at the first foliage entry, so out needs room for one pointer and the result is 0 or
    // 1. As the stored owner may be null, the count is what tells whether something was found.
    g.capacity = 1;
    WalkBox(m, boxMin, boxMax, &GatherVisit, &g);
    return g.count;
}

int CollisionGatherAlongSegment(const Vector3& from, const Vector3& to, GameObject** out, float width) {
    CollisionManager* m = GetCollisionManager();
    if (m == nullptr || out == nullptr) return 0;
    GatherRecord g;
    g.rule = GatherRule::Corridor;
    g.out = out;
    // There is no capacity argument: out must have room for kMaxCorridorOwners pointers.
    g.capacity = kMaxCorridorOwners;
    if (m->GetGrid() != nullptr) {
        m->GetGrid()->QueryCorridor(width, from, to, &GatherVisit, &g);
    } else {
        Vector3 lo, hi;
        SegmentBox(from, to, lo, hi);
        const Vector3 w(width, width, width);
        g.classMask = 0xFFFFFFFFu;
        // Without a grid the corridor becomes the segment's box grown by width, and GatherVisit
        // does not narrow it. From (0, 0, 0) to (100, 0, 100) with width 2, the box reaches from
        // -2 to 102 in x and z, so owners far from the diagonal can be stored.
        m->ForEachInClasses(lo - w, hi + w, &GatherVisit, g.classMask, &g);
    }
    return g.count;
}
