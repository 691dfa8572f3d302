// Stand-in for the animation tables until level animations load: a table of 64 animations entered by hand; a
// skeleton holds the joints entered by hand and records the scales of up to four joints (not applied to them).
#include "Graphics/scene/RedAnimation.h"

namespace {
constexpr int kMaxAnimations = 64;
const RedAnimation* s_animations[kMaxAnimations];
int s_count = 0;
}  // namespace

bool AnimSkeleton::SetJointScale(uint32_t jointHash, float scale) {
    for (int i = 0; i < scaledCount_; ++i)
        if (scaledJoints_[i] == jointHash) {
            jointScales_[i] = scale;
            return true;
        }
    if (scaledCount_ >= kMaxScaledJoints) return false;
    scaledJoints_[scaledCount_] = jointHash;
    jointScales_[scaledCount_++] = scale;
    return true;
}

float AnimSkeleton::GetJointScale(uint32_t jointHash) const {
    for (int i = 0; i < scaledCount_; ++i)
        if (scaledJoints_[i] == jointHash) return jointScales_[i];
    return 1.0f;
}

const RedAnimation* FindRedAnimation(uint32_t nameHash) {
    for (int i = 0; i < s_count; ++i)
        if (s_animations[i]->GetNameHash() == nameHash) return s_animations[i];
    return nullptr;
}

bool AddRedAnimation(const RedAnimation* animation) {
    if (animation == nullptr || s_count >= kMaxAnimations) return false;
    s_animations[s_count++] = animation;
    return true;
}

void ClearRedAnimations() { s_count = 0; }

bool AnimSkeleton::AddJoint(const AnimJoint& joint) {
    if (jointCount_ >= kMaxJoints || joint.parent < -1 || joint.parent >= jointCount_) return false;
    joints_[jointCount_++] = joint;
    return true;
}
