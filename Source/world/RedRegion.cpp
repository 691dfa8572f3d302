/*
 * Turns a level record into a shape with a simplified frame and answers point, sphere, box,
 * segment, edge-weight and visibility queries on it. InitShape moves the scale of the matrix rows
 * into the size and replaces the frame where box or cylinder lies along the world axes. The
 * queries switch on the resulting shape, most of them bringing points into the local frame through
 * BoxFrame or CylinderFrame. The edge bound is derived from shape, frame, size and radius, so
 * UpdateEdgeBound has to follow a change to them. Regions share one list, which they join when
 * constructed and leave when destroyed.
 */
#include "Source/world/RedRegion.h"
#include "Source/world/RegionListQueries.h"

#include <algorithm>
#include <cmath>

#include "Graphics/scene/RedCamera.h"
#include "Source/collision/CollisionTerrain.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

// Built at first use, so a region constructed during static initialisation elsewhere still finds a
// ready list.
KtlList<RedRegion>& Regions() {
    static KtlList<RedRegion> regions;
    return regions;
}

constexpr uint32_t kTypeSphere = HashName("sphere");
constexpr uint32_t kTypeBox = HashName("box");
constexpr uint32_t kTypeCylinder = HashName("cylinder");
constexpr uint32_t kTypePlane = HashName("plane");

// An absolute limit, applied to rows before they are normalised. For a unit axis it allows a tilt
// of about 1.1 degrees.
constexpr float kAxisThreshold = 0.02f;

float Sq(float v) { return v * v; }
float Comp(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// World axes an axis row points along: bit 0 x, 1 y, 2 z; every bit when no
// component is significant, none when two or more are.
int Classify(const Vector3& axis) {
    // Each significant component masks away the other two bits: (0, 1, 0.01) leaves 2, while (0.7,
    // 0.7, 0) gives 7 & 1 = 1, then 1 & 2 = 0.
    int set = 7;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(Comp(axis, i)) > kAxisThreshold) set &= 1 << i;
    return set;
}

void SetRow(Matrix4& m, int row, const Vector3& v, float w) {
    m.m[row][0] = v.x;
    m.m[row][1] = v.y;
    m.m[row][2] = v.z;
    m.m[row][3] = w;
}

// The row divided by its length; a zero row stays zero.
Vector3 Normalised(const Vector3& v, float length) { return length > 0.0f ? v / length : Vector3(); }

float Ramp(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }   // NaN to 0

}  // namespace

RedRegion::RedRegion() { Regions().InsertTail(&link_, this); }

// The default constructor lists the new region first, so CopyConstruct finds it listed and only
// copies the values.
RedRegion::RedRegion(const RedRegion& other) : RedRegion() { CopyConstruct(other); }

RedRegion::~RedRegion() { Unlink(); }

// May be called repeatedly: an unlisted node skips the removal and just keeps naming its region.
void RedRegion::Unlink() {
    if (link_.IsListed()) Regions().Remove(&link_);
    link_.object = this;
}

void RedRegion::CopyConstruct(const RedRegion& other) {
    matrix_ = other.matrix_;
    size_ = other.size_;
    radius_ = other.radius_;
    id_ = other.id_;
    shape_ = other.shape_;
    // The bound can be copied instead of recomputed because everything it depends on was copied
    // above.
    edgeBound_ = other.edgeBound_;
    NoteSceneRegionBoundChanged();
    // Lists the region again if Unlink or ClearRegionList took it out; it then stands at the end
    // of the search order.
    if (!link_.IsListed()) Regions().InsertTail(&link_, this);
}

// Writes the shape into the caller's record as well, since InitShape reads it from there.
void RedRegion::ConstructFromRecord(RegionRecord& record) {
    switch (record.typeHash) {
    case kTypeSphere: record.shape = REGION_SHAPE_SPHERE; break;
    case kTypeBox: record.shape = REGION_SHAPE_BOX; break;
    case kTypeCylinder: record.shape = REGION_SHAPE_CYLINDER; break;
    case kTypePlane: record.shape = REGION_SHAPE_PLANE; break;
    default: break;
    }
    InitFromRecord(record);
}

