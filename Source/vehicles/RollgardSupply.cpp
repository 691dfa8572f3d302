/*
 * Passes supply effects on to a rolling robot unit and does nothing for other objects. The
 * functions take a plain GameObject, so a caller need not know what it holds, and one shared check
 * decides whether the call goes through.
 */
#include "Source/vehicles/RollgardSupply.h"

#include "Source/vehicles/EntityRollgard.h"

namespace {

// The kind test must come before the static_cast, which checks nothing itself. Null and objects of
// another kind both give null.
EntityRollgard* AsRollgard(GameObject* object) {
    return object != nullptr && object->IsKindOf(EntityRollgard::kTypeId) ? static_cast<EntityRollgard*>(object) : nullptr;
}

}  // namespace

void RollgardSetDamageOverTime(GameObject* robot, float duration, float value, const DamageOwner& owner) {
    if (EntityRollgard* r = AsRollgard(robot)) r->SetDamageOverTime(duration, value, owner);
}
void RollgardSetTimedMultiplierA(GameObject* robot, float duration, float value) {
    if (EntityRollgard* r = AsRollgard(robot)) r->SetTimedMultiplierA(duration, value);
}
void RollgardSetTimedMultiplierB(GameObject* robot, float duration, float value) {
    if (EntityRollgard* r = AsRollgard(robot)) r->SetTimedMultiplierB(duration, value);
}
void RollgardSetHealOverTime(GameObject* robot, float duration, float value) {
    if (EntityRollgard* r = AsRollgard(robot)) r->SetHealOverTime(duration, value);
}
void PlayRollgardAmmoSupplyEffect(GameObject* robot) {
    if (EntityRollgard* r = AsRollgard(robot)) r->AttachAmmoEffect();
}
void PlayRollgardEnergySupplyEffect(GameObject* robot) {
    if (EntityRollgard* r = AsRollgard(robot)) r->AttachEnergyEffect();
}
