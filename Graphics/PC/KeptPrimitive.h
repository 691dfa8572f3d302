// Primitives kept across frames on private static vertex buffers of their own.
// One is made in its owner's heap (so a discarded level heap takes owner and
// primitive together; an owner outside the heaps, made while a level heap is
// current, gets the application heap) with its vertices written once; it is
// released with its buffer while the buffer registry it was made under still
// stands, else without (the registry destroyed the buffer).
//
//   pcRedPrimitive* p = CreateKeptPrimitive(this, D3DPT_TRIANGLESTRIP, 2, layout, 4, stride, &Fill, &corners);
//   generation_ = GetVertexBufferGeneration();
//   ...
//   ReleaseKeptPrimitive(p, generation_);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

class pcRedPrimitive;

// Null when the buffer, the primitive or the lock fails (nothing is left behind).
pcRedPrimitive* CreateKeptPrimitive(const void* owner, D3DPRIMITIVETYPE type, uint32_t primitiveCount,
                                    uint32_t formatFlags, uint32_t vertexCount, uint32_t stride,
                                    void (*fill)(void* vertices, const void* context), const void* context);
// `generation`: GetVertexBufferGeneration() when the primitive was made. Null is ignored.
void ReleaseKeptPrimitive(pcRedPrimitive* primitive, uint32_t generation);
