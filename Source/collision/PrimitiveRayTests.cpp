/*
 * Casts a ray of given length against spheres, ellipsoids, boxes and cylinders and returns the hit
 * as a fraction of that length, with 1 meaning no hit. The ellipsoid, box and oriented cylinder
 * tests first move the ray into the shape's own axes, and the oriented cylinder then reuses the
 * upright one, which splits its work between caps and side wall. Normals are optional and returned
 * in world space. Direction is expected to be of unit length, since the sphere tests read dot
 * products with it as distances. No state is kept between calls. Two plain yes-or-no sphere tests
 * close the set.
 */
#include "Source/collision/PrimitiveRayTests.h"

#include <cmath>

#include "Source/collision/PrimitiveContactLocal.h"
#include "Source/collision/PrimitiveGeometryLocal.h"

namespace {

// Real hits are below 1, so callers can compare fractions directly and treat 1 as a miss.
constexpr float kNoHit = 1.0f;

// The comparison also rejects a NaN length. Whether direction has unit length is not checked.
bool ValidRay(const Vector3& start, const Vector3& direction, float length)
{
    return length > 0.0f && std::isfinite(length) && IsFinite(start) && IsFinite(direction);
}

bool PositiveSize(float v) { return v > 0.0f && std::isfinite(v); }

// A fraction is a hit only inside [0, 1).
bool IsHitFraction(float t) { return t >= 0.0f && t < 1.0f; }

}  // namespace

// Finds the ray's closest approach to the centre at distance f, then steps back half the chord.
// From the origin along x with length 10, centre (5, 3, 0) and radius 5: f = 5, c = 9, half chord
// 4, entry 1, result 0.1. A start inside counts as a hit at 0.
float RaySphere(const Vector3& start, const Vector3& direction, float length, const Vector3& centre, float radius,
                Vector3* normal)
{
    if (!ValidRay(start, direction, length) || !PositiveSize(radius) || !IsFinite(centre)) return kNoHit;
    const Vector3 d = centre - start;
    const float f = D3DXVec3Dot(&direction, &d);
    if (f < -radius || f > length + radius) return kNoHit;
    const Vector3 off = (start + direction * f) - centre;
    const float c = D3DXVec3LengthSq(&off);
    const float radiusSq = radius * radius;
    if (c > radiusSq) return kNoHit;

    // Half the chord is longer than the distance to its middle, so the start lies between entry
    // and exit.
    if (radiusSq - c > f * f) {
        // Start inside.
        if (normal) {
            const float dSq = D3DXVec3LengthSq(&d);
            // From inside, the normal points from the start towards the centre. Within about 0.01
            // of the centre that direction is unreliable and the ray's own is used.
            const float dLength = std::sqrt(dSq);
            *normal = (dSq > kPrimitiveEpsilon && dLength > kPrimitiveEpsilon) ? (d * (1.0f / dLength)) : direction;
        }
        return 0.0f;
    }
    // Outside with the closest approach behind the start: the ray is leaving.
    if (f < 0.0f) return kNoHit;
    const float entry = f - std::sqrt(radiusSq - c);
    if (entry > length) return kNoHit;
    const float t = entry / length;
    if (!IsHitFraction(t)) return kNoHit;
    if (normal) *normal = (((start + direction * entry) - centre) * (1.0f / radius));
    return t;
}