// The order matters: the bound is computed from the final shape and size. Keeping it outside
// InitShape also covers that method's early return for a plane without a normal.
void RedRegion::InitFromRecord(const RegionRecord& record) {
    InitShape(record);
    UpdateEdgeBound();
}

void RedRegion::InitShape(const RegionRecord& record) {
    matrix_ = record.matrix;
    size_ = record.size;
    radius_ = record.radius;
    id_ = record.id;
    shape_ = record.shape;
    // Rows and lengths are taken before SetRow overwrites the matrix; the code below still needs
    // the original scale.
    const Vector3 rows[3] = {matrix_.Row(0), matrix_.Row(1), matrix_.Row(2)};
    const float len[3] = {D3DXVec3Length(&rows[0]), D3DXVec3Length(&rows[1]), D3DXVec3Length(&rows[2])};

    if (shape_ == REGION_SHAPE_BOX) {
        int sets[3];
        bool allKept = true;
        for (int i = 0; i < 3; ++i) {
            sets[i] = Classify(rows[i]);
            // Two or more significant components: this row is oblique, so the box keeps a general
            // frame.
            if (sets[i] == 0) {
                allKept = false;
                break;
            }
        }
        // The AND is non-zero when all three rows share a world axis, as three zero rows do (7 & 7
        // & 7 = 7). Those take the general path.
        if (allKept && (sets[0] & sets[1] & sets[2]) == 0) {
            shape_ = REGION_SHAPE_AXIS_BOX;
            // Half extents are re-sorted by world axis. Rows (0,2,0), (1,0,0), (0,0,1) with size
            // (3,4,5) give sets 2, 1, 4 and half extents (4,6,5). A row's sign is irrelevant
            // because only its length is used.
            float half[3] = {0.0f, 0.0f, 0.0f};
            for (int i = 0; i < 3; ++i)
                for (int a = 0; a < 3; ++a)
                    if (sets[i] & (1 << a)) half[a] = len[i] * Comp(record.size, i);
            size_ = Vector3(half[0], half[1], half[2]);
            SetRow(matrix_, 0, Vector3(1, 0, 0), 0.0f);
            SetRow(matrix_, 1, Vector3(0, 1, 0), 0.0f);
            SetRow(matrix_, 2, Vector3(0, 0, 1), 0.0f);
        } else {
            // Scale moves from the rows into the size, so projections on the rows are world
            // lengths. The rows are not made perpendicular; HasOrthonormalAxes checks that later.
            for (int i = 0; i < 3; ++i) SetRow(matrix_, i, Normalised(rows[i], len[i]), 0.0f);
            size_ = Vector3(size_.x * len[0], size_.y * len[1], size_.z * len[2]);
        }
    } else if (shape_ == REGION_SHAPE_CYLINDER) {
        const float h = size_.y * len[1];
        // The radius reaches the corner of the scaled x-z rectangle: half sizes 3 and 4 give 5. It
        // is stored in both x and z, so the size also serves as the half extents of the enclosing
        // box.
        const float r = std::sqrt(Sq(size_.x * len[0]) + Sq(size_.z * len[2]));
        size_ = Vector3(r, h, r);
        const int set = Classify(rows[1]);
        // For the x and z cylinders the stored rows are the transpose of the local axes, so
        // Axis(1) is not the cylinder's direction. CylinderFrame goes by the shape instead, and
        // IsVisible transposes the rows back.
        if (set == 1) {
            shape_ = REGION_SHAPE_CYLINDER_X;
            SetRow(matrix_, 0, Vector3(0, 1, 0), 0.0f);
            SetRow(matrix_, 1, Vector3(0, 0, 1), 0.0f);
            SetRow(matrix_, 2, Vector3(1, 0, 0), 0.0f);
        } else if (set == 4) {
            shape_ = REGION_SHAPE_CYLINDER_Z;
            SetRow(matrix_, 0, Vector3(0, 0, 1), 0.0f);
            SetRow(matrix_, 1, Vector3(1, 0, 0), 0.0f);
            SetRow(matrix_, 2, Vector3(0, 1, 0), 0.0f);
        } else if (set == 2 || set == 7) {
            shape_ = REGION_SHAPE_CYLINDER_Y;
            SetRow(matrix_, 0, Vector3(1, 0, 0), 0.0f);
            SetRow(matrix_, 1, Vector3(0, 1, 0), 0.0f);
            SetRow(matrix_, 2, Vector3(0, 0, 1), 0.0f);
        } else {
            for (int i = 0; i < 3; ++i) SetRow(matrix_, i, Normalised(rows[i], len[i]), 0.0f);
        }
    } else if (shape_ == REGION_SHAPE_PLANE) {
        // Written as a negation so that a NaN length is rejected along with zero.
        if (!(len[2] > 0.0f) || !std::isfinite(len[2])) {
            shape_ = REGION_SHAPE_NONE;   // no normal: no half space
            return;
        }
        const Vector3 n = rows[2] / len[2];
        SetRow(matrix_, 2, n, 0.0f);
        // For a plane the radius becomes the distance from the world origin along the normal,
        // replacing the record's value. A centre of (0,5,0) with normal (0,1,0) gives 5, and
        // points with y below 5 are inside.
        radius_ = Dot(matrix_.Row(3), n);
    }
}

