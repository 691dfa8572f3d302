// IFaceSoldierAnimator: the interface model animator of soldier models, with
// separate upper- and lower-body animations: a second channel plays the lower
// half, and both are laid on the pose through the soldier body masks. The
// shell's model element makes one from its plain animator when a script asks
// for both halves (taking over the animator's banks and loop flag) and owns it.
// A pair set with a blend time, or a queued pair taking over at the end of the
// cycle (0.3 s), fades in from the pose before on both halves.
//
//   auto* a = new IFaceSoldierAnimator(element.GetAnimator());
//   element.SetAnimator(a);
//   a->SetAnimation(0.0f, HashNameCrc("stand_idle"), HashNameCrc("stand_idle"));
//   a->QueueAnimation(HashNameCrc("wave"), HashNameCrc("stand_idle"));   // at the end of the cycle
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Red3DModelAnimator.h"
#include "base/NameHash.h"

class IFaceSoldierAnimator : public Red3DModelAnimator {
public:
    static constexpr uint32_t kTypeId = HashName("IFaceSoldierAnimator");

    // The banks and the loop flag of `from` (none: the defaults).
    explicit IFaceSoldierAnimator(const Red3DModelAnimator* from);
    ~IFaceSoldierAnimator() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Red3DModelAnimator::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "IFaceSoldierAnimator"; }
    // Binds both halves on the first bank's skeleton (its body masks and joint translations set).
    void Bind() override;
    void Unbind() override;
    // Both halves sampled (or blended while a fade runs) through their masks; the bone table.
    const BoneMatrixTable* Compute() override;
    // The time moves on and wraps at the cycle's end, where a queued pair takes over together.
    void Advance(float dt) override;

    // Both halves (HashNameCrc names) now, blended in over `blendTime`
    // seconds; the queued pair is cleared.
    void SetAnimation(float blendTime, uint32_t upper, uint32_t lower);
    // The pair that takes over at the end of the current cycle.
    void QueueAnimation(uint32_t upper, uint32_t lower);
    uint32_t GetUpperAnimation() const { return current_; }
    uint32_t GetLowerAnimation() const { return lower_; }
    uint32_t GetQueuedUpperAnimation() const { return queued_; }
    uint32_t GetQueuedLowerAnimation() const { return queuedLower_; }

    uint32_t GetUpperMask() const { return upperMask_; }
    uint32_t GetLowerMask() const { return lowerMask_; }

private:
    uint32_t lower_ = 0;
    uint32_t queuedLower_ = 0;
    const Animation* lowerAnimation_ = nullptr;
    uint32_t upperMask_ = 0;
    uint32_t lowerMask_ = 0;
    AnimationChannel32 lowerChannel_;
};