// Dividing by the semi-axes turns the ellipsoid into a unit sphere, and the smaller root of c t^2
// + 2ut + (k - 1) = 0 is the entry. As v spans the whole length, t is already the fraction. With
// semi-axis 2, start at -4 and length 4 along it: p = -2, v = 2, disc = 4, t = (4 - 2) / 4 = 0.5,
// at -2.
float RayEllipsoid(const Vector3& start, const Vector3& direction, float length, const Matrix4& matrix,
                   const Vector3& semiAxes, Vector3* normal)
{
    if (!ValidRay(start, direction, length)) return kNoHit;
    if (!PositiveSize(semiAxes.x) || !PositiveSize(semiAxes.y) || !PositiveSize(semiAxes.z)) return kNoHit;

    const Vector3 localStart = ToLocal(matrix, (start - Position(matrix)));
    const Vector3 p = Vector3(localStart.x / semiAxes.x, localStart.y / semiAxes.y, localStart.z / semiAxes.z);
    const float k = D3DXVec3LengthSq(&p);
    if (!(k >= 1.0f)) return kNoHit;  // strictly inside (or NaN)

    const Vector3 localDirection = ToLocal(matrix, direction);
    const Vector3 v = Vector3(localDirection.x * length / semiAxes.x, localDirection.y * length / semiAxes.y, localDirection.z * length / semiAxes.z);
    const float u = D3DXVec3Dot(&v, &p);
    if (!(u < 0.0f)) return kNoHit;  // not approaching

    const float c = D3DXVec3LengthSq(&v);
    const float disc = u * u - (k - 1.0f) * c;
    if (!(disc > 0.0f)) return kNoHit;
    // A negative c + u means the ray is still approaching at its end; with the smaller disc the
    // entry lies beyond t = 1.
    if (c + u < 0.0f && disc < (c + u) * (c + u)) return kNoHit;  // past the end
    if (!(c > 0.0f)) return kNoHit;
    const float t = (-u - std::sqrt(disc)) / c;
    if (!IsHitFraction(t)) return kNoHit;

    if (normal) {
        const Vector3 hit = p + v * t;
        // Dividing by the semi-axes a second time gives the surface gradient. The scaled hit point
        // itself would not be at right angles to a stretched surface.
        const Vector3 gradient = Vector3(hit.x / semiAxes.x, hit.y / semiAxes.y, hit.z / semiAxes.z);
        const Vector3 world = ToWorld(matrix, gradient);
        const float worldLength = std::sqrt(D3DXVec3LengthSq(&world));
        if (worldLength > 0.0f) *normal = (world * (1.0f / worldLength));
    }
    return t;
}

// Works in box axes, with the step covering the whole ray. Only planes that the start lies beyond
// can be entered, so there are at most three candidates, and the nearest one whose crossing lies
// within the face is the hit. The face code is axis + 1, signed by side: -1 is the face at minus
// x, 0 is no hit.
float RayBoxLocal(const Vector3& localStart, const Vector3& localStep, const Vector3& halfExtents, int* faceCode)
{
    if (faceCode) *faceCode = 0;
    const float p[3] = {localStart.x, localStart.y, localStart.z};
    const float step[3] = {localStep.x, localStep.y, localStep.z};
    const float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};

    int side[3];
    float plane[3];
    for (int i = 0; i < 3; ++i) {
        if (p[i] < -h[i]) {
            side[i] = -1;
            plane[i] = -h[i];
        } else if (p[i] > h[i]) {
            side[i] = 1;
            plane[i] = h[i];
        } else {
            side[i] = 0;
            plane[i] = 0.0f;
        }
    }
    if (side[0] == 0 && side[1] == 0 && side[2] == 0) return kNoHit;  // no hit from inside

    float t[3];
    for (int i = 0; i < 3; ++i) {
        // -1 marks an axis as unusable, including one along which the ray hardly moves, which
        // avoids dividing by a tiny step.
        t[i] = (side[i] != 0 && std::fabs(step[i]) > kPrimitiveEpsilon) ? (plane[i] - p[i]) / step[i] : -1.0f;
    }
    for (int i = 0; i < 3; ++i) {
        if (!(t[i] > 0.0f)) continue;
        for (int j = 0; j < 3; ++j) {
            if (j == i) continue;
            // The crossing must also lie within the other two extents, otherwise the plane is met
            // outside the face.
            const float q = p[j] + step[j] * t[i];
            if (q < -h[j] || q > h[j]) {
                t[i] = -1.0f;
                break;
            }
        }
    }

    int axis = 0;
    if (t[1] > 0.0f && (t[0] > t[1] || t[0] < 0.0f)) axis = 1;
    if (t[2] > 0.0f && (t[axis] > t[2] || t[axis] < 0.0f)) axis = 2;
    if (!IsHitFraction(t[axis])) return kNoHit;
    if (faceCode) *faceCode = (axis + 1) * side[axis];
    return t[axis];
}

