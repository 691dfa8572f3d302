// Stand-in kit for the root classes of game-object kinds not yet built: a
// class of the kind's name over GameObjectClass whose objects are plain
// GameObjects (health, shields, teams, damage and the object events work).
//
//   SK_GAME_OBJECT_CLASS_STAND_IN(EntityBuildingClass);   // "destructablebuilding" until buildings are built
#pragma once

#include <cstdint>

#include "Source/objects/GameObjectClass.h"
#include "base/NameHash.h"

#define SK_GAME_OBJECT_CLASS_STAND_IN(Name)                                                    \
    class Name : public GameObjectClass {                                                      \
        SK_ENTITY_TYPE(Name, GameObjectClass)                                                  \
        explicit Name(uint32_t labelHash) : GameObjectClass(labelHash) {}                      \
        Name(Name* base, uint32_t typeNameHash) : GameObjectClass(base, typeNameHash) {}       \
        EntityClass* CreateDerivedClass(uint32_t typeNameHash) override {                      \
            return DeriveClass(this, typeNameHash);                                            \
        }                                                                                      \
    }
