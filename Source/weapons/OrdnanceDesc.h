// OrdnanceDesc: what a shooter hands an ordnance class when it makes one
// ordnance object (OrdnanceClass::CreateOrdnance): where it starts, where it
// flies, the charge it was fired with, who shot it and at what.
//
//   OrdnanceDesc d;                       // charge 1.0: full charge
//   d.position = barrel; d.direction = aim; d.owner = shooter; d.damageOwner = owner;
//   Ordnance* shot = cls->CreateOrdnance(d);   // null when the "Ordnance" pool is full
#pragma once

#include <cstdint>

#include "Source/objects/DamageOwner.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;
class Weapon;

struct OrdnanceDesc {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, 0.0f};   // unit direction of flight
    float charge = 1.0f;                    // charge fraction 0..1 of the firing weapon
    GameObject* owner = nullptr;            // the shooter's object
    uint32_t ownerHandleId = 0;             // its handle id when the shot was made
    DamageOwner damageOwner;                // who is credited with the damage
    GameObject* target = nullptr;           // the locked target, or null
    int32_t targetPart = -1;
    Weapon* weapon = nullptr;               // the firing weapon, or null
};
