/*
 * Draws a model with its own rotation, spin, scale and translation, and passes a bone's matrix on
 * to one attached element. The parent's Render collects its bone matrices and stores the chosen
 * one, with its own final matrix, in the child; the child's Render then uses those two in place of
 * its own transform. Attach and DetachFromParent keep the pointers on both sides in step.
 */
#include "Graphics/interface/Red3DModelElement.h"

#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/Red3DModelAnimator.h"

namespace {

constexpr float kDegrees = 0.017453292f;

// An angle in degrees brought into 0..360.
float WrapDegrees(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign of its input, so -30 is still -30 here and becomes 330.
    return a < 0.0f ? a + 360.0f : a;
}

}  // namespace

Red3DModelElement::Red3DModelElement() { SetLit(false); }

Red3DModelElement::Red3DModelElement(const char* name) : Red3DModelElementLite(name) { SetLit(false); }

Red3DModelElement::~Red3DModelElement() {
    // Both links go first, so neither the child nor the parent keeps a pointer to this element.
    Attach(nullptr, 0);
    DetachFromParent();
    delete animator_;
}

Red3DModelAnimator* Red3DModelElement::CreateAnimator() {
    if (animator_ == nullptr) animator_ = new Red3DModelAnimator;
    return animator_;
}

void Red3DModelElement::DetachFromParent() {
    if (attachedTo_ != nullptr && attachedTo_->attached_ == this) attachedTo_->attached_ = nullptr;
    attachedTo_ = nullptr;
    attachFlags_ &= static_cast<uint8_t>(~(kAttached | kReceivedValid));
}

void Red3DModelElement::Attach(Red3DModelElement* child, uint32_t boneHash) {
    if (child == this) return;
    // An element has at most one child and one parent: the former child is let go here, and a
    // child held by another parent leaves that one below.
    if (attached_ != nullptr && attached_ != child) attached_->DetachFromParent();
    attached_ = child;
    attachBone_ = child != nullptr ? boneHash : 0;
    if (child == nullptr) return;
    if (child->attachedTo_ != nullptr && child->attachedTo_ != this) child->DetachFromParent();
    child->attachedTo_ = this;
    child->attachFlags_ |= kAttached;
}

void Red3DModelElement::SetAttachBoneMatrix(const Matrix4& matrix) {
    attachBoneMatrix_ = matrix;
    attachFlags_ |= kReceivedValid;
}

void Red3DModelElement::SetOwnTransform(bool on) {
    attachFlags_ = on ? (attachFlags_ | kOwnTransform) : (attachFlags_ & static_cast<uint8_t>(~kOwnTransform));
}

void Red3DModelElement::SetSpinAngle(float degrees) { spinAngle_ = WrapDegrees(degrees); }

void Red3DModelElement::Render(const Matrix4& world, uint32_t colour) {
    if (!std::isfinite(depth_) || !ResolveModel()) return;
    // Received matrices stay valid until the child is detached, so a child drawn before its parent
    // uses those of the parent's previous draw.
    if ((attachFlags_ & kAttached) != 0) {
        if ((attachFlags_ & kReceivedValid) != 0) {
            const Matrix4 placed = attachBoneMatrix_ * attachParentMatrix_;
            model_->Render(&placed, nullptr, colour, GetRenderFlags(), nullptr);
        }
        return;   // the parent has not drawn yet
    }
    const BoneMatrixTable* animated = animator_ != nullptr ? animator_->Compute() : nullptr;
    BoneMatrixTable pose;
    if (animated != nullptr) pose = *animated;
    Matrix4 m = AdjustMatrix(world);
    if ((attachFlags_ & kOwnTransform) != 0) {
        if (!std::isfinite(scale_)) return;
        Quaternion q;
        D3DXQuaternionNormalize(&q, &rotation_);
        Matrix4 f;
        D3DXMatrixRotationQuaternion(&f, &q);
        f.m[3][0] = translation_.x;
        f.m[3][1] = translation_.y;
        f.m[3][2] = translation_.z;
        f.m[3][3] = 1.0f;
        if (spinRate_ != 0.0f) {
            Matrix4 spin;
            D3DXMatrixRotationY(&spin, spinAngle_ * kDegrees);
            f = f * spin;
            // Advanced per draw, not by time: 359 at rate 2 goes on to 1.
            spinAngle_ = WrapDegrees(spinAngle_ + spinRate_);
        }
        Matrix4 scaling;
        D3DXMatrixScaling(&scaling, scale_, scale_, scale_);
        // Row vectors apply the left matrix first: rotation and translation, then spin, scale and
        // world. The scale therefore also multiplies the translation: x 2 at scale 3 becomes 6
        // without spin.
        m = f * scaling * m;
    }
    model_->CollectBoneMatrices(pose);
    model_->Render(&m, &pose, colour, GetRenderFlags(), nullptr);
    if (attached_ != nullptr && attachBone_ != 0) {
        if (const Matrix4* bone = pose.Find(attachBone_)) {
            attached_->SetAttachBoneMatrix(*bone);
            attached_->SetAttachParentMatrix(m);
        }
    }
}
