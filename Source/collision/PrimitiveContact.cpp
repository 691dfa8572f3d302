/*
 * Tests pairs of primitives for overlap and reports a contact as a normal and the depth of the
 * overlap along it. Spheres are measured against the nearest feature of the other shape, tilted
 * cylinders through the closest points of their axis segments, and boxes by separating axes in
 * BoxBoxContact, which also handles a cylinder against a box. The mirrored variants reuse one test
 * and differ in the direction of the normal. Some tests write normal or depth before a later check
 * fails, so both outputs count only when the answer is true.
 */
#include "Source/collision/PrimitiveContactLocal.h"

#include <cmath>

#include "Source/collision/PrimitiveGeometryLocal.h"

namespace {

// Parameter from a numerator and denominator; a tiny numerator (or an empty
// denominator) gives 0.
float SegmentParameter(float numerator, float denominator)
{
    if (std::fabs(numerator) < kPrimitiveEpsilon || !(denominator > 0.0f)) return 0.0f;
    return numerator / denominator;
}

// Zero passes, so points and flat shapes are still tested; negative sizes, infinity and NaN are
// refused.
bool ValidSize(float v) { return v >= 0.0f && std::isfinite(v); }

}  // namespace

// Solves for the parameters s and t of the closest points on the two infinite lines, then brings
// each into 0..1. Numerators and denominators stay apart until the end, so the range checks need
// no division: s lies in 0..1 when sN lies in 0..sD.
void ClosestPointsOfSegments(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1,
                             Vector3& pointOnP, Vector3& pointOnQ)
{
    const Vector3 u = p1 - p0;
    const Vector3 w = q1 - q0;
    const Vector3 r = p0 - q0;
    const float a = D3DXVec3Dot(&u, &u);
    const float b = D3DXVec3Dot(&u, &w);
    const float c = D3DXVec3Dot(&w, &w);
    const float d = D3DXVec3Dot(&u, &r);
    const float e = D3DXVec3Dot(&w, &r);
    const float D = a * c - b * b;

    float sN, sD = D, tN, tD = D;
    // D is near zero for parallel or very short segments, where the line solution is unstable. s
    // is then fixed at 0 and t becomes e / c, the projection of p0 on the other segment.
    if (D < kPrimitiveEpsilon) {
        sN = 0.0f;
        sD = 1.0f;
        tN = e;
        tD = c;
    } else {
        sN = b * e - c * d;
        tN = a * e - b * d;
        // Once s is clamped, the old t no longer fits it and is solved again for that end: e / c
        // at s = 0, (e + b) / c at s = 1.
        if (sN < 0.0f) {
            sN = 0.0f;
            tN = e;
            tD = c;
        } else if (sN > sD) {
            sN = sD;
            tN = e + b;
            tD = c;
        }
    }

    // Clamping t in turn requires a new s, -d / a at t = 0 or (b - d) / a at t = 1, itself
    // clamped. For P from (0, 0, 0) to (2, 0, 0) and Q from (3, 1, 0) to (3, 5, 0), s is first cut
    // to 1, tN becomes -4, t is set to 0 and s stays 1, giving (2, 0, 0) and (3, 1, 0).
    if (tN < 0.0f) {
        tN = 0.0f;
        if (-d < 0.0f) {
            sN = 0.0f;
        } else if (-d > a) {
            sN = sD;
        } else {
            sN = -d;
            sD = a;
        }
    } else if (tN > tD) {
        tN = tD;
        if (b - d < 0.0f) {
            sN = 0.0f;
        } else if (b - d > a) {
            sN = sD;
        } else {
            sN = b - d;
            sD = a;
        }
    }

    const float s = SegmentParameter(sN, sD);
    const float t = SegmentParameter(tN, tD);
    pointOnP = p0 + u * s;
    pointOnQ = q0 + w * t;
}

// Projects the point on the segment and compares before dividing. With a at the origin, b (4, 0,
// 0) and point (1, 2, 0), k is 4 and lengthSq 16, so the answer lies a quarter along, at (1, 0,
// 0). Equal ends give k = 0 and answer a.
void ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& point, Vector3& closest)
{
    const Vector3 ab = b - a;
    const Vector3 ap = point - a;
    const float k = D3DXVec3Dot(&ap, &ab);
    if (k <= 0.0f) {
        closest = a;
        return;
    }
    const float lengthSq = D3DXVec3LengthSq(&ab);
    if (k >= lengthSq) {
        closest = b;
        return;
    }
    if (!(lengthSq > 0.0f)) {
        closest = a;
        return;
    }
    closest = (a + ab * (k / lengthSq));
}

