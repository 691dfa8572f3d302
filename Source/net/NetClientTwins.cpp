#include "Source/net/NetClientTwins.h"

#include "Source/hud/HudMapServices.h"
#include "Source/net/NetCollisionObject.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/EntityBuilding.h"
#include "Source/posts/EntityBuildingAnimated.h"
#include "Source/posts/EntityBuildingAnimatedArmed.h"
#include "Source/posts/EntityBuildingArmed.h"
#include "Source/posts/EntityRemoteTerminal.h"
#include "Source/posts/EntityTrap.h"
#include "Source/posts/PowerupStation.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/weapons/Weapon.h"
#include "Source/world/LevelAnimations.h"
#include "base/ThreadScheduler.h"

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

// Seated buildings (terminals, armed buildings) drop their seats' controllers and make them again in the
// client view.
bool RebuildsSeatControllers(const GameObject* o) {
    return o->IsKindOf(EntityRemoteTerminal::kTypeId) || o->IsKindOf(EntityBuildingArmed::kTypeId);
}

void ForEachSeat(GameObject* o, void (*step)(Controllable*)) {
    for (KtlList<Controllable>::Iterator it(o->GetSeatList()); it.Get() != nullptr; it.Next()) step(it.Get());
}

// A plain building (and a plain animated one) is its own client-world twin.
bool IsInPlaceTwin(const GameObject* o) {
    const uint32_t type = o->GetTypeId();
    return type == EntityBuilding::kTypeId || type == EntityBuildingAnimated::kTypeId;
}

// Stations and traps run their tasks in the second schedule pair on a pure client.
void RestartInSecondSchedules(Thread* task) {
    task->Stop();
    SelectClientViewThreadSchedules();
    task->Start(0, 1);
    SelectMainThreadSchedules();
}

void RestartTurretWeapons(EntityBuildingArmed* armed) {
    for (int32_t t = 0; t < armed->GetTurretCount(); ++t) {
        MountedTurret* turret = armed->GetTurret(t);
        for (int32_t w = 0, n = turret != nullptr ? turret->GetWeaponCount() : 0; w < n; ++w) {
            Weapon* weapon = turret->GetWeapon(w);
            if (weapon == nullptr) continue;
            weapon->Thread::Stop();
            weapon->EnsureRunning();
        }
    }
}

// A pure client of a single-world session keeps the level object itself: what runs on it starts again
// inside the client view. The armed command kinds and the animated armed building keep theirs running.
void RestartOnPureClient(GameObject* object) {
    const uint32_t type = object->GetTypeId();
    if (type == CommandBuildingArmed::kTypeId || type == CommandBuildingAnimatedArmed::kTypeId ||
        object->IsKindOf(EntityBuildingAnimatedArmed::kTypeId))
        return;
    if (object->IsKindOf(PowerupStation::kTypeId)) {
        RestartInSecondSchedules(static_cast<PowerupStation*>(object));
        return;
    }
    if (object->IsKindOf(EntityTrap::kTypeId)) {
        RestartInSecondSchedules(static_cast<EntityTrap*>(object));
        return;
    }
    if (object->IsKindOf(CommandBuilding::kTypeId)) {
        // The post's thread first, then the building's animation.
        NetBeginClientView();
        if (CommandPost* post = GetCommandBuildingPost(object); post != nullptr && post->IsRunning()) {
            post->Stop();
            post->Start(CommandPost::kPriority, CommandPost::kGroup);
        }
        object->StopThreads();
        object->StartThreads();
        NetEndClientView();
        return;
    }
    if (IsInPlaceTwin(object)) {
        // A client's building is made without its attached effects: they start here, in the client schedules.
        NetBeginClientView();
        object->CreateAttachedEffects();
        NetEndClientView();
        return;
    }
    if (!RebuildsSeatControllers(object)) return;
    object->StopThreads();
    ForEachSeat(object, [](Controllable* seat) { seat->ClearController(); });
    NetBeginClientView();
    object->StartThreads();
    ForEachSeat(object, [](Controllable* seat) { seat->CreateController(); });
    if (object->IsKindOf(EntityBuildingArmed::kTypeId)) RestartTurretWeapons(static_cast<EntityBuildingArmed*>(object));
    NetEndClientView();
}

// A plain building keeps itself: out of the drawn scene and the map's targets, then back into both inside
// the client view, with a collision mirror there and its attached effects.
void TwinInPlace(GameObject* object) {
    object->RemoveFromScene();
    MapRemoveTarget(object);
    NetBeginClientView();
    object->AddToScene();
    MapAddTarget(object, true);
    CreateNetCollisionObject(object);
    object->CreateAttachedEffects();
    NetEndClientView();
}

}  // namespace

GameObject* NetMakeClientTwin(GameObject* object) {
    if (object == nullptr) return nullptr;
    if (IsSingleWorldNet()) {
        if (!IsNetParticipant()) {
            RestartOnPureClient(object);
            LogReplicaCreated(object);
        }
        return nullptr;
    }
    if (IsInPlaceTwin(object)) {
        TwinInPlace(object);
        LogReplicaCreated(object);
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
