/*
 * Hands out room in Direct3D index buffers, kept in one static and one dynamic linked list.
 * AcquireIndexBuffer reserves space in the first shareable buffer that has enough left, or appends
 * a new one; Lock then places the indices and moves the write position on. The list owns one
 * reference to each buffer and the caller gets another. Static buffers sit in the managed pool and
 * stay through a device reset, while dynamic ones are released before it and made again after it.
 */
#include "Graphics/PC/pcRedIndexBuffer.h"

#include <initializer_list>

#include "Graphics/PC/BufferListLocal.h"
#include "Graphics/PC/BufferLockRange.h"
#include "Graphics/PC/RenderDevice.h"
#include "base/MemHeap.h"

namespace {

pcRedIndexBuffer* s_static = nullptr;
pcRedIndexBuffer* s_dynamic = nullptr;

void Append(pcRedIndexBuffer*& list, pcRedIndexBuffer* b) {
    pcRedIndexBuffer** at = &list;
    while (*at != nullptr) at = &(*at)->next_;
    *at = b;
}

template <class F>
void ForEach(pcRedIndexBuffer* list, F f) {
    for (pcRedIndexBuffer* b = list; b != nullptr; b = b->next_) f(b);
}

// A discarded level heap: the buffers made while it was current (static ones
// of its models, dynamic ones of its draws) leave the lists, their Direct3D
// buffers released while the heap still holds them; the next level makes its own.
void DropBuffersIn(const void* begin, const void* end) {
    for (pcRedIndexBuffer** list : {&s_static, &s_dynamic}) DropBuffersInSpan(list, begin, end);
}

}  // namespace

// Usage and pool change together: Direct3D 9 refuses dynamic usage in the managed pool.
pcRedIndexBuffer::pcRedIndexBuffer(uint32_t capacity, bool isStatic, bool shareable)
    : capacity_(capacity),
      isStatic_(isStatic),
      shareable_(shareable),
      usage_(isStatic ? D3DUSAGE_WRITEONLY : D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY),
      pool_(isStatic ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT) {
    CreateD3D();
}

pcRedIndexBuffer::~pcRedIndexBuffer() { ReleaseD3D(); }

void pcRedIndexBuffer::CreateD3D() {
    writePosition_ = 0;
    lockCount_ = 0;
    discardPending_ = false;
    buffer_ = nullptr;
    // The Direct3D buffer lives in the heap of its record, whatever heap a device reset finds current.
    const int heap = MemHeapOf(this);
    const int previous = heap >= 0 ? MemHeapSelect(heap) : MemHeapGetCurrent();
    if (IDirect3DDevice9* device = GetD3DDevice()) {
        // Sizes here are in bytes, two per index: 2048 indices take 4096 bytes.
        if (FAILED(device->CreateIndexBuffer(capacity_ * 2, usage_, D3DFMT_INDEX16, pool_, &buffer_, nullptr)))
            buffer_ = nullptr;
    }
    MemHeapSelect(previous);
}

void pcRedIndexBuffer::ReleaseD3D() {
    if (buffer_ != nullptr) buffer_->Release();
    buffer_ = nullptr;
}

uint16_t* pcRedIndexBuffer::Lock(uint32_t count, UINT* first) {
    if (buffer_ == nullptr) return nullptr;
    const BufferLockRange r = ChooseBufferLockRange(isStatic_, discardPending_, writePosition_, capacity_, count);
    if (!r.ok) return nullptr;
    void* data = nullptr;
    if (FAILED(buffer_->Lock(r.first * 2, count * 2, &data, r.flags)) || data == nullptr) return nullptr;
    // Cleared only once a discarding lock has succeeded, so a failed lock leaves the discard for
    // the next try.
    if (r.flags == D3DLOCK_DISCARD) discardPending_ = false;
    ++lockCount_;
    if (first != nullptr) *first = r.first;
    // Locking 36 indices at 100 leaves the next position at 136.
    writePosition_ = r.first + count;
    return static_cast<uint16_t*>(data);
}

void pcRedIndexBuffer::Unlock() {
    if (lockCount_ == 0 || buffer_ == nullptr) return;
    buffer_->Unlock();
    --lockCount_;
}

pcRedIndexBuffer* AcquireIndexBuffer(uint32_t count, bool isStatic, bool shareable) {
    if (count == 0 || count > UINT32_MAX / 2) return nullptr;
    pcRedIndexBuffer*& list = isStatic ? s_static : s_dynamic;
    for (pcRedIndexBuffer* b = list; b != nullptr; b = b->next_) {
        // Summed in 64 bits so it cannot wrap. With 2000 of 2048 reserved, a request for 48 fits
        // and one for 49 does not.
        if (b->IsShareable() && static_cast<uint64_t>(b->Capacity()) >= static_cast<uint64_t>(b->ReservedIndices()) + count) {
            b->Reserve(count);
            b->AddRef();
            return b;
        }
    }
    // Small shared static requests get a roomy buffer so that later ones can join: 36 indices
    // leave 2012 free.
    const uint32_t capacity = isStatic && shareable && count < 2048 ? 2048 : count;
    auto* b = new pcRedIndexBuffer(capacity, isStatic, shareable);
    b->Reserve(count);
    Append(list, b);
    b->AddRef();
    return b;
}

void MarkDynamicIndexBuffersForDiscard() {
    ForEach(s_dynamic, [](pcRedIndexBuffer* b) { b->MarkForDiscard(); });
}

void OnIndexBuffersDeviceReset(int flags) {
    // Bit 1 comes before the reset, which fails while default-pool buffers exist; bit 2 comes
    // after it. In between, Lock returns null.
    if (flags & 1) ForEach(s_dynamic, [](pcRedIndexBuffer* b) { b->ReleaseD3D(); b->MarkForDiscard(); });
    if (flags & 2) ForEach(s_dynamic, [](pcRedIndexBuffer* b) { b->CreateD3D(); b->MarkForDiscard(); });
}

void InitIndexBuffers() {
    // The function-local static adds the hook once, however often a display mode is applied.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropBuffersIn);
    (void)s_hooked;
    // Made again without an unload: the lists give up their references; a buffer
    // still held lives on until its holder lets it go.
    for (pcRedIndexBuffer** list : {&s_static, &s_dynamic})
        for (pcRedIndexBuffer* b = *list; b != nullptr;) {
            // Read first, as Release may delete the buffer.
            pcRedIndexBuffer* next = b->next_;
            b->next_ = nullptr;
            b->Release();
            b = next;
        }
    s_static = nullptr;
    s_dynamic = nullptr;
    AddDeviceResetCallback(&OnIndexBuffersDeviceReset);
}

void DestroyAllIndexBuffers() {
    RemoveDeviceResetCallback(&OnIndexBuffersDeviceReset);
    for (pcRedIndexBuffer** list : {&s_static, &s_dynamic}) {
        for (pcRedIndexBuffer* b = *list; b != nullptr;) {
            pcRedIndexBuffer* next = b->next_;
            // Deleted whatever the reference count, so holders such as primitives must be gone by
            // now.
            delete b;
            b = next;
        }
        *list = nullptr;
    }
}