namespace {

// Rows 0 to 2 of the frame are unit and at right angles within 1e-5 (their
// Gram matrix): projecting on them keeps lengths within 3e-5.
bool HasOrthonormalAxes(const Matrix4& m) {
    // The dot product is symmetric, so the diagonal and the upper half are enough. A NaN fails the
    // negated comparison below.
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) {
            const float g = Dot(m.Row(i), m.Row(j));
            if (!(std::fabs(g - (i == j ? 1.0f : 0.0f)) <= 1e-5f)) return false;
        }
    return true;
}

}  // namespace

// A point at distance D from the centre has frame coordinates q with |q| = D
// (the axis shapes) or within 3e-5 of it (orthonormal rows). GetEdgeWeight is
// above 0 only when the point lies within w of the solid (sphere, box: |q| <
// radius or |half size| + w) or, for a cylinder, inside the band its first
// test keeps (|q| < sqrt(R² + H²) + √2 w); ContainsPoint (w ≤ 0) only inside.
void RedRegion::UpdateEdgeBound() {
    SceneRegionBound b;
    b.centre = matrix_.Row(3);
    // A negative half extent contains no point, so it adds nothing to the bounding sphere.
    const Vector3 s(std::max(size_.x, 0.0f), std::max(size_.y, 0.0f), std::max(size_.z, 0.0f));
    const bool finite = IsFinite(b.centre) && IsFinite(size_) && std::isfinite(radius_);
    // Non-finite values are treated like a region without shape, which leaves the bound's radius
    // and slope as constructed.
    switch (finite ? shape_ : REGION_SHAPE_NONE) {
    case REGION_SHAPE_SPHERE: b.radius = std::max(radius_, 0.0f); break;
    case REGION_SHAPE_BOX:
        if (HasOrthonormalAxes(matrix_)) b.radius = std::sqrt(Dot(s, s));
        break;
    case REGION_SHAPE_AXIS_BOX: b.radius = std::sqrt(Dot(s, s)); break;
    case REGION_SHAPE_CYLINDER:
        // With skewed or scaled rows, frame distance differs from world distance and no radius
        // could be trusted, so the default stays.
        if (!HasOrthonormalAxes(matrix_)) break;
        [[fallthrough]];
    case REGION_SHAPE_CYLINDER_X:
    case REGION_SHAPE_CYLINDER_Y:
    case REGION_SHAPE_CYLINDER_Z:
        // Half the diagonal of the cylinder's lengthwise section: radius 3 and half height 4 give
        // 5.
        b.radius = std::sqrt(Sq(size_.x) + Sq(size_.y));
        // The band grows by w both outwards and along the axis, so its corner moves by up to √2 w.
        // With radius 3, half height 4 and w 1 the corner is at √41 ≈ 6.403, within 5 + 1.4143.
        b.slope = 1.4143f;   // above √2
        break;
    default: break;   // a half space or no shape: no sphere
    }
    edgeBound_ = b;
    NoteSceneRegionBoundChanged();
}

