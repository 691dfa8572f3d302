/*
 * Collects a door's bank, animation, triggers and sounds from properties, then builds doors from
 * them. Each EntityDoor reads its class while it runs, so the class must outlive its doors.
 */
#include "Source/objects/EntityDoorClass.h"

#include <new>

#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/objects/EntityDoor.h"
#include "base/NameHash.h"

EntityDoorClass::EntityDoorClass(EntityDoorClass* base, uint32_t typeNameHash)
    : EntityPropClass(base, typeNameHash), animation(base->animation), bank(base->bank) {
    for (int i = 0; i < kTriggers; ++i) triggers[i] = base->triggers[i];
}

bool EntityDoorClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return EntityPropClass::SetProperty(nameHash, value);
    switch (nameHash) {
        case kPropBank:
            bank = FindRedAnimation(HashName(value));
            return true;
        case kPropAnimation:
            // The name is looked up in the bank set so far; without a bank the animation stays as
            // it was.
            if (bank != nullptr) animation = RedAnimation::FindAnimation(bank, value);
            return true;
        case kPropTrigger: {
            char word[1][64];
            const char* rest = nullptr;
            float radius = 0.0f;
            if (!ReadBoundedWords(value, 1, word, &rest) || !ParsePropertyFloat(rest, &radius)) return true;
            // Fills the first empty slot. Slots copied from the base count as used: with two
            // inherited, one more fits and later ones are ignored. Malformed text uses no slot.
            for (Trigger& t : triggers)
                if (t.bone == 0) {
                    t.bone = HashNameCrc(word[0]);
                    t.radius = radius;
                    break;
                }
            return true;
        }
        case kPropOpenSound: openSound.SetFromName(value); return true;
        case kPropCloseSound: closeSound.SetFromName(value); return true;
        case kPropLockedSound: lockedSound.SetFromName(value); return true;
        default: return EntityPropClass::SetProperty(nameHash, value);
    }
}

Entity* EntityDoorClass::CreateObject(const EntityDesc& desc) {
    if (geometry == nullptr) return nullptr;
    auto* door = new (std::nothrow) EntityDoor(this, desc);
    if (door == nullptr) return nullptr;
    // Registration and the task start wait until the constructor is done, so both meet a complete
    // door.
    door->RegisterAsStatic();
    door->StartThreads();
    door->CreateAttachedEffects();
    return door;
}
