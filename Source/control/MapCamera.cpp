/*
 * Moves a map camera by two blends that run side by side: one eases the target to the set matrix's
 * position, the other carries direction and position to the zoom level's end placement. SetMatrix
 * and SetZoomLevel only start the blends; Update advances them, builds the frame and derives the
 * velocity. The end placement is computed anew from the moving target in each Update, so the two
 * can overlap. The offset and pitch tables are static and shared by all map cameras.
 */
#include "Source/control/MapCamera.h"

#include "Source/control/CameraManager.h"
#include "base/VectorMath.h"

#include <cmath>

namespace {

const Vector3 kDefaultOffsets[MapCamera::kLevels] = {{0, 400, 100}, {0, 100, 150}, {0, 10, 25}};
Vector3 s_offsets[MapCamera::kLevels] = {{0, 400, 100}, {0, 100, 150}, {0, 10, 25}};
float s_pitches[MapCamera::kLevels] = {};
constexpr float kPi = 3.14159265f;

// A vector shorter than about 1e-6 has no usable direction, so it yields the fallback.
Vector3 Normalised(const Vector3& v, const Vector3& fallback) {
    if (D3DXVec3LengthSq(&v) < 1e-12f) return fallback;
    Vector3 n;
    D3DXVec3Normalize(&n, &v);
    return n;
}

// Maps 0, 0.5 and 1 to themselves, with zero slope at both ends.
float Ease(float t) { return 0.5f - 0.5f * std::cos(kPi * t); }

}  // namespace

void MapCamera::SetOffset(int level, const Vector3& offset) {
    if (level >= 0 && level < kLevels) s_offsets[level] = offset;
}
void MapCamera::SetPitch(int level, float radians) {
    if (level >= 0 && level < kLevels) s_pitches[level] = radians;
}
void MapCamera::ResetTables() {
    for (int i = 0; i < kLevels; ++i) {
        s_offsets[i] = kDefaultOffsets[i];
        s_pitches[i] = 0.0f;
    }
}

MapCamera::MapCamera(CameraManager* manager, int view) : GameCamera(manager, view) {}

void MapCamera::SetMatrix(const Matrix4& m) {
    set_ = m;
    positionBlend_ = 0.0f;
    // The blend starts where the target is now, so a matrix set in mid-blend causes no jump.
    previousTarget_ = target_;
}

void MapCamera::SetZoomLevel(int level) {
    const int32_t step = level - zoomLevel_;
    const bool reversal = zoomBlend_ < 1.0f && ((step < 0 && zoomStep_ > 0) || (step > 0 && zoomStep_ < 0));
    zoomStep_ = step;
    zoomLevel_ = level;
    if (reversal) {
        zoomBlend_ = 1.0f - zoomBlend_;
        endDirection_ = startDirection_;
        endPosition_ = startPosition_;
    } else {
        zoomBlend_ = 0.0f;
        // A fresh blend starts from the camera's present placement, even when another one was
        // still running.
        startDirection_ = Normalised(matrix_.Row(2), Vector3(0, 0, 1));
        startPosition_ = matrix_.Row(3);
    }
}

void MapCamera::EndPlacement(const Vector3& target, Vector3* direction, Vector3* position) const {
    if (zoomLevel_ == 0 || zoomLevel_ == 1) {
        // The direction follows the offset, so at level 1 it runs from the target towards the
        // camera; the position tangents in Update negate it to move inwards for a positive step.
        const Vector3& offset = s_offsets[zoomLevel_];
        *direction = Normalised(offset, Vector3(0, 1, 0));
        *position = zoomLevel_ == 0 ? offset : target + offset;
    } else {
        *direction = Normalised(set_.Row(2), Vector3(0, 0, 1));
        *position = target;
    }
    const int level = zoomLevel_ >= 0 && zoomLevel_ < kLevels ? zoomLevel_ : -1;
    const float pitch = level >= 0 ? s_pitches[level] : 0.0f;
    if (pitch != 0.0f) {
        Vector3 axis;
        const Vector3 up(0, 1, 0);
        // The axis is horizontal; for a vertical direction the cross product vanishes and the
        // pitch is left out.
        D3DXVec3Cross(&axis, direction, &up);
        if (D3DXVec3LengthSq(&axis) > 1e-12f) {
            D3DXVec3Normalize(&axis, &axis);
            Matrix4 turn;
            D3DXMatrixRotationAxis(&turn, &axis, pitch);
            D3DXVec3TransformNormal(direction, direction, &turn);
        }
    }
}

void MapCamera::Update(float dt) {
    const Vector3 old = matrix_.Row(3);
    positionBlend_ += 2.0f * dt;
    target_ = positionBlend_ < 1.0f ? previousTarget_ + (set_.Row(3) - previousTarget_) * Ease(positionBlend_)
                                    : set_.Row(3);
    EndPlacement(target_, &endDirection_, &endPosition_);
    if (zoomBlend_ < 1.0f) {
        // The tangent length is measured while progress is still 0 and then kept, although the end
        // may go on moving.
        if (zoomBlend_ == 0.0f) {
            const Vector3 span = endPosition_ - startPosition_;
            distance_ = D3DXVec3Length(&span);
        }
        zoomBlend_ += 0.5f * dt;
    }
    Vector3 direction = endDirection_, position = endPosition_;
    if (zoomBlend_ < 1.0f) {
        const float h = Ease(zoomBlend_), h2 = h * h, h3 = h2 * h;
        // b0 and b2 weight the ends and sum to 1; b1 and b3 weight the tangents and vanish at both
        // ends. At h = 0.5 the four are 0.5, 0.125, 0.5 and -0.125.
        const float b0 = 2 * h3 - 3 * h2 + 1, b1 = h3 - 2 * h2 + h, b2 = -2 * h3 + 3 * h2, b3 = h3 - h2;
        const float d = static_cast<float>(zoomStep_), l = distance_;
        direction = startDirection_ * b0 + startDirection_ * (d * b1) + endDirection_ * b2 + endDirection_ * (d * b3);
        position = startPosition_ * b0 + startDirection_ * (-l * d * b1) + endPosition_ * b2 +
                   endDirection_ * (-l * d * b3);
    } else {
        zoomStep_ = 0;
        zoomBlend_ = 1.0f;
    }
    MakeFrameFromForward(&matrix_, Normalised(direction, endDirection_), Vector3(0, 1, 0), position);
    // A zero time step keeps the last velocity instead of dividing by 0.
    if (dt > 0.0f) velocity_ = (position - old) / dt;
}

void MapCamera::ApplyToRenderCamera(ViewCamera& camera, float) {
    camera.matrix = matrix_;
    camera.zoom = 1.0f;
}
