#include "Source/ai/PathGeometry.h"

#include <cmath>

namespace {

constexpr float kDistinct = 0.0001f;
constexpr float kLookAheadMargin = 0.2f;

}  // namespace

Vector3 GetLookAheadPoint(const Vector3& from, const Vector3& to, float distance, const Vector3& unit) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float l2 = dx * dx + dz * dz;
    Vector3 out = to;
    if (l2 >= kDistinct) {
        const float l = std::sqrt(l2);
        const float along = ((unit.x - from.x) * dx + (unit.z - from.z) * dz) / l + distance + kLookAheadMargin;
        if (along < l) out = Vector3(from.x + dx * along / l, to.y, from.z + dz * along / l);
    }
    out.y = unit.y;
    return out;
}

bool GetCircleTangentPoint(const Vector3& centre, const Vector3& from, float radius, Vector3* point,
                           Vector3* direction, bool leftSide) {
    const float dx = from.x - centre.x, dz = from.z - centre.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (radius > d || !(d > 0.0f)) return false;
    const float base = std::atan2(dz, dx);
    const float turn = std::acos(radius / d);
    const float angle = leftSide ? base - turn : base + turn;
    const Vector3 dir(std::cos(angle), 0.0f, std::sin(angle));
    if (direction != nullptr) *direction = dir;
    if (point != nullptr) *point = Vector3(centre.x + dir.x * radius, centre.y, centre.z + dir.z * radius);
    return true;
}
