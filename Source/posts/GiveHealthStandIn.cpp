// Stand-in for the health gift of pick-ups until they are built: health is added up to the maximum; no class refuses health yet, so the forced flag changes nothing.
#include "Source/posts/GiveHealth.h"

#include "Source/objects/GameObject.h"

bool GiveHealth(GameObject* object, const DamageOwner* owner, float amount, bool) {
    if (object == nullptr || !(amount > 0.0f) || !object->IsAlive()) return false;
    const float max = object->GetMaxHealth();
    if (!(object->GetHealth() < max)) return false;
    const float health = object->GetHealth() + amount;
    object->SetHealth(health < max ? health : max, true, owner);
    return true;
}
