/*
 * Draws screen quads and avoids rewriting their vertices when the corners repeat. Submit compares
 * the new corners with the kept quad and with the last one-off, then reuses, creates or bypasses a
 * kept buffer. Colour is passed with each draw and is not compared, so it may change without a
 * rebuild.
 */
#include "Source/effects/KeptScreenQuad.h"

#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/KeptPrimitive.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/pcRedVertexFormat.h"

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

// Unlike Drop, this leaves the record of the last one-off alone, because Submit calls it in the
// middle of its own decision.
void KeptScreenQuad::Release() {
    ReleaseKeptPrimitive(quad_, generation_);
    quad_ = nullptr;
}

pcRedPrimitive* KeptScreenQuad::Keep(const Corners& corners) const {
    return CreateKeptPrimitive(
        this, D3DPT_TRIANGLESTRIP, 2, corners.layout, 4, VertexStride(corners.layout),
        [](void* vertices, const void* context) {
            const auto& c = *static_cast<const Corners*>(context);
            WriteScreenQuad(c.layout, c.position, c.uv, vertices);
        },
        &corners);
}

bool KeptScreenQuad::Submit(pcRedShader* shader, uint32_t layout, const QuadRect& position, const QuadRect& uv,
                            uint32_t colour) {
    if (shader == nullptr || !IsKeptLayout(layout)) return false;
    if (layout == kTargetQuadLayout) colour = 0xFFFFFFFFu;
    const Corners corners{layout, position, uv};
    // A quad made in an earlier generation of vertex buffers must not be drawn, even if its
    // corners match.
    if (quad_ != nullptr && generation_ != GetVertexBufferGeneration()) Release();
    if (quad_ == nullptr || !Same(corners, kept_)) {
        // Corners submitted as A, A, A are drawn one-off, then kept, then reused. If B interrupts
        // once, A's buffer survives and the next A uses it.
        const bool repeated = lastOneOff_ && Same(corners, last_);
        pcRedPrimitive* kept = repeated ? Keep(corners) : nullptr;
        if (kept == nullptr) {
            last_ = corners;
            lastOneOff_ = true;
            return SubmitOneOff(shader, layout, position, uv, colour);
        }
        // The old quad is released only once its replacement exists, so a failed creation does not
        // lose it.
        Release();
        quad_ = kept;
        kept_ = corners;
        generation_ = GetVertexBufferGeneration();
    }
    // Drawing the kept quad ends a run of one-offs, so other corners must again come twice in
    // succession.
    lastOneOff_ = false;
    SubmitPrimitive(quad_, shader, GetIdentityMatrix(), colour, kDrawAtOnceFlag, nullptr, 0, nullptr);
    return true;
}
