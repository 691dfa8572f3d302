#include "Source/control/CameraInterpolator.h"

#include "Source/control/CameraManager.h"
#include "Source/control/GameCamera.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetServices.h"
#include "base/PlatformAllocator.h"

CameraInterpolator& CameraInterpolator::Get() {
    // Never destroyed, and outside the level heaps: a task may still be listed when statics go.
    static CameraInterpolator* s_interpolator = PlatformNew<CameraInterpolator>();
    return *s_interpolator;
}

void CameraInterpolator::Store(ViewCamera* view, GameCamera* camera) {
    if (view == nullptr) {
        for (Samples& s : views_) s = Samples{};
        return;
    }
    Samples* slot = nullptr;
    for (Samples& s : views_)
        if (s.view == view) slot = &s;
    for (Samples& s : views_)
        if (slot == nullptr && s.view == nullptr) slot = &s;
    if (slot == nullptr) return;
    // A repeated step of the tick just stored corrects that tick's sample.
    if (slot->view == view && slot->count > 0 && NetIsRepeatedTickStep()) {
        slot->matrices[(slot->count + 1) & 1] = view->matrix;
        slot->camera = camera;
        return;
    }
    slot->matrices[slot->count & 1] = view->matrix;
    // Only the parity and "two or more" matter.
    if (++slot->count > 3) slot->count -= 2;
    slot->view = view;
    slot->camera = camera;
}

void CameraInterpolator::Forget(const ViewCamera* view) {
    for (Samples& s : views_)
        if (view != nullptr && s.view == view) s = Samples{};
}

int CameraInterpolator::GetSampleCount(const ViewCamera* view) const {
    for (const Samples& s : views_)
        if (view == nullptr ? s.view != nullptr : s.view == view) return s.count;
    return 0;
}

bool CameraInterpolator::Run(float) {
    const float t = GetNetTickFraction();
    for (Samples& s : views_) {
        if (s.count < 2 || s.view == nullptr) continue;
        // The older sample is the one the next store overwrites.
        const Matrix4& older = s.matrices[s.count & 1];
        const Matrix4& newer = s.matrices[(s.count + 1) & 1];
        const Quaternion from = RotationOf(older), to = RotationOf(newer);
        Quaternion rotation;
        D3DXQuaternionSlerp(&rotation, &from, &to, t);
        D3DXQuaternionNormalize(&rotation, &rotation);
        const Vector3 position = older.Row(3) + (newer.Row(3) - older.Row(3)) * t;
        s.view->matrix = FrameOf(rotation, position);
        SyncRenderCamera(*s.view);
        if (s.camera != nullptr) s.camera->SetTargetMatrix(s.view->matrix);
    }
    return true;
}
