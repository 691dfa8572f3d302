/*
 * Answers ray and gather queries against a tree of polygons, one polygon per leaf. An inner node's
 * first child sits right after it and its second at `link`, while a leaf's `link` is an offset
 * into the index array. Node boxes are bytes relative to the parent's box, so a walk must start at
 * the root and carry each decoded box down on a fixed stack. Rays narrow their reach with each hit
 * and yield a fraction of the length. Gathers fill the caller's list and, given a cache, record
 * the visited leaves so that a nearby later call can skip the tree. The queries leave the mesh
 * itself unchanged.
 */
#include "Source/collision/CollisionMesh.h"

#include <cmath>

#include "Source/collision/MeshGatherCache.h"
#include "Source/collision/PolygonList.h"
#include "base/VectorMath.h"

namespace {

// Lets a loop index the axes; the x, y, z order must match bytes 0-2 and 3-5 of a node's box.
constexpr float Vector3::*kAxes[3] = {&Vector3::x, &Vector3::y, &Vector3::z};
// Absolute tolerance on the two axes that did not give the entry plane, so rounding in the entry
// point does not lose a hit on a box edge.
constexpr float kBoxSlack = 0.00001f;
constexpr float kParallel = -0.00001f;
constexpr int kStackDepth = CollisionMesh::kMaxDepth + 8;   // a walk holds at most depth + 1 entries
// Size of the corner buffers on the stack; a leaf contributes at most its first 100 corners to a
// gather.
constexpr int kMaxGatherCorners = 100;

// Squared distance from a point to a box (0 inside).
float DistanceSqToBox(const Vector3& p, const Vector3& lo, const Vector3& hi) {
    // Sums the squared overshoot per axis. For a box 0..10 on each axis and the point (13, 5, -4)
    // that is 9 + 0 + 16 = 25, comparable to a squared radius without a root.
    float d = 0.0f;
    for (float Vector3::*a : kAxes) {
        const float v = p.*a;
        if (v < lo.*a) d += (lo.*a - v) * (lo.*a - v);
        else if (v > hi.*a) d += (v - hi.*a) * (v - hi.*a);
    }
    return d;
}

// One separated axis is enough to reject; boxes that merely touch count as meeting.
bool BoxesMeet(const Vector3& aLo, const Vector3& aHi, const Vector3& bLo, const Vector3& bHi) {
    for (float Vector3::*a : kAxes)
        if (aHi.*a < bLo.*a || aLo.*a > bHi.*a) return false;
    return true;
}

// A pending node with its decoded box, kept because the node's bytes mean nothing without the
// parent's box.
struct StackEntry {
    uint32_t node;
    Vector3 lo;
    Vector3 hi;
};

}  // namespace

CollisionMesh::CollisionMesh(uint32_t nameHash, const Vector3& boundsMin, const Vector3& boundsMax, uint8_t mask)
    : nameHash_(nameHash), boundsMin_(boundsMin), boundsMax_(boundsMax), mask_(mask) {
    (void)spare_;
}

CollisionMesh::~CollisionMesh() = default;

// Null for an index out of range and for an inner node, whose `link` is a node index rather than
// an index offset.
const uint16_t* CollisionMesh::GetLeafIndices(uint32_t node) const {
    if (node >= nodeCount_ || nodes_[node].leaf == 0) return nullptr;
    return indices_ + nodes_[node].link;
}

void CollisionMesh::DecodeBox(const Node& node, const Vector3& parentMin, const Vector3& parentMax, Vector3* outMin,
                              Vector3* outMax) {
    // Byte 0 is the parent's low side and 255 its high side: in a parent spanning 0..10, byte 51
    // decodes to 10 * 51 / 255 = 2.
    for (int a = 0; a < 3; ++a) {
        const float lo = parentMin.*kAxes[a], hi = parentMax.*kAxes[a];
        (*outMin).*kAxes[a] = lo + (hi - lo) * (static_cast<float>(node.box[a]) / 255.0f);
        (*outMax).*kAxes[a] = lo + (hi - lo) * (static_cast<float>(node.box[a + 3]) / 255.0f);
    }
}

void CollisionMesh::GetWorldBounds(Vector3* outMin, Vector3* outMax, const Matrix4& matrix) const {
    // Bits 0, 1 and 2 of i choose the high side of x, y and z, so i = 5 is (max, min, max). The
    // result encloses the transformed bounds box, so under rotation it can be looser than the
    // mesh.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? boundsMax_.x : boundsMin_.x, (i & 2) ? boundsMax_.y : boundsMin_.y,
                             (i & 4) ? boundsMax_.z : boundsMin_.z);
        Vector3 w;
        D3DXVec3TransformCoord(&w, &corner, &matrix);
        // The first corner seeds both outputs, so the caller need not initialise them.
        if (i == 0) {
            *outMin = w;
            *outMax = w;
            continue;
        }
        for (float Vector3::*a : kAxes) {
            if (w.*a < (*outMin).*a) (*outMin).*a = w.*a;
            if (w.*a > (*outMax).*a) (*outMax).*a = w.*a;
        }
    }
}

