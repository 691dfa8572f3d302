// pcRedPrimitive: what a draw draws: a range of a vertex buffer and
// optionally of an index buffer, with a primitive type, a vertex format and
// a bounding box (depth sort and position decompression). Owners submit it
// with SubmitPrimitive (DrawQueues.h); shaders call Draw in their DrawPass.
//
//   pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLELIST, 0x222, 24, 8, 36, false);
//   if (void* v = p->LockVertices()) { ...; p->UnlockVertices(); }
//   if (uint16_t* i = p->LockIndices()) { ...; p->UnlockIndices(); }
//   SubmitPrimitive(p, shader, &world, 0xFFFFFFFF, 0, nullptr, 0, nullptr);
//   p->Release();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlRef.h"
#include "platform/d3d9/D3D9.h"

class pcRedIndexBuffer;
class pcRedVertexBuffer;
class pcRedVertexFormat;

// Primitives drawn from n vertices or indices of the type (0 for an unknown type).
uint32_t PrimitiveCountFor(D3DPRIMITIVETYPE type, uint32_t elements);
// Draw calls made through pcRedPrimitive::Draw since the process started.
uint64_t GetDrawCallCount();

class pcRedPrimitive : public KtlRef {
public:
    // Room from the shared buffers; null when the vertex (or index) space cannot be had.
    static pcRedPrimitive* Create(D3DPRIMITIVETYPE type, uint32_t formatFlags, uint32_t stride, uint32_t vertexCount,
                                  uint32_t indexCount, bool dynamic);
    // Over ranges of existing buffers (references taken; the index buffer may be null).
    static pcRedPrimitive* CreateOnBuffers(D3DPRIMITIVETYPE type, uint32_t primitiveCount, uint32_t formatFlags,
                                           uint32_t vertexCount, uint32_t firstVertex, pcRedVertexBuffer* vertexBuffer,
                                           uint32_t firstIndex, pcRedIndexBuffer* indexBuffer);
    ~pcRedPrimitive() override;

    // The vertex range to write (a dynamic buffer may move it); null on failure.
    void* LockVertices();
    void UnlockVertices();
    uint16_t* LockIndices();
    void UnlockIndices();
    // Stream 0, indices, state flush and the draw call, with the frame counters.
    void Draw();

    pcRedIndexBuffer* indexBuffer_ = nullptr;
    pcRedVertexBuffer* vertexBuffer_ = nullptr;
    D3DPRIMITIVETYPE type_ = D3DPT_TRIANGLELIST;
    uint32_t firstVertex_ = 0;
    uint32_t firstIndex_ = 0;
    uint32_t primitiveCount_ = 0;
    uint32_t vertexCount_ = 0;
    uint32_t indexCount_ = 0;
    pcRedVertexFormat* format_ = nullptr;
    float boundsMin_[3] = {};
    float boundsMax_[3] = {};

private:
    pcRedPrimitive() = default;
};
