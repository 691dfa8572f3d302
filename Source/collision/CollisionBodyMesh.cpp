// Stand-in for the mesh body's contact and ray tests until the mesh tests are built: the body is placed and flagged, and keeps the base answers (never touched, never hit).
#include "Source/collision/CollisionBodyMesh.h"

#include "Source/collision/CollisionMesh.h"

CollisionBodyMesh::CollisionBodyMesh(const CollisionMesh* mesh, uint32_t nameHash)
    : CollisionBody(nameHash, Matrix4::Identity(), 0, 1), mesh_(mesh) {
    if (mesh != nullptr) SetFlags(mesh->GetMask());
}
