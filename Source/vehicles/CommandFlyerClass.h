// CommandFlyerClass: the class of command flyers (root label "commandflyer"):
// a flyer class with a CommandPostClass part. Every property line reaches
// both readers. A command flyer keeps its post's team when its last rider
// leaves (the class's neutral-when-empty flag is cleared).
//
//   Entity* e = cls->CreateObject(desc);   // a CommandFlyer; null when the pool "CommandFlyer" is full
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/posts/CommandPostClass.h"
#include "Source/vehicles/EntityFlyerClass.h"

class CommandFlyerClass : public EntityFlyerClass, public CommandPostClass {
    SK_ENTITY_TYPE(CommandFlyerClass, EntityFlyerClass)

    explicit CommandFlyerClass(uint32_t labelHash);
    // The flyer part by its own copy, the post part from the base's.
    CommandFlyerClass(CommandFlyerClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override;
    // The flyer's reader, then the post class's, with every line.
    bool SetProperty(uint32_t nameHash, const char* value) override;
    using CommandPostClass::SetProperty;
};
