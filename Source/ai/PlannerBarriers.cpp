// Stand-in for the path planner's barriers until the AI is built.
#include "Source/ai/PlannerBarriers.h"

void AddPlannerBarrier(const Matrix4& placement, const Vector4& size, uint32_t flags, uint32_t nameId) {
    GetPlannerBarriers().push_back({placement, size, flags, nameId});
}

std::vector<PlannerBarrier>& GetPlannerBarriers() {
    static std::vector<PlannerBarrier> barriers;
    return barriers;
}

void ClearPlannerBarriers() { GetPlannerBarriers().clear(); }
