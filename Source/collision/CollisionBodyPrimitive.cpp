/*
 * Tests one analytic primitive against other bodies, rays and terrain, after placing it through
 * the base class's matrices. CollideObjects builds both world matrices and calls Collide on the
 * other body, so the other body's type picks the kind of test. Collide leaves its result in the
 * shared collision state for the caller to respond to, while CollideTerrain hands its result back
 * through its parameters.
 */
#include "Source/collision/CollisionBodyPrimitive.h"

#include <cmath>

#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionStateLocal.h"

CollisionBodyPrimitive::CollisionBodyPrimitive(uint32_t nameHash, const Matrix4& localMatrix, uint32_t boneHash,
                                               const CollisionPrimitive& primitive)
    : CollisionBody(nameHash, localMatrix, boneHash, 0) {
    primitive_.CopyFrom(primitive);
}

void CollisionBodyPrimitive::SetShape(const Matrix4& localMatrix, uint32_t boneHash,
                                      const CollisionPrimitive& primitive) {
    SetPlacement(localMatrix, boneHash);
    primitive_.CopyFrom(primitive);
}

namespace {
bool IsCylinder(int32_t kind) {
    return kind == COLLISION_PRIMITIVE_UPRIGHT_CYLINDER || kind == COLLISION_PRIMITIVE_ORIENTED_CYLINDER;
}
// A range check on the kind's number, so it relies on the shapes being numbered without a gap from
// sphere to oriented cylinder. A new shape must fall inside that range.
bool HasShape(int32_t kind) {
    return kind >= COLLISION_PRIMITIVE_SPHERE && kind <= COLLISION_PRIMITIVE_ORIENTED_CYLINDER;
}
}  // namespace

// Half the height is one leg and the radius the other: radius 3 and height 8 give sqrt(9 + 64 *
// 0.25) = 5, the distance from the centre to the rim.
float CollisionBodyPrimitive::GetBoundRadius() const {
    const int32_t kind = primitive_.GetKind();
    if (!HasShape(kind)) return 0.0f;
    const float r = primitive_.GetRadius();
    if (IsCylinder(kind)) {
        const float h = primitive_.GetHeight();
        return std::sqrt(r * r + h * h * 0.25f);
    }
    return r;
}

// The box factor of one third fits half extents, the cylinder's one twelfth a full height along y.
// A sphere of radius 2 gets 0.4 * 4 = 1.6 on each axis. A kind without a shape leaves the three
// moments at zero.
void CollisionBodyPrimitive::GetInertia(Matrix4& out) const {
    out = Matrix4();
    const int32_t kind = primitive_.GetKind();
    const float r = primitive_.GetRadius();
    const float h = primitive_.GetHeight();
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (kind == COLLISION_PRIMITIVE_BOX) {
        const float ex = primitive_.GetExtentX();
        const float ez = primitive_.GetExtentZ();
        x = (h * h + ez * ez) * 0.33333f;
        y = (ex * ex + ez * ez) * 0.33333f;
        z = (ex * ex + h * h) * 0.33333f;
    } else if (IsCylinder(kind)) {
        x = z = h * h * 0.08333f + r * r * 0.25f;
        y = r * r * 0.5f;
    } else if (HasShape(kind)) {
        x = y = z = 0.4f * r * r;
    }
    out.m[0][0] = x;
    out.m[1][1] = y;
    out.m[2][2] = z;
    out.m[3][3] = 1.0f;
}

bool CollisionBodyPrimitive::CollideObjects(CollisionObject* a, CollisionObject* b, CollisionBody* other,
                                            ContactPlanes* planes) {
    if (a == nullptr || b == nullptr || other == nullptr) return false;
    Matrix4 mine, theirs;
    GetWorldMatrix(mine, a->GetMatrix(), a->GetPose());
    other->GetWorldMatrix(theirs, b->GetMatrix(), b->GetPose());
    // The roles are fixed here: this body is the moving one, and the other is the body it runs
    // into.
    return other->Collide(mine, primitive_, a, theirs, b, planes);
}

bool CollisionBodyPrimitive::Collide(const Matrix4& movingMatrix, const CollisionPrimitive& movingPrimitive,
                                     CollisionObject*, const Matrix4& bodyMatrix, CollisionObject*,
                                     ContactPlanes*) {
    CollisionState& state = GetCollisionState();
    // Tells the caller that the response is still to be made, unlike the mesh body, which sets the
    // flag to true. It is cleared before the early returns so that no value from an earlier test
    // survives.
    state.responseApplied = false;
    if (!HasShape(primitive_.GetKind()) || !HasShape(movingPrimitive.GetKind())) return false;
    Vector3 normal;
    float depth = 0.0f;
    if (!movingPrimitive.Collide(movingMatrix, primitive_, bodyMatrix, normal, depth)) return false;
    // A NaN or infinite result counts as no contact, and the shared contact is written only after
    // this check, so a response never reads such a value from here.
    if (!std::isfinite(depth) || !std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z)) {
        return false;
    }
    state.contact.normal = normal;
    state.contact.depth = depth;
    return true;
}

bool CollisionBodyPrimitive::IsHitByRay(const BoneMatrixTable* pose, const Vector3& origin, const Vector3& direction,
                                        float length) {
    if (!HasShape(primitive_.GetKind())) return false;
    Matrix4 local;
    GetLocalMatrix(local, pose);
    return primitive_.TestSegment(local, origin, direction, length);
}

float CollisionBodyPrimitive::RayTest(const BoneMatrixTable* pose, const Vector3& origin, const Vector3& direction,
                                      float length, Vector3* normal, float sweepRadius) {
    if (!HasShape(primitive_.GetKind())) return 1.0f;
    Matrix4 local;
    GetLocalMatrix(local, pose);
    return primitive_.SweepSegment(local, origin, direction, length, normal, sweepRadius);
}

bool CollisionBodyPrimitive::CollideTerrain(const Matrix4& worldMatrix, Vector3& normal, float& depth,
                                            CollisionContact& contact) {
    if (!HasShape(primitive_.GetKind())) return false;
    Vector3 point;
    if (!primitive_.CollideWithTerrain(worldMatrix, normal, depth, point)) return false;
    if (!std::isfinite(depth) || !std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z))
        return false;
    contact.point = point;
    return true;
}
