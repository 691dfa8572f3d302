/*
 * Turns property text into the shared settings of a building class and makes the buildings that
 * use them. Names are looked up as models, meshes or other classes, numbers are parsed, and a hash
 * without a case here goes on to GameObjectClass. The normal, destroyed and unbuilt states each
 * have their own collision model, but their meshes all widen one boundRadius. Order matters for
 * the obstacle footprint: a mesh of the normal model fills it in only while no positive size is
 * set.
 */
#include "Source/posts/EntityBuildingClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/EntityBuilding.h"
#include "Source/posts/EntityHologramClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/NameHash.h"

// Of the root classes only the one labelled "destructablebuilding" starts out replicated; a
// derived class takes the flag from its base instead.
EntityBuildingClass::EntityBuildingClass(uint32_t labelHash)
    : GameObjectClass(labelHash), replicated(labelHash == HashName("destructablebuilding")) {}

// The collision models are left out of the copy, so a derived class has to name its geometry again
// to get mesh bodies. A positive footprint is inherited, and then keeps the derived class's own
// mesh from setting one.
EntityBuildingClass::EntityBuildingClass(EntityBuildingClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash),
      destroyedModel(base->destroyedModel),
      unbuiltModel(base->unbuiltModel),
      hologramClass(base->hologramClass),
      explosionClass(base->explosionClass),
      explosionOffset(base->explosionOffset),
      rebuildTime(base->rebuildTime),
      rebuiltSound(base->rebuiltSound),
      ambientSound(base->ambientSound),
      obstacle(base->obstacle),
      obstacleFollowsState(base->obstacleFollowsState),
      teamTint(base->teamTint),
      obstacleWidth(base->obstacleWidth),
      obstacleDepth(base->obstacleDepth),
      obstacleOffsetX(base->obstacleOffsetX),
      obstacleOffsetZ(base->obstacleOffsetZ),
      replicated(base->replicated) {}

Entity* EntityBuildingClass::CreateObject(const EntityDesc& desc) {
    // No model and no collision body: nothing to show or to meet.
    if (geometry == nullptr && collisionModel.GetBodyCount() == 0) return nullptr;
    auto* building = new (std::nothrow) EntityBuilding(this, desc);
    if (building == nullptr) return nullptr;
    building->RegisterAsStatic();
    // A multiplayer client skips this step, so there the building is returned without it.
    if (!IsMultiplayerClient()) building->CreateAttachedEffects();
    return building;
}

bool EntityBuildingClass::AddMeshBody(CollisionModel& model, const char* name, uint32_t bodyName) {
    const CollisionMesh* mesh = FindCollisionMesh(HashName(name));
    if (mesh == nullptr) return false;
    auto* body = new (std::nothrow) CollisionBodyMesh(mesh, bodyName);
    // Until AddBody succeeds the body belongs to this method, which deletes it on refusal; bounds
    // and footprint then stay as they were.
    if (body == nullptr || !model.AddBody(body)) {
        delete body;
        return false;
    }
    // The bound sphere (around the geometry's centre) reaches every corner of the mesh.
    const Vector3 centre = GetGeometryBounds(geometry).centre;
    const Vector3& lo = mesh->GetBoundsMin();
    const Vector3& hi = mesh->GetBoundsMax();
    // The bits of i pick the corner: i = 5 (binary 101) takes hi.x, lo.y and hi.z. The radius only
    // ever grows, so earlier and larger meshes keep their reach.
    for (int i = 0; i < 8; ++i) {
        const Vector3 d = Vector3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z) - centre;
        boundRadius = std::max(boundRadius, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    // The address test limits this to the normal model; ruins and unbuilt meshes never set the
    // footprint. The default size of -1 counts as unset. A mesh from x = -2 to x = 6 gives width 8
    // and offset 2.
    if (&model == &collisionModel && !(obstacleWidth > 0.0f && obstacleDepth > 0.0f)) {
        obstacleWidth = hi.x - lo.x;
        obstacleOffsetX = (lo.x + hi.x) * 0.5f;
        obstacleDepth = hi.z - lo.z;
        obstacleOffsetZ = (lo.z + hi.z) * 0.5f;
    }
    return true;
}

bool EntityBuildingClass::SetProperty(uint32_t nameHash, const char* value) {
    // The lookups, value[0] and sscanf below all need a real string.
    if (value == nullptr) value = "";
    int32_t n = 0;
    float f = 0.0f;
    switch (nameHash) {
        case kPropGeometry: {
            // The base class goes first because AddMeshBody measures the bound sphere from the
            // centre of `geometry`. A missing mesh does not change the result.
            const bool handled = GameObjectClass::SetProperty(nameHash, value);
            AddMeshBody(collisionModel, value, kMeshBodyName);
            return handled;
        }
        case kPropDestroyedGeometry:
            destroyedModel = FindGameModel(HashName(value));
            AddMeshBody(destroyedCollision, value, kDestroyedMeshBodyName);
            AddCollisionPrimitives(destroyedCollision, value);   // name0, name1, ... until one is missing
            return true;
        case kPropUnbuiltGeometry:
            unbuiltModel = FindGameModel(HashName(value));
            AddMeshBody(unbuiltCollision, value, kUnbuiltMeshBodyName);
            return true;
        case kPropHologram: hologramClass = FindHologramClass(HashName(value)); return true;
        case kPropExplosion:
        // Both hashes write the same field, so the later one wins. An empty value clears the
        // explosion without a lookup.
        case kPropExplosionB: explosionClass = value[0] != 0 ? FindExplosionClass(HashName(value)) : nullptr; return true;
        case kPropExplosionOffset: {
            Vector3 v;
            // Text that does not parse keeps the earlier value, here and in the cases below, yet
            // the property still counts as handled.
            if (ParsePropertyVector(value, &v)) explosionOffset = v;
            return true;
        }
        case kPropRebuildTime:
            if (ParsePropertyFloat(value, &f)) rebuildTime = f;
            return true;
        case kPropRebuiltSound: rebuiltSound.SetFromName(value); return true;
        case kPropAmbientSound: ambientSound.SetFromName(value); return true;
        case kPropObstacle:
            if (ParsePropertyInt(value, &n)) obstacle = n != 0;
            return true;
        case kPropObstacleFollows:
            if (ParsePropertyInt(value, &n)) obstacleFollowsState = n != 0;
            return true;
        case kPropTeamTint:
            if (ParsePropertyInt(value, &n)) teamTint = n != 0;
            return true;
        case kPropObstacleSize: {
            float w = 0.0f, d = 0.0f;
            // Both numbers must be present: "12 8" is taken, "12" changes nothing. The finite test
            // is needed because %f also reads "inf" and "nan".
            if (std::sscanf(value, "%f %f", &w, &d) == 2 && std::isfinite(w) && std::isfinite(d)) {
                obstacleWidth = w;
                obstacleDepth = d;
                // An explicit size is centred on the origin, dropping any offset a mesh had set.
                obstacleOffsetX = obstacleOffsetZ = 0.0f;
            }
            return true;
        }
        default: return GameObjectClass::SetProperty(nameHash, value);
    }
}