float RayBox(const Vector3& start, const Vector3& direction, float length, const Matrix4& matrix,
             const Vector3& halfExtents, Vector3* normal)
{
    if (!ValidRay(start, direction, length)) return kNoHit;
    // Zero extents are allowed, so a flat box can be hit; the negated test also rejects NaN.
    if (!(halfExtents.x >= 0.0f && halfExtents.y >= 0.0f && halfExtents.z >= 0.0f) || !IsFinite(halfExtents)) {
        return kNoHit;
    }
    const Vector3 localStart = ToLocal(matrix, (start - Position(matrix)));
    const Vector3 localStep = (ToLocal(matrix, direction) * length);
    int face = 0;
    const float t = RayBoxLocal(localStart, localStep, halfExtents, &face);
    if (face == 0) return kNoHit;
    if (normal) {
        // Turns the code back into a matrix row: -3 becomes row 2, negated.
        const int axis = (face < 0 ? -face : face) - 1;
        *normal = face < 0 ? (-Row(matrix, axis)) : Row(matrix, axis);
    }
    return t;
}

bool PointInUprightCylinder(const Vector3& point, const Vector3& centre, float radius, float halfHeight)
{
    const float dx = point.x - centre.x;
    const float dz = point.z - centre.z;
    return std::fabs(point.y - centre.y) <= halfHeight && dx * dx + dz * dz < radius * radius;
}

// Tests the curved wall only, for starts within the height band. The ray is cut to that band,
// solved as a circle in the xz plane, and scaled back to a fraction of the full length.
float RayUprightCylinderSide(const Vector3& start, const Vector3& direction, float length, const Vector3& centre,
                             float radius, float halfHeight, Vector3* normal)
{
    if (!ValidRay(start, direction, length) || !PositiveSize(radius) || !(halfHeight >= 0.0f) ||
        !IsFinite(centre) || !std::isfinite(halfHeight)) {
        return kNoHit;
    }
    if (PointInUprightCylinder(start, centre, radius, halfHeight)) {
        // The normal is written here although the result is no hit, so callers must go by the
        // returned fraction.
        if (normal) *normal = Vector3(0.0f, start.y > centre.y ? 1.0f : -1.0f, 0.0f);
        return kNoHit;
    }
    const float top = centre.y + halfHeight;
    const float bottom = centre.y - halfHeight;
    if (start.y < bottom || start.y > top) return kNoHit;  // the caps are not this test's

    // Clip the usable length to the height band.
    const float endY = start.y + direction.y * length;
    float usable = length;
    if (endY < bottom) {
        const float drop = start.y - endY;
        // Starting 1 above the bottom and ending 3 below it, a ray of length 5 drops 4, leaving 5
        // * 1 / 4 = 1.25 usable.
        usable = drop > 0.0f ? length * (start.y - bottom) / drop : 0.0f;
    } else if (endY > top) {
        const float drop = start.y - endY;
        usable = drop < 0.0f ? length * (start.y - top) / drop : 0.0f;
    }
    if (!(usable > 0.0f)) return kNoHit;

    const float stepX = direction.x * usable;
    const float stepZ = direction.z * usable;
    const float u = std::sqrt(stepX * stepX + stepZ * stepZ);
    // An almost vertical ray has no usable horizontal direction to normalise.
    if (!(u >= kPrimitiveEpsilon)) return kNoHit;
    const float ux = stepX / u;
    const float uz = stepZ / u;

    const float b = (centre.x - start.x) * ux + (centre.z - start.z) * uz;
    if (b < 0.0f || b > u + radius) return kNoHit;
    const float px = start.x + ux * b - centre.x;
    const float pz = start.z + uz * b - centre.z;
    const float q = px * px + pz * pz;
    const float radiusSq = radius * radius;
    if (q > radiusSq) return kNoHit;
    const float e = b - std::sqrt(radiusSq - q);
    if (e > u || !(e >= 0.0f)) return kNoHit;

    // e is a horizontal distance, so it is converted to distance along the ray: with usable 1.25,
    // u = 0.75 and e = 0.3, s is 0.5, and t for length 5 is 0.1.
    const float s = e / u * usable;
    const float t = s / length;
    if (!IsHitFraction(t)) return kNoHit;
    if (normal) {
        const Vector3 hit = start + direction * s;
        const float hx = hit.x - centre.x;
        const float hz = hit.z - centre.z;
        const float hLength = std::sqrt(hx * hx + hz * hz);
        if (hLength > 0.0f) *normal = Vector3(hx / hLength, 0.0f, hz / hLength);
    }
    return t;
}

