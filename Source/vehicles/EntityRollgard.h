// EntityRollgard: the rolling robot unit (object kind 4), made by its class
// (EntityRollgardClass::CreateObject) from the pool "EntityRollgard".
//
//   Entity* e = EntityRollgard::Create(cls, desc);   // null when none can be made
//
// Main thread only.
#pragma once

class Entity;
class EntityRollgardClass;
struct EntityDesc;

class EntityRollgard {
public:
    // A unit of the class at the description's placement, its threads started; null when none can be made.
    static Entity* Create(EntityRollgardClass* cls, const EntityDesc& desc);
};
