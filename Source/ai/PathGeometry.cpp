/*
 * Works out goal and corner points in the x-z plane; heights are copied from the inputs.
 * RoundPathCorner lays a circle beside the corner, gets the touching point from
 * GetCircleTangentPoint and goes a quarter turn on. The functions share no state.
 */
#include "Source/ai/PathGeometry.h"

#include <cmath>
#include <initializer_list>

#include "Source/ai/AIUtil.h"

namespace {

// Compared with a squared length, so legs shorter than 0.01 count as a single point.
constexpr float kDistinct = 0.0001f;
constexpr float kLookAheadMargin = 0.2f;

}  // namespace

Vector3 GetLookAheadPoint(const Vector3& from, const Vector3& to, float distance, const Vector3& unit) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float l2 = dx * dx + dz * dz;
    Vector3 out = to;
    if (l2 >= kDistinct) {
        const float l = std::sqrt(l2);
        // The unit's position projected on the leg, plus the look-ahead. On a leg from x = 0 to
        // 20, a unit at x = 4, z = 3 with distance 5 gets x = 9.2, z = 0, which draws it back to
        // the line. Beyond the end the goal is `to`.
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
    // Inside the circle there is no tangent and acos would get a ratio above 1; the outputs stay
    // untouched.
    if (radius > d || !(d > 0.0f)) return false;
    const float base = std::atan2(dz, dx);
    // Radius and tangent meet at a right angle: radius 5 at distance 10 turns 60 degrees from the
    // bearing of `from`.
    const float turn = std::acos(radius / d);
    const float angle = leftSide ? base - turn : base + turn;
    const Vector3 dir(std::cos(angle), 0.0f, std::sin(angle));
    if (direction != nullptr) *direction = dir;
    if (point != nullptr) *point = Vector3(centre.x + dir.x * radius, centre.y, centre.z + dir.z * radius);
    return true;
}

Vector3 RoundPathCorner(const Vector3& previous, const Vector3& corner, const Vector3& next, float radius, int side) {
    const Vector3 in = FlatNormalize(corner - previous);
    const Vector3 out = FlatNormalize(next - corner);
    const Vector3 right(in.z, 0.0f, -in.x);
    const Vector3 centres[2] = {corner + right * radius, corner - right * radius};   // right, left
    int pick = side > 0 ? 0 : 1;
    if (side == 0) {
        pick = in.z * out.x - in.x * out.z >= 0.0f ? 0 : 1;
        auto flat2 = [&](const Vector3& c) {
            const float dx = c.x - previous.x, dz = c.z - previous.z;
            return dx * dx + dz * dz;
        };
        // With `previous` within a diameter of both centres, the farther circle is taken.
        const float a = flat2(centres[0]), b = flat2(centres[1]), near2 = 4.0f * radius * radius;
        if (a < near2 && b < near2) pick = a >= b ? 0 : 1;
    }
    const Vector3& centre = centres[pick];
    const float sign = pick == 0 ? 1.0f : -1.0f;
    // The tangent point on the side the way passes the circle, else the point towards `previous`.
    Vector3 point;
    bool found = false;
    for (const bool left : {false, true}) {
        Vector3 p;
        if (!GetCircleTangentPoint(centre, previous, radius, &p, nullptr, left)) continue;
        const Vector3 v = p - centre;
        // Keeps the tangent point on the corner's side of the centre.
        if ((v.x * right.x + v.z * right.z) * sign < 0.0f) {
            point = p;
            found = true;
            break;
        }
    }
    if (!found) point = centre + FlatNormalize(previous - centre) * radius;
    // A quarter circle on: the radius turned into the travel direction.
    const Vector3 v = point - centre;
    Vector3 travel(v.z, 0.0f, -v.x);
    if (travel.x * in.x + travel.z * in.z < 0.0f) travel = -travel;
    travel = FlatNormalize(travel);
    // With the corner at the origin, radius 5, `previous` straight behind on -z and a right turn,
    // this gives x = 5, z = 5.
    return Vector3(centre.x + travel.x * radius, corner.y, centre.z + travel.z * radius);
}
