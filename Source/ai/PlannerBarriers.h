// The path planner's barriers: each barrier added is kept in order.
//
//   AddPlannerBarrier(matrix, Vector4(x, y, z, length), flags, HashName(name));
//   GetPlannerBarriers();     // every barrier added, in order
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3DXMath.h"

struct PlannerBarrier {
    Matrix4 placement;
    Vector4 size;   // x, y, z and the length of (x, y, z)
    uint32_t flags = 0;
    uint32_t nameId = 0;
};

void AddPlannerBarrier(const Matrix4& placement, const Vector4& size, uint32_t flags, uint32_t nameId);
std::vector<PlannerBarrier>& GetPlannerBarriers();
void ClearPlannerBarriers();
