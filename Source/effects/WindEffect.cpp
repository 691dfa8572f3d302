/*
 * Eases one level-wide wind vector between random targets scattered around a base velocity.
 * SetProperty loads the base and restarts the blend there; Update advances blend_, interpolates,
 * and calls DrawTarget once the rest after a gust is over. Readers take the result through a
 * static getter that works without an instance.
 */
#include "Source/effects/WindEffect.h"

#include <cmath>
#include <new>

#include "Source/effects/EffectManagers.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/WeatherRecordsLocal.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/RandomGenerator.h"

using weather_detail::ReadFinite;

namespace {

WindEffect* s_wind = nullptr;

// Memory of a discarded level goes without destructors, so the pointer is cleared here and
// DestroyWindEffect does not delete it again.
void DiscardLevelWindEffect(const void* begin, const void* end) {
    if (LiesInSpan(s_wind, begin, end)) s_wind = nullptr;
}

}  // namespace

void CreateWindEffect() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelWindEffect);
    (void)s_hooked;
    if (s_wind == nullptr) s_wind = new (std::nothrow) WindEffect;
}

void DestroyWindEffect() {
    delete s_wind;
    s_wind = nullptr;
}

WindEffect* WindEffect::Get() { return s_wind; }

Vector3 WindEffect::GetCurrentWind() { return s_wind != nullptr ? s_wind->current_ : Vector3(0, 0, 0); }

WindEffect::WindEffect() : OvEffect(3, kNameHash) { SetEnabled(false); }

void WindEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        switch (r.nameHash) {
        case kVelocityKey:
            if (r.valueCount >= 3) {
                const Vector3 v(r.GetFloat(0), r.GetFloat(1), r.GetFloat(2));
                if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) base_ = v;
            }
            break;
        case kVariationKey: ReadFinite(r, 0, &variation_); break;
        case kBlendRateKey: ReadFinite(r, 0, &blendRate_); break;
        default: ReadEnableRecord(r, this); break;
        }
    }
    // With both ends of the blend at the base, the wind holds still until blend_ passes 1.5 and
    // the first gust is drawn.
    previous_ = target_ = current_ = base_;
    blend_ = 0.0f;
}

void WindEffect::Update(float dt) {
    if (!(blendRate_ > 0.0f) || !std::isfinite(dt)) return;
    blend_ += blendRate_ * dt;
    if (blend_ < 1.0f) {
        current_ = previous_ + (target_ - previous_) * blend_;
        return;
    }
    previous_ = current_ = target_;
    // From 1 to 1.5 the wind rests at the target: at rate 0.5 a gust takes 2 s to reach and holds
    // for about 1 s.
    if (blend_ > 1.5f) DrawTarget();
}

void WindEffect::DrawTarget() {
    blend_ = 0.0f;
    const float length = std::sqrt(Dot(base_, base_));
    const float g = variation_;
    const float r1 = 2.0f * weather_detail::WeatherFloat() - 1.0f;
    const float r2 = 2.0f * weather_detail::WeatherFloat() - 1.0f;
    if (g * 0.01f >= length) {
        // The base is negligible against the gusts: they blow only horizontally.
        target_ = Vector3(base_.x + r1 * g, base_.y, base_.z + r2 * g);
        return;
    }
    // Along the wind a gust reaches up to g, across a horizontal base g * g / (g + length). Base
    // (3, 0, 4) with g 5 gives s 1 and w 0.5: up to 5 along and 2.5 across.
    const float s = g / length;
    const float w = g * g / ((g + length) * length);
    target_ = base_ + base_ * (s * r2) + Vector3(base_.z * w * r1, 0.0f, -base_.x * w * r1);
}
