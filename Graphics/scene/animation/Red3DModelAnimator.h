// Red3DModelAnimator: plays one looping animation on a model's skeleton
// (interface models) and hands the bone matrices out in a bone table; an
// animation queued while one plays takes over at the end of the loop with a
// 0.3-second cross-fade. Animations are looked up in up to five banks (the
// first also gives the skeleton); the interface element sets the fields.
//
//   Red3DModelAnimator a;
//   a.banks[0] = HashName("tst_trooper");
//   a.Unbind(); a.current = HashNameCrc("idle"); a.time = 0.0f; a.Bind();
//   a.queued = HashNameCrc("wave");               // after this loop, blended in over 0.3 s
//   a.Advance(dt);
//   model->Render(world, a.Compute(), colour, flags, nullptr);
//
// A negative time starts the animation at the renderer's frame number
// (a different frame for each model). When the animation banks are emptied
// (level unload) every animator drops the skeleton and animation it held and
// finds them again at its next Bind. Main thread only.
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
    static constexpr int kBankCount = 5;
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

    // With a current animation: binds it on the first bank's skeleton at `time`.
    virtual void Bind();
    // With a current animation: unbinds it; current becomes 0.
    virtual void Unbind();
    // Samples (or, while a cross-fade runs, blends) the pose and computes the
    // matrices with the identity; the bone table.
    virtual const BoneMatrixTable* Compute();
    // Moves the time on; at the loop's end a queued animation takes over.
    virtual void Advance(float dt);

    // The animation of that name (HashNameCrc) in the first of the banks that has it.
    const Animation* FindAnimation(uint32_t name) const;
    const BoneMatrixTable& GetTable() const { return table_; }
    const BonePose32& GetPose() const { return pose_; }

    uint32_t banks[kBankCount] = {};   // NameHash of the banks searched
    uint32_t current = 0;              // HashNameCrc; 0 = none
    uint32_t queued = 0;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
    float time = -1.0f;     // seconds into the current animation; negative until it starts
    float length = 0.01f;   // frames / 30 s
    bool looping = true;

    // Every live animator drops what it holds of the banks (they are going).
    static void ForgetAll();
    // Animators in [begin, end) or made during a level are forgotten (their level's heaps go).
    static void DropIn(const void* begin, const void* end);
    // Animators alive (tests).
    static int GetLiveCount();

protected:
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
