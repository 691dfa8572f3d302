// BuildingSkeleton: the skeleton state of a building posed by its class's
// animation bank (animated buildings, traps): the bank's skeleton bound to a
// pose and its matrices, the channel that plays the bank's clips into them
// and the bone table the model is drawn with and collides by.
//
//   skeleton.Bind(bank);                      // false: the bank has no skeleton
//   skeleton.GetChannel().Play(clip, 30.0f);  skeleton.GetChannel().Advance(dt);
//   skeleton.Sample();                        // the channel's pose into the bone table
//
// Main thread only.
#pragma once

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"

class RedAnimation;

class BuildingSkeleton {
public:
    BuildingSkeleton() = default;
    ~BuildingSkeleton() { channel_.Reset(); }
    BuildingSkeleton(const BuildingSkeleton&) = delete;
    BuildingSkeleton& operator=(const BuildingSkeleton&) = delete;

    // The bind pose of the bank's skeleton in the bone table; false (nothing posed) without a skeleton.
    bool Bind(const RedAnimation* bank);
    // The channel's current pose into the matrices and the bone table (nothing unbound or without a clip).
    void Sample();
    bool IsPosed() const { return posed_; }
    AnimationChannel32& GetChannel() { return channel_; }
    BoneMatrixTable& GetBones() { return bones_; }
    const BoneMatrixTable& GetBones() const { return bones_; }

private:
    bool posed_ = false;
    BonePose32 pose_;
    BoneMatrices32 matrices_;
    AnimationChannel32 channel_;
    BoneMatrixTable bones_;
};
