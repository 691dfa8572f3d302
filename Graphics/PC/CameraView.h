// CameraView: what the device side reads of the camera it draws from, as a
// plain record: where the eye is (world_, its row 3 the position; the eye
// looks along -Z), the view matrix, the near and far distances and the slopes
// of the near-plane window (half width and half height over the near
// distance, zoom included). The scene's camera (Graphics/scene/RedCamera.h)
// is one and keeps it in step with its setters; RenderTargets.h builds the
// view and projection from the current one.
//
//   SetCurrentView(&camera.View());                  // RenderTargets.h
//   ProjectViewPoint(view, &ndc, viewSpacePoint);     // x right, y down, depth
#pragma once

#include "platform/d3d9/D3DXMath.h"

struct CameraView {
    Matrix4 world_ = Matrix4::Identity();
    Matrix4 view_ = Matrix4::Identity();
    float near_ = 2.0f;
    float far_ = 600.0f;
    float scaleX_ = 0.0f;
    float scaleY_ = 0.0f;
};

// A view-space point to x right, y down in -1..1 and depth +1 near, -1 far.
Vector3* ProjectViewPoint(const CameraView& view, Vector3* out, const Vector3& v);
