// WalkerBlend: up to three animation channels on one skeleton pose that a
// walker's body or one of its leg pairs plays together: channel 0 the base
// animation, channels 1 and 2 its "_leftup" and "_rightup" variants mixed by
// weight. Each channel writes through its own 64-bit bone mask. A blend-in
// closes the gap between the pose of the last frame and the new animation
// evenly over the blend duration.
//
//   WalkerBlend* blend = WalkerBlend::Create(&matrices);   // null when the pool "WalkerBlend" is full
//   animation->Start(blend, 0.0f, 0.2f, false, false);    // WalkerAnimation.h
//   blend->Advance(dt);
//   blend->Apply(&pose);
//   WalkerBlend::Destroy(blend);
//
// Objects come from the pool "WalkerBlend", channels from "WalkerBlendUnit".
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/animation/AnimationChannel64.h"
#include "platform/d3d9/D3DXMath.h"

class BoneMatrices64;
class BonePose64;
class MemoryPool;

// One channel of a blend: the animation player, its mask (bit n of word n / 32 for bone n; -1 all bones), weight
// and evaluate flag.
struct WalkerBlendUnit {
    AnimationChannel64 channel;
    uint32_t mask[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    float weight = 0.0f;
    bool evaluate = false;
};

class WalkerBlend {
public:
    static constexpr int kChannels = 3;

    // A blend on the pose's bone matrices with its three channels; null when a pool is full.
    static WalkerBlend* Create(BoneMatrices64* matrices);
    static void Destroy(WalkerBlend* blend);
    static MemoryPool& GetPool();
    static MemoryPool& GetUnitPool();

    virtual ~WalkerBlend();
    WalkerBlend(const WalkerBlend&) = delete;
    WalkerBlend& operator=(const WalkerBlend&) = delete;

    // Writes the active channels into the pose: channel 0 outright (or by the blend factor while blending in),
    // the others by weight x factor.
    virtual void Apply(BonePose64* pose);
    // Time and channels move by dt in the play direction; the blend-in progresses.
    virtual void Advance(float dt);

    void SetBlending(bool on);
    void ToggleDirection();
    // On a network client: every active channel to frame t when t is not ahead of the stored frame position.
    void SetTime(float frame);
    // Every active channel back to the stored frame position.
    void ResetTime();
    // (frames - 1) x channel 0's position, remembered as the stored frame position.
    float GetPlayTime();
    // The frame count - 1 of channel 0's animation (0 without one).
    float GetLastFrame() const;
    // Channel 0's root displacement over the last Advance (z is forward).
    const Vector3& GetRootMotion() const { return rootMotion_; }
    // Seconds left in the play direction.
    float GetTimeLeft() const { return reversed ? time : duration - time; }

    WalkerBlendUnit* GetUnit(int i) { return i >= 0 && i < kChannels ? units_[i] : nullptr; }
    const WalkerBlendUnit* GetUnit(int i) const { return i >= 0 && i < kChannels ? units_[i] : nullptr; }
    void SetMask(int i, const uint32_t mask[2]);
    void SetWeight(int i, float weight);
    // The evaluate flag of every channel.
    void SetEvaluate(bool on);

    bool reversed = false;
    bool looping = false;
    bool blending = false;
    int activeChannels = 0;
    int channelCapacity = kChannels;
    float time = 0.0f;
    float rootSpeed = 0.0f;
    float duration = 0.0f;
    float framePosition = 0.0f;
    float blendDuration = 0.0f;
    float blendProgress = 1.0f;
    float blendFactor = 1.0f;

private:
    WalkerBlend() = default;

    WalkerBlendUnit* units_[kChannels] = {};
    Vector3 rootMotion_{0, 0, 0};
};
