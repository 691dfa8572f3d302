// Red3DModelElement: a model element with a spin, its own rotation, scale
// and translation, an animator, and one element fixed to one of its bones
// (a weapon in a soldier's hand on the class screen). An attached element
// draws from the matrices its parent hands it during the parent's draw, so
// it is in step when it comes after the parent in its list.
//
//   Red3DModelElement soldier, weapon;
//   soldier.SetModelByName("tst_trooper");
//   soldier.SetSpinRate(2.0f);                            // degrees per draw
//   soldier.Attach(&weapon, HashNameCrc("bone_r_hand"));
//   weapon.SetModelByName("tst_rifle");
//   group.AddChild(&soldier); group.AddChild(&weapon);    // weapon after soldier: same frame
//
// A full element starts unlit. Main thread only.
#pragma once

#include "Graphics/interface/Red3DModelElementLite.h"

class Red3DModelAnimator;

class Red3DModelElement : public Red3DModelElementLite {
public:
    static constexpr uint8_t kAttached = 1;
    static constexpr uint8_t kReceivedValid = 2;
    static constexpr uint8_t kOwnTransform = 4;

    Red3DModelElement();
    explicit Red3DModelElement(const char* name);
    ~Red3DModelElement() override;

    void Render(const Matrix4& world, uint32_t colour) override;

    Red3DModelAnimator* CreateAnimator();
    Red3DModelAnimator* GetAnimator() const { return animator_; }

    // Fixes `child` to the bone (HashNameCrc) of this model; null detaches.
    void Attach(Red3DModelElement* child, uint32_t boneHash);
    Red3DModelElement* GetAttached() const { return attached_; }
    uint32_t GetAttachBone() const { return attachBone_; }
    void SetAttachBoneMatrix(const Matrix4& matrix);
    void SetAttachParentMatrix(const Matrix4& matrix) { attachParentMatrix_ = matrix; }
    uint8_t GetAttachFlags() const { return attachFlags_; }
    void SetOwnTransform(bool on);

    void SetScale(float scale) { scale_ = scale; }
    float GetScale() const { return scale_; }
    void SetSpinRate(float degreesPerDraw) { spinRate_ = degreesPerDraw; }
    float GetSpinRate() const { return spinRate_; }
    void SetSpinAngle(float degrees);
    float GetSpinAngle() const { return spinAngle_; }
    void SetRotation(const Quaternion& q) { rotation_ = q; }
    const Quaternion& GetRotation() const { return rotation_; }
    void SetTranslation(const Vector3& t) { translation_ = t; }
    const Vector3& GetTranslation() const { return translation_; }

private:
    void DetachFromParent();

    float scale_ = 1.0f;
    float spinRate_ = 0.0f;
    float spinAngle_ = 0.0f;
    Quaternion rotation_{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3 translation_{0.0f, 0.0f, 0.0f};
    Matrix4 attachBoneMatrix_ = Matrix4::Identity();
    Matrix4 attachParentMatrix_ = Matrix4::Identity();
    uint32_t attachBone_ = 0;
    Red3DModelElement* attached_ = nullptr;
    Red3DModelElement* attachedTo_ = nullptr;   // the parent this one is fixed to
    Red3DModelAnimator* animator_ = nullptr;
    uint8_t attachFlags_ = kOwnTransform;
};