// The rows are unit length, so the result compares directly with the half extents; an axis box
// needs no projection at all.
Vector3 RedRegion::BoxFrame(const Vector3& p) const {
    const Vector3 d = p - matrix_.Row(3);
    if (shape_ == REGION_SHAPE_AXIS_BOX) return d;
    return Vector3(Dot(d, Axis(0)), Dot(d, Axis(1)), Dot(d, Axis(2)));
}

// The axis cylinders only reorder components, cyclically. For a cylinder along x the offset
// (2,0,0) becomes (0,2,0), so callers find the height in y and the cross-section in x and z.
Vector3 RedRegion::CylinderFrame(const Vector3& p) const {
    const Vector3 d = p - matrix_.Row(3);
    switch (shape_) {
    case REGION_SHAPE_CYLINDER_X: return Vector3(d.z, d.x, d.y);
    case REGION_SHAPE_CYLINDER_Y: return d;
    case REGION_SHAPE_CYLINDER_Z: return Vector3(d.y, d.z, d.x);
    default: return Vector3(Dot(d, Axis(0)), Dot(d, Axis(1)), Dot(d, Axis(2)));
    }
}

// The comparisons are strict: a point on the surface is outside.
bool RedRegion::ContainsPoint(const Vector3& p) const {
    const Vector3 d = p - matrix_.Row(3);
    switch (shape_) {
    case REGION_SHAPE_SPHERE: return Dot(d, d) < radius_ * radius_;
    case REGION_SHAPE_BOX:
    case REGION_SHAPE_AXIS_BOX: {
        const Vector3 q = BoxFrame(p);
        return std::fabs(q.x) < size_.x && std::fabs(q.y) < size_.y && std::fabs(q.z) < size_.z;
    }
    // Uses p itself, not the offset d, because the plane's distance is measured from the world
    // origin.
    case REGION_SHAPE_PLANE: return Dot(Axis(2), p) < radius_;
    case REGION_SHAPE_CYLINDER:
    case REGION_SHAPE_CYLINDER_X:
    case REGION_SHAPE_CYLINDER_Y:
    case REGION_SHAPE_CYLINDER_Z: {
        const Vector3 q = CylinderFrame(p);
        return std::fabs(q.y) < size_.y && q.x * q.x + q.z * q.z < size_.x * size_.x;
    }
    default: return false;
    }
}

bool RedRegion::IntersectsSphere(const Vector3& c, float r) const {
    switch (shape_) {
    case REGION_SHAPE_SPHERE: {
        const Vector3 d = c - matrix_.Row(3);
        return Dot(d, d) < Sq(radius_ + r);
    }
    case REGION_SHAPE_BOX:
    case REGION_SHAPE_AXIS_BOX: {
        const Vector3 q = BoxFrame(c);
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // Only the excess beyond a face counts, so the sum is the squared distance to the
            // nearest point of the box. Half extents of 1 and q = (4,5,0) give 9 + 16 = 25, so r
            // must exceed 5.
            const float e = std::fabs(Comp(q, i)) - Comp(size_, i);
            if (e > 0.0f) sum += e * e;
        }
        return sum < r * r;
    }
    case REGION_SHAPE_PLANE: return Dot(Axis(2), c) < radius_ + r;
    case REGION_SHAPE_CYLINDER:
    case REGION_SHAPE_CYLINDER_X:
    case REGION_SHAPE_CYLINDER_Y:
    case REGION_SHAPE_CYLINDER_Z: {
        const Vector3 q = CylinderFrame(c);
        const float R = size_.x;
        const float H = size_.y;
        const float y = std::fabs(q.y);
        if (y >= H + r) return false;
        const float d2 = q.x * q.x + q.z * q.z;
        if (d2 >= Sq(R + r)) return false;
        // Level with the wall or straight above a cap, the two rejections above already settle it.
        // Only the rim is left.
        if (y < H || d2 <= R * R) return true;
        // Distance to the rim. With R 2, H 1, r 1 and a centre 2.8 out and 1.8 up, both earlier
        // tests pass, but 0.64 + 0.64 = 1.28 is not below 1.
        return Sq(std::sqrt(d2) - R) + Sq(y - H) < r * r;
    }
    default: return false;
    }
}

