/*
 * Plays one animation on one skeleton: a time step moves a normalised position, and sampling turns
 * that position into a frame and a fraction and decodes the keys around it. Play binds the
 * animation, which builds the channel and joint maps and empties the decode caches, so the target
 * has to be set before it. Sampling and root motion go through the same per-channel caches, so
 * even a read changes state. Root motion is the difference between channel 0's position now and a
 * stored root offset, which SetFrame leaves pending until something needs it.
 */
#include "Graphics/scene/animation/AnimationChannelTwin.h"

#include <cmath>

#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/BoneMatricesTwin.h"
#include "base/Geometry.h"

template <int N>
AnimationChannelTwin<N>::AnimationChannelTwin() {
    // Zero is a valid index, so an empty map entry has to be -1.
    for (int i = 0; i < N; ++i) channelToJoint_[i] = jointToChannel_[i] = -1;
}

template <int N>
AnimationChannelTwin<N>::~AnimationChannelTwin() {
    // Only clears this object's own state: the animation and the target are plain pointers that
    // are not freed here, so both have to outlive their use.
    Bind(nullptr);
}

template <int N>
const AnimSkeleton* AnimationChannelTwin<N>::GetSkeleton() const {
    return target_ != nullptr ? target_->GetSkeleton() : nullptr;
}

// Clears everything first, so a refused animation leaves the channel unbound rather than half
// bound to the old one.
template <int N>
void AnimationChannelTwin<N>::Bind(const Animation* animation) {
    // Unbound, the offset is none (Play samples the new one).
    rootPending_ = false;
    rootOffset_ = Vector3();
    for (int i = 0; i < N; ++i) channelToJoint_[i] = jointToChannel_[i] = -1;
    animation_ = nullptr;
    if (animation == nullptr || animation->channelCount > N) return;
    const AnimSkeleton* skeleton = GetSkeleton();
    for (int c = 0; c < animation->channelCount; ++c) {
        // A channel whose joint is not found keeps -1 but can still be sampled by its channel
        // index. The same holds when there is no target yet.
        int j = skeleton != nullptr ? skeleton->FindJoint(animation->channels[c].joint) : -1;
        if (j >= N) j = -1;
        channelToJoint_[c] = static_cast<int16_t>(j);
        // If two channels name the same joint, the later one wins here, while both keep their own
        // entry in channelToJoint_.
        if (j >= 0) jointToChannel_[j] = static_cast<int16_t>(c);
        // The caches hold decode state of the previous animation's tracks, which would give wrong
        // keys for the new one.
        rotations_[c].Empty();
        positions_[c].Empty();
    }
    animation_ = animation;
}

template <int N>
void AnimationChannelTwin<N>::Reset() {
    Bind(nullptr);
}

template <int N>
void AnimationChannelTwin<N>::SetTarget(BoneMatricesTwin<N>* target) {
    // Unbinds before the switch because the maps were built from the old target's skeleton; Play
    // has to be called again afterwards.
    Bind(nullptr);
    target_ = target;
}

template <int N>
void AnimationChannelTwin<N>::Play(const Animation* animation, float playRate) {
    Bind(animation);
    position = 0.0f;
    previousPosition = 0.0f;
    finished = false;
    rate = playRate;
    // Has to follow the position reset, since it samples at the current position; the first
    // GetRootMotion then measures from the start of the animation.
    RefreshRootOffset();
}

template <int N>
void AnimationChannelTwin<N>::Advance(float dt) {
    // Written as a negated comparison so that NaN is refused along with negative steps.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) return;
    // Set before the later early returns, so a call that moves nothing leaves both positions equal
    // and GetRootMotion sees no wrap.
    previousPosition = position;
    const int frames = animation_ != nullptr ? animation_->frameCount : 0;
    // With one frame or none there is no span to divide by, so the position stays 0 and a channel
    // that does not loop is finished at once.
    if (frames <= 1) {
        position = 0.0f;
        if (!looping) finished = true;
        return;
    }
    // Frames become a share of the animation: at rate 30 and dt 0.1 with 31 frames, 3 frames of 30
    // give a step of 0.1.
    const float step = rate * dt / static_cast<float>(frames - 1);
    if (!std::isfinite(step)) return;
    if (!looping && finished) return;
    Step(step);
}

