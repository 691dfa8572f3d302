#include "Source/net/NetClientTwins.h"

#include "Source/hud/HudMapServices.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/EntityBuildingAnimatedArmed.h"
#include "Source/posts/EntityBuildingArmed.h"
#include "Source/posts/EntityRemoteTerminal.h"
#include "Source/posts/EntityTrap.h"
#include "Source/posts/PowerupStation.h"
#include "Source/world/LevelAnimations.h"

namespace {

// What the two-world twin of a level object takes over: the level animation's binding, and the object's id
// (the armed command kinds).
bool TakesAnimationBinding(const GameObject* o) {
    return o->IsKindOf(EntityBuildingArmed::kTypeId) || o->IsKindOf(EntityBuildingAnimatedArmed::kTypeId) ||
           o->IsKindOf(CommandBuilding::kTypeId) || o->IsKindOf(PowerupStation::kTypeId) ||
           o->IsKindOf(EntityTrap::kTypeId);
}

bool KeepsObjectId(const GameObject* o) {
    return o->IsKindOf(CommandBuildingArmed::kTypeId) || o->IsKindOf(CommandBuildingAnimatedArmed::kTypeId);
}

}  // namespace

GameObject* NetMakeClientTwin(GameObject* object) {
    if (object == nullptr) return nullptr;
    if (IsSingleWorldNet()) {
        if (!IsNetParticipant()) {
            object->StopThreads();
            NetBeginClientView();
            object->StartThreads();
            NetEndClientView();
            LogReplicaCreated(object);
        }
        return nullptr;
    }
    GameObjectClass* cls = object->GetObjectClass();
    if (cls == nullptr) return nullptr;
    object->RemoveFromScene();
    MapRemoveTarget(object);
    EntityDesc desc;
    desc.placement = object->GetMatrix();
    if (KeepsObjectId(object)) desc.objectId = object->GetObjectId();
    NetBeginClientView();
    // A command building's copy keeps its post's slot, settings and teams, and is initialised.
    const bool post = GetCommandBuildingPost(object) != nullptr;
    GameObject* twin = post ? CreateCommandBuildingCopy(object, desc) : static_cast<GameObject*>(cls->CreateObject(desc));
    if (twin != nullptr) {
        if (TakesAnimationBinding(object) && object->GetObjectId() != 0) RebindAnimatedObject(object->GetObjectId(), twin);
        if (!twin->IsKindOf(EntityRemoteTerminal::kTypeId)) {
            if (!post) twin->Initialize();
            twin->CreateAttachedEffects();
        }
    }
    NetEndClientView();
    if (twin != nullptr) LogReplicaCreated(object);
    return twin;
}
