// The weapon's locked target: a handle-checked reference and the part locked.
#include "Source/weapons/Weapon.h"

#include "Source/objects/GameObject.h"

GameObject* Weapon::GetLockedTarget() {
    GameObject* target = lockedTarget_.Get();
    if (target == nullptr) lockedTargetPart_ = -1;
    return target;
}

void Weapon::SetLockedTarget(GameObject* target, int32_t part) {
    lockedTarget_.Set(target);
    lockedTargetPart_ = target != nullptr ? part : -1;
}
