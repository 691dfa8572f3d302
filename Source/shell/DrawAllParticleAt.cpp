/*
 * Draws each queued sprite as one billboard in a blended batch of its own, then empties the queue;
 * if a batch cannot be begun, the remaining sprites are dropped.
 */
#include "Source/shell/DrawAllParticleAt.h"

#include <cmath>

#include "Graphics/scene/RedParticleRenderer.h"
#include "base/VectorMath.h"

bool ScriptSprite::IsFinite() const {
    return ::IsFinite(position) && std::isfinite(size) && std::isfinite(extra);
}

void DrawAllParticleAt::Render(uint32_t) {
    const Vector3 none(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count_; ++i) {
        const ScriptSprite& s = entries_[i];
        if (RedParticleRenderer::BeginBatch(s.texture, RedParticleRenderer::kBlended, 0) == nullptr) break;
        RedParticleRenderer::AddParticle(RedParticleRenderer::kBillboard, s.position, s.colour, s.size, s.extra,
                                         RedParticleRenderer::kWholeTexture, none, none);
        // A size of 3 gives a box reaching 6 from the centre each way; the absolute value keeps
        // its minimum below its maximum for negative sizes.
        const float grow = 2.0f * std::fabs(s.size);
        RedParticleRenderer::HintBounds(Vector3(s.position.x - grow, s.position.y - grow, s.position.z - grow),
                                        Vector3(s.position.x + grow, s.position.y + grow, s.position.z + grow));
        RedParticleRenderer::EndBatch();
    }
    count_ = 0;
    RedParticleRenderer::Flush();
}
