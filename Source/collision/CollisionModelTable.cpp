#include "Source/collision/CollisionModelTable.h"

#include "base/IdTable.h"
#include "Source/collision/CollisionLevelServices.h"

namespace {
IdTable<CollisionModel*, 1024> s_models;
uint32_t s_count = 0;
}  // namespace

CollisionModel* FindCollisionModel(uint32_t nameHash) { return s_models.Find(nameHash); }

bool AddCollisionModel(uint32_t nameHash, CollisionModel* model) {
    if (model == nullptr || s_count + 1 >= 1024) return false;
    if (!s_models.Insert(nameHash, model)) return false;   // name 0 or a name already present
    ++s_count;
    return true;
}

void ClearCollisionModelTable() {
    s_models.Clear();
    s_count = 0;
}

// The unload step that empties the level's primitive sets.
void ClearCollisionPrimitiveTable() { ClearCollisionModelTable(); }
