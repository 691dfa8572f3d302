// Per-object state of one movement sweep, handed to the body tests: the swept
// object's body world matrices with their stale bits, and the far masks of
// the candidate under test (one 64-bit mask per candidate body; bit i set:
// the candidate body is out of reach of swept body i for the rest of the
// sweep). The collision manager builds it; the memory is the manager's.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct CollisionPassContext {
    Matrix4* bodyMatrices = nullptr;   // one per swept body
    int32_t bodyCount = 0;
    uint64_t staleMask = ~0ull;        // bit i: matrix i must be recomputed
    uint64_t* farMasks = nullptr;      // of the current candidate, or null
    int32_t farCount = 0;

    void MarkAllStale() { staleMask = ~0ull; }
};
