// Primitive against mesh: the candidate polygons of a mesh gathered once per
// object pair, then resolved one contact at a time, nearest first.
#include <cmath>

#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/collision/CollisionStateLocal.h"
#include "Source/collision/MeshContact.h"
#include "Source/collision/PolygonList.h"
#include "Source/collision/PrimitiveContactLocal.h"
#include "Source/collision/PrimitiveGeometryLocal.h"
#include "base/VectorMath.h"

namespace {

constexpr float kEpsilon = kPrimitiveEpsilon;
constexpr float kDegenerate = 1e-4f;   // |n|^2 below this: no face
constexpr int kMaxScaled = 100;

float Dot(const Vector3& a, const Vector3& b) { return D3DXVec3Dot(&a, &b); }
Vector3 Cross(const Vector3& a, const Vector3& b) {
    Vector3 out;
    D3DXVec3Cross(&out, &a, &b);
    return out;
}
float Length(const Vector3& v) { return std::sqrt(Dot(v, v)); }
// v / |v| into `out`; false for a zero (or non-finite) vector.
bool Normalise(const Vector3& v, Vector3* out) {
    const float l = Length(v);
    if (!(l > 0.0f) || !std::isfinite(l)) return false;
    *out = v / l;
    return true;
}

// State of the mesh test in progress, held in mesh space: the inverse takes world points into the
// mesh's frame, and the centre is the primitive's position there. The host and client views each
// have their own copy, but s_axes is not part of it, so it holds the axes of whichever gather ran
// last.
struct Context {
    Matrix4 inverse = Matrix4::Identity();
    Vector3 centre;
    float radius = 0.0f;
    const CollisionMesh* gathered = nullptr;   // the mesh the lists hold polygons of
};

// Polygons still to be resolved sit in the candidate list. Those already resolved against a solid
// move to the kept list, and the next gather appends them to the candidates again.
struct Lists {
    PolygonList candidate;
    PolygonList kept;
};

Context s_context;
Matrix4 s_axes = Matrix4::Identity();   // rows 0-2: the primitive's axes in mesh space
Context s_saved[2];                       // host, client
Lists s_lists[2];
// Must change together with s_context, since the centre and the polygons have to belong to the
// same view.
Lists* s_active = &s_lists[0];
bool s_inClientView = false;

const Vector3& Centre() { return s_context.centre; }
Vector3 Axis(int row) { return s_axes.Row(row); }

// Oriented cylinder against one polygon whose closest point is `c`: true
// with the contact point and the axis point when the polygon is taken.
bool CylinderMeetsPolygon(const CollisionPrimitive& cylinder, int count, const Vector3* p, const Vector3& c,
                          Vector3* contact, Vector3* axisPoint) {
    // Two ways to be taken. Either the closest point c lies beside the axis segment within the
    // radius, or the line from the centre to the cylinder's rim crosses the polygon, in which case
    // the crossing becomes the contact.
    const Vector3 centre = Centre();
    const Vector3 axis = Axis(1);
    const float half = cylinder.GetHeight() * 0.5f;
    const float radius = cylinder.GetRadius();
    const Vector3 s0 = centre - axis * half, s1 = centre + axis * half;
    Vector3 x;
    ClosestPointOnSegment(s0, s1, c, x);
    // The dot product is near zero when the nearest axis point lies between the ends. Past an end
    // the offset gains a part along the axis, and the rim test below decides instead.
    if (std::fabs(Dot(x - c, axis)) < kEpsilon && Length(x - c) < radius) {
        *contact = c;
        *axisPoint = x;
        return true;
    }
    const Vector3 w = c - centre;
    const Vector3 a = Dot(w, axis) < 0.0f ? -axis : axis;
    Vector3 u, m;
    // For a unit axis, (a x w) x a leaves the part of w at right angles to the axis, so u points
    // radially towards c. When w runs along the axis there is no such direction and the polygon is
    // not taken.
    if (!Normalise(Cross(Cross(a, w), a), &u)) return false;
    if (Dot(u, w) < 0.0f) u = -u;
    const Vector3 rim = centre + a * half + u * radius;
    // w x (a x w) is at right angles to w, in the plane of axis and w, leaning towards the chosen
    // cap. When c is the foot of the perpendicular from the centre, the segment c-q therefore runs
    // in the polygon's plane, up to the rim's height along m.
    if (!Normalise(Cross(w, Cross(a, w)), &m)) return false;
    const Vector3 q = c + m * Dot(rim - centre, m);
    Vector3 y, z;
    ClosestPointsOfSegments(centre, rim, c, q, y, z);
    const Vector3 gap = y - z;
    // A squared distance against 1e-4, so the two segments count as crossing when they pass within
    // 0.01 of each other.
    if (!(Dot(gap, gap) < kEpsilon)) return false;
    const Vector3 n = Cross(p[1] - p[0], p[2] - p[0]);
    for (int i = 0; i < count; ++i) {
        const Vector3& s = p[i];
        const Vector3& e = p[i + 1 < count ? i + 1 : 0];
        // With the corners in winding order, a point inside sees each edge turn the same way as
        // the normal, so one negative sign puts y outside.
        if (Dot(n, Cross(s - y, e - y)) < 0.0f) return false;
    }
    *contact = y;
    ClosestPointOnSegment(s0, s1, y, *axisPoint);
    return true;
}

}  // namespace

