// Stand-in for the soldier interface animator until soldier drawing is built: it keeps both halves' names and hands them over like the plain animator, but binds no animation.
#include "Source/soldier/IFaceSoldierAnimator.h"

IFaceSoldierAnimator::IFaceSoldierAnimator(const Red3DModelAnimator* from) {
    if (from == nullptr) return;
    for (int i = 0; i < kBanks; ++i) SetBank(i, from->GetBank(i));
    SetLooping(from->IsLooping());
}

IFaceSoldierAnimator::~IFaceSoldierAnimator() = default;

void IFaceSoldierAnimator::SetAnimation(float blendTime, uint32_t upper, uint32_t lower) {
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
    const uint32_t queued = queued_;
    Red3DModelAnimator::Advance(dt);
    if (queued != 0 && queued_ == 0) {
        lower_ = queuedLower_;
        queuedLower_ = 0;
    }
}
