// Stand-in for the building class until buildings are built: plain GameObjects registered as statics, and only the collision mesh of the geometry property (the rest of its properties go to GameObjectClass).
#include <algorithm>
#include <cmath>
#include <new>

#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/EntityBuildingClass.h"
#include "base/NameHash.h"

Entity* EntityBuildingClass::CreateObject(const EntityDesc& desc) {
    Entity* object = GameObjectClass::CreateObject(desc);
    if (GameObject* building = object != nullptr ? object->AsGameObject() : nullptr) building->RegisterAsStatic();
    return object;
}

bool EntityBuildingClass::SetProperty(uint32_t nameHash, const char* value) {
    const bool handled = GameObjectClass::SetProperty(nameHash, value);
    if (nameHash != kPropGeometry || value == nullptr) return handled;
    const CollisionMesh* mesh = FindCollisionMesh(HashName(value));
    if (mesh == nullptr) return handled;
    auto* body = new (std::nothrow) CollisionBodyMesh(mesh, kMeshBodyName);
    if (body == nullptr || !collisionModel.AddBody(body)) {
        delete body;
        return handled;
    }
    // The bound sphere (around the geometry's centre) reaches every corner of the mesh.
    const Vector3 centre = GetGeometryBounds(geometry).centre;
    const Vector3& lo = mesh->GetBoundsMin();
    const Vector3& hi = mesh->GetBoundsMax();
    for (int i = 0; i < 8; ++i) {
        const Vector3 d = Vector3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z) - centre;
        boundRadius = std::max(boundRadius, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    return handled;
}
