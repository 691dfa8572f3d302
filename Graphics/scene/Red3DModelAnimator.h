// Red3DModelAnimator: plays one looping animation on an interface model's
// skeleton and hands the bone matrices out in a bone table; an animation
// queued while one plays takes over at the end of the loop with a 0.3 s
// cross-fade. Animations are looked up in up to five banks (the first also
// gives the skeleton). The model elements own it and ask it for the pose.
//
//   Red3DModelAnimator* a = element.CreateAnimator();
//   a->SetBank(0, HashName("tst_trooper"));
//   a->SetAnimation(HashNameCrc("stand_idle"));   // from the time set (negative: the renderer's frame)
//   a->QueueAnimation(HashNameCrc("wave"));      // after this loop, blended in over 0.3 s
//   a->Advance(dt);
//   const BoneMatrixTable* pose = a->Compute();   // the table (empty without a skeleton)
//
// When the animation banks are emptied (level unload) every animator drops
// the skeleton and animation it held and finds them again at its next Bind.
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "base/NameHash.h"

struct Animation;

class Red3DModelAnimator {
public:
    static constexpr uint32_t kTypeId = HashName("Red3DModelAnimator");
    static constexpr int kBanks = 5;
    static constexpr float kBlendTime = 0.3f;

    // All names empty, time -1, looping on; then Bind.
    Red3DModelAnimator();
    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return "Red3DModelAnimator"; }
    // Unbind.
    virtual ~Red3DModelAnimator();
    Red3DModelAnimator(const Red3DModelAnimator&) = delete;
    Red3DModelAnimator& operator=(const Red3DModelAnimator&) = delete;

    // With a current animation: binds it on the first bank's skeleton at the time.
    virtual void Bind();
    // With a current animation: unbinds it; the current animation becomes 0.
    virtual void Unbind();
    // Samples (or, while a cross-fade runs, blends) the pose and computes the
    // matrices with the identity; the bone table.
    virtual const BoneMatrixTable* Compute();
    // Moves the time on; at the loop's end a queued animation takes over.
    virtual void Advance(float dt);

    // Banks searched in order for animations (NameHash; the first gives the skeleton).
    void SetBank(int index, uint32_t bankName);
    uint32_t GetBank(int index) const { return index >= 0 && index < kBanks ? banks_[index] : 0; }
    // Unbinds, makes the animation (HashNameCrc) current and binds it.
    void SetAnimation(uint32_t animation);
    void QueueAnimation(uint32_t animation) { queued_ = animation; }
    uint32_t GetAnimation() const { return current_; }
    uint32_t GetQueuedAnimation() const { return queued_; }
    void SetLooping(bool on) { looping_ = on; }
    // Seconds into the current animation; negative until it starts.
    void SetTime(float seconds) { time_ = seconds; }
    float GetTime() const { return time_; }
    // The current animation's length in seconds (frames / 30; 0.01 without one).
    float GetLength() const { return length_; }
    // Seconds of the cross-fade (0 when none runs).
    float GetBlendDuration() const { return blendDuration_; }

    // The animation of that name (HashNameCrc) in the first of the banks that has it.
    const Animation* FindAnimation(uint32_t name) const;
    const BoneMatrixTable& GetTable() const { return table_; }

    // Every live animator drops what it holds of the banks (they are going).
    static void ForgetAll();
    // Animators in [begin, end) or made during a level are forgotten (their level's heaps go).
    static void DropIn(const void* begin, const void* end);
    // Animators alive (tests).
    static int GetLiveCount();

protected:
    uint32_t banks_[kBanks] = {};
    uint32_t current_ = 0;
    uint32_t queued_ = 0;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    float time_ = -1.0f;
    float length_ = 0.01f;
    bool looping_ = true;
    const Animation* animation_ = nullptr;
    BoneMatrices32 matrices_;
    AnimationChannel32 channel_;
    BonePose32 pose_;
    BoneMatrixTable table_;

private:
    void Forget();
    void Unlink();

    Red3DModelAnimator* next_ = nullptr;
    Red3DModelAnimator* previous_ = nullptr;
    bool linked_ = false;
    bool ofLevel_ = false;
};
