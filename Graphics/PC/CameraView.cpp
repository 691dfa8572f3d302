/*
 * Projects a view-space point by dividing by -z, so the point needs a z other than 0.
 */
#include "Graphics/PC/CameraView.h"

Vector3* ProjectViewPoint(const CameraView& view, Vector3* out, const Vector3& v) {
    const float c = -1.0f / v.z;
    const float n = view.near_, f = view.far_;
    const Vector3 r(v.x / view.scaleX_ * c, -(v.y / view.scaleY_) * c,
                    (-(f + n) / (n - f) * v.z - 2.0f * n * f / (n - f)) * c);
    *out = r;
    return out;
}
