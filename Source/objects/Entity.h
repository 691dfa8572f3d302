// Entity: the root of every object placed in a mission.
//
//   class EntityThing : public EntityEx { ... SK_ENTITY_TYPE(EntityThing, EntityEx) ... };
//   if (e->IsKindOf(EntityEx::kTypeId)) ...;          // own id and the chain of first bases
//   Entity* live = FindLiveEntity(scriptPointer);     // null unless an entity lives there
//
// Type ids are the NameHash of the class name. Every constructed Entity is
// recorded in the live-entity table (see LiveEntityTable.h) until its
// destructor runs, so an address handed out to a script can be checked
// without reading the memory behind it.
#pragma once

#include <cstdint>

#include "base/NameHash.h"

class EntityClass;
class GameObject;

// Declares the three type-id operations of a class whose first base is `Base`.
#define SK_ENTITY_TYPE(Class, Base)                                                        \
public:                                                                                    \
    static constexpr uint32_t kTypeId = HashName(#Class);                                  \
    static constexpr const char* kTypeName = #Class;                                       \
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Base::IsKindOf(typeId); } \
    uint32_t GetTypeId() const override { return kTypeId; }                                \
    const char* GetTypeName() const override { return kTypeName; }

class Entity {
public:
    static constexpr uint32_t kTypeId = HashName("Entity");
    static constexpr const char* kTypeName = "Entity";

    Entity();
    Entity(const Entity&);
    Entity& operator=(const Entity&) { return *this; }

    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return kTypeName; }
    virtual ~Entity();
    virtual void SetInstanceProperty(uint32_t nameHash, const char* value);
    virtual void Initialize();
    virtual Entity* AsEntity() { return this; }
    virtual const Entity* AsEntity() const { return this; }
    virtual GameObject* AsGameObject() { return nullptr; }
    virtual const GameObject* AsGameObject() const { return nullptr; }
    virtual EntityClass* GetClass() { return nullptr; }
    virtual const EntityClass* GetClass() const { return nullptr; }
};
