/*
 * Supplies the fall and rebound steps for loose objects and feeds their matrices to network
 * interpolation.
 */
#include "Source/posts/LooseMotion.h"

#include <cmath>

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/posts/ItemNetRoles.h"
#include "base/VectorMath.h"

Vector3 FallUnderGravity(Vector3& velocity, float gravityScale, float dt) {
    // Splitting the step makes the move exact under constant gravity: from rest, scale 1 and 1 s
    // give a move of -4.9 and a final speed of -9.8.
    const float half = gravityScale * kLooseGravity * 0.5f * dt;
    velocity.y += half;
    const Vector3 move = velocity * dt;
    velocity.y += half;
    return move;
}

Vector3 ReboundOffSurface(const Vector3& velocity, const Vector3& n, float friction, float restitution) {
    // The normal must have unit length, or the split into normal and tangential parts is wrong.
    const float e = Dot(velocity, n);
    if (e >= 0.0f) return velocity;
    const Vector3 tangent = velocity - n * e;
    const float speed = std::sqrt(Dot(tangent, tangent));
    // A head-on contact has no tangential part to brake.
    float u = speed >= 1e-6f ? -friction * e * (restitution + 1.0f) / speed : 0.0f;
    // Friction may stop the slide but not reverse it.
    if (u > 1.0f) u = 1.0f;
    return tangent * (1.0f - u) - n * (restitution * e);
}

void FeedLooseInterpolation(GameObject* object, bool atRest) {
    if (!IsNetworkGame() || !NetIsNetworkedSide() || GetNetFrameLock()) return;
    const int slot = NetCheckObjectIndex(object->GetInterpolationSlot(), object);
    if (slot < 0) return;
    object->SetInterpolationSlot(slot);
    // A null matrix tells the slot that the object rests.
    StoreInterpolatedMatrix(slot, atRest ? nullptr : &object->GetMatrix());
}
