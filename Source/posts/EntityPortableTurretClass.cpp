// EntityPortableTurretClass (declared in EntityPortableTurret.h): the item-like sounds and motion settings.
#include <new>

#include "Source/posts/EntityPortableTurret.h"

// The numbers are copied from the base as they stand now, and later changes to the base do not
// follow. The sounds are taken over by Assign once the members exist.
EntityPortableTurretClass::EntityPortableTurretClass(EntityPortableTurretClass* base, uint32_t typeNameHash)
    : EntityBuildingArmedDynamicClass(base, typeNameHash),
      lifetime(base->lifetime),
      gravityScale(base->gravityScale),
      restitution(base->restitution),
      friction(base->friction) {
    bounceSound.Assign(base->bounceSound);
    foliageSound.Assign(base->foliageSound);
    waterSound.Assign(base->waterSound);
}

Entity* EntityPortableTurretClass::CreateObject(const EntityDesc& desc) {
    // A class with neither geometry nor collision bodies makes no turret; testing first spares a
    // pool element.
    if (geometry == nullptr && collisionModel.GetBodyCount() == 0) return nullptr;
    auto* turret = new (std::nothrow) EntityPortableTurret(this, desc);
    if (turret == nullptr) return nullptr;
    // It starts as a unit because it is still in flight; its Run registers it as a vehicle after
    // landing.
    turret->RegisterAsUnit();
    turret->StartThreads();
    return turret;
}

bool EntityPortableTurretClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    float f = 0.0f;
    switch (nameHash) {
        case kPropBounceSound:
        case kPropBounceSoundB: bounceSound.SetFromName(value); return true;
        case kPropWaterSound: waterSound.SetFromName(value); return true;
        // An unreadable number keeps the old value, yet the key still counts as handled. The same
        // holds for the three keys below.
        case kPropLifetime: if (ParsePropertyFloat(value, &f)) lifetime = f; return true;
        case kPropGravityScale: if (ParsePropertyFloat(value, &f)) gravityScale = f; return true;
        case kPropRestitution: if (ParsePropertyFloat(value, &f)) restitution = f; return true;
        case kPropFriction: if (ParsePropertyFloat(value, &f)) friction = f; return true;
        default: return EntityBuildingArmedDynamicClass::SetProperty(nameHash, value);
    }
}
