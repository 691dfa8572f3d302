// EntityEx: an entity with an object id and a class. A named object (id not
// 0) enters ObjectIdTable while it lives, except on a multiplayer client.
//
//   EntityEx e(HashName("cp1"), cls);     // FindObjectById(HashName("cp1")) == &e
//
// Of two objects with one id the first keeps the table entry; the second is
// not findable, and destroying it leaves the first one's entry alone.
#pragma once

#include <cstdint>

#include "Source/objects/Entity.h"

class EntityEx : public Entity {
    SK_ENTITY_TYPE(EntityEx, Entity)

public:
    EntityEx(uint32_t objectId, EntityClass* entityClass);
    ~EntityEx() override;

    EntityClass* GetClass() override { return class_; }
    const EntityClass* GetClass() const override { return class_; }
    uint32_t GetObjectId() const { return objectId_; }

protected:
    uint32_t objectId_;
    EntityClass* class_;   // not owned
};