template <int N>
void AnimationChannelTwin<N>::SetPosition(float p) {
    // Stored as given, without clamping; Locate clamps when a sample is taken.
    position = p;
    RefreshRootOffset();
}

template <int N>
bool AnimationChannelTwin<N>::SetFrame(float frame) {
    const int frames = animation_ != nullptr ? animation_->frameCount : 0;
    if (!std::isfinite(frame)) frame = 0.0f;
    // With 31 frames, frame 15 gives 15 / 30 = 0.5. A frame past the end gives more than 1 and is
    // kept that way.
    position = frames > 1 ? frame / static_cast<float>(frames - 1) : 0.0f;
    // The looping and interpolate flags are saved with the position, because the caller may change
    // them before the offset is resolved.
    rootPending_ = true;
    pendingPosition_ = position;
    pendingLooping_ = looping;
    pendingInterpolate_ = interpolate;
    return true;
}

template <int N>
bool AnimationChannelTwin<N>::SetFrameIndex(int frame) {
    return SetFrame(static_cast<float>(frame));
}

template <int N>
void AnimationChannelTwin<N>::RefreshRootOffset() {
    // An offset taken now replaces the one SetFrame left waiting.
    rootPending_ = false;
    if (animation_ == nullptr || animation_->channelCount == 0) {
        rootOffset_ = Vector3();
        return;
    }
    rootOffset_ = SamplePositionAt(0, position);
}

template <int N>
void AnimationChannelTwin<N>::ResolveRootOffset() {
    if (!rootPending_) return;
    rootPending_ = false;
    if (animation_ == nullptr || animation_->channelCount == 0) {
        rootOffset_ = Vector3();
        return;
    }
    // SamplePositionAt reads the flags from the members, so the saved ones are swapped in for this
    // one sample and the current ones put back.
    const bool loop = looping, smooth = interpolate;
    looping = pendingLooping_;
    interpolate = pendingInterpolate_;
    rootOffset_ = SamplePositionAt(0, pendingPosition_);
    looping = loop;
    interpolate = smooth;
}

template <int N>
void AnimationChannelTwin<N>::DecodeAt(int channel, unsigned frame, Quaternion* rotation, Vector3* positionOut) {
    const AnimationChannelRecord& record = animation_->channels[channel];
    DecodeRotation(record, rotations_[channel], frame, rotation);
    DecodePosition(record, positions_[channel], frame, positionOut);
}

// Needs a bound animation of at least two frames; callers deal with shorter ones first. With 31
// frames, p = 0.55 gives x = 16.5, so frame 16 and fraction 0.5.
template <int N>
float AnimationChannelTwin<N>::Locate(float p, unsigned* frame) const {
    const int frames = animation_->frameCount;
    // NaN fails the comparison too and becomes 0, which keeps the conversion to unsigned below
    // defined.
    if (!(p >= 0.0f)) p = 0.0f;
    if (p > 1.0f) p = 1.0f;
    const float x = static_cast<float>(frames - 1) * p;
    unsigned n = static_cast<unsigned>(x);
    if (n > static_cast<unsigned>(frames - 1)) n = static_cast<unsigned>(frames - 1);
    *frame = n;
    return x - static_cast<float>(n);
}

template <int N>
Vector3 AnimationChannelTwin<N>::SamplePositionAt(int channel, float p) {
    const AnimationChannelRecord& record = animation_->channels[channel];
    const int frames = animation_->frameCount;
    Vector3 p0, p1;
    if (frames <= 1) {
        DecodePosition(record, positions_[channel], 0, &p0);
        return p0;
    }
    unsigned n = 0;
    const float t = Locate(p, &n);
    // When the position falls exactly on a frame, t is 0 and a single decode is enough.
    if (interpolate && t > 0.0f && n + 1 < static_cast<unsigned>(frames)) {
        DecodePositionPair(record, positions_[channel], n, &p0, &p1);
        return p0 + (p1 - p0) * t;
    }
    DecodePosition(record, positions_[channel], n, &p0);
    if (!interpolate || t <= 0.0f) return p0;
    if (looping) {
        DecodePosition(record, positions_[channel], 1, &p1);
        p1 += p0;
    } else {
        p1 = p0;
    }
    return p0 + (p1 - p0) * t;
}