// Finds where a segment enters a box, or the origin itself when that is already inside. From (-5,
// 0.5, 0.5) along +x to a 0..1 box, t is {5, -1, -1}, so x is the entry axis and the entry point
// is (0, 0.5, 0.5).
bool CollisionMesh::SegmentBoxEntry(float length, const Vector3& origin, const Vector3& direction,
                                    const Vector3& boxMin, const Vector3& boxMax, Vector3* entry) {
    float t[3] = {-1.0f, -1.0f, -1.0f};
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        const float o = origin.*kAxes[a], d = direction.*kAxes[a];
        float plane;
        if (o < boxMin.*kAxes[a]) plane = boxMin.*kAxes[a];
        else if (o > boxMax.*kAxes[a]) plane = boxMax.*kAxes[a];
        else continue;
        inside = false;
        // With no movement on this axis t stays -1, and the check of the other axes below rejects
        // the point, which is still outside this slab.
        if (d != 0.0f) t[a] = (plane - o) / d;
    }
    if (inside) {
        if (entry != nullptr) *entry = origin;
        return true;
    }
    // The plane reached last is the entry: before it, the segment is still outside on that axis.
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (t[a] > t[axis]) axis = a;
    const float d = direction.*kAxes[axis];
    // A negative t means the box lies behind. The limit length / d is only a coarse cut; the
    // squared distance below decides exactly.
    if (t[axis] < 0.0f || d == 0.0f || t[axis] > std::fabs(length / d)) return false;
    const Vector3 p = origin + direction * t[axis];
    for (int a = 0; a < 3; ++a) {
        if (a == axis) continue;
        if (p.*kAxes[a] < boxMin.*kAxes[a] - kBoxSlack || p.*kAxes[a] > boxMax.*kAxes[a] + kBoxSlack) return false;
    }
    const Vector3 run = p - origin;
    if (Dot(run, run) > length * length) return false;
    if (entry != nullptr) *entry = p;
    return true;
}

// Tests one leaf and lowers `t` on a hit, leaving it alone on a miss. Needs at least three
// corners, convex and wound so that the normal faces the ray's origin side.
bool CollisionMesh::RayHitsPolygon(uint32_t node, const Vector3& origin, const Vector3& direction, float& t) const {
    const Node& leaf = nodes_[node];
    const uint16_t* idx = indices_ + leaf.link;
    const int n = leaf.count;
    const Vector3& a = vertices_[idx[0]];
    Vector3 normal = Cross(vertices_[idx[1]] - a, vertices_[idx[2]] - a);
    const float lengthSq = Dot(normal, normal);
    if (!(lengthSq > 0.0f)) return false;   // degenerate: no face to hit
    normal /= std::sqrt(lengthSq);
    const float u = Dot(normal, direction);
    if (u > kParallel) return false;        // parallel, or leaving through the back
    // Distance along a unit direction: a plane at y = 0 seen from y = 5 looking straight down
    // gives -5 / -1 = 5.
    const float s = Dot(a - origin, normal) / u;
    // A hit at exactly `t` passes, so among equal distances the polygon tested last wins.
    if (s < 0.0f || s > t) return false;
    const Vector3 p = origin + direction * s;
    for (int i = 0; i < n; ++i) {
        const Vector3& k = vertices_[idx[i]];
        const Vector3& l = vertices_[idx[i + 1 < n ? i + 1 : 0]];
        // The point must lie on the inner side of each edge; a point on the edge itself gives 0
        // and counts as a hit.
        if (Dot(normal, Cross(l - k, p - k)) < 0.0f) return false;
    }
    t = s;
    return true;
}

// Uses the same three corners and winding as RayHitsPolygon, with straight up as the fallback for
// a degenerate face.
void CollisionMesh::LeafNormal(uint32_t node, Vector3* normal) const {
    const uint16_t* idx = indices_ + nodes_[node].link;
    const Vector3& a = vertices_[idx[0]];
    Vector3 n = Cross(vertices_[idx[1]] - a, vertices_[idx[2]] - a);
    const float length = std::sqrt(Dot(n, n));
    *normal = length > 0.0f ? n / length : Vector3(0.0f, 1.0f, 0.0f);
}

