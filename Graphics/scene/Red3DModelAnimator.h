// Red3DModelAnimator: plays one looping animation on an interface model,
// cross-fading for 0.3 s to a queued one at the end of a loop. The model
// elements ask it for the bone table of the current pose (Compute).
//
//   Red3DModelAnimator* a = element.CreateAnimator();
//   a->SetBank(0, HashName("tst_trooper"));
//   a->SetAnimation(HashNameCrc("stand_idle"));
//   a->Advance(dt);
//   const BoneMatrixTable* pose = a->Compute();   // null without a bound animation
//
// Main thread only.
#pragma once

#include <cstdint>

class BoneMatrixTable;

class Red3DModelAnimator {
public:
    static constexpr int kBanks = 5;

    Red3DModelAnimator();
    Red3DModelAnimator(const Red3DModelAnimator&) = delete;
    Red3DModelAnimator& operator=(const Red3DModelAnimator&) = delete;
    virtual ~Red3DModelAnimator();

    virtual const char* GetTypeName() const { return "Red3DModelAnimator"; }
    virtual void Bind();
    virtual void Unbind();
    // The bone table of the current pose, or null.
    virtual const BoneMatrixTable* Compute();
    virtual void Advance(float dt);

    // Banks searched in order for animations (the first gives the skeleton).
    void SetBank(int index, uint32_t bankName);
    uint32_t GetBank(int index) const { return index >= 0 && index < kBanks ? banks_[index] : 0; }
    // The animation (HashNameCrc) to play now, and one queued for the end of the loop.
    void SetAnimation(uint32_t animation);
    void QueueAnimation(uint32_t animation) { queued_ = animation; }
    uint32_t GetAnimation() const { return current_; }
    uint32_t GetQueuedAnimation() const { return queued_; }
    void SetLooping(bool on) { looping_ = on; }
    float GetTime() const { return time_; }

protected:
    uint32_t banks_[kBanks] = {};
    uint32_t current_ = 0;
    uint32_t queued_ = 0;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    float time_ = -1.0f;
    float length_ = 0.01f;
    bool looping_ = true;
};
