// Stand-in for the AI's aim and weapon checks until they are built: no weapon is known to hit its target, and
// a held-fire weapon is one whose class has the hold flag and a shot interval of 6 s or more.
#include "Source/ai/AIWeaponChecks.h"

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponCannonClass.h"

namespace {
constexpr float kHeldFireCycle = 6.0f;
}

bool CanHitTarget(UnitController*, GameObject*) { return false; }

bool IsHeldFireWeapon(const Weapon* weapon) {
    const WeaponClass* c = weapon != nullptr ? weapon->GetBaseClass() : nullptr;
    if (c == nullptr || !c->IsPrecision() || !c->IsKindOf(WeaponCannonClass::kTypeId)) return false;
    return static_cast<const WeaponCannonClass*>(c)->shotIntervalMax >= kHeldFireCycle;
}