// The normal points from B to A. Radii of 1 with centres 1.5 apart give a depth of 0.5; spheres
// that just touch are no contact.
bool SphereSphereContact(const Vector3& centreB, const Vector3& centreA, float radiusB, float radiusA,
                         Vector3& normal, float& depth)
{
    if (!ValidSize(radiusA) || !ValidSize(radiusB)) return false;
    const Vector3 d = centreA - centreB;
    const float s = radiusA + radiusB;
    const float distSq = D3DXVec3LengthSq(&d);
    // The negated comparison also turns away a NaN distance.
    if (!(distSq < s * s)) return false;
    const float dist = std::sqrt(distSq);
    if (dist > 0.0f) {
        normal = (d * (1.0f / dist));
        depth = s - dist;
    } else {
        // Coincident centres give no direction, so a fixed one is used with the full sum of the
        // radii as depth.
        normal = Vector3(0.0f, 0.0f, 1.0f);
        depth = s;
    }
    return true;
}

// Finds the side and the gap by which the sphere's centre lies outside the box on each local axis;
// the gaps form the vector from the nearest box point to the centre. The normal points from the
// box to the sphere.
bool BoxSphereContact(const Matrix4& boxMatrix, const Vector3& sphereCentre, float halfX, float halfY, float halfZ,
                      float sphereRadius, Vector3& normal, float& depth)
{
    if (!ValidSize(sphereRadius)) return false;
    const Vector3 local = ToLocal(boxMatrix, (sphereCentre - Position(boxMatrix)));
    const float half[3] = {halfX, halfY, halfZ};
    int side[3];
    float gap[3];
    for (int i = 0; i < 3; ++i) {
        const float p = Component(local, i);
        if (p < -half[i]) {
            side[i] = -1;
            gap[i] = std::fabs(-half[i] - p);
        } else if (p > half[i]) {
            side[i] = 1;
            gap[i] = std::fabs(half[i] - p);
        } else {
            side[i] = 0;
            gap[i] = 0.0f;
        }
    }
    // A centre within the box on all three axes has no outward side and is answered as no contact.
    if (side[0] == 0 && side[1] == 0 && side[2] == 0) return false;

    const float distSq = gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2];
    if (!(sphereRadius * sphereRadius > distSq)) return false;
    const float dist = std::sqrt(distSq);
    // The squares of very small gaps can underflow to 0, which would make the division below fail.
    if (!(dist > 0.0f)) return false;
    depth = sphereRadius - dist;
    Vector3 n = Vector3(0.0f, 0.0f, 0.0f);
    // For half extents of 1, a radius of 1 and a local centre (1.3, 1.4, 0), the gaps are 0.3 and
    // 0.4, dist is 0.5, depth 0.5 and the local normal (0.6, 0.8, 0). Its length is 1 only if the
    // matrix rows are orthonormal.
    for (int i = 0; i < 3; ++i) n = (n + Row(boxMatrix, i) * (static_cast<float>(side[i]) * gap[i]));
    normal = (n * (1.0f / dist));
    return true;
}

bool SphereBoxContact(const Matrix4& boxMatrix, const Vector3& sphereCentre, float halfX, float halfY, float halfZ,
                      float sphereRadius, Vector3& normal, float& depth)
{
    if (!BoxSphereContact(boxMatrix, sphereCentre, halfX, halfY, halfZ, sphereRadius, normal, depth)) return false;
    // Turned round to point from the sphere to the box.
    normal = -normal;
    return true;
}

// Works in the cylinder's axes, with y along its height and q the squared distance from its axis,
// and picks the side, a cap or the rim as the nearest feature. The normal points from the cylinder
// to the sphere.
bool CylinderSphereContact(const Matrix4& cylinderMatrix, const Vector3& sphereCentre, float cylinderRadius,
                           float halfHeight, float sphereRadius, Vector3& normal, float& depth)
{
    if (!ValidSize(cylinderRadius) || !ValidSize(halfHeight) || !ValidSize(sphereRadius)) return false;
    const Vector3 right = Row(cylinderMatrix, 0);
    const Vector3 up = Row(cylinderMatrix, 1);
    const Vector3 forward = Row(cylinderMatrix, 2);
    const Vector3 d = (sphereCentre - Position(cylinderMatrix));
    const float a = D3DXVec3Dot(&d, &right);
    const float y = D3DXVec3Dot(&d, &up);
    const float c = D3DXVec3Dot(&d, &forward);
    const float q = a * a + c * c;

    if (halfHeight >= y && y >= -halfHeight) {
        // Side band.
        const float dist = std::sqrt(q);
        depth = cylinderRadius + sphereRadius - dist;
        if (!(depth > 0.0f)) return false;
        if (dist > kPrimitiveEpsilon) {
            normal = (((right * a) + (forward * c)) * (1.0f / dist));
        } else {
            // On the axis there is no radial direction, so the cylinder's forward axis stands in,
            // and the depth is the larger radius instead of the sum.
            depth = cylinderRadius > sphereRadius ? cylinderRadius : sphereRadius;
            normal = forward;
        }
        return true;
    }
    if (q < cylinderRadius * cylinderRadius) {
        // Over a cap.
        depth = sphereRadius - (std::fabs(y) - halfHeight);
        if (!(depth > 0.0f)) return false;
        normal = y < 0.0f ? (-up) : up;
        return true;
    }
    // Beyond the rim.
    const float k = q > 0.0f ? cylinderRadius / std::sqrt(q) : 0.0f;
    // k scales the radial part down to the cylinder's radius. With radius 1, half height 1 and a
    // centre at (1.6, 1.8, 0), k is 0.625 and the rim point (1, 1, 0), at distance 1; a sphere of
    // radius 1.5 gives a depth of 0.5.
    const Vector3 rim = Vector3(a * k, y < 0.0f ? -halfHeight : halfHeight, c * k);
    const Vector3 v = (Vector3(a, y, c) - rim);
    const float vSq = D3DXVec3LengthSq(&v);
    if (!(sphereRadius * sphereRadius > vSq)) return false;
    const float vLength = std::sqrt(vSq);
    if (!(vLength > 0.0f)) return false;
    depth = sphereRadius - vLength;
    normal = ToWorld(cylinderMatrix, (v * (1.0f / vLength)));
    return true;
}

