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
    public:                                                                                    \
        static constexpr uint32_t kTypeId = HashName(#Name);                                   \
        static constexpr const char* kTypeName = #Name;                                        \
        explicit Name(uint32_t labelHash) : GameObjectClass(labelHash) {}                      \
        Name(Name* base, uint32_t typeNameHash) : GameObjectClass(base, typeNameHash) {}       \
        bool IsKindOf(uint32_t typeId) const override {                                        \
            return typeId == kTypeId || GameObjectClass::IsKindOf(typeId);                     \
        }                                                                                      \
        uint32_t GetTypeId() const override { return kTypeId; }                                \
        const char* GetTypeName() const override { return kTypeName; }                         \
        EntityClass* CreateDerivedClass(uint32_t typeNameHash) override {                      \
            return DeriveClass(this, typeNameHash);                                            \
        }                                                                                      \
    }
