// EntitySoundClass: the class side of ambient sounds (its sound's name hash
// and distance overrides). A derived class keeps only its parent's sound; its
// distances start again from the defaults.
//
//   cls->SetProperty(HashName("Sound"), "tst_hologram_hum");
//   cls->SetProperty(EntitySoundOverrides::kPropMaxDistance, "30");   // max and mute distance
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/EntitySound.h"
#include "Source/objects/EntityClass.h"

class EntitySoundClass : public EntityClass, public EntitySoundOverrides {
    SK_ENTITY_TYPE(EntitySoundClass, EntityClass)

public:
    explicit EntitySoundClass(uint32_t labelHash) : EntityClass(labelHash) {}
    EntitySoundClass(EntitySoundClass* base, uint32_t typeNameHash)
        : EntityClass(base, typeNameHash), soundHash(base->soundHash) {}

    bool SetProperty(uint32_t nameHash, const char* value) override;

    uint32_t soundHash = 0;
};