bool SphereCylinderContact(const Matrix4& cylinderMatrix, const Vector3& sphereCentre, float cylinderRadius,
                           float halfHeight, float sphereRadius, Vector3& normal, float& depth)
{
    if (!CylinderSphereContact(cylinderMatrix, sphereCentre, cylinderRadius, halfHeight, sphereRadius, normal,
                               depth)) {
        return false;
    }
    normal = -normal;
    return true;
}

// Separating axis test over 15 axes: three faces of each box and nine edge pairs. The face axis
// with the least overlap supplies normal and depth, and the normal points from B to A. Boxes that
// just touch are a contact with depth 0.
bool BoxBoxContact(const Matrix4& matrixA, const Vector3& halfA, const Matrix4& matrixB, const Vector3& halfB,
                   Vector3& normal, float& depth)
{
    const float a[3] = {halfA.x, halfA.y, halfA.z};
    const float b[3] = {halfB.x, halfB.y, halfB.z};
    for (int i = 0; i < 3; ++i) {
        if (!ValidSize(a[i]) || !ValidSize(b[i])) return false;
    }

    // A's axes (R) and centre (T) in B's frame.
    Vector3 R[3];
    for (int j = 0; j < 3; ++j) R[j] = ToLocal(matrixB, Row(matrixA, j));
    const Vector3 T = ToLocal(matrixB, (Position(matrixA) - Position(matrixB)));

    float best = a[0] + a[1] + a[2] + b[0] + b[1] + b[2];
    bool chosen = false;

    // B's face axes.
    for (int i = 0; i < 3; ++i) {
        float overlap = b[i] - std::fabs(Component(T, i));
        for (int j = 0; j < 3; ++j) overlap += std::fabs(Component(R[j], i)) * a[j];
        if (!(overlap >= 0.0f)) return false;
        // The first axis is taken whatever its overlap, so normal is written even for boxes of
        // size zero, whose overlap does not go below the starting best.
        if (!chosen || overlap < best) {
            best = overlap;
            chosen = true;
            normal = Component(T, i) < 0.0f ? (-Row(matrixB, i)) : Row(matrixB, i);
        }
    }
    // A's face axes.
    for (int i = 0; i < 3; ++i) {
        const float projection = D3DXVec3Dot(&T, &R[i]);
        float overlap = a[i] - std::fabs(projection);
        for (int k = 0; k < 3; ++k) overlap += std::fabs(Component(R[i], k)) * b[k];
        if (!(overlap >= 0.0f)) return false;
        // The strict comparison keeps B's axis on a tie, as when both boxes are aligned. Half
        // extents of 1 and an offset of 1.5 along x give overlaps 0.5, 2 and 2, hence depth 0.5
        // along B's x axis.
        if (overlap < best) {
            best = overlap;
            normal = projection < 0.0f ? (-Row(matrixA, i)) : Row(matrixA, i);
        }
    }
    // Cross axes only separate.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Vector3 axisB = Vector3(0.0f, 0.0f, 0.0f);
            if (j == 0) axisB.x = 1.0f;
            else if (j == 1) axisB.y = 1.0f;
            else axisB.z = 1.0f;
            Vector3 L;
            D3DXVec3Cross(&L, &R[i], &axisB);
            // L is not normalised, so reach is scaled by its length and only the sign has meaning.
            // Exactly parallel edges give a zero L and a reach of 0, which separates nothing.
            float reach = -std::fabs(D3DXVec3Dot(&T, &L));
            for (int k = 0; k < 3; ++k) {
                reach += a[k] * std::fabs(D3DXVec3Dot(&R[k], &L));
                reach += b[k] * std::fabs(Component(L, k));
            }
            if (!(reach >= 0.0f)) return false;
        }
    }
    depth = best;
    return true;
}

