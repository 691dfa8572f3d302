// Stand-in for explosions until they are built: each request is recorded, and nothing is damaged, pushed or shown.
#include "Source/weapons/WeaponClasses.h"

void ExplosionClass::Explode(const Vector3& position, const DamageOwner& owner) {
    ++explodeCount_;
    lastPosition_ = position;
    lastOwner_ = owner;
}
