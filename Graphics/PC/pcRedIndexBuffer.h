// Index buffers of 16-bit indices, shared like the vertex buffers
// (pcRedVertexBuffer.h): acquire room for n indices, lock exactly n, write,
// unlock, draw from the first index the lock returned.
//
//   pcRedIndexBuffer* ib = AcquireIndexBuffer(36, true, true);
//   UINT first = 0;
//   if (uint16_t* p = ib->Lock(36, &first)) { ...; ib->Unlock(); }
//
// Locks past the capacity give null. Static buffers live until the level is
// unloaded; dynamic ones are re-created around a device reset. Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlRef.h"
#include "platform/d3d9/D3D9.h"

class pcRedIndexBuffer : public KtlRef {
public:
    pcRedIndexBuffer(uint32_t capacity, bool isStatic, bool shareable);
    ~pcRedIndexBuffer() override;

    uint16_t* Lock(uint32_t count, UINT* first);
    void Unlock();

    uint32_t Capacity() const { return capacity_; }
    uint32_t WritePosition() const { return writePosition_; }
    uint32_t ReservedIndices() const { return reserved_; }
    uint32_t LockCount() const { return lockCount_; }
    bool IsStatic() const { return isStatic_; }
    bool IsShareable() const { return shareable_; }
    bool IsDiscardPending() const { return discardPending_; }
    IDirect3DIndexBuffer9* D3DBuffer() const { return buffer_; }

    // Registry use.
    void Reserve(uint32_t count) { reserved_ += count; }
    void MarkForDiscard() { discardPending_ = true; reserved_ = 0; }
    void ReleaseD3D();
    void CreateD3D();
    pcRedIndexBuffer* next_ = nullptr;

private:
    uint32_t writePosition_ = 0;
    uint32_t capacity_;
    bool isStatic_;
    bool shareable_;
    uint32_t lockCount_ = 0;
    bool discardPending_ = false;
    DWORD usage_;
    D3DPOOL pool_;
    uint32_t reserved_ = 0;
    IDirect3DIndexBuffer9* buffer_ = nullptr;
};

// One reference added for the caller; null for a count of 0 or one whose byte size overflows.
pcRedIndexBuffer* AcquireIndexBuffer(uint32_t count, bool isStatic, bool shareable);
void MarkDynamicIndexBuffersForDiscard();
void InitIndexBuffers();
void DestroyAllIndexBuffers();
void OnIndexBuffersDeviceReset(int flags);
