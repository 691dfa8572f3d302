// Stand-in for the combat helper until it is built: no target may be attacked (CanAttack), and the active weapon
// takes pattern 2 against anything (ChooseAttackPattern).
#include "Source/ai/AIUtil.h"

#include "Source/ai/UnitController.h"
#include "Source/objects/Controllable.h"

bool CanAttack(UnitController*, GameObject*) { return false; }

bool ChooseAttackPattern(UnitController* unit, GameObject* target, int32_t* pattern, float* value, bool* weaponFound,
                         bool, bool) {
    Controllable* c = unit != nullptr ? unit->GetControllable() : nullptr;
    const bool armed = c != nullptr && target != nullptr && c->GetActiveWeapon() != nullptr;
    if (pattern != nullptr) *pattern = armed ? 2 : 0;
    if (value != nullptr) *value = 0.0f;
    if (weaponFound != nullptr) *weaponFound = armed;
    return armed;
}
