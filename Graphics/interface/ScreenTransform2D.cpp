/*
 * Maps a mouse position back into an element's plane and tests it against a rectangle there.
 * UpdateProjectionScale puts the camera's factors in two statics, Update folds them into the
 * element's mapping, and the hit tests solve that mapping for the element coordinates. A new
 * projection scale thus reaches a hot spot at its next Update. Writes to bounds and mapping go
 * through Store, which keeps the shared change count.
 */
#include "Graphics/interface/ScreenTransform2D.h"

#include <cmath>
#include <cstring>

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/scene/RedCamera.h"

namespace {
float s_projectionX = 1.0f;
float s_projectionY = 1.0f;
uint32_t s_changes = 0;

// Copies n floats, counting a change when any differs (bit for bit: a NaN copied again is no change).
void Store(float* to, const float* from, int n) {
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        // Copying goes on after the first difference, but one call adds at most 1 to the count.
        changed = changed || std::memcmp(&to[i], &from[i], sizeof(float)) != 0;
        to[i] = from[i];
    }
    if (changed) ++s_changes;
}
}  // namespace

uint32_t ScreenTransform2D::GetChangeCount() { return s_changes; }

ScreenTransform2D::~ScreenTransform2D() { ++s_changes; }

// A zero mapping has determinant 0, so hit tests miss until the next Update.
void ScreenTransform2D::Reset() {
    const float zero[9] = {};
    Store(bounds_, zero, 4);
    Store(mapping_, zero, 9);
}

void ScreenTransform2D::SetBounds(float minX, float minY, float maxX, float maxY) {
    // The arguments come as two corners but are stored as two ranges, the order the bounds test
    // reads.
    const float b[4] = {minX, maxX, minY, maxY};
    Store(bounds_, b, 4);
}

void ScreenTransform2D::UpdateProjectionScale() {
    const RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return;
    float nearDistance = 0, farDistance = 0, width = 0, height = 0;
    camera->GetViewVolume(&nearDistance, &farDistance, &width, &height);
    // Without a camera or with an empty view volume the previous factors stay, which also avoids a
    // division by zero.
    if (width != 0.0f && height != 0.0f) SetProjectionScale(2.0f * nearDistance / width, 2.0f * nearDistance / height);
}

void ScreenTransform2D::SetProjectionScale(float px, float py) {
    s_projectionX = px;
    s_projectionY = py;
}

void ScreenTransform2D::Update(const Matrix4& w) {
    const float px = s_projectionX, py = s_projectionY;
    // Row 2 of the world matrix is left out because points of the element's plane have local z =
    // 0.
    const float rows[3][3] = {{w.m[0][0] * px, w.m[0][1] * py, w.m[0][2]},
                              {w.m[1][0] * px, w.m[1][1] * py, w.m[1][2]},
                              {w.m[3][0] * px, w.m[3][1] * py, w.m[3][2]}};
    Store(mapping_, &rows[0][0], 9);
}

bool ScreenTransform2D::ScreenToLocal(float px, float py, float* u, float* v) const {
    const RedInterface& screen = RedInterface::Screen();
    const float ws = static_cast<float>(screen.Width()), hs = static_cast<float>(screen.Height());
    const float* t = mapping_;
    // Pixels become -1..1 with y pointing up: on a screen 640 wide, px 0 gives -1, 320 gives 0 and
    // 640 gives 1.
    const float x = ws > 0.0f ? 2.0f * px / ws - 1.0f : 0.0f;
    const float y = hs > 0.0f ? 1.0f - 2.0f * py / hs : 0.0f;
    // The camera looks along negative z, so x = -cx / cz, or cx + x * cz = 0, and likewise for y.
    // That gives u * h + v * e + m = 0 and u * f + v * g + b = 0, solved below by Cramer's rule.
    const float h = t[0] + x * t[2], e = t[3] + x * t[5], m = t[6] + x * t[8];
    const float f = t[1] + y * t[2], g = t[4] + y * t[5], b = t[7] + y * t[8];
    const float det = h * g - e * f;
    // The negated comparison also catches a NaN determinant, which a plain "less than" would let
    // through.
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
    // A miss outside the bounds still yields fractions: with bounds 0 to 100, u = 150 gives 1.5
    // and the result is false.
    const float w = bounds_[1] - bounds_[0], h = bounds_[3] - bounds_[2];
    *fu = w != 0.0f ? (u - bounds_[0]) / w : 0.0f;
    *fv = h != 0.0f ? (v - bounds_[2]) / h : 0.0f;
    return hit;
}
