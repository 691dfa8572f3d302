/*
 * Records who caused some damage and later tells whether the attacking object still exists. The
 * constructor saves the object's handle id and slot while it is alive, and GetAttackingObject
 * checks them before giving out the pointer.
 */
#include "Source/objects/DamageOwner.h"

#include "Source/objects/GameObject.h"

DamageOwner::DamageOwner(Character* attacker, GameObject* attackerObject, int32_t attackerTeam, const void* hitSource,
                         Weapon* firingWeapon, float damageScale)
    : character(attacker), object(attackerObject), team(attackerTeam), source(hitSource), weapon(firingWeapon),
      scale(damageScale) {
    if (attackerObject != nullptr) {
        const KtlHandled* handled = attackerObject;
        handleId = static_cast<uint32_t>(handled->GetHandleId());
        handleSlot = handled->GetHandleSlot();
    }
}

GameObject* DamageOwner::GetAttackingObject() {
    if (object == nullptr) return nullptr;
    // A zero id counts as stale without asking IsLive.
    if (handleId != 0 && KtlHandled::IsLive(handleSlot, static_cast<int32_t>(handleId), object)) return object;
    object = nullptr;
    handleId = 0;
    handleSlot = 0;
    return nullptr;
}
