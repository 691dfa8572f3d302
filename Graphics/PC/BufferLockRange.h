// Where the next lock of a shared vertex or index buffer starts, and with
// which lock flags (pcRedVertexBuffer.h, pcRedIndexBuffer.h).
//
//   BufferLockRange r = ChooseBufferLockRange(false, pending, writePos, capacity, count);
//   if (r.ok) buffer->Lock(r.first * elementSize, count * elementSize, &data, r.flags);
//
// Static buffers never wrap: a lock past their capacity is refused. Dynamic
// ones restart at 0 with a discard when one is pending or the rest is too
// small; more than their capacity is refused.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

struct BufferLockRange {
    bool ok;
    uint32_t first;
    DWORD flags;
};

inline BufferLockRange ChooseBufferLockRange(bool isStatic, bool discardPending, uint32_t writePosition,
                                             uint32_t capacity, uint32_t count) {
    if (count > capacity || writePosition > capacity) return {false, 0, 0};
    if (isStatic) {
        if (count > capacity - writePosition) return {false, 0, 0};
        return {true, writePosition, D3DLOCK_NOSYSLOCK};
    }
    if (discardPending || count > capacity - writePosition) return {true, 0, D3DLOCK_DISCARD};
    return {true, writePosition, D3DLOCK_NOOVERWRITE};
}
