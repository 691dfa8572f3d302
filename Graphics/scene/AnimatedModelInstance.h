// AnimatedModelInstance: a model attached at a bone of its owner's pose (a
// soldier's backpack creature, a banner) and animated from a bank of its own.
// The owner's class reader names the model, the owner's bone and the bank
// (SetProperty); Finish looks up the bank's "idle" and "runforward"
// animations, binds the bank's skeleton and fills the instance's bone table.
// The owner plays the channel and draws the model at its bone (RenderAtBone).
//
//   auto* m = new (std::nothrow) AnimatedModelInstance(skeleton);
//   m->SetProperty(AnimatedModelInstance::kModel, "tst_pack");       // a game model (NameHash)
//   m->SetProperty(AnimatedModelInstance::kAttachBone, "bone_back"); // the owner's joint (HashNameCrc)
//   m->SetProperty(AnimatedModelInstance::kBank, "tst_pack");        // an animation bank (NameHash)
//   m->Finish();
//   m->RenderAtBone(nullptr, 0, ownerBones, ownerWorld, 0xFFFFFFFFu, passFlags);
//
// When the animation banks are emptied (level unload) every instance drops
// its model, bank, animations and skeleton. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/AnimationUser.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"

class AnimSkeleton;
class BoneChain;
class RedAnimation;
class RedModel;
struct Animation;

class AnimatedModelInstance : public AnimationUser<AnimatedModelInstance> {
public:
    // SetProperty's names.
    static constexpr uint32_t kModel = 0x94272331u;
    static constexpr uint32_t kAttachBone = 0xA423E008u;
    static constexpr uint32_t kBank = 0xDDDCDE45u;
    // The owner's joint that the model's own joint of that name follows.
    static constexpr uint32_t kLinkJoint = 0xE5B51072u;
    static constexpr uint32_t kNoBone = 0xFFFFFFFFu;

    // The value is the owner's (its skeleton); the instance does not use it.
    explicit AnimatedModelInstance(AnimSkeleton* skeleton);
    ~AnimatedModelInstance();
    AnimatedModelInstance(const AnimatedModelInstance&) = delete;
    AnimatedModelInstance& operator=(const AnimatedModelInstance&) = delete;

    // kModel: the game model of NameHash(text); kAttachBone: HashNameCrc(text);
    // kBank: the bank of NameHash(text). Other names are ignored.
    void SetProperty(uint32_t name, const char* text);
    // With a bank: its "idle" and "runforward" animations, the channel on the
    // matrices bound to the bank's skeleton (in its bind pose), the joints
    // and then the model's own bones entered in the table.
    void Finish();
    // Draws the model at the owner's attach bone (nothing when the owner's
    // table lacks it): world = bone x ownerWorld, with a table of the model's
    // own bones where kLinkJoint follows the owner's joint of that name
    // relative to the bone. A bone chain is stepped first when the soldier
    // code has set its update (SceneServices.h).
    void RenderAtBone(BoneChain* chain, uint32_t chainArgument, const BoneMatrixTable& ownerBones,
                      const Matrix4& ownerWorld, uint32_t colour, uint32_t passFlags);

    AnimSkeleton* GetSkeleton() const { return skeleton_; }
    RedModel* GetModel() const { return model_; }
    uint32_t GetAttachBone() const { return attachBone_; }
    const RedAnimation* GetBank() const { return bank_; }
    const Animation* GetIdle() const { return idle_; }
    const Animation* GetRunForward() const { return runForward_; }
    AnimationChannel32& GetChannel() { return channel_; }
    BonePose32& GetPose() { return pose_; }
    BoneMatrices32& GetMatrices() { return matrices_; }
    const BoneMatrixTable& GetTable() const { return table_; }

    // Read by the owners.
    int32_t ownerValues[3] = {-1, 0, 2};

    // Every live instance drops what it holds of the banks and models (they are going).
    static void ForgetAll();

private:
    void Forget();

    AnimSkeleton* skeleton_;
    uint32_t attachBone_ = kNoBone;
    RedModel* model_ = nullptr;
    const RedAnimation* bank_ = nullptr;
    const Animation* idle_ = nullptr;
    const Animation* runForward_ = nullptr;
    BoneMatrices32 matrices_;
    BonePose32 pose_;
    AnimationChannel32 channel_;
    BoneMatrixTable table_;
    // RenderAtBone's table and the link joint's matrix it points at.
    BoneMatrixTable local_;
    Matrix4 link_;
};
