// The level's collision-primitive table: one CollisionBodyPrimitive per
// "%s%d" key (a model name and a record number), filled by the "prim"
// chunks and emptied at unload. It owns its bodies; models take copies.
//
//   if (const CollisionBodyPrimitive* b = FindCollisionPrimitive(HashName("tst_slab0"))) ...
//   AddCollisionPrimitives(model, "tst_slab");   // copies of tst_slab0, tst_slab1, ... while they exist
//   ClearCollisionPrimitiveTable();              // unload (CollisionLevelServices.h)
//
// Main thread only.
#pragma once

#include <cstdint>

class CollisionBodyPrimitive;
class CollisionModel;

// Null when absent.
CollisionBodyPrimitive* FindCollisionPrimitive(uint32_t key);
// The body of "<name><n>" ("%s%d", the name cut at 127 characters), or null.
CollisionBodyPrimitive* FindCollisionPrimitive(const char* name, int n);
// Enters a body the table then owns; false (the body deleted) for key 0, a
// key present or a full table (1,024 entries, one kept empty; a warning).
bool AdoptCollisionPrimitive(uint32_t key, CollisionBodyPrimitive* body);
uint32_t GetCollisionPrimitiveCount();

// A copy of a body for a model to own; null when out of memory.
CollisionBodyPrimitive* CopyCollisionPrimitive(const CollisionBodyPrimitive& body);
// Adds copies of the bodies "<name>0", "<name>1", ... to the model while
// they exist and the model has room; yields how many names existed.
int AddCollisionPrimitives(CollisionModel& model, const char* name);
