/*
 * Carries a clip to the drawn bones in one chain, from channel to pose to matrices to bone table;
 * Bind connects the chain and Sample runs it again.
 */
#include "Source/posts/BuildingSkeleton.h"

#include "Graphics/scene/animation/RedAnimation.h"

bool BuildingSkeleton::Bind(const RedAnimation* bank) {
    const AnimSkeleton* skeleton = bank != nullptr ? bank->GetSkeleton() : nullptr;
    posed_ = skeleton != nullptr && matrices_.Bind(skeleton, &pose_);
    if (!posed_) return false;
    pose_.SetMatrices(&matrices_);
    pose_.SetBindPose();
    channel_.SetTarget(&matrices_);
    matrices_.Compute(Matrix4::Identity());
    bones_.AddBones(matrices_);
    return true;
}

void BuildingSkeleton::Sample() {
    // Without a clip the bone table keeps its last contents, at first the bind pose.
    if (!posed_ || channel_.GetAnimation() == nullptr) return;
    pose_.SampleChannel(channel_, true);
    matrices_.Compute(Matrix4::Identity());
    bones_.AddBones(matrices_);
}
