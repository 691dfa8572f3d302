/*
 * Ties a vertex range, an optional index range and a vertex format into one object that can draw
 * itself. Create reserves room in the shared buffers, and the lock methods then record where the
 * data landed; CreateOnBuffers instead takes ranges that are already filled. Draw binds the
 * buffers, flushes pending state and issues the call, then adds to the frame counters. A primitive
 * holds a reference to each of its buffers until it is destroyed.
 */
#include "Graphics/PC/pcRedPrimitive.h"

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/StateManager_DX.h"
#include "Graphics/PC/StatisticsRegistry.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/pcRedVertexFormat.h"

namespace {

struct FrameCounters {
    int32_t* drawIndexed;
    int32_t* draw;
    int32_t* vertices;
    int32_t* primitives;
};

const FrameCounters& Counters() {
    // The names are looked up on the first draw and the cell pointers kept, so the registry's
    // cells must stay at their addresses.
    static const FrameCounters s_counters = [] {
        StatisticsGroup* g = GetStatisticsRegistry().GetGroup("perFrame");
        return FrameCounters{g->GetCounter("numDrawIP"), g->GetCounter("numDrawP"), g->GetCounter("numVerts"),
                             g->GetCounter("numPrims")};
    }();
    return s_counters;
}

// Runs on across frames; the renderer subtracts a starting value to get the draws of one display
// mode.
uint64_t s_drawCalls = 0;

}  // namespace

uint64_t GetDrawCallCount() { return s_drawCalls; }

// 36 triangle-list indices give 12 primitives and a 4-vertex strip gives 2. Incomplete lists round
// down, and the guards on strips and fans keep the unsigned subtraction from wrapping.
uint32_t PrimitiveCountFor(D3DPRIMITIVETYPE type, uint32_t n) {
    switch (type) {
        case D3DPT_POINTLIST: return n;
        case D3DPT_LINELIST: return n / 2;
        case D3DPT_LINESTRIP: return n > 0 ? n - 1 : 0;
        case D3DPT_TRIANGLELIST: return n / 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return n > 1 ? n - 2 : 0;
        default: return 0;
    }
}

pcRedPrimitive* pcRedPrimitive::Create(D3DPRIMITIVETYPE type, uint32_t formatFlags, uint32_t stride,
                                       uint32_t vertexCount, uint32_t indexCount, bool dynamic) {
    pcRedVertexBuffer* vb = AcquireVertexBuffer(vertexCount, stride, !dynamic, true);
    if (vb == nullptr) return nullptr;
    pcRedIndexBuffer* ib = nullptr;
    if (indexCount > 0) {
        ib = AcquireIndexBuffer(indexCount, !dynamic, true);
        if (ib == nullptr) {
            // Gives back the vertex reference already taken, since no primitive will exist to
            // release it.
            vb->Release();
            return nullptr;
        }
    }
    auto* p = new pcRedPrimitive;
    // The references from the two acquire calls pass to the primitive, so no AddRef is needed
    // here.
    p->vertexBuffer_ = vb;
    p->indexBuffer_ = ib;
    p->type_ = type;
    p->vertexCount_ = vertexCount;
    p->indexCount_ = indexCount;
    p->primitiveCount_ = PrimitiveCountFor(type, indexCount > 0 ? indexCount : vertexCount);
    p->format_ = GetVertexFormat(formatFlags, formatFlags);
    return p;
}

pcRedPrimitive* pcRedPrimitive::CreateOnBuffers(D3DPRIMITIVETYPE type, uint32_t primitiveCount, uint32_t formatFlags,
                                                uint32_t vertexCount, uint32_t firstVertex,
                                                pcRedVertexBuffer* vertexBuffer, uint32_t firstIndex,
                                                pcRedIndexBuffer* indexBuffer) {
    if (vertexBuffer == nullptr) return nullptr;
    auto* p = new pcRedPrimitive;
    // The caller keeps its own references; these are the ones the destructor releases.
    vertexBuffer->AddRef();
    if (indexBuffer != nullptr) indexBuffer->AddRef();
    p->vertexBuffer_ = vertexBuffer;
    p->indexBuffer_ = indexBuffer;
    p->type_ = type;
    // Taken as given, not worked out from the vertex or index count as in Create.
    p->primitiveCount_ = primitiveCount;
    p->vertexCount_ = vertexCount;
    p->firstVertex_ = firstVertex;
    p->firstIndex_ = firstIndex;
    p->format_ = GetVertexFormat(formatFlags, formatFlags);
    return p;
}

pcRedPrimitive::~pcRedPrimitive() {
    if (vertexBuffer_ != nullptr) vertexBuffer_->Release();
    if (indexBuffer_ != nullptr) indexBuffer_->Release();
}

void* pcRedPrimitive::LockVertices() {
    UINT first = 0;
    void* data = vertexBuffer_ != nullptr ? vertexBuffer_->Lock(vertexCount_, &first) : nullptr;
    // Updated only on success, so a failed lock leaves the primitive pointing at its earlier
    // range.
    if (data != nullptr) firstVertex_ = first;
    return data;
}

void pcRedPrimitive::UnlockVertices() {
    if (vertexBuffer_ != nullptr) vertexBuffer_->Unlock();
}

uint16_t* pcRedPrimitive::LockIndices() {
    UINT first = 0;
    uint16_t* data = indexBuffer_ != nullptr ? indexBuffer_->Lock(indexCount_, &first) : nullptr;
    if (data != nullptr) firstIndex_ = first;
    return data;
}

void pcRedPrimitive::UnlockIndices() {
    if (indexBuffer_ != nullptr) indexBuffer_->Unlock();
}

void pcRedPrimitive::Draw() {
    IDirect3DDevice9* device = GetD3DDevice();
    dx::StateManager_DX* sm = GetStateManager();
    if (device == nullptr || vertexBuffer_ == nullptr) return;
    const FrameCounters& c = Counters();
    SetStreamSource(0, vertexBuffer_);
    if (indexBuffer_ != nullptr) {
        SetIndices(indexBuffer_);
        // Cached state has to reach the device before the draw call that depends on it.
        if (sm != nullptr) sm->FlushForDraw();
        // The first vertex is passed as the base added to each index, so indices count from the
        // primitive's own vertices. With a first vertex of 100, index 3 reads vertex 103, and the
        // indices stay valid when a dynamic lock moves the vertices.
        device->DrawIndexedPrimitive(type_, static_cast<INT>(firstVertex_), 0, vertexCount_, firstIndex_,
                                     primitiveCount_);
        ++*c.drawIndexed;
        ++s_drawCalls;
    } else if (primitiveCount_ > 0) {
        if (sm != nullptr) sm->FlushForDraw();
        device->DrawPrimitive(type_, firstVertex_, primitiveCount_);
        ++*c.draw;
        ++s_drawCalls;
    }
    *c.vertices += static_cast<int32_t>(vertexCount_);
    *c.primitives += static_cast<int32_t>(primitiveCount_);
}