void GetRegionBoundingSphere(const RedRegion& region, Vector3* centre, float* radius) {
    *centre = region.GetCentre();
    *radius = region.GetRadius();
}

bool RegionIntersectsSphere(const RedRegion& region, const Vector3& centre, float radius) {
    return region.IntersectsSphere(centre, radius);
}

bool RedRegion::IntersectsBox(const Vector3& c, const Vector3& e) const {
    const Vector3 delta = c - matrix_.Row(3);
    switch (shape_) {
    case REGION_SHAPE_SPHERE: {
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // Here the roles swap: the sum is the squared distance from the region's centre to the
            // nearest point of the given box.
            const float x = std::fabs(Comp(delta, i)) - Comp(e, i);
            if (x > 0.0f) sum += x * x;
        }
        return sum < radius_ * radius_;
    }
    case REGION_SHAPE_BOX:
    case REGION_SHAPE_CYLINDER: {   // a cylinder by its bounding box (radius, half height, radius)
        // Separating axis test on the face normals of both boxes. Edge cross products are not
        // tried, so boxes that only come close at their edges can still give true.
        const Vector3 axes[6] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Axis(0), Axis(1), Axis(2)};
        for (const Vector3& a : axes) {
            // Half the width of each box projected on the axis; a gap appears once the centres lie
            // at least the sum of both apart.
            const float mine = size_.x * std::fabs(Dot(Axis(0), a)) + size_.y * std::fabs(Dot(Axis(1), a)) +
                               size_.z * std::fabs(Dot(Axis(2), a));
            const float theirs = e.x * std::fabs(a.x) + e.y * std::fabs(a.y) + e.z * std::fabs(a.z);
            if (!(std::fabs(Dot(delta, a)) < mine + theirs)) return false;
        }
        return true;
    }
    case REGION_SHAPE_PLANE: {
        const Vector3 n = Axis(2);
        // Tests the box corner deepest against the normal: centre height 6, half height 2 and an
        // upward normal give 4, which is below a plane at 5.
        return Dot(n, c) - (e.x * std::fabs(n.x) + e.y * std::fabs(n.y) + e.z * std::fabs(n.z)) < radius_;
    }
    case REGION_SHAPE_AXIS_BOX:
        return std::fabs(delta.x) < size_.x + e.x && std::fabs(delta.y) < size_.y + e.y &&
               std::fabs(delta.z) < size_.z + e.z;
    case REGION_SHAPE_CYLINDER_X:
    case REGION_SHAPE_CYLINDER_Y:
    case REGION_SHAPE_CYLINDER_Z: {
        const Vector3 q = CylinderFrame(c);
        // The half extents are reordered exactly as CylinderFrame reorders the centre; the two
        // mappings must stay in step.
        const Vector3 pe = shape_ == REGION_SHAPE_CYLINDER_X   ? Vector3(e.z, e.x, e.y)
                           : shape_ == REGION_SHAPE_CYLINDER_Z ? Vector3(e.y, e.z, e.x)
                                                               : e;
        const float R = size_.x;
        const float u = std::fabs(q.x), v = std::fabs(q.y), w = std::fabs(q.z);
        if (v >= size_.y + pe.y || u >= R + pe.x || w >= R + pe.z) return false;
        // The axis runs through the box's section. This answers true even for radius 0, where the
        // strict test at the end would fail.
        if (u < pe.x && w < pe.z) return true;
        // Distance from the axis to the box's nearest point across the section.
        const float du = std::max(u - pe.x, 0.0f);
        const float dw = std::max(w - pe.z, 0.0f);
        // Rejects boxes near the corner of the section: R 2, box half widths 1 and u = w = 2.5
        // pass the slab tests, but 1.5² + 1.5² = 4.5 is not below 4.
        return du * du + dw * dw < R * R;
    }
    default: return false;
    }
}

