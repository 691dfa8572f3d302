/*
 * Keeps the flashes of two successive frames in the two halves of one fixed array and draws them
 * in two additive batches, strips first and then glows. AddFlash fills the current half, and
 * Render draws that half together with the one before it. Once the current half has been drawn,
 * the halves are swapped by whichever comes first, the next AddFlash or a Render with a new frame
 * number; the swap clears currentShown_, so the other does not swap a second time. The create and
 * destroy functions manage the single instance.
 */
#include "Source/effects/MuzzleFlashRenderer.h"

#include <cmath>

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "base/VectorMath.h"

namespace {

MuzzleFlashRenderer* s_renderer = nullptr;

}  // namespace

MuzzleFlashRenderer* GetMuzzleFlashRenderer() { return s_renderer; }

bool CreateMuzzleFlashRenderer() {
    // A second call keeps the existing renderer with its flashes and reports false.
    if (s_renderer != nullptr) return false;
    s_renderer = new MuzzleFlashRenderer();
    s_renderer->Activate(MuzzleFlashRenderer::kSortKey);
    return true;
}

void DestroyMuzzleFlashRenderer() {
    delete s_renderer;   // unlinks it from its layer
    s_renderer = nullptr;
}

bool MuzzleFlashRenderer::AddFlash(const Flash& flash) {
    // The current half was already drawn: what comes now belongs to the next frame.
    if (currentShown_) Swap();
    // Non-finite values are turned away here because the draw code computes positions and alpha
    // from them unchecked. A refused flash uses up no record, though the swap above may already
    // have happened.
    if (currentCount_ >= kHalfRecords || flash.source == nullptr || !IsFinite(flash.direction) ||
        !std::isfinite(flash.glowSize) || !std::isfinite(flash.stripWidth) || !std::isfinite(flash.stripLength))
        return false;
    // The halves lie end to end: with half 1 current and 4 flashes in it, the new one goes to
    // record 34.
    Record& r = records_[currentHalf_ * kHalfRecords + currentCount_++];
    r.source.Set(flash.source);
    r.direction = flash.direction;
    r.glowSize = flash.glowSize;
    r.stripWidth = flash.stripWidth;
    r.stripLength = flash.stripLength;
    r.colour = flash.colour;
    return true;
}

// Records are not cleared; the counts alone say which are valid. With 4 flashes in half 0, half 1
// becomes current with 0 and half 0 previous with 4.
void MuzzleFlashRenderer::Swap() {
    previousCount_ = currentCount_;
    currentCount_ = 0;
    currentHalf_ = 1 - currentHalf_;
    currentShown_ = false;
}

void MuzzleFlashRenderer::Render(uint32_t) {
    const uint32_t frame = GetFrameNumber();
    if (currentShown_ && frame != drawnFrame_) Swap();
    // Set before the early return, so that an empty frame counts as drawn too and older flashes
    // still age out.
    currentShown_ = true;
    drawnFrame_ = frame;
    if (currentCount_ == 0 && previousCount_ == 0) return;

    Vector3 forward(0, 0, 1);
    if (const RedCamera* camera = GetCurrentCamera()) forward = camera->GetWorldMatrix().Row(2);
    Record* current = &records_[currentHalf_ * kHalfRecords];
    Record* previous = &records_[(1 - currentHalf_) * kHalfRecords];

    RedParticleRenderer::BeginBatch(kStripTexture, RedParticleRenderer::kAdditive, 0);
    DrawStrips(current, currentCount_, 255, forward);
    DrawStrips(previous, previousCount_, 128, forward);
    RedParticleRenderer::EndBatch();

    RedParticleRenderer::BeginBatch(kGlowTexture, RedParticleRenderer::kAdditive, 0);
    DrawGlows(current, currentCount_, false);
    DrawGlows(previous, previousCount_, true);
    RedParticleRenderer::EndBatch();
}

void MuzzleFlashRenderer::DrawStrips(Record* half, int count, uint32_t fullAlpha, const Vector3& forward) {
    const Vector3 axisX(1, 0, 0), axisY(0, 1, 0);
    for (int i = 0; i < count; ++i) {
        Record& r = half[i];
        GameObject* source = r.source.Get();
        if (source == nullptr) continue;
        const float facing = std::fabs(Dot(r.direction, forward));
        // A strip seen along its length is dimmed by up to 30%: 255 becomes 178 and 128 becomes
        // 89, while side-on it keeps the full value. The cap keeps the factor from going negative
        // for an overlong direction.
        const auto alpha = static_cast<uint32_t>(static_cast<float>(fullAlpha) * (1.0f - 0.3f * std::fmin(facing, 1.0f)));
        if (alpha == 0) continue;
        // The flash's own alpha is replaced here; it counts only for the glow.
        const uint32_t colour = (r.colour & 0x00FFFFFFu) | alpha << 24;
        const Vector3 p = source->GetPosition();
        RedParticleRenderer::HintBounds(p - Vector3(50, 50, 50), p + Vector3(50, 50, 50));
        const uint32_t whole = RedParticleRenderer::kWholeTexture;
        RedParticleRenderer::AddParticle(RedParticleRenderer::kTrailStart, p, colour, 0.15f, 0.0f, whole, axisX, axisY);
        RedParticleRenderer::AddParticle(RedParticleRenderer::kTrailPoint, p + r.direction * (r.stripLength * 0.5f),
                                         colour, r.stripWidth, 0.5f, whole, axisX, axisY);
        RedParticleRenderer::AddParticle(RedParticleRenderer::kTrailEnd, p + r.direction * r.stripLength, colour,
                                         r.stripWidth, 1.0f, whole, axisX, axisY);
    }
}

void MuzzleFlashRenderer::DrawGlows(Record* half, int count, bool halved) {
    const Vector3 axisX(1, 0, 0), axisY(0, 1, 0);
    for (int i = 0; i < count; ++i) {
        Record& r = half[i];
        GameObject* source = r.source.Get();
        if (source == nullptr) continue;
        // The glow fades by the flash's own alpha, so 255 gives 127 in the second frame. Its
        // position is read at draw time and so follows a moving source.
        const uint32_t alpha = halved ? (r.colour >> 24) / 2 : r.colour >> 24;
        RedParticleRenderer::AddParticle(RedParticleRenderer::kBillboard, source->GetPosition(),
                                         (r.colour & 0x00FFFFFFu) | alpha << 24, r.glowSize, 1.0f,
                                         RedParticleRenderer::kWholeTexture, axisX, axisY);
    }
}
