// Stand-in for the AI's steering until it is built: the unit walks and strafes straight at the target
// point in its own frame with full inputs (no arrival radius, no speed planning) and turns nothing.
#include "Source/ai/UnitSteeringServices.h"

#include <algorithm>
#include <cmath>

#include "Source/objects/Controllable.h"

namespace {

constexpr float kOnTarget = 1e-4f;

}  // namespace

void SteerTowardsPoint(Controllable* unit, const Vector3& target, float, const uint32_t*, float, float, float, float,
                       float* forward, float* strafe, float*, float*) {
    if (unit == nullptr || forward == nullptr || strafe == nullptr) return;
    const Matrix4& m = unit->GetMatrix();
    Vector3 d = target - m.Row(3);
    d.y = 0.0f;
    const float distance = std::sqrt(D3DXVec3LengthSq(&d));
    if (!(distance > kOnTarget)) {
        *forward = *strafe = 0.0f;
        return;
    }
    const Vector3 ahead = m.Row(2);
    const Vector3 right = m.Row(0);
    *forward = std::clamp(D3DXVec3Dot(&d, &ahead) / distance, -1.0f, 1.0f);
    // Strafe as the control record has it: +1 is towards the unit's left (-right).
    *strafe = std::clamp(-D3DXVec3Dot(&d, &right) / distance, -1.0f, 1.0f);
}
