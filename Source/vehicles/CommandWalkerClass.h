// CommandWalkerClass: the class of command walkers (root label
// "commandwalker"): a walker class with a CommandPostClass part. Every
// property line reaches both readers. A command walker keeps its post's team
// when its last rider leaves (the neutral-when-empty flag is cleared), and its
// riders are never forced out by a seize (the seize threshold is FLT_MAX).
//
//   Entity* e = cls->CreateObject(desc);   // a CommandWalker; null when the pool "CommandWalker" is full
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/posts/CommandPostClass.h"
#include "Source/vehicles/EntityWalkerClass.h"

class CommandWalkerClass : public EntityWalkerClass, public CommandPostClass {
    SK_ENTITY_TYPE(CommandWalkerClass, EntityWalkerClass)

    explicit CommandWalkerClass(uint32_t labelHash);
    // The walker part by its own copy, the post part from the base's.
    CommandWalkerClass(CommandWalkerClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override;
    // The walker's reader, then the post class's, with every line.
    bool SetProperty(uint32_t nameHash, const char* value) override;
    using CommandPostClass::SetProperty;
};