bool RedRegion::IntersectsSegment(const Vector3& a, const Vector3& b) const {
    switch (shape_) {
    case REGION_SHAPE_SPHERE: {
        const Vector3 ab = b - a;
        const Vector3 ac = matrix_.Row(3) - a;
        const float len2 = Dot(ab, ab);
        // Parameter of the point on the line nearest the centre. A segment of zero length is
        // tested as its start point.
        float t = len2 > 0.0f ? Dot(ac, ab) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const Vector3 d = a + ab * t - matrix_.Row(3);
        return Dot(d, d) < radius_ * radius_;
    }
    case REGION_SHAPE_BOX:
    case REGION_SHAPE_AXIS_BOX: {
        const Vector3 X = shape_ == REGION_SHAPE_AXIS_BOX ? Vector3(1, 0, 0) : Axis(0);
        const Vector3 Y = shape_ == REGION_SHAPE_AXIS_BOX ? Vector3(0, 1, 0) : Axis(1);
        const Vector3 Z = shape_ == REGION_SHAPE_AXIS_BOX ? Vector3(0, 0, 1) : Axis(2);
        // The segment as midpoint and half vector, tested for a separating axis: first the three
        // box axes, then their cross products with the segment. Touching counts as a hit here,
        // unlike in the other box tests.
        const Vector3 m = (a + b) * 0.5f - matrix_.Row(3);
        const Vector3 h = (b - a) * 0.5f;
        if (std::fabs(Dot(m, X)) > size_.x + std::fabs(Dot(h, X))) return false;
        if (std::fabs(Dot(m, Y)) > size_.y + std::fabs(Dot(h, Y))) return false;
        if (std::fabs(Dot(m, Z)) > size_.z + std::fabs(Dot(h, Z))) return false;
        Vector3 mh;
        D3DXVec3Cross(&mh, &m, &h);
        const float hx = std::fabs(Dot(X, h)), hy = std::fabs(Dot(Y, h)), hz = std::fabs(Dot(Z, h));
        // Needed for segments that pass a corner. From (3,0,0) to (0,3,0) with half extents 1, no
        // box axis separates, but the z test has 4.5 against 3 and rejects.
        if (std::fabs(Dot(X, mh)) > size_.z * hy + size_.y * hz) return false;
        if (std::fabs(Dot(Y, mh)) > size_.z * hx + size_.x * hz) return false;
        if (std::fabs(Dot(Z, mh)) > size_.y * hx + size_.x * hy) return false;
        return true;
    }
    case REGION_SHAPE_PLANE: {
        const Vector3 n = Axis(2);
        // Direction counts: true only when a lies inside the half space and b beyond the plane.
        return radius_ > Dot(n, a) && radius_ < Dot(n, b);
    }
    case REGION_SHAPE_CYLINDER:
    case REGION_SHAPE_CYLINDER_X:
    case REGION_SHAPE_CYLINDER_Y:
    case REGION_SHAPE_CYLINDER_Z: {
        Vector3 p0 = CylinderFrame(a);
        Vector3 p1 = CylinderFrame(b);
        const float H = size_.y;
        const float R2 = size_.x * size_.x;
        // Also guards the division in clipTo: an end beyond a cap that gets past this line has its
        // partner on the other side of that cap, so d.y is not zero.
        if ((p0.y >= H && p1.y >= H) || (p0.y <= -H && p1.y <= -H)) return false;
        const Vector3 d = p1 - p0;
        auto clipTo = [&](Vector3& p, float limit) {
            // Measured from the unclipped start for both ends, so clipping one does not disturb
            // the other. With H 2 and ends at heights 6 and -2, t = -4 / -8 = 0.5.
            const float t = (limit - p0.y) / d.y;
            p = p0 + d * t;
        };
        Vector3 c0 = p0, c1 = p1;
        if (p0.y > H) clipTo(c0, H);
        else if (p0.y < -H) clipTo(c0, -H);
        if (p1.y > H) clipTo(c1, H);
        else if (p1.y < -H) clipTo(c1, -H);
        if (c0.x * c0.x + c0.z * c0.z < R2 || c1.x * c1.x + c1.z * c1.z < R2) return true;
        const float dx = c1.x - c0.x, dz = c1.z - c0.z;
        const float len2 = dx * dx + dz * dz;
        // Parallel to the axis, with both ends already found outside the circle.
        if (!(len2 > 0.0f)) return false;
        // Nearest approach to the axis in the cross-section. Outside 0 to 1 the nearest point is
        // an end, which was tested above. From (-3,1) to (3,1), t = 18 / 36 = 0.5 gives (0,1), a
        // hit for a radius of 2.
        const float t = -(c0.x * dx + c0.z * dz) / len2;
        if (t < 0.0f || t > 1.0f) return false;
        const float fx = c0.x + dx * t, fz = c0.z + dz * t;
        return fx * fx + fz * fz < R2;
    }
    default: return false;
    }
}

