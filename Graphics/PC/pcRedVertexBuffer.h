// Vertex buffers shared by many small meshes. A caller acquires room for n
// vertices of a stride, locks exactly its n vertices, writes, unlocks, and
// draws with the first vertex the lock returned as base.
//
//   pcRedVertexBuffer* vb = AcquireVertexBuffer(100, 32, true, true);   // static, shareable
//   UINT first = 0;
//   if (void* p = vb->Lock(100, &first)) { ...write 100 x 32 bytes...; vb->Unlock(); }
//   vb->Release();                                                       // when the mesh goes
//
// Static buffers (managed pool) are filled once and live until the level is
// unloaded (DestroyAllVertexBuffers). Dynamic ones (default pool) restart
// with a discard at their first lock after each frame and are re-created
// around a device reset. Locks that would pass the capacity, and requests
// whose byte size overflows, give null. Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlRef.h"
#include "platform/d3d9/D3D9.h"

class pcRedVertexBuffer : public KtlRef {
public:
    pcRedVertexBuffer(uint32_t capacity, uint32_t stride, bool isStatic, bool shareable);
    ~pcRedVertexBuffer() override;

    // Room for count vertices at the write position (a dynamic buffer may
    // restart at 0 with a discard); *first gets the first vertex. Null on
    // failure, without changing anything.
    void* Lock(uint32_t count, UINT* first);
    void Unlock();

    uint32_t Stride() const { return stride_; }
    uint32_t Capacity() const { return capacity_; }
    uint32_t WritePosition() const { return writePosition_; }
    uint32_t ReservedBytes() const { return reservedBytes_; }
    uint32_t LockCount() const { return lockCount_; }
    bool IsStatic() const { return isStatic_; }
    bool IsShareable() const { return shareable_; }
    bool IsDiscardPending() const { return discardPending_; }
    IDirect3DVertexBuffer9* D3DBuffer() const { return buffer_; }

    // Registry use.
    void Reserve(uint32_t bytes) { reservedBytes_ += bytes; }
    void MarkForDiscard() {
        discardPending_ = true;
        reservedBytes_ = 0;
        listRoomBound_ = UINT64_MAX;
        listFullUpTo_ = nullptr;
    }
    void ReleaseD3D();
    void CreateD3D();
    pcRedVertexBuffer* next_ = nullptr;
    // On the first buffer of a stride's list: no shareable buffer of the list
    // has more bytes unreserved than this, so a larger request need not walk it.
    uint64_t listRoomBound_ = UINT64_MAX;
    // On the first buffer of a list: the last of the list's leading buffers
    // that have no room left (null: none known), where a walk may start after.
    pcRedVertexBuffer* listFullUpTo_ = nullptr;

private:
    uint32_t stride_;
    uint32_t writePosition_ = 0;
    uint32_t capacity_;
    uint32_t lockCount_ = 0;
    uint32_t reservedBytes_ = 0;
    bool isStatic_;
    bool shareable_;
    bool discardPending_ = false;
    DWORD usage_;
    D3DPOOL pool_;
    uint32_t sizeBytes_;
    IDirect3DVertexBuffer9* buffer_ = nullptr;
};

// One reference added for the caller; null when count x stride overflows or
// is 0, or the stride is 0.
pcRedVertexBuffer* AcquireVertexBuffer(uint32_t count, uint32_t stride, bool isStatic, bool shareable);
// A non-shareable buffer freed before its level or device goes: it leaves
// the registry and is deleted with its last reference.
void ReleasePrivateVertexBuffer(pcRedVertexBuffer* b);
// Changes whenever the registry is emptied or started again: a buffer
// acquired under another value is gone. Never 0.
uint32_t GetVertexBufferGeneration();
void MarkDynamicVertexBuffersForDiscard();
void InitVertexBuffers();
void DestroyAllVertexBuffers();
void OnVertexBuffersDeviceReset(int flags);

// The model-segment reader's switch: off while the loading screen reads its
// own data, so those segments get buffers of their own.
bool GetSharedVertexBuffersEnabled();
void SetSharedVertexBuffersEnabled(bool on);
