/*
 * Mixes up to three animation channels into one bone pose. Advance moves the time, the channels
 * and the blend-in; Apply then writes channel 0 and layers the weighted others over it. Both cover
 * only the first activeChannels units. Blends and units come from two separate pools, so they are
 * made by Create and released by Destroy, not by plain new and delete.
 */
#include "Source/vehicles/WalkerBlend.h"

#include <cmath>
#include <new>

#include "Graphics/scene/animation/BoneMatrices64.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/BonePose64.h"
#include "Source/soldier/CappedPool.h"

namespace {

CappedPool s_blendPool("WalkerBlend", sizeof(WalkerBlend));
CappedPool s_unitPool("WalkerBlendUnit", sizeof(WalkerBlendUnit));

void FreeUnit(WalkerBlendUnit* unit) {
    if (unit == nullptr) return;
    unit->~WalkerBlendUnit();
    s_unitPool.Free(unit);
}

}  // namespace

MemoryPool& WalkerBlend::GetPool() { return s_blendPool.Pool(); }
MemoryPool& WalkerBlend::GetUnitPool() { return s_unitPool.Pool(); }

WalkerBlend* WalkerBlend::Create(BoneMatrices64* matrices) {
    void* memory = s_blendPool.Allocate();
    if (memory == nullptr) return nullptr;
    auto* blend = new (memory) WalkerBlend();
    for (int i = 0; i < kChannels; ++i) {
        void* u = s_unitPool.Allocate();
        if (u == nullptr) {
            // Destroying a half-built blend works because units_ starts as nulls and FreeUnit
            // skips them.
            Destroy(blend);
            return nullptr;
        }
        WalkerBlendUnit* unit = new (u) WalkerBlendUnit();
        unit->channel.SetTarget(matrices);
        unit->channel.reversed = blend->reversed;
        unit->weight = i == 0 ? 1.0f : 0.0f;
        blend->units_[i] = unit;
    }
    return blend;
}

void WalkerBlend::Destroy(WalkerBlend* blend) {
    if (blend == nullptr) return;
    blend->~WalkerBlend();
    s_blendPool.Free(blend);
}

WalkerBlend::~WalkerBlend() {
    for (WalkerBlendUnit*& unit : units_) {
        FreeUnit(unit);
        unit = nullptr;
    }
}

void WalkerBlend::Apply(BonePose64* pose) {
    // Written as a negated comparison so that a NaN factor also leaves the pose untouched.
    if (pose == nullptr || !(blendFactor > 0.0f) || activeChannels <= 0) return;
    WalkerBlendUnit* base = units_[0];
    if (blendFactor < 1.0f) {
        // Blends in place: the pose must still hold the last frame's result, which is pulled
        // toward the new animation.
        pose->BlendChannelMasked(base->channel, base->mask, blendFactor);
    } else {
        pose->SampleChannelMasked(base->channel, base->mask, false);
    }
    for (int i = 1; i < activeChannels && i < kChannels; ++i) {
        WalkerBlendUnit* unit = units_[i];
        if (unit->weight > 0.0f) pose->BlendChannelMasked(unit->channel, unit->mask, unit->weight * blendFactor);
    }
}

void WalkerBlend::Advance(float dt) {
    if (!std::isfinite(dt)) return;
    time += reversed ? -dt : dt;
    // Channels get dt unsigned because each has its own reversed flag, kept equal to the blend's
    // by Create and ToggleDirection.
    for (int i = 0; i < activeChannels && i < kChannels; ++i) units_[i]->channel.Advance(dt);
    if (activeChannels > 0) {
        units_[0]->channel.GetRootMotion(&rootMotion_);
    } else {
        rootMotion_ = Vector3(0, 0, 0);
    }
    if (blending && blendDuration > 0.0f) {
        const float p = blendProgress;
        const float next = dt / blendDuration + p;
        if (next >= 1.0f) {
            blendProgress = 1.0f;
            blendFactor = 1.0f;
            blendDuration = 0.0f;
        } else {
            // The factor is a share of the gap still left, since Apply starts from an already
            // blended pose. With a duration of 0.2 and dt of 0.05 the factors are 0.25, 0.33, 0.5
            // and 1, which closes an equal part of the original gap each time.
            blendFactor = (next - p) / (1.0f - p);
            blendProgress = next;
        }
    }
}

void WalkerBlend::SetBlending(bool on) {
    blending = on;
    // Switching off ends a running blend-in at once, so the next Apply samples channel 0 in full.
    if (!on) {
        blendDuration = 0.0f;
        blendProgress = 1.0f;
        blendFactor = 1.0f;
    }
}

void WalkerBlend::ToggleDirection() {
    reversed = !reversed;
    for (WalkerBlendUnit* unit : units_) unit->channel.reversed = reversed;
}

void WalkerBlend::SetTime(float frame) {
    if (!std::isfinite(frame)) return;
    // With a stored position of 12, forward play accepts frame 10 and ignores 13; reversed play
    // does the opposite.
    if (reversed ? frame < framePosition : frame > framePosition) return;
    for (int i = 0; i < activeChannels && i < kChannels; ++i) {
        units_[i]->channel.SetFrameAndSettle(frame);
    }
}

void WalkerBlend::ResetTime() {
    for (int i = 0; i < activeChannels && i < kChannels; ++i) {
        units_[i]->channel.SetFrameAndSettle(framePosition);
    }
}

float WalkerBlend::GetLastFrame() const {
    const Animation* a = units_[0]->channel.GetAnimation();
    return a != nullptr && a->frameCount > 1 ? static_cast<float>(a->frameCount - 1) : 0.0f;
}

float WalkerBlend::GetPlayTime() {
    // Also updates the position that SetTime and ResetTime use, so call it before them when the
    // channel has moved. A clip of 31 frames at position 0.5 gives 15.
    framePosition = GetLastFrame() * units_[0]->channel.position;
    return framePosition;
}

void WalkerBlend::SetMask(int i, const uint32_t mask[2]) {
    if (WalkerBlendUnit* unit = GetUnit(i)) {
        unit->mask[0] = mask[0];
        unit->mask[1] = mask[1];
    }
}

void WalkerBlend::SetWeight(int i, float weight) {
    if (WalkerBlendUnit* unit = GetUnit(i)) unit->weight = weight;
}

void WalkerBlend::SetEvaluate(bool on) {
    for (WalkerBlendUnit* unit : units_) unit->evaluate = on;
}
