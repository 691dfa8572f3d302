/*
 * Fills a fixed-size pose from a skeleton's joints, dropping joints past kMaxBones, or resets
 * every slot; count_ tells how many leading slots hold joints.
 */
#include "Graphics/scene/BonePose32.h"

#include "Graphics/scene/RedAnimation.h"

void BonePose32::SetRestPose(const AnimSkeleton& skeleton) {
    count_ = skeleton.GetJointCount() < kMaxBones ? skeleton.GetJointCount() : kMaxBones;
    for (int i = 0; i < count_; ++i) {
        rotations[i] = skeleton.GetJoint(i).rotation;
        positions[i] = skeleton.GetJoint(i).position;
    }
}

void BonePose32::Clear() {
    for (int i = 0; i < kMaxBones; ++i) {
        rotations[i] = Quaternion();
        positions[i] = Vector3();
    }
    count_ = 0;
}
