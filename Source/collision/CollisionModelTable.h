// The level's collision primitive sets: CollisionModels keyed by the name
// hash of "%s%d" names (a class's geometry name and a set number), filled by
// the collision-primitive chunks and emptied at unload.
//
//   AddCollisionModel(HashName("bunker0"), model);      // the table does not own it
//   CollisionModel* m = FindCollisionModel(HashName("bunker0"));
#pragma once

#include <cstdint>

class CollisionModel;

// Null when absent.
CollisionModel* FindCollisionModel(uint32_t nameHash);
// False for name 0, a null model, a name present or a full table (1,024 entries, one kept empty).
bool AddCollisionModel(uint32_t nameHash, CollisionModel* model);
void ClearCollisionModelTable();
