// EntityDefenseGridTurretClass (declared in EntityDefenseGridTurret.h): the respawn time.
#include <new>

#include "Source/posts/EntityDefenseGridTurret.h"

Entity* EntityDefenseGridTurretClass::CreateObject(const EntityDesc& desc) {
    // Tested before the allocation, so a class with nothing to show takes no pool element.
    if (geometry == nullptr && collisionModel.GetBodyCount() == 0) return nullptr;
    auto* turret = new (std::nothrow) EntityDefenseGridTurret(this, desc);
    if (turret == nullptr) return nullptr;
    turret->RegisterAsStatic();
    turret->StartThreads();
    return turret;
}

bool EntityDefenseGridTurretClass::SetProperty(uint32_t nameHash, const char* value) {
    // EntityBuildingClass uses the same hash for its rebuild time; here it never reaches the base
    // class.
    if (nameHash == kPropRespawnTime) {
        float f = 0.0f;
        // Null or unreadable text keeps the current time.
        if (value != nullptr && ParsePropertyFloat(value, &f)) respawnTime = f;
        return true;
    }
    return EntityBuildingArmedDynamicClass::SetProperty(nameHash, value);
}