float RedRegion::GetEdgeWeight(const Vector3& p, float w) const {
    // A NaN would fail the hard-edge test below and reach the ramps.
    if (std::isnan(w)) return 0.0f;
    if (w <= 0.0f) return ContainsPoint(p) ? 1.0f : 0.0f;
    const float band = 2.0f * w;
    switch (shape_) {
    case REGION_SHAPE_SPHERE: {
        const Vector3 d = p - matrix_.Row(3);
        const float D = std::sqrt(Dot(d, d));
        if (!(D < radius_ + w)) return 0.0f;
        // A sphere no larger than w has no full-weight core: radius 1 with w 2 gives 3 / 4 = 0.75
        // at its centre. With radius 10 and w 2, distance 9 also gives 0.75.
        if (radius_ - w > 0.0f && D <= radius_ - w) return 1.0f;
        return Ramp((radius_ + w - D) / band);
    }
    case REGION_SHAPE_BOX:
    case REGION_SHAPE_AXIS_BOX: {
        const Vector3 q = BoxFrame(p);
        float m = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float e = std::fabs(Comp(q, i)) - Comp(size_, i);
            if (e > 0.0f) m += e * e;
        }
        if (!(m < w * w)) return 0.0f;
        // Outside the box the weight falls with the distance to it, from 0.5 at the surface to 0
        // at w.
        if (m > 0.0f) return Ramp((w - std::sqrt(m)) / band);
        // Inside, the depth below the nearest face decides; with w 1 a depth of 0.5 gives 1.5 / 2
        // = 0.75.
        float h = size_.x - std::fabs(q.x);
        h = std::min(h, size_.y - std::fabs(q.y));
        h = std::min(h, size_.z - std::fabs(q.z));
        if (h >= w) return 1.0f;
        return Ramp((h + w) / band);
    }
    case REGION_SHAPE_CYLINDER:
    case REGION_SHAPE_CYLINDER_X:
    case REGION_SHAPE_CYLINDER_Y:
    case REGION_SHAPE_CYLINDER_Z: {
        const Vector3 q = CylinderFrame(p);
        const float R = size_.x, H = size_.y;
        const float b = std::fabs(q.y);
        const float f = q.x * q.x + q.z * q.z;
        if (!(b < H + w) || !(f < Sq(R + w))) return 0.0f;
        // Far enough from the wall that only the caps can lower the weight.
        if (R - w >= 0.0f && f <= Sq(R - w)) {
            if (H - w >= 0.0f && b <= H - w) return 1.0f;
            return Ramp((H + w - b) / band);
        }
        const float r = std::sqrt(f);
        // Heights within w of a cap or beyond it. Below the cap the nearer of cap and wall
        // decides; above it, the height over the cap.
        if (!(H - w > 0.0f && b < H - w)) {
            if (r <= R) {
                const float h = std::min(H - b, R - r);
                return Ramp(b <= H ? (h + w) / band : (H + w - b) / band);
            }
            // Beyond both cap and wall the distance to the rim counts. At 0.9 past each with w 1
            // it is 1.27, and Ramp turns the negative value into 0.
            if (b > H) return Ramp((w - std::sqrt(Sq(b - H) + Sq(r - R))) / band);
        }
        // What remains lies near or outside the wall and not above a cap, so the radial distance
        // alone decides.
        return Ramp((R + w - r) / band);
    }
    case REGION_SHAPE_PLANE: {
        // Signed distance to the plane, negative inside the half space.
        const float s = Dot(Axis(2), p) - radius_;
        if (!(s < w)) return 0.0f;
        if (s <= -w) return 1.0f;
        return Ramp((w - s) / band);
    }
    default: return 0.0f;
    }
}

