#include "Graphics/interface/ScreenTransform2D.h"

#include <cmath>

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/scene/RedCamera.h"

namespace {
float s_projectionX = 1.0f;
float s_projectionY = 1.0f;
}  // namespace

void ScreenTransform2D::Reset() {
    for (float& b : bounds_) b = 0.0f;
    for (float& m : mapping_) m = 0.0f;
}

void ScreenTransform2D::SetBounds(float minX, float minY, float maxX, float maxY) {
    bounds_[0] = minX;
    bounds_[1] = maxX;
    bounds_[2] = minY;
    bounds_[3] = maxY;
}

void ScreenTransform2D::UpdateProjectionScale() {
    const RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return;
    float nearDistance = 0, farDistance = 0, width = 0, height = 0;
    camera->GetViewVolume(&nearDistance, &farDistance, &width, &height);
    if (width != 0.0f && height != 0.0f) SetProjectionScale(2.0f * nearDistance / width, 2.0f * nearDistance / height);
}

void ScreenTransform2D::SetProjectionScale(float px, float py) {
    s_projectionX = px;
    s_projectionY = py;
}

void ScreenTransform2D::Update(const Matrix4& w) {
    const float px = s_projectionX, py = s_projectionY;
    const float rows[3][3] = {{w.m[0][0] * px, w.m[0][1] * py, w.m[0][2]},
                              {w.m[1][0] * px, w.m[1][1] * py, w.m[1][2]},
                              {w.m[3][0] * px, w.m[3][1] * py, w.m[3][2]}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) mapping_[r * 3 + c] = rows[r][c];
}

bool ScreenTransform2D::ScreenToLocal(float px, float py, float* u, float* v) const {
    const RedInterface& screen = RedInterface::Screen();
    const float ws = static_cast<float>(screen.Width()), hs = static_cast<float>(screen.Height());
    const float* t = mapping_;
    const float x = ws > 0.0f ? 2.0f * px / ws - 1.0f : 0.0f;
    const float y = hs > 0.0f ? 1.0f - 2.0f * py / hs : 0.0f;
    const float h = t[0] + x * t[2], e = t[3] + x * t[5], m = t[6] + x * t[8];
    const float f = t[1] + y * t[2], g = t[4] + y * t[5], b = t[7] + y * t[8];
    const float det = h * g - e * f;
    if (!(std::fabs(det) >= 0.0001f)) {
        *u = *v = kNoHit;
        return false;
    }
    *u = (b * e - m * g) / det;
    *v = (m * f - b * h) / det;
    return bounds_[0] <= *u && *u <= bounds_[1] && bounds_[2] <= *v && *v <= bounds_[3];
}

bool ScreenTransform2D::HitTest(float px, float py) const {
    float u = 0, v = 0;
    return ScreenToLocal(px, py, &u, &v);
}

bool ScreenTransform2D::HitTestNormalized(float px, float py, float* fu, float* fv) const {
    float u = 0, v = 0;
    const bool hit = ScreenToLocal(px, py, &u, &v);
    if (u == kNoHit && v == kNoHit) {
        *fu = *fv = kNoHit;
        return false;
    }
    const float w = bounds_[1] - bounds_[0], h = bounds_[3] - bounds_[2];
    *fu = w != 0.0f ? (u - bounds_[0]) / w : 0.0f;
    *fv = h != 0.0f ? (v - bounds_[2]) / h : 0.0f;
    return hit;
}