// Measures from the centre in s_context, so a gather must have set it. The normal comes from the
// first three corners and the rest are taken to lie in the same plane. The projection of the
// centre is then placed against the edges: beside an edge, at a corner or inside. The point is
// written only on success.
bool ClosestPointOnPolygon(int vertexCount, const Vector3* p, Vector3* point, float maxDistance) {
    if (vertexCount < 3 || p == nullptr) return false;
    const Vector3 centre = Centre();
    const Vector3 n = Cross(p[1] - p[0], p[2] - p[1]);
    const float nn = Dot(n, n);
    if (!(nn >= kDegenerate)) return false;
    const float a = Dot(centre - p[0], n);
    if (!(a >= 0.0f)) return false;   // only the front side collides
    // The value a is the plane distance times |n|, so comparing squares avoids a root. With |n| =
    // 2 and the centre 3 in front, a = 6 and nn = 4; a limit of 2 gives 36 > 16 and the polygon is
    // rejected.
    if (a * a > nn * maxDistance * maxDistance) return false;
    const Vector3 projected = centre - n * (a / nn);

    bool excluded = false;
    bool found = false;
    Vector3 closest;
    float firstAfter = 0.0f, previousBefore = 0.0f;
    for (int i = 0; i < vertexCount && !found; ++i) {
        const Vector3& s = p[i];
        const Vector3& e = p[i + 1 < vertexCount ? i + 1 : 0];
        const Vector3 edge = e - s;
        const float after = Dot(projected - s, edge);
        const float before = Dot(e - projected, edge);
        // n x edge points into the polygon, so a negative dot means beyond this edge. A
        // zero-length edge gives 0 and is not outside, which keeps the division by its squared
        // length below from being reached.
        const bool outside = Dot(Cross(n, edge), projected - s) < 0.0f;
        excluded = excluded || outside;
        if (i == 0) firstAfter = after;
        if (after >= 0.0f && before >= 0.0f && outside) {
            closest = s + edge * (after / Dot(edge, edge));
            found = true;
        } else if (i > 0 && after < 0.0f && previousBefore < 0.0f) {
            closest = s;   // the corner between this edge and the one before
            found = true;
        }
        previousBefore = before;
    }
    // The first corner lies between the last edge and the first, so it can be judged only once the
    // loop has seen the last edge.
    if (!found && firstAfter < 0.0f && previousBefore < 0.0f) {
        closest = p[0];
        found = true;
    }
    if (found) {
        // The earlier limit covered only the distance to the plane; an edge or corner point lies
        // further off by its sideways offset.
        if (Length(closest - centre) > maxDistance) return false;
        *point = closest;
        return true;
    }
    if (excluded) return false;   // outside an edge with no nearest feature (not convex)
    *point = projected;
    return true;
}

