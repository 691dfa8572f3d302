// CollisionPrimitive::CollideWithTerrain: a primitive's lowest point against
// the terrain height under it.
#include <cmath>

#include "Source/collision/CollisionPrimitive.h"
#include "Source/collision/CollisionTerrain.h"

namespace {
constexpr float kEpsilon = 1.0e-4f;

// Gives how far the terrain rises above the low point when s is centre.y - low.y. With the centre
// at 10, s = 2 and terrain at 8.5 the result is 0.5; a negative result means a gap.
float DepthAt(const Vector3& low, const Vector3& centre, float s) {
    return GetTerrainHeight(low.x, low.z) - centre.y + s;
}
}  // namespace

bool CollisionPrimitive::CollideWithTerrain(const Matrix4& matrix, Vector3& normal, float& depth,
                                            Vector3& contactPoint) const {
    const Vector3 centre = matrix.Row(3);
    Vector3 low;
    float s = 0.0f;
    float d = 0.0f;
    Vector3 rim;   // oriented cylinder: the downward direction in its cap plane
    Vector3 axis;
    switch (kind_) {
    case COLLISION_PRIMITIVE_SPHERE:
        s = radius_;
        low = centre - Vector3(0.0f, radius_, 0.0f);
        d = DepthAt(low, centre, s);
        break;
    case COLLISION_PRIMITIVE_BOX: {
        // height_ serves as a half extent here, while the cylinder cases below halve it first.
        const float half[3] = {extentX_, height_, extentZ_};
        low = centre;
        for (int i = 0; i < 3; ++i) {
            const Vector3& a = matrix.Row(i);
            // The step along each axis goes to the end that points down. An axis within kEpsilon
            // of horizontal adds nothing, so a level box gets the middle of its bottom face and
            // not an arbitrary corner.
            if (a.y < -kEpsilon)
                low += a * half[i];
            else if (a.y > kEpsilon)
                low -= a * half[i];
        }
        s = centre.y - low.y;
        d = DepthAt(low, centre, s);
        break;
    }
    case COLLISION_PRIMITIVE_ORIENTED_CYLINDER: {
        const Vector3& up = matrix.Row(1);
        const Vector3& right = matrix.Row(0);
        const Vector3& forward = matrix.Row(2);
        const float h2 = height_ * 0.5f;
        s = std::sqrt((up.y * h2) * (up.y * h2) + (right.y * radius_) * (right.y * radius_) +
                      (forward.y * radius_) * (forward.y * radius_));
        axis = up.y > 0.0f ? -up : up;   // pointing down
        // For a unit axis this is the part of straight down that is perpendicular to it. It
        // shrinks to zero as the cylinder stands up, so it is normalised only above length 0.1;
        // below that the low point slides towards the cap centre.
        rim = Cross(Cross(axis, Vector3(0.0f, -1.0f, 0.0f)), axis);
        const float rimLengthSq = Dot(rim, rim);
        if (rimLengthSq > 0.01f) rim /= std::sqrt(rimLengthSq);
        low = centre + axis * h2 + rim * radius_;
        d = DepthAt(low, centre, s);
        if (d < 0.0f || d > 4.0f * s) {
            low -= axis * height_;   // the other cap
            d = DepthAt(low, centre, s);
            if (d < 0.0f || d > 4.0f * s) {
                low = centre + axis * h2 - rim * radius_;   // the first cap's opposite rim
                d = DepthAt(low, centre, s);
            }
        }
        break;
    }
    case COLLISION_PRIMITIVE_NONE: return false;
    default:   // upright cylinder, ellipsoid
        s = height_ * 0.5f;
        low = centre - Vector3(0.0f, s, 0.0f);
        d = DepthAt(low, centre, s);
        break;
    }
    // Written so that a NaN depth is refused too. Exact touching (0) counts as contact, more than
    // 2 * s does not, and the outputs stay untouched on refusal.
    if (!(d >= 0.0f) || d > 2.0f * s) return false;
    GetTerrainNormal(&normal, low.x, low.z);
    contactPoint = low;
    if (kind_ == COLLISION_PRIMITIVE_ORIENTED_CYLINDER && 1.0f - std::fabs(Dot(axis, normal)) < kEpsilon)
        contactPoint -= rim * radius_;
    // Turns the vertical depth into one along the normal: 1.0 on a 45 degree slope becomes about
    // 0.71.
    depth = d * normal.y;
    return true;
}
