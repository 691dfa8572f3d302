// EntityDoorClass: the class of doors ("door"): a prop class with the
// animation that swings the door open, the bank it is found in, up to three
// trigger bones with the radius within which a unit opens the door, and the
// open, close and locked sounds. Its objects are EntityDoor.
//
//   cls->SetProperty(0x98557A5Eu, "tst_door");        // bank, before the animation
//   cls->SetProperty(0xE145EE5Du, "open");
//   cls->SetProperty(0x1D56B73Bu, "trigger_front 2.5");
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"
#include "Source/objects/EntityPropClass.h"

struct Animation;
class RedAnimation;

class EntityDoorClass : public EntityPropClass {
    SK_ENTITY_TYPE(EntityDoorClass, EntityPropClass)

public:
    static constexpr int kTriggers = 3;
    static constexpr uint32_t kPropBank = 0x98557A5Eu;
    static constexpr uint32_t kPropAnimation = 0xE145EE5Du;
    static constexpr uint32_t kPropTrigger = 0x1D56B73Bu;
    static constexpr uint32_t kPropOpenSound = 0x323F7450u;
    static constexpr uint32_t kPropCloseSound = 0x4FCF4562u;
    static constexpr uint32_t kPropLockedSound = 0x027B5CB2u;

    struct Trigger {
        uint32_t bone = 0;   // HashNameCrc; 0: empty
        float radius = 0.0f;
    };

    explicit EntityDoorClass(uint32_t labelHash) : EntityPropClass(labelHash) {}
    // Animation, bank and triggers come from the base; the sounds start empty.
    EntityDoorClass(EntityDoorClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // An EntityDoor in the static collision list, its task started; null without a model.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    const Animation* animation = nullptr;
    const RedAnimation* bank = nullptr;
    Trigger triggers[kTriggers];
    SoundRef openSound, closeSound, lockedSound;
};
