/*
 * Answers the ground-plane questions about one oriented box: whether it holds a point, where a way
 * crosses it, which corners lead round it and where its nearest edge lies. Place stores the centre
 * and forward axis, and the across axis is derived as (-forwardZ_, forwardX_), so distances are
 * true only for a forward row of unit length in x and z. The edge tests rely on GetCorner's order,
 * where edge i runs from corner i to corner i + 1, wrapping at 4.
 */
#include "Source/ai/Obstacle.h"

#include <cmath>

#include "Source/ai/ObstacleGrid.h"

namespace {

constexpr float kParallel = 1e-4f;
constexpr float kSame = 1e-8f;
constexpr float kSilhouetteMargin = 0.5f;
constexpr float kOutOfBox = 0.1f;

float FlatLengthSq(const Vector3& v) { return v.x * v.x + v.z * v.z; }

}  // namespace

void Obstacle::Place(const Matrix4& m, float halfAcross, float halfAlong) {
    forwardX_ = m.m[2][0];
    forwardZ_ = m.m[2][2];
    centreX_ = m.m[3][0];
    centreZ_ = m.m[3][2];
    halfAcross_ = halfAcross;
    halfAlong_ = halfAlong;
    // Half the diagonal, so a circle of this radius covers the box at any heading: halves of 3 and
    // 4 give 5.
    radius_ = std::sqrt(halfAcross * halfAcross + halfAlong * halfAlong);
}

bool Obstacle::ContainsPoint(const Vector3& p, float r) const {
    if (!IsActive()) return false;
    const float dx = centreX_ - p.x;
    const float dz = centreZ_ - p.z;
    const float across = dx * -forwardZ_ + dz * forwardX_;
    const float along = dx * forwardX_ + dz * forwardZ_;
    // The offset runs from p to the centre, but fabs makes its sign irrelevant. The box grows with
    // square corners, so diagonally it reaches further than r.
    return std::fabs(across) < halfAcross_ + r && std::fabs(along) < halfAlong_ + r;
}

Vector3 Obstacle::GetCorner(int i, float r, float extra) const {
    const float a = halfAcross_ + r + extra;
    const float f = halfAlong_ + r + extra;
    const float sa = (i == 0 || i == 1) ? a : -a;
    const float sf = (i == 0 || i == 3) ? f : -f;
    return Vector3(centreX_ + sa * -forwardZ_ + sf * forwardX_, 0.0f, centreZ_ + sa * forwardX_ + sf * forwardZ_);
}

// Tests crossings of the four edges, not overlap: a way lying wholly inside the grown box returns
// false, and one that starts inside reports the edge it leaves by. Outputs are written on a hit
// only.
bool Obstacle::IntersectSegment(const ObstacleSegment& s, float r, float* distanceSq, Vector3* normal,
                                Vector3* edgeStart, Vector3* edgeEnd) const {
    if (!IsActive()) return false;
    const float mx = s.mid.x - centreX_;
    const float mz = s.mid.z - centreZ_;
    const float reach = radius_ + s.halfLength + r;
    if (!(mx * mx + mz * mz < reach * reach)) return false;
    // A way that touches the box has its midpoint within halfLength of it, so this rejects no real
    // crossing.
    if (!ContainsPoint(s.mid, s.halfLength + r)) return false;
    CountPlannerWork();
    Vector3 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = GetCorner(i, r, 0.0f);
    const float dx = s.end.x - s.start.x;
    const float dz = s.end.z - s.start.z;
    float best = 1e10f;
    int winner = -1;
    for (int i = 0; i < 4; ++i) {
        const Vector3& c = corners[i];
        const Vector3& c2 = corners[(i + 1) & 3];
        const float ex = c2.x - c.x;
        const float ez = c2.z - c.z;
        const float den = ez * dx - dz * ex;
        if (std::fabs(den) <= kParallel) continue;
        const float wx = c.x - s.start.x;
        const float wz = c.z - s.start.z;
        // t is the fraction along the way and u along the edge. A way from x 0 to x 10 over an
        // edge at x 4 gives t 0.4, and so a squared distance of 100 * 0.16 = 16.
        const float t = (ez * wx - wz * ex) / den;
        const float u = (dz * wx - wz * dx) / den;
        if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) continue;
        if (t < best) {
            best = t;
            winner = i;
        }
    }
    if (winner < 0) return false;
    const Vector3& c = corners[winner];
    const Vector3& c2 = corners[(winner + 1) & 3];
    if (distanceSq != nullptr) *distanceSq = (dx * dx + dz * dz) * best * best;
    if (normal != nullptr) {
        // The edge's outward normal (the corners run clockwise seen from above).
        Vector3 n(c2.z - c.z, 0.0f, -(c2.x - c.x));
        const float l = std::sqrt(FlatLengthSq(n));
        *normal = l > 0.0f ? n * (1.0f / l) : Vector3(1.0f, 0.0f, 0.0f);
    }
    if (edgeStart != nullptr) *edgeStart = c;
    if (edgeEnd != nullptr) *edgeEnd = c2;
    return true;
}