bool BoxCylinderContact(const Matrix4& boxMatrix, const Vector3& halfExtents, const Matrix4& cylinderMatrix,
                        float cylinderRadius, float halfHeight, Vector3& normal, float& depth)
{
    // The cylinder is tested as the box around it, so the corners count as solid: at radius 1 they
    // reach 1.41 from the axis. As box A is the real box, the normal points from the cylinder to
    // it.
    return BoxBoxContact(boxMatrix, halfExtents, cylinderMatrix, Vector3(cylinderRadius, halfHeight, cylinderRadius),
                         normal, depth);
}

bool CylinderBoxContact(const Matrix4& cylinderMatrix, float cylinderRadius, float halfHeight,
                        const Matrix4& boxMatrix, const Vector3& halfExtents, Vector3& normal, float& depth)
{
    // Here the cylinder takes the place of A, so the normal points from the box to the cylinder.
    return BoxBoxContact(cylinderMatrix, Vector3(cylinderRadius, halfHeight, cylinderRadius), boxMatrix, halfExtents,
                         normal, depth);
}

// Compares the distance between the two axis segments with the sum of the radii, which makes the
// ends act as rounded caps. The normal points from B to A.
bool SegmentCylindersContact(const Vector3& b0, const Vector3& b1, const Vector3& upB, float radiusB,
                             const Vector3& a0, const Vector3& a1, float radiusA, Vector3& normal, float& depth)
{
    if (!ValidSize(radiusA) || !ValidSize(radiusB)) return false;
    Vector3 p, q;
    ClosestPointsOfSegments(b0, b1, a0, a1, p, q);
    const Vector3 v = q - p;
    const float vSq = D3DXVec3LengthSq(&v);
    // Axes that meet leave v too short for a direction; a fixed normal is used, with the larger
    // radius as depth.
    if (vSq < kPrimitiveEpsilon) {
        normal = upB.x > 1.0f - kPrimitiveEpsilon ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(1.0f, 0.0f, 0.0f);
        depth = radiusA > radiusB ? radiusA : radiusB;
        return true;
    }
    const float dist = std::sqrt(vSq);
    depth = radiusA + radiusB - dist;
    if (!(depth > kPrimitiveEpsilon)) return false;
    normal = (v * (1.0f / dist));
    return true;
}

bool CylinderCylinderContact(const Matrix4& matrixA, float radiusA, float halfHeightA, const Matrix4& matrixB,
                             float radiusB, float halfHeightB, Vector3& normal, float& depth)
{
    if (!ValidSize(halfHeightA) || !ValidSize(halfHeightB)) return false;
    const Vector3 upA = Row(matrixA, 1);
    const Vector3 upB = Row(matrixB, 1);
    const Vector3 posA = Position(matrixA);
    const Vector3 posB = Position(matrixB);
    // B's segment goes first because the callee takes B before A; swapping the pairs would reverse
    // the normal. The radii are checked there.
    return SegmentCylindersContact((posB + upB * (-halfHeightB)), (posB + upB * halfHeightB), upB, radiusB,
                                   (posA + upA * (-halfHeightA)), (posA + upA * halfHeightA), radiusA, normal,
                                   depth);
}

// For cylinders that stand along y, with full heights and centres at mid height. Both the
// horizontal and the vertical overlap must be positive, and the normal points from B to A along
// the smaller one.
bool UprightCylindersContact(const Vector3& centreA, float radiusA, float heightA, const Vector3& centreB,
                             float radiusB, float heightB, Vector3& normal, float& depth)
{
    if (!ValidSize(radiusA) || !ValidSize(radiusB) || !ValidSize(heightA) || !ValidSize(heightB)) return false;
    const Vector3 d = centreA - centreB;
    const float g = std::sqrt(d.x * d.x + d.z * d.z);
    const float s = radiusA + radiusB;
    if (!(g < s)) return false;
    const float e = (heightA + heightB) * 0.5f;
    const float dy = std::fabs(d.y);
    if (!(dy < e)) return false;

    // With radii 1, heights 2 and an offset of (1.5, 0.5, 0), the vertical overlap is 1.5 and the
    // horizontal 0.5, so the push is sideways by 0.5. Equal overlaps push vertically.
    if (e - dy > s - g) {
        normal = g > 0.0f ? Vector3(d.x / g, 0.0f, d.z / g) : Vector3(0.0f, 0.0f, -1.0f);
        depth = s - g;
    } else {
        normal = Vector3(0.0f, d.y < 0.0f ? -1.0f : 1.0f, 0.0f);
        depth = e - dy;
    }
    return true;
}
