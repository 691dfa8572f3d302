// EntityDeleteQueue: entities a script deleted, freed at the end of the
// frame. A queued entity leaves the object-id and live-entity tables at once,
// so every later lookup (a name, a script's light userdata) finds nothing,
// while the code that is running on it (its own "ObjectKill" handler) can
// still finish.
//
//   QueueEntityDelete(object);    // gone for lookups now
//   FreeQueuedEntities();         // the mission frame's end: the deleting destructors run
//
// Entities that go with a level's heaps are forgotten (their destructors
// never run). Main thread only.
#pragma once

#include <cstdint>

class Entity;

// True when the entity is queued (now or already); false for none or a full
// queue (256 entries), when the caller still owns it.
bool QueueEntityDelete(Entity* entity);
void FreeQueuedEntities();
uint32_t GetQueuedEntityCount();