// Yields the nearest hit as a fraction of `length`, and 1 for no hit or unusable input.
// `direction` must have unit length, since `t` serves both as a ray parameter and as a distance.
// `normal` is written only on a hit.
float CollisionMesh::RayTest(float length, const Vector3& origin, const Vector3& direction, Vector3* normal) const {
    if (nodeCount_ == 0 || !(length > 0.0f) || !std::isfinite(length) || !IsFinite(origin) || !IsFinite(direction))
        return 1.0f;
    float t = length;
    // Wider than a node index, so -1 cannot collide with a real node.
    int64_t best = -1;
    StackEntry stack[kStackDepth];
    int top = 0;
    stack[top].node = 0;
    DecodeBox(nodes_[0], boundsMin_, boundsMax_, &stack[top].lo, &stack[top].hi);
    ++top;
    while (top > 0) {
        const StackEntry e = stack[--top];
        // A box grown by twice the slack the reader allows a corner outside it.
        Vector3 lo = e.lo, hi = e.hi;
        // Only the copies grow: the children's bytes are fractions of the ungrown box, so decoding
        // below must use e.lo and e.hi.
        for (int a = 0; a < 3; ++a) {
            const float slack = 2.0f * BoxSlack(e.lo.*kAxes[a], e.hi.*kAxes[a]);
            lo.*kAxes[a] -= slack;
            hi.*kAxes[a] += slack;
        }
        // Passes the best distance so far, not the full length: after a hit at 4, a box entered at
        // 6 is dropped with its whole subtree.
        if (!SegmentBoxEntry(t, origin, direction, lo, hi, nullptr)) continue;
        const Node& node = nodes_[e.node];
        if (node.leaf != 0) {
            if (RayHitsPolygon(e.node, origin, direction, t)) best = e.node;
            continue;
        }
        if (top + 2 > kStackDepth) continue;   // the reader keeps trees within the depth
        StackEntry first{e.node + 1, {}, {}}, second{node.link, {}, {}};
        DecodeBox(nodes_[first.node], e.lo, e.hi, &first.lo, &first.hi);
        DecodeBox(nodes_[second.node], e.lo, e.hi, &second.lo, &second.hi);
        const Vector3 c1 = (first.lo + first.hi) * 0.5f - origin;
        const Vector3 c2 = (second.lo + second.hi) * 0.5f - origin;
        // The nearer child is tested first: pushed last.
        if (Dot(c1, c1) <= Dot(c2, c2)) {
            stack[top++] = second;
            stack[top++] = first;
        } else {
            stack[top++] = first;
            stack[top++] = second;
        }
    }
    if (best < 0) return 1.0f;
    if (normal != nullptr) LeafNormal(static_cast<uint32_t>(best), normal);
    return t / length;
}

// The same contract as RayTest without using any box: it tries each leaf in node order, so the
// cost grows with the node count.
float CollisionMesh::RayTestAllPolygons(float length, const Vector3& origin, const Vector3& direction,
                                        Vector3* normal) const {
    if (nodeCount_ == 0 || !(length > 0.0f) || !std::isfinite(length) || !IsFinite(origin) || !IsFinite(direction))
        return 1.0f;
    float t = length;
    int64_t best = -1;
    for (uint32_t i = 0; i < nodeCount_; ++i)
        if (nodes_[i].leaf != 0 && RayHitsPolygon(i, origin, direction, t)) best = i;
    if (best < 0) return 1.0f;
    if (normal != nullptr) LeafNormal(static_cast<uint32_t>(best), normal);
    return t / length;
}

// Zero length is allowed here, unlike in the ray tests, and makes this a point test. An origin
// inside the bounds passes whatever the direction.
bool CollisionMesh::IsSegmentInBounds(const Vector3& origin, const Vector3& direction, float length) const {
    if (!(length >= 0.0f) || !std::isfinite(length) || !IsFinite(origin) || !IsFinite(direction)) return false;
    return SegmentBoxEntry(length, origin, direction, boundsMin_, boundsMax_, nullptr);
}

void CollisionMesh::AddLeaf(uint32_t node, PolygonList& list) const {
    const Node& leaf = nodes_[node];
    const uint16_t* idx = indices_ + leaf.link;
    const int n = leaf.count < kMaxGatherCorners ? leaf.count : kMaxGatherCorners;
    Vector3 corners[kMaxGatherCorners];
    for (int i = 0; i < n; ++i) corners[i] = vertices_[idx[i]];
    list.AddPolygon(n, corners);
}