// Rotations are blended by slerp and positions linearly, both with the same fraction.
template <int N>
void AnimationChannelTwin<N>::SampleAt(BoneKey* out, int channel, float p) {
    const int frames = animation_->frameCount;
    if (frames <= 1) {
        DecodeAt(channel, 0, &out->rotation, &out->position);
        return;
    }
    unsigned n = 0;
    const float t = Locate(p, &n);
    Quaternion r0, r1;
    Vector3 p0, p1;
    if (interpolate && t > 0.0f && n + 1 < static_cast<unsigned>(frames)) {
        // Frames n and n + 1 in one decode.
        const AnimationChannelRecord& record = animation_->channels[channel];
        DecodeRotationPair(record, rotations_[channel], n, &r0, &r1);
        DecodePositionPair(record, positions_[channel], n, &p0, &p1);
        QuaternionSlerp(&out->rotation, r0, r1, t);
        out->position = p0 + (p1 - p0) * t;
        return;
    }
    DecodeAt(channel, n, &r0, &p0);
    if (!interpolate || t <= 0.0f) {
        out->rotation = r0;
        out->position = p0;
        return;
    }
    if (looping) {
        // Frame 1 of the next loop, moved on by the end position.
        DecodeAt(channel, 1, &r1, &p1);
        p1 += p0;
    } else {
        r1 = r0;
        p1 = p0;
    }
    QuaternionSlerp(&out->rotation, r0, r1, t);
    out->position = p0 + (p1 - p0) * t;
}

template <int N>
void AnimationChannelTwin<N>::SampleBone(BoneKey* out, int channel) {
    if (out == nullptr) return;
    // A channel index outside the animation also ends here and is then read as a joint index: with
    // 20 channels, asking for 25 gives joint 25's bind pose, or a default key if the skeleton has
    // no such joint.
    if (animation_ == nullptr || channel < 0 || channel >= animation_->channelCount) {
        // No animation: the bind pose of the joint of that index.
        const AnimSkeleton* skeleton = GetSkeleton();
        if (skeleton != nullptr && channel >= 0 && channel < skeleton->GetJointCount()) {
            out->rotation = skeleton->GetJoint(channel).bindRotation;
            out->position = skeleton->GetJoint(channel).bindPosition;
        } else {
            *out = BoneKey();
        }
        return;
    }
    SampleAt(out, channel, position);
}

template <int N>
void AnimationChannelTwin<N>::GetRootMotion(Vector3* out) {
    if (out == nullptr) return;
    if (animation_ == nullptr || animation_->channelCount == 0) {
        *out = Vector3();
        return;
    }
    // A pending offset taken where the channel still is equals the sample here.
    const bool same = rootPending_ && pendingPosition_ == position && pendingLooping_ == looping &&
                      pendingInterpolate_ == interpolate;
    // Resolved before the new sample is taken, as the old offset is the starting point of the
    // motion. When nothing has changed since SetFrame, one decode serves for both.
    if (!same) ResolveRootOffset();
    rootPending_ = false;
    const Vector3 s = SamplePositionAt(0, position);
    const Vector3 old = same ? s : rootOffset_;
    // The sample becomes the next call's starting point, so successive results add up to the whole
    // movement.
    rootOffset_ = s;
    // A looping position that moved against the play direction must have wrapped.
    const bool wrapped = looping && (reversed ? previousPosition < position : previousPosition > position);
    if (!wrapped) {
        *out = s - old;
        return;
    }
    // The motion is the rest of the old loop plus the beginning of the new one. Playing forward
    // from 9 in a loop that runs from 0 to 10, and now at 1, gives (10 - 9) + (1 - 0) = 2 rather
    // than -8.
    const Vector3 end = SamplePositionAt(0, reversed ? 0.0f : 1.0f);
    const Vector3 start = SamplePositionAt(0, reversed ? 1.0f : 0.0f);
    *out = (end - old) + (s - start);
}

// The header declares these two instantiations extern, so they have to be made here, where the
// method bodies are; another N would need its own line.
template class AnimationChannelTwin<32>;
template class AnimationChannelTwin<64>;
