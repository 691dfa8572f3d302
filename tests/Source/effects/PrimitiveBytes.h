// The vertex bytes of a primitive as its buffer holds them, read back from the
// recording device (locking the primitive again would take it a new range).
//
//   std::vector<uint8_t> bytes = PrimitiveVertexBytes(primitive, 24);
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexBuffer.h"

inline std::vector<uint8_t> PrimitiveVertexBytes(const pcRedPrimitive* p, uint32_t stride) {
    std::vector<uint8_t> out(static_cast<size_t>(p->vertexCount_) * stride);
    void* data = nullptr;
    IDirect3DVertexBuffer9* b = p->vertexBuffer_->D3DBuffer();
    if (b->Lock(p->firstVertex_ * stride, static_cast<UINT>(out.size()), &data, D3DLOCK_READONLY) >= 0 &&
        data != nullptr) {
        std::memcpy(out.data(), data, out.size());
        b->Unlock();
    }
    return out;
}
