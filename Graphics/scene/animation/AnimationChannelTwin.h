// AnimationChannelTwin<N>: one animation played on one skeleton of at most N
// joints (N = 32 or 64; AnimationChannel32 and AnimationChannel64 are the
// two). It keeps the position (normalised 0..1 over the animation), the rate,
// the looping, reversed, finished and interpolate flags, the channel <-> joint
// maps and a decode cache per animation channel, so playing forward decodes
// only the codes between two samples.
//
//   AnimationChannel32 channel;
//   channel.SetTarget(&matrices);              // matrices bound to the skeleton
//   channel.looping = true;
//   channel.Play(idle, 30.0f);                 // position 0, root offset from channel 0
//   channel.Advance(dt);                       // finished: the step wrapped (looping) or ended
//   BoneKey key;
//   channel.SampleBone(&key, 0);               // channel 0 at the current position
//
// An animation of more channels, or a target skeleton of more joints, than N
// is refused: nothing is bound. Without an animation, SampleBone answers the
// bind pose of the joint of that index. Main thread only.
#pragma once

#include <cmath>
#include <cstdint>

#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/AnimationTracks.h"
#include "platform/d3d9/D3DXMath.h"

struct Animation;
class AnimSkeleton;
template <int N>
class BoneMatricesTwin;

// One joint's key: rotation and position relative to its parent.
struct BoneKey {
    Quaternion rotation;
    Vector3 position;
};

template <int N>
class AnimationChannelTwin {
public:
    static constexpr int kMaxChannels = N;

    AnimationChannelTwin();
    ~AnimationChannelTwin();
    AnimationChannelTwin(const AnimationChannelTwin&) = delete;
    AnimationChannelTwin& operator=(const AnimationChannelTwin&) = delete;

    // Unbinds the animation.
    void Reset();
    // Unbinds the animation, then takes the target (which gives the skeleton).
    void SetTarget(BoneMatricesTwin<N>* target);
    // Binds the animation (null: none) to the target's skeleton at position 0,
    // finished off; the root offset becomes channel 0's position there.
    void Play(const Animation* animation, float rate = 30.0f);
    // Moves the position by rate x dt / (frames - 1), wrapping or clamping; a
    // negative or non-finite step moves nothing.
    void Advance(float dt);
    void SetPosition(float position);
    // Position = frame / (frames - 1) (0 for one frame or none); true. The
    // root offset there is sampled when first asked for (most channels of a
    // blend never are).
    bool SetFrame(float frame);
    bool SetFrameIndex(int frame);
    // SetFrame, then Advance(0): the frame's position wrapped or clamped and
    // the finished flag as a zero step leaves them, in one call.
    inline void SetFrameAndSettle(float frame);
    // Channel c's key at the current position.
    void SampleBone(BoneKey* out, int channel);
    // Root motion since the last call (channel 0's position), across wraps.
    void GetRootMotion(Vector3* out);

    const Animation* GetAnimation() const { return animation_; }
    BoneMatricesTwin<N>* GetTarget() const { return target_; }
    const AnimSkeleton* GetSkeleton() const;
    // The animation channel driving the joint, -1 when none.
    int GetJointChannel(int joint) const { return joint >= 0 && joint < N ? jointToChannel_[joint] : -1; }
    // The joint an animation channel drives, -1 when none.
    int GetChannelJoint(int channel) const { return channel >= 0 && channel < N ? channelToJoint_[channel] : -1; }
    const Vector3& GetRootOffset() {
        ResolveRootOffset();
        return rootOffset_;
    }
    // Channel 0's position at the current position becomes the root offset.
    void RefreshRootOffset();

    float rate = 30.0f;              // frames per second
    float position = 0.0f;           // 0..1 over the animation
    float previousPosition = 0.0f;   // before the last Advance
    bool looping = false;
    bool reversed = false;
    bool finished = false;
    bool interpolate = true;

private:
    void Bind(const Animation* animation);
    // Channel c at position p, through the caches.
    void SampleAt(BoneKey* out, int channel, float p);
    // Its position alone (the root offset and root motion need no rotation).
    Vector3 SamplePositionAt(int channel, float p);
    // The frame position p (clamped to 0..1) falls on, and the fraction towards the next.
    float Locate(float p, unsigned* frame) const;
    void DecodeAt(int channel, unsigned frame, Quaternion* rotation, Vector3* positionOut);
    // The root offset SetFrame left pending: channel 0 at the position and flags it saw.
    void ResolveRootOffset();

    // The position moved by a finite step in the play direction, wrapped or clamped, and the finished flag.
    void Step(float step) {
        position += reversed ? -step : step;
        if (!reversed && position >= 1.0f) {
            position = looping ? position - std::floor(position) : 1.0f;
            finished = true;
        } else if (reversed && position < 0.0f) {
            position = looping ? position - std::floor(position) : 0.0f;
            finished = true;
        } else if (reversed && !looping && position <= 0.0f) {
            position = 0.0f;
            finished = true;
        } else if (looping) {
            finished = false;
        }
    }

    RotationCache rotations_[N];
    PositionCache positions_[N];
    int16_t channelToJoint_[N];
    int16_t jointToChannel_[N];
    const Animation* animation_ = nullptr;
    BoneMatricesTwin<N>* target_ = nullptr;
    Vector3 rootOffset_;
    bool rootPending_ = false;
    bool pendingLooping_ = false;
    bool pendingInterpolate_ = true;
    float pendingPosition_ = 0.0f;
};

template <int N>
inline void AnimationChannelTwin<N>::SetFrameAndSettle(float frame) {
    // SetFrame with the frame count read once, then Advance(0): its step is rate x 0 (the
    // division by frames - 1 keeps that zero's sign), not finite for a rate that is not.
    const int frames = animation_ != nullptr ? animation_->frameCount : 0;
    if (!std::isfinite(frame)) frame = 0.0f;
    const float p = frames > 1 ? frame / static_cast<float>(frames - 1) : 0.0f;
    rootPending_ = true;
    pendingPosition_ = p;
    pendingLooping_ = looping;
    pendingInterpolate_ = interpolate;
    position = previousPosition = p;
    if (frames <= 1) {
        if (!looping) finished = true;
        return;
    }
    const float step = rate * 0.0f;
    if (!std::isfinite(step) || (!looping && finished)) return;
    Step(step);
}

extern template class AnimationChannelTwin<32>;
extern template class AnimationChannelTwin<64>;
