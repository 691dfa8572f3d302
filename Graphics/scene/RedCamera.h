// RedCamera: what the visibility tests of other subsystems ask of a view
// camera. Each classify call answers -1 outside, 0 crossing, 1 inside.
//
//   if (camera.ClassifySphere(centre, radius, -1.0f) != -1) ...   // -1 far: the camera's own
#pragma once

#include "platform/D3DXMath.h"

class RedCamera {
public:
    virtual ~RedCamera() = default;

    // A sphere; a negative far distance means the camera's own.
    virtual int ClassifySphere(const Vector3& centre, float radius, float farDistance) const = 0;
    // The frustum against a plane (unit normal, offset): -1 when it lies
    // wholly on the outer (upper) side, else 0.
    virtual int ClassifyPlane(const Vector3& normal, float offset) const = 0;
    // An oriented box: `boxToView` rows 0 to 2 are its axes and row 3 its
    // centre, in view space; half extents along the axes.
    virtual int ClassifyBox(const Matrix4& boxToView, const Vector3& halfExtents) const = 0;
    // World to view.
    virtual const Matrix4& GetViewMatrix() const = 0;
};