// Returns the candidate's index or -1, with the contact point in mesh space. The axis point is
// written for oriented cylinders only. The index is valid until the candidate list changes.
int FindNearestPolygon(const CollisionPrimitive& primitive, Vector3* contactPoint, Vector3* axisPoint,
                       float* distance) {
    const PolygonList& list = s_active->candidate;
    const Vector3 centre = Centre();
    const int kind = primitive.GetKind();
    int best = -1;
    switch (kind) {
    case COLLISION_PRIMITIVE_SPHERE:
    case COLLISION_PRIMITIVE_UPRIGHT_CYLINDER: {
        float bestDistance = s_context.radius;
        for (int i = 0; i < list.GetPolygonCount(); ++i) {
            int n = 0;
            const Vector3* p = list.GetPolygon(i, &n);
            Vector3 q;
            // The best distance so far is the limit for the next polygon, so farther ones drop out
            // early; on equal distances the first one stays.
            if (!ClosestPointOnPolygon(n, p, &q, bestDistance)) continue;
            const float d = Length(q - centre);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
                *contactPoint = q;
            }
        }
        *distance = bestDistance;
        return best;
    }
    case COLLISION_PRIMITIVE_BOX: {
        // A box's height is used undivided as its half size along the up axis, whereas the
        // oriented cylinder halves its height.
        const float half[3] = {primitive.GetExtentX(), primitive.GetHeight(), primitive.GetExtentZ()};
        *distance = -1.0f;
        if (!(half[0] > 0.0f && half[1] > 0.0f && half[2] > 0.0f)) return -1;   // no divisor: no polygon
        const Vector3 axes[3] = {Axis(0), Axis(1), Axis(2)};
        float bestScaled = 1.0f;
        Vector3 bestPoint;
        for (int i = 0; i < list.GetPolygonCount(); ++i) {
            int n = 0;
            const Vector3* p = list.GetPolygon(i, &n);
            if (n > kMaxScaled) n = kMaxScaled;
            Vector3 scaled[kMaxScaled];
            for (int k = 0; k < n; ++k) {
                const Vector3 d = p[k] - centre;
                scaled[k] = centre;
                // Dividing by the half sizes along the box axes turns the box into a cube of half
                // size 1, and the search uses a limit of 1 around the centre. In effect this tests
                // the ellipsoid inscribed in the box. With a half size of 2, a corner 3 away along
                // that axis lands at 1.5.
                for (int a = 0; a < 3; ++a) scaled[k] += axes[a] * (Dot(d, axes[a]) / half[a]);
            }
            Vector3 q;
            if (!ClosestPointOnPolygon(n, scaled, &q, bestScaled)) continue;
            const float d = Length(q - centre);
            if (d < bestScaled && d < 1.0f) {
                best = i;
                bestScaled = d;
                bestPoint = q;
            }
        }
        if (best < 0) return -1;
        const Vector3 d = bestPoint - centre;
        *contactPoint = centre;
        // Undoes the scaling, so that contact point and distance are in mesh units again.
        for (int a = 0; a < 3; ++a) *contactPoint += axes[a] * (Dot(d, axes[a]) * half[a]);
        *distance = Length(*contactPoint - centre);
        return best;
    }
    case COLLISION_PRIMITIVE_ORIENTED_CYLINDER:
        *distance = s_context.radius;
        for (int i = 0; i < list.GetPolygonCount(); ++i) {
            int n = 0;
            const Vector3* p = list.GetPolygon(i, &n);
            Vector3 q, c, x;
            if (!ClosestPointOnPolygon(n, p, &q, s_context.radius)) continue;
            if (!CylinderMeetsPolygon(primitive, n, p, q, &c, &x)) continue;
            best = i;   // the last one qualifying
            *contactPoint = c;
            *axisPoint = x;
        }
        return best;
    default: return -1;
    }
}

