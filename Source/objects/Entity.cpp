/*
 * Constructors, the copying one included, enter the new address in the live-entity table, and the
 * destructor removes it.
 */
#include "Source/objects/Entity.h"

#include "Source/objects/LiveEntityTable.h"

Entity::Entity() { LiveEntityTable::Add(this); }

Entity::Entity(const Entity&) { LiveEntityTable::Add(this); }

Entity::~Entity() { LiveEntityTable::Remove(this); }

void Entity::SetInstanceProperty(uint32_t, const char*) {}

void Entity::Initialize() {}
