// EntityMineClass (declared in EntityMine.h): the beep, the three blasts, the touch switch and the two radii.
#include <new>

#include "Source/posts/EntityMine.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/NameHash.h"

namespace {

// An empty name gives null, which lets a derived class switch off a blast it inherited. The value
// itself must not be null; SetProperty sees to that.
ExplosionClass* FindNamedExplosion(const char* value) { return value[0] != 0 ? FindExplosionClass(HashName(value)) : nullptr; }

}  // namespace

EntityMineClass::EntityMineClass(uint32_t labelHash) : EntityItemClass(labelHash) {
    // Must follow the base constructor, which sets up classFlags. The deriving constructor clears
    // the same bit again.
    classFlags = static_cast<uint8_t>(classFlags & ~kClassFlagNeutralWhenEmpty);
}

// A derived class starts from the base's present values, so later changes to the base do not reach
// its numbers. The explosion classes are shared by pointer, not copied.
EntityMineClass::EntityMineClass(EntityMineClass* base, uint32_t typeNameHash)
    : EntityItemClass(base, typeNameHash),
      beepPitchScale(base->beepPitchScale),
      triggerExplosion(base->triggerExplosion),
      timeoutExplosion(base->timeoutExplosion),
      deathExplosion(base->deathExplosion),
      explodeOnTouch(base->explodeOnTouch),
      triggerRadius(base->triggerRadius),
      friendRadius(base->friendRadius) {
    classFlags = static_cast<uint8_t>(classFlags & ~kClassFlagNeutralWhenEmpty);
    beepSound.Assign(base->beepSound);
}

EntityClass* EntityMineClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

// A full pool makes the new expression null, and StartItem is handed that null as it is.
Entity* EntityMineClass::CreateObject(const EntityDesc& desc) { return StartItem(new (std::nothrow) EntityMine(this, desc)); }

bool EntityMineClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    float f = 0.0f;
    // A key listed here returns true even if its number cannot be read; the old value then stays
    // and the base class is not asked.
    switch (nameHash) {
        case kPropBeepSound: beepSound.SetFromName(value); return true;
        case kPropBeepPitchScale: if (ParsePropertyFloat(value, &f)) beepPitchScale = f; return true;
        case kPropTriggerExplosion:
        case kPropTriggerExplosionB:
        case kPropTriggerExplosionC: triggerExplosion = FindNamedExplosion(value); return true;
        case kPropTimeoutExplosion: timeoutExplosion = FindNamedExplosion(value); return true;
        case kPropDeathExplosion: deathExplosion = FindNamedExplosion(value); return true;
        case kPropExplodeOnTouch: {
            int32_t v = 0;
            // A number other than zero switches it on, so 2 and -1 work like 1.
            if (ParsePropertyInt(value, &v)) explodeOnTouch = v != 0;
            return true;
        }
        case kPropTriggerRadius: if (ParsePropertyFloat(value, &f)) triggerRadius = f; return true;
        case kPropFriendRadius: if (ParsePropertyFloat(value, &f)) friendRadius = f; return true;
        default: return EntityItemClass::SetProperty(nameHash, value);
    }
}