// Sets centre, radius and axes on each call that passes the first check, even when the polygon
// lists are reused, so they follow a primitive that has moved. Returns whether any candidates
// remain to be resolved; hit is written only when a fresh gather is made.
bool CollisionPrimitive::GatherMeshPolygons(const Matrix4& primitiveMatrix, const CollisionMesh& mesh,
                                            const Matrix4& meshMatrix, CollisionObject* object,
                                            const MeshGatherSlot** hit) const {
    if (kind_ == COLLISION_PRIMITIVE_ELLIPSOID || kind_ == COLLISION_PRIMITIVE_NONE || object == nullptr) return false;
    s_context.radius = bound_;
    InvertRigidMatrix(&s_context.inverse, meshMatrix);
    const Vector3 worldCentre = primitiveMatrix.Row(3);
    D3DXVec3TransformCoord(&s_context.centre, &worldCentre, &s_context.inverse);
    for (int r = 0; r < 3; ++r) {
        Vector3 axis;
        TransformDirection(&axis, primitiveMatrix.Row(r), s_context.inverse);
        s_axes.Row(r) = axis;
    }

    Lists& lists = *s_active;
    // One gather per object pair: a mesh contact loop that already ran for
    // this pair (the flag) reuses what is left, unless it was another mesh.
    if (!GetCollisionState().responseApplied || s_context.gathered != &mesh) {
        Vector3 lo, hi;
        const Vector3& wMin = object->GetWorldMin();
        const Vector3& wMax = object->GetWorldMax();
        for (int i = 0; i < 8; ++i) {
            // The bits of i pick the corner: i = 5 takes max x, min y, max z. All eight are needed
            // because a turned box reaches further in mesh axes: a square from -1 to 1 turned by
            // 45 degrees spans about -1.41 to 1.41.
            const Vector3 corner((i & 1) ? wMax.x : wMin.x, (i & 2) ? wMax.y : wMin.y, (i & 4) ? wMax.z : wMin.z);
            Vector3 local;
            D3DXVec3TransformCoord(&local, &corner, &s_context.inverse);
            if (i == 0) {
                lo = hi = local;
                continue;
            }
            lo = Vector3(std::fmin(lo.x, local.x), std::fmin(lo.y, local.y), std::fmin(lo.z, local.z));
            hi = Vector3(std::fmax(hi.x, local.x), std::fmax(hi.y, local.y), std::fmax(hi.z, local.z));
        }
        lists.candidate.Clear();
        lists.kept.Clear();
        const Vector3 boundCentre = object->GetBoundCenter();
        Vector3 localBound;
        D3DXVec3TransformCoord(&localBound, &boundCentre, &s_context.inverse);
        const MeshGatherSlot* slot = mesh.GatherPolygons(localBound, object->GetBoundRadius(), lo, hi,
                                                         lists.candidate, object->GetMeshGatherCache());
        if (hit != nullptr) *hit = slot;
        s_context.gathered = &mesh;
    }
    // Polygons resolved in an earlier round can touch again at the new position, so they rejoin
    // the candidates here.
    lists.candidate.Append(lists.kept);
    lists.kept.Clear();
    return lists.candidate.GetPolygonCount() > 0;
}

