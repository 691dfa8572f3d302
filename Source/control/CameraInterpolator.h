// Smooths the views' cameras between network ticks: the camera manager stores
// each view's camera matrix on a tick, and this task places each view's camera
// at the tick fraction between its last two stored matrices (rotation by
// normalised slerp, position linearly) and tells the game camera. It runs in
// the frame's secondary pass, after the ticks and before the frame is drawn (a
// client's primary schedules run only in its ticks).
//
//   CameraInterpolator::Get().Store(view, gameCamera);   // null view resets
//   CameraInterpolator::Get().Run(dt);
//
// Main thread only.
#pragma once

#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class GameCamera;
struct ViewCamera;

class CameraInterpolator : public Thread {
public:
    static constexpr int kPriority = -100;
    static constexpr int kGroup = 0;
    static constexpr int kMaxViews = 2;

    static CameraInterpolator& Get();

    bool Run(float dt) override;
    // The view's matrix goes into its slot (count AND 1); a null view resets every view.
    void Store(ViewCamera* view, GameCamera* camera);
    // The view cut to another place: its samples are dropped, nothing is drawn between.
    void Forget(const ViewCamera* view);
    // Samples stored for the view (the first view stored when null).
    int GetSampleCount(const ViewCamera* view = nullptr) const;

private:
    struct Samples {
        int count = 0;
        Matrix4 matrices[2];
        ViewCamera* view = nullptr;
        GameCamera* camera = nullptr;
    };
    Samples views_[kMaxViews];
};
