#include "Source/control/CameraInterpolator.h"

#include "Source/control/CameraManager.h"
#include "Source/control/GameCamera.h"
#include "Source/net/NetServices.h"

CameraInterpolator& CameraInterpolator::Get() {
    // Never destroyed: a task may still be listed when statics go.
    static CameraInterpolator* s_interpolator = new CameraInterpolator;
    return *s_interpolator;
}

void CameraInterpolator::Store(ViewCamera* view, GameCamera* camera) {
    if (view == nullptr) {
        count_ = 0;
        view_ = nullptr;
        camera_ = nullptr;
        return;
    }
    samples_[count_ & 1] = view->matrix;
    ++count_;
    view_ = view;
    camera_ = camera;
}

bool CameraInterpolator::Run(float) {
    if (count_ < 2 || view_ == nullptr) return true;
    const float t = GetNetTickFraction();
    // The older sample is the one the next store overwrites.
    const Matrix4& older = samples_[count_ & 1];
    const Matrix4& newer = samples_[(count_ + 1) & 1];
    const Quaternion from = RotationOf(older), to = RotationOf(newer);
    Quaternion rotation;
    D3DXQuaternionSlerp(&rotation, &from, &to, t);
    D3DXQuaternionNormalize(&rotation, &rotation);
    const Vector3 position = older.Row(3) + (newer.Row(3) - older.Row(3)) * t;
    view_->matrix = FrameOf(rotation, position);
    SyncRenderCamera(*view_);
    if (camera_ != nullptr) camera_->SetTargetMatrix(view_->matrix);
    return true;
}
