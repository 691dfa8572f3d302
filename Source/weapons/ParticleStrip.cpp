/*
 * Draws one strip as a batch of two particles, the start at the head and the end at the tail,
 * which differ in place and size but share one colour. A refused batch returns false before a
 * particle is added, so EndBatch only follows a batch that began.
 */
#include "Source/weapons/ParticleStripLocal.h"

#include "Graphics/scene/RedParticleRenderer.h"

bool AddParticleStrip(uint32_t texture, int32_t mode, uint32_t submissionFlags, const Vector3& head, float headSize,
                      const Vector3& tail, float tailSize, uint32_t colour) {
    if (RedParticleRenderer::BeginBatch(texture, mode, submissionFlags) == nullptr) return false;
    const Vector3 x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f);
    RedParticleRenderer::AddParticle(RedParticleRenderer::kBeamStart, head, colour, headSize, 0.0f,
                                     RedParticleRenderer::kWholeTexture, x, y);
    RedParticleRenderer::AddParticle(RedParticleRenderer::kBeam, tail, colour, tailSize, 0.0f,
                                     RedParticleRenderer::kWholeTexture, x, y);
    RedParticleRenderer::EndBatch();
    return true;
}
