// Stand-in kit for the root classes of object kinds not yet built: a class of the kind's name over EntityClass that creates no objects.
//
//   SK_PLACEHOLDER_ENTITY_CLASS(EntityDoorClass)   // root class "door" until doors are built
//
// Each placeholder answers its own type id (HashName of its class name) and
// EntityClass's, derives classes of its own kind in the current heap (gone with
// the level heaps, never deleted) and creates no objects.
#pragma once

#include <cstdint>
#include <new>
#include "Source/objects/EntityClass.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

#define SK_PLACEHOLDER_ENTITY_CLASS(Name)                                                      \
    class Name : public EntityClass {                                                          \
        SK_ENTITY_TYPE(Name, EntityClass)                                                      \
        explicit Name(uint32_t labelHash) : EntityClass(labelHash) {}                          \
        Name(Name* base, uint32_t typeNameHash) : EntityClass(base, typeNameHash) {}           \
        EntityClass* CreateDerivedClass(uint32_t typeNameHash) override {                      \
            void* memory = MemHeapTryAllocate(MemHeapGetCurrent(), sizeof(Name), false);       \
            return memory != nullptr ? new (memory) Name(this, typeNameHash) : nullptr;        \
        }                                                                                      \
        Entity* CreateObject(const EntityDesc&) override { return nullptr; }                   \
    }

