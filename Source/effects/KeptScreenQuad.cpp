#include "Source/effects/KeptScreenQuad.h"

#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "base/MemHeap.h"

namespace {

bool IsKeptLayout(uint32_t layout) {
    return layout == kClipQuadLayout || layout == kPixelQuadLayout || layout == kTargetQuadLayout;
}

bool SubmitOneOff(pcRedShader* shader, uint32_t layout, const QuadRect& position, const QuadRect& uv,
                  uint32_t colour) {
    switch (layout) {
        case kClipQuadLayout: return SubmitClipQuad(shader, position, uv, colour);
        case kPixelQuadLayout: return SubmitPixelQuad(shader, position, uv, colour);
        default: return SubmitTargetQuad(shader, position, uv);
    }
}

}  // namespace

KeptScreenQuad::~KeptScreenQuad() { Drop(); }

bool KeptScreenQuad::Same(const Corners& a, const Corners& b) {
    // Bit for bit: a corner that is not a number still matches itself.
    return a.layout == b.layout && std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
           std::memcmp(&a.uv, &b.uv, sizeof a.uv) == 0;
}

void KeptScreenQuad::Drop() {
    lastOneOff_ = false;
    Release();
}

void KeptScreenQuad::Release() {
    if (quad_ == nullptr) return;
    if (generation_ == GetVertexBufferGeneration()) ReleasePrivateVertexBuffer(quad_->vertexBuffer_);
    else quad_->vertexBuffer_ = nullptr;   // destroyed with the registry
    quad_->Release();
    quad_ = nullptr;
}

pcRedPrimitive* KeptScreenQuad::Keep(const Corners& corners) const {
    // The quad lives in its owner's heap, so a discarded level heap takes both or neither.
    int heap = MemHeapOf(this);
    if (heap < 0 && MemHeapTableExists() && MemHeapIsLevelHeap(MemHeapGetCurrent())) heap = kHeapApplication;
    const int previous = heap >= 0 ? MemHeapSelect(heap) : MemHeapGetCurrent();
    pcRedPrimitive* p = nullptr;
    if (pcRedVertexBuffer* vb = AcquireVertexBuffer(4, VertexStride(corners.layout), true, false)) {
        p = pcRedPrimitive::CreateOnBuffers(D3DPT_TRIANGLESTRIP, 2, corners.layout, 4, 0, vb, 0, nullptr);
        vb->Release();
        void* v = p != nullptr ? p->LockVertices() : nullptr;
        if (v != nullptr) {
            WriteScreenQuad(corners.layout, corners.position, corners.uv, v);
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

bool KeptScreenQuad::Submit(pcRedShader* shader, uint32_t layout, const QuadRect& position, const QuadRect& uv,
                            uint32_t colour) {
    if (shader == nullptr || !IsKeptLayout(layout)) return false;
    if (layout == kTargetQuadLayout) colour = 0xFFFFFFFFu;
    const Corners corners{layout, position, uv};
    if (quad_ != nullptr && generation_ != GetVertexBufferGeneration()) Release();
    if (quad_ == nullptr || !Same(corners, kept_)) {
        const bool repeated = lastOneOff_ && Same(corners, last_);
        pcRedPrimitive* kept = repeated ? Keep(corners) : nullptr;
        if (kept == nullptr) {
            last_ = corners;
            lastOneOff_ = true;
            return SubmitOneOff(shader, layout, position, uv, colour);
        }
        Release();
        quad_ = kept;
        kept_ = corners;
        generation_ = GetVertexBufferGeneration();
    }
    lastOneOff_ = false;
    SubmitPrimitive(quad_, shader, GetIdentityMatrix(), colour, kDrawAtOnceFlag, nullptr, 0, nullptr);
    return true;
}
