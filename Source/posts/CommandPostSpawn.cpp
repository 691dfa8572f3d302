// The command post's spawn frames: a node of its spawn path, a class spawn point, or the host's frame; always upright.
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/posts/CommandPost.h"
#include "Source/world/RedPath.h"
#include "Source/world/RedRegion.h"
#include "base/VectorMath.h"

namespace {

// Both casts in Ground and the cast out from the host use this mask, so a change to it alters what
// counts as ground and what counts as an obstacle.
constexpr uint32_t kGroundMask = 0x90u;

// Grounds a spawn position: a ray up (10) and a ray down (20) from just below its top.
Vector3 Ground(const Vector3& p) {
    CollisionObject* hit = nullptr;
    const float up = CollisionRayCast(p, Vector3(0, 1, 0), 10.0f, &hit, nullptr, nullptr, 0, kGroundMask, false);
    // The cast gives a fraction of its length. A ceiling 3 above p gives 0.3, so the start lies
    // 2.9 above p and the ray down begins beneath that ceiling.
    const Vector3 start = p + Vector3(0, 10.0f * up - 0.1f, 0);
    const float down = CollisionRayCast(start, Vector3(0, -1, 0), 20.0f, &hit, nullptr, nullptr, 0, kGroundMask, false);
    // A fraction of 1 means no ground was met, and p is returned as it came. From 9.9 above p the
    // ray reaches 10.1 below it.
    return down < 1.0f ? start - Vector3(0, 20.0f * down, 0) : p;
}

}  // namespace

// An ally request without a usable path skips the class points and ends at the host's frame, or at
// the identity without a host.
void CommandPost::GetSpawnMatrix(Matrix4* out, bool ally) {
    if (out == nullptr) return;
    GameObject* host = GetHost();
    Matrix4 m = host != nullptr ? host->GetMatrix() : Matrix4::Identity();
    const RedPath* path = ally ? allySpawnPath_ : spawnPath_;
    if (path != nullptr && path->GetNodeCount() > 0) {
        const uint32_t i = GetAIRandomGenerator().NextInt() % path->GetNodeCount();
        Quaternion q = path->GetNodeRotation(i);
        // Negating x, y and z conjugates the quaternion, so the matrix turns the opposite way to
        // the stored rotation.
        q.x = -q.x;
        q.y = -q.y;
        q.z = -q.z;
        D3DXQuaternionNormalize(&q, &q);
        D3DXMatrixRotationQuaternion(&m, &q);
        Vector3 position = path->GetNodePosition(i);
        // Negating rows 0 and 2 together is a half turn about the frame's own up axis; the facing
        // reverses and the handedness stays.
        m.m[0][0] = -m.m[0][0], m.m[0][1] = -m.m[0][1], m.m[0][2] = -m.m[0][2], m.m[0][3] = 0.0f;
        m.m[2][0] = -m.m[2][0], m.m[2][1] = -m.m[2][1], m.m[2][2] = -m.m[2][2], m.m[2][3] = 0.0f;
        // The random point replaces the node's position but not its facing.
        if (GetUberMode() && spawnArea_ != nullptr) position = spawnArea_->RandomPoint();
        m.Row(3) = Ground(position);
        m.m[3][3] = 1.0f;
    } else if (!ally && class_ != nullptr && class_->GetSpawnPointCount() > 0) {
        const int32_t count = class_->GetSpawnPointCount();
        const int32_t j = static_cast<int32_t>(GetAIRandomGenerator().NextInt() % static_cast<uint32_t>(count));
        Quaternion q = class_->GetSpawnRotation(j);
        D3DXQuaternionNormalize(&q, &q);
        Matrix4 local;
        D3DXMatrixRotationQuaternion(&local, &q);
        local.Row(3) = class_->GetSpawnPosition(j);
        local.m[3][3] = 1.0f;
        const Matrix4 hostMatrix = m;
        // The class point is in the host's space, so its matrix comes first in the product.
        m = local * hostMatrix;
        if (host != nullptr && host->IsAlive()) {
            const Vector3 from = hostMatrix.Row(3);
            const Vector3 to = m.Row(3);
            // The ray starts at the host's own origin, so the host is ignored; otherwise it could
            // block its own spawns.
            GameObject* const ignore[1] = {host};
            CollisionObject* hit = nullptr;
            const float f = CollisionRayCastBetween(from, to, &hit, nullptr, ignore, 1, kGroundMask, false);
            // Something halfway to a point 8 away gives 0.5, and the spawn moves in to 4 from the
            // host.
            if (f < 1.0f) m.Row(3) = from + (to - from) * f;
        }
    }
    *out = MakeFrameFromUp(Vector3(0, 1, 0), m.Row(3), m.Row(2));
}
