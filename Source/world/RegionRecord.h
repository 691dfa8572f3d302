// RegionRecord: one level region as the level reader hands it to a region
// factory: placement, size, radius (the length of the size vector), name id,
// shape (0 from the reader) and the NameHash of its type text. The region's
// name text travels beside it.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct RegionRecord {
    Matrix4 matrix = Matrix4::Identity();   // rows X, Y, Z axes (w 0), centre (w 1)
    Vector3 size;
    float radius = 0.0f;
    uint32_t id = 0;
    int32_t shape = 0;
    uint32_t typeHash = 0;
};
