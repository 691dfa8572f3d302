// The game objects' side of the world's rule regions (RegionObjectServices.h).
#include "Source/objects/RegionObjectServices.h"

#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/Damageable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/ObjectIdTable.h"

void KillObjectForRegion(GameObject* object) {
    if (object == nullptr) return;
    const DamageOwner none;
    object->Kill(&none, false);
}

bool DamageObjectForRegion(GameObject* object, float amount, const float (&categoryMultipliers)[8], uint32_t regionId) {
    if (object == nullptr || !object->IsAlive()) return false;
    const float now = GetMissionTime();
    // The stamp belongs to the object, not to the region: of two overlapping regions that both
    // hurt it at time 12.5, only the first call gets through.
    if (!(now > object->GetRegionDamageTime())) return false;
    object->MarkRegionDamageTime();
    DamageDesc desc(DamageOwner(), amount);
    for (int i = 0; i < DamageDesc::kCategories; ++i) desc.categoryMultipliers[i] = categoryMultipliers[i];
    // The damage call below covers shield and health, so this zero is what spares the shield.
    desc.shieldMultiplier = 0.0f;
    object->ApplyDamage(&desc, Damageable::kDamageShieldAndHealth);
    object->OnRegionDamage(regionId);
    return true;
}

int GatherSeatedCharacterSlots(GameObject* object, int32_t* out, int max) {
    if (object == nullptr || out == nullptr || !object->IsAlive()) return 0;
    int n = 0;
    // Empty seats do not use up `max`, and n is tested before each write, so a `max` of 0 writes
    // nothing.
    for (GameObject::SeatList::Iterator it(object->GetSeatList()); it.Get() != nullptr && n < max; it.Next())
        if (Character* c = it.Get()->GetCharacter()) out[n++] = c->GetIndex();
    return n;
}

Character* GetRegionCharacter(int32_t slot) {
    return slot >= 0 && slot < Character::GetCount() ? Character::Get(slot) : nullptr;
}

int32_t GetRegionCharacterCount() { return Character::GetCount(); }

bool GetNamedGameObjectFlags(uint32_t nameHash, uint32_t* flags) {
    // On failure `flags` is left untouched; passing null for it turns the call into a plain test
    // for the object.
    Entity* e = FindObjectById(nameHash);
    const GameObject* object = e != nullptr ? e->AsGameObject() : nullptr;
    if (object == nullptr) return false;
    if (flags != nullptr) *flags = object->GetFlagWord();
    return true;
}
