// BonePose32: a rotation and a position per bone of a skeleton of at most 32
// bones, relative to each bone's parent; the pose animations sample into and
// BoneMatrices32 turns into bone matrices.
//
//   BonePose32 pose;
//   pose.SetRestPose(*skeleton);   // the skeleton's rest rotations and positions
//   pose.Clear();
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class AnimSkeleton;

class BonePose32 {
public:
    static constexpr int kMaxBones = 32;

    void SetRestPose(const AnimSkeleton& skeleton);
    void Clear();
    int GetBoneCount() const { return count_; }

    Quaternion rotations[kMaxBones];
    Vector3 positions[kMaxBones];

private:
    int count_ = 0;
};
