/*
 * Plays one clip on the upper body and another on the lower, both laid onto a single pose through
 * two joint masks. The base class drives the upper half's channel, and this class keeps a second
 * channel in step with it on the same clock. A change of pair follows a fixed order: the old pair
 * is unbound, the members are set, then Bind starts the new one. Advance moves both channels and
 * Compute turns them into bone matrices.
 */
#include "Source/soldier/IFaceSoldierAnimator.h"

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierBodyMasks.h"

IFaceSoldierAnimator::IFaceSoldierAnimator(const Red3DModelAnimator* from) {
    if (from == nullptr) return;
    for (int i = 0; i < kBanks; ++i) SetBank(i, from->GetBank(i));
    SetLooping(from->IsLooping());
}

IFaceSoldierAnimator::~IFaceSoldierAnimator() { IFaceSoldierAnimator::Unbind(); }

void IFaceSoldierAnimator::Bind() {
    if (current_ == 0) return;
    Red3DModelAnimator::Bind();   // the upper half (the whole pose, the root included, when not fading)
    const RedAnimation* first = banks_[0] != 0 ? FindRedAnimation(banks_[0]) : nullptr;
    AnimSkeleton* skeleton = first != nullptr ? first->GetSkeleton() : nullptr;
    if (skeleton != nullptr) SetSoldierJointTranslates(skeleton);
    ComputeSoldierBodyMasks(skeleton, &upperMask_, &lowerMask_);
    lowerAnimation_ = FindAnimation(lower_);
    lowerChannel_.SetTarget(&matrices_);
    lowerChannel_.Play(lowerAnimation_, 30.0f);
    if (time_ >= 0.0f) lowerChannel_.SetPosition(time_ / length_);
    lowerChannel_.looping = looping_;
    lowerChannel_.Advance(0.0f);
    // With a fade pending the old pose must stay, because Compute blends from it; without one the
    // pose is filled at once.
    if (blendDuration_ <= 0.0f) {
        pose_.SampleChannelMasked(channel_, upperMask_, true);
        pose_.SampleChannelMasked(lowerChannel_, lowerMask_, true);
    }
    table_.AddBones(matrices_);
}

void IFaceSoldierAnimator::Unbind() {
    if (current_ == 0) return;
    Red3DModelAnimator::Unbind();
    lowerChannel_.Reset();
    lowerAnimation_ = nullptr;
}

void IFaceSoldierAnimator::SetAnimation(float blendTime, uint32_t upper, uint32_t lower) {
    // Unbind has to come first: it returns early when current_ is 0, so storing an upper of 0
    // before it would leave the old clips bound. Bind reads blendDuration_, so that is set before
    // it.
    Unbind();
    current_ = upper;
    lower_ = lower;
    queued_ = 0;
    queuedLower_ = 0;
    blendElapsed_ = 0.0f;
    blendDuration_ = blendTime;
    Bind();
}

void IFaceSoldierAnimator::QueueAnimation(uint32_t upper, uint32_t lower) {
    queued_ = upper;
    queuedLower_ = lower;
}

void IFaceSoldierAnimator::Advance(float dt) {
    time_ += dt;
    if (time_ > length_) {
        time_ -= length_;   // the cycle wraps, looping or not
        if (queued_ != 0) {
            const uint32_t upper = queued_, lower = queuedLower_;
            Unbind();
            current_ = upper;
            lower_ = lower;
            queued_ = queuedLower_ = 0;
            blendDuration_ = kBlendTime;
            blendElapsed_ = 0.0f;
            Bind();
        }
    }
    // Both channels take the same fraction of length_, so the halves reach the end of the cycle
    // together even when their clips differ in length.
    channel_.SetPosition(time_ / length_);
    channel_.Advance(0.0f);
    lowerChannel_.SetPosition(time_ / length_);
    lowerChannel_.Advance(0.0f);
    if (blendDuration_ > 0.0f && blendElapsed_ < blendDuration_) blendElapsed_ += dt;
}

const BoneMatrixTable* IFaceSoldierAnimator::Compute() {
    const Animation* upper = channel_.GetAnimation();
    if (upper != nullptr && time_ < 0.0f) {
        // Both halves on one frame, chosen by the renderer's frame (a count of at least 1).
        const int frame = upper->frameCount > 0 ? static_cast<int>(GetFrameNumber() % upper->frameCount) : 0;
        channel_.SetFrameIndex(frame);
        channel_.Advance(0.0f);
        lowerChannel_.SetFrameIndex(frame);
        lowerChannel_.Advance(0.0f);
    }
    if (blendDuration_ > 0.0f && blendElapsed_ < blendDuration_) {
        // A 0.3 s fade that has run for 0.15 s gives both halves a weight of 0.5.
        const float w = blendElapsed_ / blendDuration_;
        pose_.BlendChannelMasked(channel_, upperMask_, w);
        pose_.BlendChannelMasked(lowerChannel_, lowerMask_, w);
    } else {
        blendDuration_ = 0.0f;
        pose_.SampleChannelMasked(channel_, upperMask_, true);
        pose_.SampleChannelMasked(lowerChannel_, lowerMask_, true);
    }
    matrices_.Compute(Matrix4::Identity());
    return &table_;
}