// Compares the polygon's own box with the query box, so a slanted polygon can be added though its
// surface misses the box.
void CollisionMesh::AddLeafMeeting(uint32_t node, const Vector3& boxMin, const Vector3& boxMax,
                                   PolygonList& list) const {
    const Node& leaf = nodes_[node];
    const uint16_t* idx = indices_ + leaf.link;
    const int n = leaf.count < kMaxGatherCorners ? leaf.count : kMaxGatherCorners;
    if (n == 0) return;
    Vector3 lo = vertices_[idx[0]], hi = lo;
    for (int i = 1; i < n; ++i) {
        const Vector3& v = vertices_[idx[i]];
        lo.x = v.x < lo.x ? v.x : lo.x;
        lo.y = v.y < lo.y ? v.y : lo.y;
        lo.z = v.z < lo.z ? v.z : lo.z;
        hi.x = v.x > hi.x ? v.x : hi.x;
        hi.y = v.y > hi.y ? v.y : hi.y;
        hi.z = v.z > hi.z ? v.z : hi.z;
    }
    if (!BoxesMeet(lo, hi, boxMin, boxMax)) return;
    Vector3 corners[kMaxGatherCorners];
    for (int i = 0; i < n; ++i) corners[i] = vertices_[idx[i]];
    list.AddPolygon(n, corners);
}

// Without a slot, the query box selects nodes and each reached leaf is added untested. With a
// slot, the sphere selects nodes and the box then filters the polygons.
void CollisionMesh::Walk(const Vector3& centre, float radius, const Vector3& boxMin, const Vector3& boxMax,
                         PolygonList& list, MeshGatherSlot* slot) const {
    if (nodeCount_ == 0) return;
    const bool byDistance = slot != nullptr;
    const float radiusSq = radius * radius;
    StackEntry stack[kStackDepth];
    int top = 0;
    stack[top].node = 0;
    DecodeBox(nodes_[0], boundsMin_, boundsMax_, &stack[top].lo, &stack[top].hi);
    ++top;
    while (top > 0) {
        const StackEntry e = stack[--top];
        if (byDistance ? DistanceSqToBox(centre, e.lo, e.hi) > radiusSq : !BoxesMeet(e.lo, e.hi, boxMin, boxMax))
            continue;
        const Node& node = nodes_[e.node];
        if (node.leaf != 0) {
            if (byDistance)
                AddLeafMeeting(e.node, boxMin, boxMax, list);
            else
                AddLeaf(e.node, list);
            // Recorded even when the polygon missed the box, because a replay may come with
            // another box. Once the slot is full the walk still fills the list, but the leaf
            // record is incomplete.
            if (slot != nullptr && slot->leafCount < MeshGatherSlot::kMaxLeaves) slot->leaves[slot->leafCount++] = e.node;
            continue;
        }
        // Two pushes follow, so room for both is needed to stay inside the array.
        if (top + 2 > kStackDepth) continue;
        StackEntry first{e.node + 1, {}, {}}, second{node.link, {}, {}};
        DecodeBox(nodes_[first.node], e.lo, e.hi, &first.lo, &first.hi);
        DecodeBox(nodes_[second.node], e.lo, e.hi, &second.lo, &second.hi);
        // Pushed in reverse so the first child's subtree is finished before the second, which
        // gives polygons in node order.
        stack[top++] = second;
        stack[top++] = first;
    }
}

// Replaces the list's contents with the polygons near the box. Yields the slot replayed or
// refilled, or null without a cache.
MeshGatherSlot* CollisionMesh::GatherPolygons(const Vector3& centre, float radius, const Vector3& boxMin,
                                              const Vector3& boxMax, PolygonList& list,
                                              MeshGatherCache* cache) const {
    list.Clear();
    if (cache == nullptr) {
        Walk(centre, 0.0f, boxMin, boxMax, list, nullptr);
        return nullptr;
    }
    // 0.4225 is 0.65 squared. With radius 10 a walk covers 16.5 around its centre, so a centre
    // moved by less than 6.5 still has its 10 covered. A replay must leave the slot's centre as it
    // is, or small moves would add up past that margin.
    const float replaySq = 0.4225f * radius * radius;
    for (MeshGatherSlot& s : cache->slots) {
        const Vector3 d = s.centre - centre;
        // A full slot may have dropped leaves, so it is walked again instead of replayed.
        if (s.mesh == this && Dot(d, d) < replaySq && s.leafCount < MeshGatherSlot::kMaxLeaves) {
            for (int i = 0; i < s.leafCount; ++i) AddLeafMeeting(s.leaves[i], boxMin, boxMax, list);
            return &s;
        }
    }
    // Reuses a slot that already holds this mesh, so one mesh does not spread over the cache.
    MeshGatherSlot* slot = nullptr;
    for (MeshGatherSlot& s : cache->slots)
        if (s.mesh == this) slot = &s;
    if (slot == nullptr) {
        // Otherwise evicts the slot with the fewest leaves, the first one on a tie: counts 12, 3,
        // 7 give up the second.
        slot = &cache->slots[0];
        for (MeshGatherSlot& s : cache->slots)
            if (s.leafCount < slot->leafCount) slot = &s;
    }
    slot->centre = centre;
    slot->mesh = this;
    // Must be reset before the walk, which appends at leafCount.
    slot->leafCount = 0;
    Walk(centre, 1.65f * radius, boxMin, boxMax, list, slot);
    return slot;
}
