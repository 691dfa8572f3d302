// A soldier's ammunition and energy supply effects: its class effects 1 and 2, started once and kept.
#include "Source/soldier/SoldierSupplyEffects.h"

#include <cstdint>

#include "Source/soldier/EntitySoldier.h"

namespace {
constexpr int32_t kSoldierKind = 1;   // GameObject::GetObjectKind of a soldier

EntitySoldier* AsSoldier(GameObject* object) {
    return object != nullptr && object->GetObjectKind() == kSoldierKind ? static_cast<EntitySoldier*>(object) : nullptr;
}
}  // namespace

void PlaySoldierAmmoSupplyEffect(GameObject* soldier) {
    if (EntitySoldier* s = AsSoldier(soldier)) s->PlayClassEffect(1);
}

void PlaySoldierEnergySupplyEffect(GameObject* soldier) {
    if (EntitySoldier* s = AsSoldier(soldier)) s->PlayClassEffect(2);
}
