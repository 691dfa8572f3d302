// Whether a unit's AI must run this frame in full.
#include "Source/ai/UnitSteeringServices.h"


#include "Source/control/CameraServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"

namespace {

// Both limits are squares, compared with squared lengths to avoid square roots: a speed of 10 and
// a distance of 45.
constexpr float kFullUpdateSpeedSq = 100.0f;
constexpr float kFullUpdateDistanceSq = 2025.0f;
constexpr float kViewRange = 70.0f;

}  // namespace

// Cases that can't be judged count as yes: no object, or no camera position.
bool AINeedsFullUpdate(const GameObject* object) {
    if (object == nullptr || IsNetworkGame()) return true;
    const Vector3& v = object->GetVelocity();
    // The negated test also lets a NaN speed through to the full update.
    if (!(D3DXVec3LengthSq(&v) < kFullUpdateSpeedSq)) return true;
    const Vector3& p = object->GetMatrix().Row(3);
    int eyes = 0;
    for (int view = 0; view < GetCameraViewCount(); ++view) {
        Vector3 eye;
        if (!GetCameraViewPosition(view, &eye)) continue;
        ++eyes;
        const Vector3 d = p - eye;
        if (!(D3DXVec3LengthSq(&d) > kFullUpdateDistanceSq)) return true;
    }
    if (eyes == 0) return true;   // no camera to be far from
    // Reached only by a slow object more than 45 from each eye found.
    return IsPointInAnyCameraView(p, 0.0f, kViewRange);
}
