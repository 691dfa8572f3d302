#include "Source/shell/DrawAllParticleAt.h"

#include <cmath>

#include "Graphics/scene/RedParticleRenderer.h"
#include "base/MemHeap.h"
#include "platform/win32/PlatformAllocScope.h"

namespace {

DrawAllParticleAt* s_queue = nullptr;

// A level going: the queue leaves its layer with whatever waits.
void OnLevelDiscard(const void*, const void*) {
    if (s_queue == nullptr) return;
    s_queue->Deactivate();
    s_queue->Clear();
}

}  // namespace

DrawAllParticleAt* DrawAllParticleAt::Get() {
    if (s_queue == nullptr) {
        PlatformAllocScope scope;
        s_queue = new DrawAllParticleAt;
        MemHeapAddLevelDiscardHook(&OnLevelDiscard);
    }
    return s_queue;
}

bool DrawAllParticleAt::IsLive() { return s_queue != nullptr && s_queue->IsActive(); }

bool DrawAllParticleAt::Queue(const ScriptSprite& sprite) {
    if (count_ >= kCapacity) return false;
    const Vector3& p = sprite.position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(sprite.size) ||
        !std::isfinite(sprite.extra))
        return false;
    sprites_[count_++] = sprite;
    return true;
}

void DrawAllParticleAt::Render(uint32_t) {
    for (int i = 0; i < count_; ++i) {
        const ScriptSprite& s = sprites_[i];
        if (RedParticleRenderer::BeginBatch(s.texture, RedParticleRenderer::kBlended, 0) == nullptr) break;
        const Vector3 none(0.0f, 0.0f, 0.0f);
        RedParticleRenderer::AddParticle(RedParticleRenderer::kBillboard, s.position, s.colour, s.size, s.extra,
                                         RedParticleRenderer::kWholeTexture, none, none);
        const float grow = 2.0f * std::fabs(s.size);
        RedParticleRenderer::HintBounds(Vector3(s.position.x - grow, s.position.y - grow, s.position.z - grow),
                                        Vector3(s.position.x + grow, s.position.y + grow, s.position.z + grow));
        RedParticleRenderer::EndBatch();
    }
    count_ = 0;
    RedParticleRenderer::Flush();
}
