// The root classes of ambient sound objects: points playing a sound
// definition over and over, and points playing a streamed sound.
//
//   new EntitySoundStaticClass(HashName("SoundAmbienceStatic"));   // a root class under its label
//   Entity* e = cls->CreateObject(desc);   // from the pool "EntitySoundStatic"; null when it is exhausted
#pragma once

#include <cstdint>

#include "Source/gamesound/EntitySoundClass.h"

class EntitySoundStaticClass : public EntitySoundClass {
    SK_ENTITY_TYPE(EntitySoundStaticClass, EntitySoundClass)

public:
    using EntitySoundClass::EntitySoundClass;
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override;
};

class EntitySoundStreamClass : public EntitySoundClass {
    SK_ENTITY_TYPE(EntitySoundStreamClass, EntitySoundClass)

public:
    using EntitySoundClass::EntitySoundClass;
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override;
};
