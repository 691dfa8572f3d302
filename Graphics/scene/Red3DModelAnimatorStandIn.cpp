// Stand-in for the interface model animator until the animation runtime is built: it keeps its settings and clock but binds no animation, so it yields no pose.
#include "Graphics/scene/Red3DModelAnimator.h"

Red3DModelAnimator::Red3DModelAnimator() { Bind(); }

Red3DModelAnimator::~Red3DModelAnimator() { Unbind(); }

void Red3DModelAnimator::Bind() {}

void Red3DModelAnimator::Unbind() {}

const BoneMatrixTable* Red3DModelAnimator::Compute() { return nullptr; }

void Red3DModelAnimator::Advance(float dt) {
    time_ += dt;
    if (time_ >= length_ && looping_) {
        time_ -= length_;
        if (queued_ != 0) {
            current_ = queued_;
            queued_ = 0;
            blendDuration_ = 0.3f;
            blendElapsed_ = 0.0f;
        }
    }
    if (current_ != 0 && blendDuration_ >= 0.0f) blendElapsed_ += dt;
}

void Red3DModelAnimator::SetBank(int index, uint32_t bankName) {
    if (index >= 0 && index < kBanks) banks_[index] = bankName;
}

void Red3DModelAnimator::SetAnimation(uint32_t animation) {
    Unbind();
    current_ = animation;
    Bind();
}