// Cylinders are tested by their enclosing box, so one may count as visible when only a corner of
// that box is in view. The margin widens the shape before the test.
bool RedRegion::IsVisible(const RedCamera& camera, float margin) const {
    switch (shape_) {
    case REGION_SHAPE_SPHERE: return camera.ClassifySphere(matrix_.Row(3), radius_ + margin, -1.0f) != -1;
    case REGION_SHAPE_PLANE: return camera.IsFrustumInFrontOfPlane(Axis(2), radius_ + margin) != -1;
    case REGION_SHAPE_BOX:
    case REGION_SHAPE_CYLINDER:
    case REGION_SHAPE_AXIS_BOX:
    case REGION_SHAPE_CYLINDER_X:
    case REGION_SHAPE_CYLINDER_Y:
    case REGION_SHAPE_CYLINDER_Z: {
        // Box axes in the world: the stored rows, or for the axis cylinders
        // the inverse of their frame permutation.
        Matrix4 world = matrix_;
        // The other shapes already store their own axes as rows. The centre in row 3 stays
        // untouched in either case.
        if (shape_ == REGION_SHAPE_CYLINDER_X || shape_ == REGION_SHAPE_CYLINDER_Z) {
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) world.m[r][c] = matrix_.m[c][r];
        }
        const Matrix4 toView = world * camera.GetViewMatrix();
        const Vector3 half(size_.x + margin, size_.y + margin, size_.z + margin);
        return camera.ClassifyBox(toView, toView.Row(3), half) != -1;
    }
    default: return false;
    }
}

// Compares addresses without reading through the argument, so a pointer to a deleted region may be
// asked about. A new region at the same address also answers true.
bool IsListedRegion(const void* address) {
    for (KtlList<RedRegion>::Iterator it(Regions()); it.Get() != nullptr; it.Next())
        if (it.Get() == address) return true;
    return false;
}

// Ids need not be unique, since a copy takes its source's id; 0 matches a region whose id was not
// set.
RedRegion* FindRegionById(uint32_t id) {
    for (KtlList<RedRegion>::Iterator it(Regions()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetId() == id) return it.Get();
    return nullptr;
}

// Regions stay alive and may be destroyed afterwards, because Unlink first checks that the node is
// listed.
void ClearRegionList() {
    KtlList<RedRegion>& regions = Regions();
    while (!regions.IsEmpty()) {
        KtlList<RedRegion>::Node* node = regions.First();
        RedRegion* region = node->object;
        regions.Remove(node);
        node->object = region;   // the region may be listed again by a copy
    }
}

uint32_t GetRegionCount() { return Regions().Count(); }
