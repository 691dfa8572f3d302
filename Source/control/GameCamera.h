// Base of the game cameras (chase, death, free, map): each places its view's
// renderer camera once a frame for the camera manager.
//
//   camera->Update(dt); camera->ApplyToRenderCamera(view, dt); camera->BindView(n);
#pragma once

#include "platform/d3d9/D3DXMath.h"

class CameraManager;
struct ViewCamera;

class GameCamera {
public:
    GameCamera(CameraManager* manager, int view) : manager_(manager), view_(view) {}
    GameCamera(const GameCamera&) = delete;
    GameCamera& operator=(const GameCamera&) = delete;

    virtual ~GameCamera() = default;
    virtual void Update(float) {}
    virtual void ApplyToRenderCamera(ViewCamera&, float) {}
    virtual void SetTargetMatrix(const Matrix4&) {}
    virtual void BindView(int) {}
    virtual void SetMatrix(const Matrix4&) {}
    virtual void GetVelocity(Vector3* out) const { *out = Vector3(0, 0, 0); }

    int GetViewIndex() const { return view_; }
    // Set with the attract-mode demo ("ScriptCB_LaunchDemo"), cleared at shell entry.
    static void SetAttractMode(bool on);
    static bool IsAttractMode();

protected:
    CameraManager* manager_;
    int view_;
};

// Rotation of a frame's rows 0-2 and its position row.
Quaternion RotationOf(const Matrix4& m);
Matrix4 FrameOf(const Quaternion& rotation, const Vector3& position);
