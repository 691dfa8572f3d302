// Kit for the root classes of object kinds not yet built: a class of the
// kind's name that answers its own type id (HashName of its class name) and
// its base's, in one of two flavours.
//
//   SK_STAND_IN_GAME_OBJECT_CLASS(EntityBuildingClass);  // objects are plain GameObjects
//   SK_STAND_IN_ENTITY_CLASS(EntityDoorClass);           // creates no objects
//
// Game-object flavour: objects are plain GameObjects (health, shields, teams,
// damage and the object events work); derived classes come from DeriveClass.
// Entity flavour: over EntityClass, creates no objects; derived classes of its
// own kind are placed in the current heap (gone with the level heaps, never
// deleted).
#pragma once

#include <cstdint>
#include <new>

#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObjectClass.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

#define SK_STAND_IN_CLASS_HEAD(Name, Base)                                                     \
    class Name : public Base {                                                                 \
        SK_ENTITY_TYPE(Name, Base)                                                             \
        explicit Name(uint32_t labelHash) : Base(labelHash) {}                                 \
        Name(Name* base, uint32_t typeNameHash) : Base(base, typeNameHash) {}

#define SK_STAND_IN_GAME_OBJECT_CLASS(Name)                                                    \
    SK_STAND_IN_CLASS_HEAD(Name, GameObjectClass)                                              \
        EntityClass* CreateDerivedClass(uint32_t typeNameHash) override {                      \
            return DeriveClass(this, typeNameHash);                                            \
        }                                                                                      \
    }

#define SK_STAND_IN_ENTITY_CLASS(Name)                                                         \
    SK_STAND_IN_CLASS_HEAD(Name, EntityClass)                                                  \
        EntityClass* CreateDerivedClass(uint32_t typeNameHash) override {                      \
            void* memory = MemHeapTryAllocate(MemHeapGetCurrent(), sizeof(Name), false);       \
            return memory != nullptr ? new (memory) Name(this, typeNameHash) : nullptr;        \
        }                                                                                      \
        Entity* CreateObject(const EntityDesc&) override { return nullptr; }                   \
    }