// A start within the height band goes straight to the wall test. From above or below, the ray must
// first cross the nearer cap plane; inside the disc that is the hit, outside it the rest of the
// ray is tried against the wall.
float RayUprightCylinder(const Vector3& start, const Vector3& direction, float length, const Vector3& centre,
                         float radius, float halfHeight, Vector3* normal)
{
    if (!ValidRay(start, direction, length) || !PositiveSize(radius) || !(halfHeight >= 0.0f) ||
        !IsFinite(centre) || !std::isfinite(halfHeight)) {
        return kNoHit;
    }
    const float top = centre.y + halfHeight;
    const float bottom = centre.y - halfHeight;
    const float endY = start.y + direction.y * length;

    const bool above = start.y > top;
    const bool below = start.y < bottom;
    if (!above && !below) return RayUprightCylinderSide(start, direction, length, centre, radius, halfHeight, normal);

    // Through a cap plane first.
    const float plane = above ? top : bottom;
    // A ray ending on or before the plane misses. This also keeps the divisor below from being
    // zero.
    if (above ? endY >= top : endY <= bottom) return kNoHit;
    float t = (start.y - plane) / (start.y - endY);
    const Vector3 onPlane = (start + direction * (t * length));
    const float dx = onPlane.x - centre.x;
    const float dz = onPlane.z - centre.z;
    if (dx * dx + dz * dz < radius * radius) {
        if (!IsHitFraction(t)) return kNoHit;
        if (normal) *normal = Vector3(0.0f, above ? 1.0f : -1.0f, 0.0f);
        return t;
    }
    // Outside the disc: the side wall, from just past the cap plane.
    t += kPrimitiveEpsilon;
    if (!(t < 1.0f)) return kNoHit;
    const Vector3 from = (start + direction * (t * length));
    const float s = RayUprightCylinderSide(from, direction, (1.0f - t) * length, centre, radius, halfHeight, normal);
    if (!(s < 1.0f)) return kNoHit;
    // s is a fraction of the remainder only. With t = 0.25 and s = 0.5 the result is 0.75 * 0.5 +
    // 0.25 = 0.625.
    return (1.0f - t) * s + t;
}

// In the matrix's axes the cylinder is upright at the origin. A rigid move keeps lengths, so the
// fraction needs no conversion. The local normal is turned back only on a hit, leaving the
// caller's untouched on a miss.
float RayOrientedCylinder(const Vector3& start, const Vector3& direction, float length, const Matrix4& matrix,
                          float radius, float halfHeight, Vector3* normal)
{
    const Vector3 localStart = ToLocal(matrix, (start - Position(matrix)));
    const Vector3 localDirection = ToLocal(matrix, direction);
    Vector3 localNormal;
    const float t = RayUprightCylinder(localStart, localDirection, length, Vector3(0.0f, 0.0f, 0.0f), radius, halfHeight,
                                       normal ? &localNormal : nullptr);
    if (t < 1.0f && normal) *normal = ToWorld(matrix, localNormal);
    return t;
}

bool SegmentTouchesSphere(const Vector3& centre, const Vector3& start, float radius, const Vector3& direction,
                          float length)
{
    const Vector3 d = centre - start;
    const float c = D3DXVec3Dot(&d, &direction);
    const float q = D3DXVec3LengthSq(&d);
    const float radiusSq = radius * radius;
    if (radiusSq > q) return true;  // start inside
    if (c < 0.0f) return false;
    const float missSq = q - c * c;
    if (missSq > radiusSq) return false;
    const float l = std::sqrt(radiusSq - missSq);
    // Only a start exactly on the surface takes the second form, which uses the exit point.
    // Reaching the surface exactly at the end counts as touching, unlike in the fraction tests.
    const float entry = q > radiusSq ? c - l : c + l;
    return entry >= 0.0f && entry <= length;
}

bool SpheresOverlap(const Vector3& centre1, const Vector3& centre2, float radius1, float radius2)
{
    const float sum = radius1 + radius2;
    const Vector3 d = centre1 - centre2;
    // Squares are compared to avoid a root; spheres that just touch do not overlap.
    return D3DXVec3LengthSq(&d) < sum * sum;
}
