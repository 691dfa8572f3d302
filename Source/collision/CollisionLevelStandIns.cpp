// Stand-in for the cloth hooks of a level until cloth is built: there is nothing to create or clear yet; the cloth budget and switch are recorded. The debris clusters are ChunkClusterManager.cpp, the primitive table CollisionPrimitiveTable.cpp, the mesh table CollisionMeshTable.cpp.
#include "Source/collision/CollisionLevelServices.h"


void EntityCloth::ResetPools() {}
void EntityCloth::ReleaseObjects() {}
void EntityCloth::ClearPools() {}

namespace {
uint32_t s_clothBudget[2] = {};
bool s_clothEnabled = false;
}  // namespace

void EntityCloth::SetMemoryBudget(uint32_t first, uint32_t second) {
    s_clothBudget[0] = first;
    s_clothBudget[1] = second;
}
void EntityCloth::SetEnabled(bool enabled) { s_clothEnabled = enabled; }
uint32_t EntityCloth::GetMemoryBudget(int which) { return which == 0 || which == 1 ? s_clothBudget[which] : 0; }
bool EntityCloth::IsEnabled() { return s_clothEnabled; }
void EntityCloth::UpdateAttached(Entity*, const Matrix4&, const BoneMatrixTable&, uint32_t, int32_t) {}
