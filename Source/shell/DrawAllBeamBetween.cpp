#include "Source/shell/DrawAllBeamBetween.h"

#include <algorithm>
#include <cmath>

#include "Graphics/scene/RedParticleRenderer.h"
#include "base/MemHeap.h"
#include "platform/win32/PlatformAllocScope.h"

namespace {

DrawAllBeamBetween* s_queue = nullptr;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A level going: the queue leaves its layer with whatever waits.
void OnLevelDiscard(const void*, const void*) {
    if (s_queue == nullptr) return;
    s_queue->Deactivate();
    s_queue->Clear();
}

}  // namespace

DrawAllBeamBetween* DrawAllBeamBetween::Get() {
    if (s_queue == nullptr) {
        PlatformAllocScope scope;
        s_queue = new DrawAllBeamBetween;
        MemHeapAddLevelDiscardHook(&OnLevelDiscard);
    }
    return s_queue;
}

bool DrawAllBeamBetween::IsLive() { return s_queue != nullptr && s_queue->IsActive(); }

bool DrawAllBeamBetween::Queue(const ScriptBeam& beam) {
    if (count_ >= kCapacity) return false;
    if (!Finite(beam.from) || !Finite(beam.to) || !std::isfinite(beam.width) || !std::isfinite(beam.extraA) ||
        !std::isfinite(beam.extraB))
        return false;
    beams_[count_++] = beam;
    return true;
}

void DrawAllBeamBetween::Render(uint32_t) {
    for (int i = 0; i < count_; ++i) {
        const ScriptBeam& b = beams_[i];
        const int32_t mode = b.extraA == 1.0f ? RedParticleRenderer::kAdditive : RedParticleRenderer::kBlended;
        if (RedParticleRenderer::BeginBatch(b.texture, mode, 0) == nullptr) break;
        const Vector3 none(0.0f, 0.0f, 0.0f);
        RedParticleRenderer::AddParticle(RedParticleRenderer::kBeamStart, b.from, b.colour, b.width, 0.0f,
                                         RedParticleRenderer::kWholeTexture, none, none);
        RedParticleRenderer::AddParticle(RedParticleRenderer::kBeam, b.to, b.colour, b.width * b.extraB, 0.0f,
                                         RedParticleRenderer::kWholeTexture, none, none);
        const float grow = 2.0f * std::fabs(b.width);
        const Vector3 low(std::min(b.from.x, b.to.x) - grow, std::min(b.from.y, b.to.y) - grow,
                          std::min(b.from.z, b.to.z) - grow);
        const Vector3 high(std::max(b.from.x, b.to.x) + grow, std::max(b.from.y, b.to.y) + grow,
                           std::max(b.from.z, b.to.z) + grow);
        RedParticleRenderer::HintBounds(low, high);
        RedParticleRenderer::EndBatch();
    }
    count_ = 0;
    RedParticleRenderer::Flush();
}