void Obstacle::GetSilhouetteCorners(const Vector3& from, const Vector3& to, float r, Vector3* left,
                                    Vector3* right) const {
    Vector3 w(to.x - from.x, 0.0f, to.z - from.z);
    float l2 = FlatLengthSq(w);
    // Without a direction there is no left or right, so a way of no length is taken to point along
    // +x.
    if (l2 < kSame) {
        w = Vector3(1.0f, 0.0f, 0.0f);
        l2 = 1.0f;
    }
    w = w * (1.0f / std::sqrt(l2));
    float bestLeft = 1.0f, bestRight = 1.0f;
    for (int i = 0; i < 4; ++i) {
        const Vector3 corner = GetCorner(i, r, kSilhouetteMargin);
        Vector3 v(corner.x - from.x, 0.0f, corner.z - from.z);
        const float v2 = FlatLengthSq(v);
        if (!(v2 > kSame)) continue;
        v = v * (1.0f / std::sqrt(v2));
        const float cross = w.z * v.x - v.z * w.x;
        const float cosine = v.x * w.x + v.z * w.z;
        // The smallest cosine is the widest angle off the way. Heading +z, corner directions
        // (-0.6, 0.8) and (-0.8, 0.6) in x and z are both left, and the second wins.
        if (cross < 0.0f && cosine < bestLeft) {
            bestLeft = cosine;
            if (left != nullptr) *left = corner;
        } else if (cross > 0.0f && cosine < bestRight) {
            bestRight = cosine;
            if (right != nullptr) *right = corner;
        }
    }
}

float Obstacle::NearestEdgePoint(float r, const Vector3& p, int i, Vector3* out) const {
    const Vector3 a = GetCorner(i & 3, r, 0.0f);
    const Vector3 b = GetCorner((i + 1) & 3, r, 0.0f);
    const float ex = b.x - a.x;
    const float ez = b.z - a.z;
    const float e2 = ex * ex + ez * ez;
    const float proj = (p.x - a.x) * ex + (p.z - a.z) * ez;
    Vector3 q = a;
    // proj is scaled by the edge's length, so it is compared with e2; beyond either end the corner
    // itself is nearest.
    if (proj >= e2) q = b;
    else if (proj > 0.0f && e2 > 0.0f) q = Vector3(a.x + ex * proj / e2, 0.0f, a.z + ez * proj / e2);
    const float qx = p.x - q.x;
    const float qz = p.z - q.z;
    if (out != nullptr) {
        const float l = std::sqrt(e2);
        *out = l > 0.0f ? Vector3(q.x + kOutOfBox * ez / l, 0.0f, q.z - kOutOfBox * ex / l) : q;
    }
    // Measured to the point on the edge, before the shift out of the box.
    return qx * qx + qz * qz;
}