// Resolves one contact per call and takes its polygon off the candidates, so repeated calls work
// through the list. Needs a preceding gather for the same primitive. The normal points from the
// mesh towards the primitive, in world space.
bool CollisionPrimitive::ResolveMeshContact(const Matrix4& meshMatrix, Vector3& normal, float& depth,
                                            float& distance) const {
    distance = s_context.radius;
    Vector3 c, x;
    const int index = FindNearestPolygon(*this, &c, &x, &distance);
    if (index < 0) return false;
    const Vector3 centre = Centre();
    Vector3 n;
    switch (kind_) {
    case COLLISION_PRIMITIVE_SPHERE:
    case COLLISION_PRIMITIVE_UPRIGHT_CYLINDER: {
        const Vector3 d = centre - c;
        const float l = Length(d);
        if (l < kEpsilon) return false;   // on the polygon: the polygon stays listed
        n = d / l;
        depth = s_context.radius - l;
        break;
    }
    case COLLISION_PRIMITIVE_BOX: {
        const Vector3 d = centre - c;
        const float half[3] = {extentX_, height_, extentZ_};
        float along[3], scaled[3];
        for (int a = 0; a < 3; ++a) {
            along[a] = Dot(d, Axis(a));
            scaled[a] = std::fabs(along[a] / half[a]);
        }
        // Picks the axis on which the contact lies closest to its face relative to the half size.
        // For half sizes (2, 1, 1) and d = (1.2, 0.9, 0) the ratios are 0.6, 0.9 and 0, so the up
        // axis wins with depth 0.1. Ties go to the later axis.
        const int a = scaled[0] > scaled[1] && scaled[0] > scaled[2] ? 0 : (scaled[1] > scaled[2] ? 1 : 2);
        n = along[a] < 0.0f ? -Axis(a) : Axis(a);
        depth = half[a] - std::fabs(along[a]);
        break;
    }
    case COLLISION_PRIMITIVE_ORIENTED_CYLINDER: {
        const Vector3 axis = Axis(1);
        const float radialDepth = radius_ - Length(x - c);
        // Height of the contact above or below the cylinder's middle. Near zero it cannot serve as
        // a divisor, so the push is radial.
        const float o = std::fabs(Dot(c - centre, axis));
        const Vector3 towardsAxis = x - c;
        bool radial = true;
        if (!(o < kEpsilon)) {
            const float k = Length(centre - c);
            const float half = height_ * 0.5f;
            const float g = k * (half - o) / o;
            // The line from the centre through c meets the cap plane at distance g + k. If that is
            // within the root of 0.8 (about 0.89) of the distance to the rim, the push follows the
            // line; otherwise it is radial. With height 4, radius 2, o = 1 and k = 1.25, g is 1.25
            // and 6.25 <= 6.4, so the depth is 1.25.
            if ((height_ * height_ * 0.25f + radius_ * radius_) * 0.8f >= (g + k) * (g + k) && k > 0.0f) {
                depth = g;
                n = (centre - c) / k;
                radial = false;
            }
        }
        if (radial) {
            if (!Normalise(towardsAxis, &n)) return false;   // no direction: the polygon stays listed
            depth = radialDepth;
        }
        break;
    }
    default: return false;
    }
    if (!IsFinite(n) || !std::isfinite(depth)) return false;
    TransformDirection(&normal, n, meshMatrix);
    CollisionState& state = GetCollisionState();
    D3DXVec3TransformCoord(&state.contact.point, &c, &meshMatrix);

    int count = 0;
    const Vector3* corners = s_active->candidate.GetPolygon(index, &count);
    // The corners are read from the candidate list, so they must be copied before the polygon is
    // removed from it.
    if (state.testedIsSolid) s_active->kept.AddPolygon(count, corners);
    s_active->candidate.RemovePolygon(index);
    return true;
}

// Keeps the centre in step with a primitive pushed between contacts, without a new gather. A
// displacement is only rotated, since the mesh's position does not affect it.
void MoveLocalCentre(const Vector3& worldDisplacement) {
    Vector3 local;
    TransformDirection(&local, worldDisplacement, s_context.inverse);
    s_context.centre += local;
}

void BeginClientMeshContext() {
    // Without this check a second call would save the client's context over the host's. Calls do
    // not nest: one end call returns to the host view.
    if (s_inClientView) return;
    s_saved[0] = s_context;
    s_context = s_saved[1];
    s_active = &s_lists[1];
    s_inClientView = true;
}

void EndClientMeshContext() {
    if (!s_inClientView) return;
    s_saved[1] = s_context;
    s_context = s_saved[0];
    s_active = &s_lists[0];
    s_inClientView = false;
}

// Affects the current view only. Clearing the mesh pointer forces the next gather to refill the
// lists, even when a response has already been applied.
void ResetMeshTest() {
    s_active->candidate.Clear();
    s_active->kept.Clear();
    s_context.gathered = nullptr;
}

// The reference stays with the view that was active at the call and does not follow a later
// switch.
const PolygonList& GetMeshCandidatePolygons() { return s_active->candidate; }
const PolygonList& GetMeshKeptPolygons() { return s_active->kept; }
Vector3 GetMeshTestCentre() { return s_context.centre; }
