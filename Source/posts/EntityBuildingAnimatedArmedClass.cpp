/*
 * Reads turret seats into an animated building class and makes its objects. A line goes first to
 * the seat reader, which works on the seat an earlier line selected, and falls through to the
 * animated building's keys if not taken. A derived class copies its parent's turret pointers but
 * not their ownership.
 */
#include <new>

#include "Source/net/NetRoles.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/EntityBuildingAnimatedArmed.h"
#include "Source/vehicles/MountedTurretClass.h"

namespace {
// One variable for all classes of this kind, so the lines of one class must be finished before
// another class is begun.
int32_t s_selectedSeat = -1;
}

EntityBuildingAnimatedArmedClass::EntityBuildingAnimatedArmedClass(uint32_t labelHash)
    : EntityBuildingAnimatedClass(labelHash) {
    rebuildTime = kDefaultRebuildTime;
    s_selectedSeat = -1;
}

EntityBuildingAnimatedArmedClass::EntityBuildingAnimatedArmedClass(EntityBuildingAnimatedArmedClass* base,
                                                                   uint32_t typeNameHash)
    : EntityBuildingAnimatedClass(base, typeNameHash) {
    for (int i = 0; i < BuildingTurrets::kMaxTurrets; ++i) turretClasses[i] = base->turretClasses[i];
    s_selectedSeat = -1;
}

EntityBuildingAnimatedArmedClass::~EntityBuildingAnimatedArmedClass() {
    // Copied pointers have ownsTurret_ false, so a turret class shared by parent and child is
    // deleted once, by its maker.
    for (int i = 0; i < BuildingTurrets::kMaxTurrets; ++i)
        if (ownsTurret_[i]) delete turretClasses[i];
}

bool EntityBuildingAnimatedArmedClass::SetProperty(uint32_t nameHash, const char* value) {
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (ReadTurretSeatProperty(turretClasses, ownsTurret_, GetTypeNameHash(), model, &s_selectedSeat, nameHash, value))
        return true;
    return EntityBuildingAnimatedClass::SetProperty(nameHash, value);
}

Entity* EntityBuildingAnimatedArmedClass::CreateObject(const EntityDesc& desc) {
    // Either geometry or a single collision body is enough; with neither, no object is made.
    if (geometry == nullptr && collisionModel.GetBodyCount() == 0) return nullptr;
    auto* building = new (std::nothrow) EntityBuildingAnimatedArmed(this, desc);
    if (building == nullptr) return nullptr;
    building->RegisterAsStatic();
    if (!IsMultiplayerClient()) building->CreateAttachedEffects();
    building->StartThreads();
    return building;
}
