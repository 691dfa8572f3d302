// Smooths a view's camera between network ticks: the camera manager stores
// the view's camera matrix each run, and this task places the camera at the
// tick fraction between the last two stored matrices (rotation by normalised
// slerp, position linearly) and tells the game camera.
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
    static constexpr int kGroup = 2;

    static CameraInterpolator& Get();

    bool Run(float dt) override;
    // The view's matrix goes into slot (count AND 1); a null view resets.
    void Store(ViewCamera* view, GameCamera* camera);
    void Reset() { count_ = 0; }
    int GetSampleCount() const { return count_; }

private:
    int count_ = 0;
    Matrix4 samples_[2];
    ViewCamera* view_ = nullptr;
    GameCamera* camera_ = nullptr;
};
