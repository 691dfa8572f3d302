/*
 * Turns each queued beam into a batch of two particles, its start and its far end, and empties the
 * queue whether or not all of them could be drawn.
 */
#include "Source/shell/DrawAllBeamBetween.h"

#include <algorithm>
#include <cmath>

#include "Graphics/scene/RedParticleRenderer.h"
#include "base/VectorMath.h"

bool ScriptBeam::IsFinite() const {
    return ::IsFinite(from) && ::IsFinite(to) && std::isfinite(width) && std::isfinite(extraA) && std::isfinite(extraB);
}

void DrawAllBeamBetween::Render(uint32_t) {
    const Vector3 none(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count_; ++i) {
        const ScriptBeam& b = entries_[i];
        const int32_t mode = b.extraA == 1.0f ? RedParticleRenderer::kAdditive : RedParticleRenderer::kBlended;
        // Without a batch the remaining beams are dropped, since the count is cleared below.
        if (RedParticleRenderer::BeginBatch(b.texture, mode, 0) == nullptr) break;
        RedParticleRenderer::AddParticle(RedParticleRenderer::kBeamStart, b.from, b.colour, b.width, 0.0f,
                                         RedParticleRenderer::kWholeTexture, none, none);
        // The far end scales the width: width 2 with extraB 0.5 ends at 1.
        RedParticleRenderer::AddParticle(RedParticleRenderer::kBeam, b.to, b.colour, b.width * b.extraB, 0.0f,
                                         RedParticleRenderer::kWholeTexture, none, none);
        // The absolute value keeps a negative width from shrinking the box; width 3 widens it by 6
        // on every side.
        const float grow = 2.0f * std::fabs(b.width);
        RedParticleRenderer::HintBounds(
            Vector3(std::min(b.from.x, b.to.x) - grow, std::min(b.from.y, b.to.y) - grow, std::min(b.from.z, b.to.z) - grow),
            Vector3(std::max(b.from.x, b.to.x) + grow, std::max(b.from.y, b.to.y) + grow, std::max(b.from.z, b.to.z) + grow));
        RedParticleRenderer::EndBatch();
    }
    count_ = 0;
    RedParticleRenderer::Flush();
}
