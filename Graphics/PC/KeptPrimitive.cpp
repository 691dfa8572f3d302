/*
 * Builds a primitive on a private vertex buffer inside a chosen heap, and later gives both back.
 * Creation selects the heap, fills the vertices once under a lock and restores the previous heap
 * at its single exit.
 */
#include "Graphics/PC/KeptPrimitive.h"

#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "base/MemHeap.h"

pcRedPrimitive* CreateKeptPrimitive(const void* owner, D3DPRIMITIVETYPE type, uint32_t primitiveCount,
                                    uint32_t formatFlags, uint32_t vertexCount, uint32_t stride,
                                    void (*fill)(void* vertices, const void* context), const void* context) {
    int heap = MemHeapOf(owner);
    if (heap < 0 && MemHeapTableExists() && MemHeapIsLevelHeap(MemHeapGetCurrent())) heap = kHeapApplication;
    const int previous = heap >= 0 ? MemHeapSelect(heap) : MemHeapGetCurrent();
    pcRedPrimitive* p = nullptr;
    if (pcRedVertexBuffer* vb = AcquireVertexBuffer(vertexCount, stride, true, false)) {
        p = pcRedPrimitive::CreateOnBuffers(type, primitiveCount, formatFlags, vertexCount, 0, vb, 0, nullptr);
        vb->Release();
        // Failure of the primitive and failure of the lock both end with a null pointer here; the
        // branches below tell them apart by p.
        void* v = p != nullptr ? p->LockVertices() : nullptr;
        if (v != nullptr) {
            fill(v, context);
            p->UnlockVertices();
        } else if (p != nullptr) {
            ReleasePrivateVertexBuffer(p->vertexBuffer_);
            p->Release();
            p = nullptr;
        } else {
            ReleasePrivateVertexBuffer(vb);
        }
    }
    MemHeapSelect(previous);
    return p;
}

void ReleaseKeptPrimitive(pcRedPrimitive* primitive, uint32_t generation) {
    if (primitive == nullptr) return;
    // The buffer goes first because its pointer is read from the primitive. A changed generation
    // means that pointer is stale, so it is cleared before Release can use it.
    if (generation == GetVertexBufferGeneration()) ReleasePrivateVertexBuffer(primitive->vertexBuffer_);
    else primitive->vertexBuffer_ = nullptr;   // destroyed with the registry
    primitive->Release();
}
