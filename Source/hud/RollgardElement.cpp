/*
 * Poses and draws a HUD model whose animation states run into one another by its class's state
 * table. SetClass drops the old pose, Bind ties matrices and bone table to the new class, Update
 * moves time and state on, and Render samples the channel and draws. posed_ says whether the
 * matrices are bound: without it no animation is played and the model is drawn in its own pose.
 */
#include "Source/hud/RollgardElement.h"

#include <algorithm>

#include "Graphics/PC/RedModel.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"
#include "Source/vehicles/EntityRollgardClass.h"

RollgardElement::RollgardElement() = default;

RollgardElement::~RollgardElement() { channel_.Reset(); }

void RollgardElement::SetClass(EntityClass* cls) {
    const EntityRollgardClass* next = cls != nullptr && cls->IsKindOf(EntityRollgardClass::kTypeId)
                                          ? static_cast<const EntityRollgardClass*>(cls)
                                          : nullptr;
    // Setting the same class again keeps the running animation. A real change clears posed_, so
    // Bind has to follow before the element is animated again.
    if (next == class_) return;
    class_ = next;
    channel_.Reset();
    bones_.Clear();
    posed_ = false;
}

bool RollgardElement::Bind() {
    if (class_ == nullptr) return false;
    channel_.Reset();
    bones_.Clear();
    const AnimSkeleton* skeleton = class_->GetSkeleton();
    posed_ = skeleton != nullptr && matrices_.Bind(skeleton, &pose_);
    if (posed_) {
        pose_.SetMatrices(&matrices_);
        pose_.SetBindPose();
        channel_.SetTarget(&matrices_);
    }
    // Must come after posed_ is set, since PlayState looks for an animation only when posed. If
    // the state has none, the bind pose set above is what Compute turns into matrices.
    PlayState(kUnfolded);
    if (posed_) {
        matrices_.Compute(Matrix4::Identity());
        bones_.AddBones(matrices_);
    }
    if (GameModel* model = geometry_ != nullptr ? geometry_->GetGeometry() : nullptr)
        if (model->firstModel != nullptr) model->firstModel->CollectBoneMatrices(bones_);
    return true;
}

void RollgardElement::PlayState(int32_t state) {
    const Animation* a = state != 4 && class_ != nullptr && posed_ ? class_->GetStateAnimation(state) : nullptr;
    state_ = state;
    // Without an animation only the state changes: elapsed_ and whatever the channel plays stay as
    // they are.
    if (a == nullptr) return;
    elapsed_ = 0.0f;
    channel_.Play(a, 30.0f);
    BuildPose();   // in the new state (a rolled-up pose turns about the ball)
}

void RollgardElement::PlaySuccessor() { PlayState(EntityRollgardClass::GetSuccessorState(state_)); }

void RollgardElement::Advance(float dt) {
    if (posed_ && channel_.GetAnimation() != nullptr) channel_.Advance(dt);
    elapsed_ += dt;
}

bool RollgardElement::Update(float dt) {
    // Idle's successor is idle itself: it starts again every frame.
    if (state_ == kIdle) PlaySuccessor();
    if (dt > 0.0f) {
        const float length = class_ != nullptr ? class_->GetStateDuration(state_) : 0.0f;
        // With a length of 1.0, 0.9 elapsed and dt 0.25, the old state gets 0.1 and its successor
        // the other 0.15, so no time is lost at the change. Ending exactly on the length does not
        // change state yet.
        if (length > 0.0f && elapsed_ + dt > length) {
            // Up to the end of the state's animation, then on in its successor.
            const float first = std::max(0.0f, length - elapsed_);
            Advance(first);
            PlaySuccessor();
            Advance(dt - first);
        } else {
            Advance(dt);
        }
    }
    return true;
}

void RollgardElement::SetActive(bool on) {
    // A state already heading the wanted way is left alone, so repeated calls do not restart it:
    // on during 13 does nothing, while off during 13 starts 11.
    if (on && (state_ == kFolding || state_ == kUnfolded)) PlayState(kUnfolding);
    if (!on && (state_ == kIdle || state_ == kUnfolding)) PlayState(kFolding);
}

void RollgardElement::BuildPose() {
    if (!posed_) return;
    pose_.SampleChannel(channel_, true);
    // Rolled up, the root turns about the ball's centre (0, root height, 0) instead of its own origin.
    const int32_t root = class_ != nullptr ? class_->GetRootBone() : -1;
    if (state_ == kUnfolded && root >= 0 && root < BonePose32::kMaxJoints) {
        BoneKey& key = pose_.keys[root];
        // v leads from the root to the ball's centre. Moving the root by v minus the turned v
        // keeps that centre fixed: with height 1 and the root at y 0.4, v is 0.6 up, a half turn
        // about x makes it 0.6 down, and the root goes to 0.4 + 0.6 + 0.6 = 1.6, as far above the
        // centre as it was below.
        const Vector3 v = Vector3(0.0f, class_->GetRootHeight(), 0.0f) - key.position;
        Matrix4 r;
        D3DXMatrixRotationQuaternion(&r, &key.rotation);
        Vector3 turned;
        D3DXVec3TransformNormal(&turned, &v, &r);
        key.position = key.position + v - turned;
    }
    // Identity keeps the bones in the model's space; Render hands the world matrix over
    // separately.
    matrices_.Compute(Matrix4::Identity());
}

void RollgardElement::Render(const Matrix4& world, uint32_t colour) {
    if (!IsVisible()) return;
    Matrix4 m;
    if (!ComputeWorld(world, GetScreenAspect(), &m)) return;
    if (!posed_) {
        DrawGeometry(m, colour);   // no skeleton: the model in its own pose
        return;
    }
    BuildPose();
    GameModel* model = geometry_ != nullptr ? geometry_->GetGeometry() : nullptr;
    if (model == nullptr) return;
    model->Render(0, 1.0f, &m, &bones_, colour, 0x4000000u, nullptr);
}
