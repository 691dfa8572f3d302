/*
 * Collides a moving primitive with a triangle mesh and answers each contact on the spot. Collide
 * first gathers the polygons near the mover, then draws contacts from them until none is left,
 * passing each to the mover's OnCollision. The shared collision state carries the current contact
 * between the steps.
 */
#include "Source/collision/CollisionBodyMesh.h"

#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionPairGuardLocal.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/collision/CollisionStateLocal.h"
#include "Source/collision/MeshContact.h"

CollisionBodyMesh::CollisionBodyMesh(const CollisionMesh* mesh, uint32_t nameHash)
    : CollisionBody(nameHash, Matrix4::Identity(), 0, 1), mesh_(mesh) {
    if (mesh != nullptr) SetFlags(mesh->GetMask());
}

bool CollisionBodyMesh::Collide(const Matrix4& movingMatrix, const CollisionPrimitive& movingPrimitive,
                                CollisionObject* movingObject, const Matrix4& bodyMatrix, CollisionObject* bodyObject,
                                ContactPlanes* planes) {
    if (mesh_ == nullptr || movingObject == nullptr) return false;
    if (!movingPrimitive.GatherMeshPolygons(movingMatrix, *mesh_, bodyMatrix, movingObject, nullptr)) return false;
    CollisionState& state = GetCollisionState();
    state.responseApplied = true;   // the loop below calls the responses itself
    Vector3 last = movingObject->GetPosition();
    bool result = false;
    CollisionPairGuard guard(movingObject, bodyObject);
    Vector3 normal;
    float depth = 0.0f, distance = 0.0f;
    while (movingPrimitive.ResolveMeshContact(bodyMatrix, normal, depth, distance)) {
        CollisionContact& contact = GetCollisionState().contact;
        contact.normal = normal;
        contact.depth = depth;
        const bool moved = movingObject->OnCollision(contact, bodyObject, planes);
        // A response may remove either object, so the guard is asked before the mover is touched
        // again.
        if (guard.IsGone()) return true;
        if (!moved) continue;
        const Vector3 now = movingObject->GetPosition();
        // The response has pushed the mover, so the gathered centre shifts by the same offset and
        // the next contact is resolved from the new place. Measuring from the last position, not
        // the first, keeps an earlier push from counting twice.
        MoveLocalCentre(now - last);
        last = now;
        result = true;
    }
    return result;
}

bool CollisionBodyMesh::IsHitByRay(const BoneMatrixTable*, const Vector3& origin, const Vector3& direction,
                                   float length) {
    return mesh_ != nullptr && mesh_->IsSegmentInBounds(origin, direction, length);
}

float CollisionBodyMesh::RayTest(const BoneMatrixTable*, const Vector3& origin, const Vector3& direction, float length,
                                 Vector3* normal, float) {
    // A fraction of 1.0 means the ray ran its full length without a hit.
    return mesh_ != nullptr ? mesh_->RayTest(length, origin, direction, normal) : 1.0f;
}

void CollisionBodyMesh::ResetTest() { ResetMeshTest(); }
