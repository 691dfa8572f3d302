/*
 * Draws a model at a bone of its owner and prepares the animation data that the owner plays on it.
 * SetProperty looks up the model and bank by name, and Finish must come after it, as it reads
 * both. RenderAtBone then uses the owner's bone table and a table of its own, local_, rebuilt at
 * each draw. ForgetAll drops the shared assets while the instances live on.
 */
#include "Graphics/scene/AnimatedModelInstance.h"

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {
// Reflection and shadow passes step bone chains with flag 0.
constexpr uint32_t kReflectionOrShadowPass = 0x10000000u | 0x200000u;
}  // namespace

AnimatedModelInstance::AnimatedModelInstance(AnimSkeleton* skeleton) : skeleton_(skeleton) {}

AnimatedModelInstance::~AnimatedModelInstance() {
    // The channel targets the matrices, so it lets go before they are cleared.
    channel_.Reset();
    pose_.Clear();
    matrices_.Clear();
}

void AnimatedModelInstance::SetProperty(uint32_t name, const char* text) {
    if (text == nullptr) return;
    switch (name) {
    case kModel: model_ = FindSceneGameModel(HashName(text)); break;
    case kAttachBone: attachBone_ = HashNameCrc(text); break;
    case kBank: bank_ = FindRedAnimation(HashName(text)); break;
    default: break;
    }
}

void AnimatedModelInstance::Finish() {
    // Without a bank nothing is set up, not even the model's bones in the table.
    if (bank_ == nullptr) return;
    idle_ = RedAnimation::FindAnimation(bank_, "idle");
    runForward_ = RedAnimation::FindAnimation(bank_, "runforward");
    channel_.SetTarget(&matrices_);
    table_.Clear();
    // The bone table keeps addresses of matrices, not copies, so matrices_ must stay in place
    // while table_ names them.
    if (matrices_.Bind(bank_->GetSkeleton(), &pose_)) {
        pose_.SetMatrices(&matrices_);
        pose_.SetBindPose();
        matrices_.Compute(Matrix4::Identity());
        table_.AddBones(matrices_);
    }
    if (model_ != nullptr) model_->CollectBoneMatrices(table_);
}

void AnimatedModelInstance::RenderAtBone(BoneChain* chain, uint32_t chainArgument, const BoneMatrixTable& ownerBones,
                                         const Matrix4& ownerWorld, uint32_t colour, uint32_t passFlags) {
    const Matrix4* bone = ownerBones.Find(attachBone_);
    if (bone == nullptr || model_ == nullptr) return;
    // Vectors are rows here, so the bone's transform applies first and the owner's world after it.
    const Matrix4 world = *bone * ownerWorld;
    local_.Clear();
    model_->CollectBoneMatrices(local_);
    if (const Matrix4* joint = ownerBones.Find(kLinkJoint)) {
        // Restates the joint relative to the attach bone, so that link_ * world equals joint *
        // ownerWorld. With unrotated matrices, a bone at (0, 2, 0) and a joint at (0, 3, 1) give
        // (0, 1, 1). The inverse holds for rotation and translation without scale. link_ is a
        // member because local_ keeps its address.
        link_ = *joint * InvertRigidMatrix(*bone);
        local_.SetBone(kLinkJoint, link_);
    }
    if (chain != nullptr) {
        if (BoneChainUpdate update = GetBoneChainUpdate())
            update(chain, local_, world, chainArgument, (passFlags & kReflectionOrShadowPass) != 0 ? 0 : -1);
    }
    model_->Render(&world, &local_, colour, passFlags, nullptr);
}

// With model_ null RenderAtBone returns early; skeleton_ and attachBone_ keep their values.
void AnimatedModelInstance::Forget() {
    channel_.Reset();
    matrices_.Clear();
    table_.Clear();
    local_.Clear();
    model_ = nullptr;
    bank_ = nullptr;
    idle_ = runForward_ = nullptr;
}

void AnimatedModelInstance::ForgetAll() {
    for (AnimatedModelInstance* m = First(); m != nullptr; m = m->NextUser()) m->Forget();
}
