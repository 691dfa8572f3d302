// Stand-in for the combat helper and the weapon evaluation until they are built: no target may be attacked
// (CanAttack), the engage reach is the largest AI range of the unit's weapons, the active weapon takes pattern 2
// against anything, and every point lies within a turret seat's arc.
#include "Source/ai/AIUtil.h"

#include <algorithm>

#include "Source/ai/UnitController.h"
#include "Source/objects/Controllable.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"

bool CanAttack(UnitController*, GameObject*) { return false; }

float GetMaxEngageReach(UnitController* unit) {
    Controllable* c = unit != nullptr ? unit->GetControllable() : nullptr;
    if (c == nullptr) return 0.0f;
    float reach = 0.0f;
    for (int32_t i = 0; i < c->GetWeaponCount(); ++i) {
        const Weapon* w = c->GetWeapon(i);
        if (w != nullptr && w->GetClass() != nullptr) reach = std::max(reach, w->GetClass()->aiMaxRange);
    }
    return reach;
}

bool ChooseAttackPattern(UnitController* unit, GameObject* target, int32_t* pattern, float* value, bool* weaponFound,
                         bool, bool) {
    Controllable* c = unit != nullptr ? unit->GetControllable() : nullptr;
    const bool armed = c != nullptr && target != nullptr && c->GetActiveWeapon() != nullptr;
    if (pattern != nullptr) *pattern = armed ? 2 : 0;
    if (value != nullptr) *value = 0.0f;
    if (weaponFound != nullptr) *weaponFound = armed;
    return armed;
}

bool IsWithinTurretArc(Controllable*, const Vector3&) { return true; }
