// CommandHoverClass: the class of command hovers (root label "commandhover"):
// a hover class with a CommandPostClass part. Every property line reaches
// both readers, so the post's keys and the hover's share one definition. A
// command hover keeps its post's team when its last rider leaves (the
// class's neutral-when-empty flag is cleared).
//
//   Entity* e = cls->CreateObject(desc);   // a CommandHover; null when the pool "CommandHover" is full
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/posts/CommandPostClass.h"
#include "Source/vehicles/EntityHoverClass.h"

class CommandHoverClass : public EntityHoverClass, public CommandPostClass {
    SK_ENTITY_TYPE(CommandHoverClass, EntityHoverClass)

    explicit CommandHoverClass(uint32_t labelHash);
    // The hover part by its own copy, the post part from the base's.
    CommandHoverClass(CommandHoverClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override;
    // The hover's reader, then the post class's, with every line.
    bool SetProperty(uint32_t nameHash, const char* value) override;
    using CommandPostClass::SetProperty;
};
