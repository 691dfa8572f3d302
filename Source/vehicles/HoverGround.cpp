/*
 * Casts a ray down and, at speed, a second one ahead, then turns the hits into a height, a blended
 * normal and the up direction to lean toward.
 */
#include "Source/vehicles/HoverGround.h"

#include <algorithm>
#include <cmath>

#include "Source/collision/CollisionQueries.h"
#include "base/VectorMath.h"

namespace {
constexpr uint32_t kHoverRayMask = 400;   // water, terrain, static objects
}  // namespace

HoverGround MeasureHoverGround(GameObject* self, const Vector3& centre, float positionY, float radius,
                               const Vector3& velocity, float h) {
    HoverGround g;
    const float reach = 10.0f * h + radius;
    Vector3 normal(0.0f, 1.0f, 0.0f);
    const float f = CollisionRayCast(centre, Vector3(0, -1, 0), reach, nullptr, &normal, &self, 1, kHoverRayMask, false);
    g.normal = f < 1.0f && IsFinite(normal) ? normal : Vector3(0.0f, 1.0f, 0.0f);
    g.height = f * reach + (positionY - centre.y);
    if (velocity.x * velocity.x + velocity.z * velocity.z > 25.0f) {
        const Vector3 ahead = velocity + Vector3(0.0f, -reach, 0.0f);
        const float length = std::sqrt(Dot(ahead, ahead));
        Vector3 n2;
        if (length > 0.0f) {
            const float f2 = CollisionRayCast(centre, ahead / length, length, nullptr, &n2, &self, 1, kHoverRayMask, false);
            if (f2 < 1.0f && IsFinite(n2)) {
                // The distance from the centre to the plane that was hit, measured along its
                // normal, so a steep slope ahead counts as near ground.
                g.height = std::min(g.height, -Dot(ahead * f2, n2));
                // Nearer and flatter hits bend the normal more.
                if (n2.y > 0.0f) g.normal = Normalized(g.normal + (n2 - g.normal) * ((1.0f - f2) * n2.y));
            }
        }
    }
    // With h = 2, a height of 2 gives 1, 11 gives 0.5 and 20 gives 0.
    g.groundFactor = std::clamp(1.0f - (g.height - h) / (9.0f * h), 0.0f, 1.0f);
    g.targetUp = Normalized(Vector3(g.normal.x * g.groundFactor, g.normal.y + 0.1f, g.normal.z * g.groundFactor));
    return g;
}
