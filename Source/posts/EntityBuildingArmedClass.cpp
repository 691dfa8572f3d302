/*
 * Reads turret seats into an armed building class and makes its objects. A seat word selects a
 * seat, and the turret keys that follow go to that seat's turret class; lines the seat reader does
 * not take go to the plain building class. Constructing any class of this kind clears the
 * selection, so one class's last seat does not carry over to the next.
 */
#include "Source/posts/EntityBuildingArmedClass.h"

#include "Source/net/NetRoles.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/BuildingTurrets.h"
#include "Source/posts/EntityBuildingArmed.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "base/NameHash.h"

namespace {
int32_t s_selectedSeat = -1;
}

EntityBuildingArmedClass::EntityBuildingArmedClass(uint32_t labelHash) : EntityBuildingClass(labelHash) {
    rebuildTime = kDefaultRebuildTime;
    s_selectedSeat = -1;
}

EntityBuildingArmedClass::EntityBuildingArmedClass(EntityBuildingArmedClass* base, uint32_t typeNameHash)
    : EntityBuildingClass(base, typeNameHash) {
    // Only the pointers are copied; ownsTurret_ stays false for them, so the parent's turret
    // classes must outlive their use here.
    for (int i = 0; i < kMaxTurrets; ++i) turretClasses[i] = base->turretClasses[i];
    s_selectedSeat = -1;
}

EntityBuildingArmedClass::~EntityBuildingArmedClass() {
    for (int i = 0; i < kMaxTurrets; ++i)
        if (ownsTurret_[i]) delete turretClasses[i];
}

int32_t EntityBuildingArmedClass::SeatOfWord(const char* word) {
    // Words are compared by hash, and the seat is the word's number less one: "turret3" gives 2. A
    // bare "turret" means the first seat, like "turret1", and "turret9" gives -1.
    switch (HashName(word)) {
        case HashName("turret1"):
        case HashName("turret"): return 0;
        case HashName("turret2"): return 1;
        case HashName("turret3"): return 2;
        case HashName("turret4"): return 3;
        case HashName("turret5"): return 4;
        case HashName("turret6"): return 5;
        case HashName("turret7"): return 6;
        case HashName("turret8"): return 7;
        default: return -1;
    }
}

int32_t EntityBuildingArmedClass::GetSelectedSeat() { return s_selectedSeat; }

bool EntityBuildingArmedClass::SetProperty(uint32_t nameHash, const char* value) {
    // Null until the class has geometry, so a turret line read before then is handled without a
    // model.
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (ReadTurretSeatProperty(turretClasses, ownsTurret_, GetTypeNameHash(), model, &s_selectedSeat, nameHash, value))
        return true;
    return EntityBuildingClass::SetProperty(nameHash, value);
}

Entity* EntityBuildingArmedClass::CreateObject(const EntityDesc& desc) {
    if (geometry == nullptr && collisionModel.GetBodyCount() == 0) return nullptr;
    // A failed allocation gives null instead of an exception, so callers must check the result.
    auto* building = new (std::nothrow) EntityBuildingArmed(this, desc);
    if (building == nullptr) return nullptr;
    building->RegisterAsStatic();
    if (!IsMultiplayerClient()) building->CreateAttachedEffects();
    building->StartThreads();
    return building;
}
