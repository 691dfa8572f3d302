/*
 * Plays an animation by turning a clock in seconds into a channel position, from which the pose
 * and then the bone matrices are computed. Binding resolves the current name through the banks and
 * attaches skeleton, pose and channel; advancing moves the clock and may swap in the queued name;
 * computing samples or blends. Live animators also form a doubly linked list, so that the static
 * calls can reach them when banks or level heaps go.
 */
#include "Graphics/scene/Red3DModelAnimator.h"

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "base/MemHeap.h"

namespace {

Red3DModelAnimator* s_first = nullptr;
int s_live = 0;

}  // namespace

Red3DModelAnimator::Red3DModelAnimator() {
    ofLevel_ = MemHeapIsLevelHeap(MemHeapGetCurrent());
    next_ = s_first;
    if (s_first != nullptr) s_first->previous_ = this;
    s_first = this;
    linked_ = true;
    ++s_live;
    Red3DModelAnimator::Bind();
}

Red3DModelAnimator::~Red3DModelAnimator() {
    Red3DModelAnimator::Unbind();
    // DropIn may have unlinked this animator already; unlinking again would lower s_live twice.
    if (linked_) Unlink();
}

void Red3DModelAnimator::Unlink() {
    if (previous_ != nullptr) previous_->next_ = next_;
    if (next_ != nullptr) next_->previous_ = previous_;
    if (s_first == this) s_first = next_;
    next_ = previous_ = nullptr;
    linked_ = false;
    --s_live;
}

const Animation* Red3DModelAnimator::FindAnimation(uint32_t name) const {
    for (uint32_t bank : banks_) {
        const RedAnimation* b = bank != 0 ? FindRedAnimation(bank) : nullptr;
        // A bank that is unset or not found is passed over, and the search goes on with the next.
        if (b == nullptr) continue;
        if (const Animation* a = AnimationSet::Find(b->GetAnimationSet(), name)) return a;
    }
    return nullptr;
}

void Red3DModelAnimator::Bind() {
    if (current_ == 0) return;
    animation_ = FindAnimation(current_);
    // The skeleton comes from bank 0 even when the animation was found in a later bank.
    const RedAnimation* first = banks_[0] != 0 ? FindRedAnimation(banks_[0]) : nullptr;
    matrices_.Bind(first != nullptr ? first->GetSkeleton() : nullptr, &pose_);
    pose_.SetMatrices(&matrices_);
    channel_.SetTarget(&matrices_);
    channel_.Play(animation_, 30.0f);
    // 45 frames give 1.5 s. The 0.01 floor below covers zero frames and keeps the divisions by
    // length_ valid.
    length_ = animation_ != nullptr ? static_cast<float>(animation_->frameCount) / 30.0f : 0.01f;
    if (length_ <= 0.0f) length_ = 0.01f;
    if (time_ >= 0.0f) channel_.SetPosition(time_ / length_);
    channel_.looping = looping_;
    channel_.Advance(0.0f);
    if (blendDuration_ <= 0.0f) {
        pose_.SampleChannel(channel_, true);
        table_.AddBones(matrices_);
    }
}

// Keeps time_, the queue and the blend fields; a second call does nothing because current_ is
// already 0.
void Red3DModelAnimator::Unbind() {
    if (current_ == 0) return;
    channel_.Reset();
    pose_.Clear();
    matrices_.Clear();
    animation_ = nullptr;
    current_ = 0;
}

void Red3DModelAnimator::Advance(float dt) {
    time_ += dt;
    if (time_ >= length_ && looping_) {
        // The overshoot carries into the next loop: length 1.0 and time 1.05 leave 0.05.
        time_ -= length_;
        if (queued_ != 0) {
            const uint32_t next = queued_;
            // Unbind clears current_, so the new name is set after it; the blend fields are set
            // before Bind, which reads them.
            Unbind();
            current_ = next;
            queued_ = 0;
            blendDuration_ = kBlendTime;
            blendElapsed_ = 0.0f;
            Bind();
        }
    }
    channel_.SetPosition(time_ / length_);
    channel_.Advance(0.0f);
    if (current_ != 0 && blendDuration_ >= 0.0f) blendElapsed_ += dt;
}

const BoneMatrixTable* Red3DModelAnimator::Compute() {
    const Animation* bound = channel_.GetAnimation();
    if (bound != nullptr && time_ < 0.0f) {
        // A negative time follows the renderer's frame counter: frame 100 of a 30-frame animation
        // shows index 10.
        channel_.SetFrameIndex(bound->frameCount > 0 ? static_cast<int>(GetFrameNumber() % bound->frameCount) : 0);
        channel_.Advance(0.0f);
    }
    if (blendDuration_ > 0.0f) {
        if (blendElapsed_ >= blendDuration_) {
            blendDuration_ = 0.0f;
        } else {
            // The weight rises from 0 towards 1: 0.1 s into a 0.3 s fade gives about 0.33.
            pose_.BlendChannel(channel_, blendElapsed_ / blendDuration_);
            matrices_.Compute(Matrix4::Identity());
            return &table_;
        }
    }
    pose_.SampleChannel(channel_, true);
    matrices_.Compute(Matrix4::Identity());
    return &table_;
}

// Unlike Unbind this keeps current_, so a later Bind can look the name up again.
void Red3DModelAnimator::Forget() {
    channel_.Reset();
    matrices_.Clear();
    table_.Clear();
    animation_ = nullptr;
}

void Red3DModelAnimator::ForgetAll() {
    for (Red3DModelAnimator* a = s_first; a != nullptr; a = a->next_) a->Forget();
}

void Red3DModelAnimator::DropIn(const void* begin, const void* end) {
    for (Red3DModelAnimator* a = s_first; a != nullptr;) {
        // Read before Unlink, which clears next_.
        Red3DModelAnimator* next = a->next_;
        const void* p = a;
        if (a->ofLevel_ || (p >= begin && p < end)) a->Unlink();
        a = next;
    }
}

int Red3DModelAnimator::GetLiveCount() { return s_live; }

void Red3DModelAnimator::SetBank(int index, uint32_t bankName) {
    if (index >= 0 && index < kBanks) banks_[index] = bankName;
}

// The clock is not reset, so the new animation starts at the time already set; 0 leaves nothing
// bound.
void Red3DModelAnimator::SetAnimation(uint32_t animation) {
    Unbind();
    current_ = animation;
    Bind();
}
