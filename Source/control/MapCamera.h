// The overhead map camera the mission's map functions drive: it blends to a
// set position (0.5 s, cosine ease) and between zoom levels (2 s, a Hermite
// curve between the start and the level's end placement). Level 0 looks
// from its offset, level 1 from the target plus its offset, others along the
// set matrix. Main thread only.
#pragma once

#include "Source/control/GameCamera.h"

#include <cstdint>

class MapCamera : public GameCamera {
public:
    static constexpr int kLevels = 3;

    MapCamera(CameraManager* manager, int view);

    void SetMatrix(const Matrix4& m) override;
    void SetZoomLevel(int level);
    int GetZoomLevel() const { return zoomLevel_; }
    // Per-level offsets and pitches ("SetMapCameraOffset", "SetMapCameraPitch").
    static void SetOffset(int level, const Vector3& offset);
    static void SetPitch(int level, float radians);
    static void ResetTables();

    void Update(float dt) override;
    void ApplyToRenderCamera(ViewCamera& camera, float dt) override;
    void GetVelocity(Vector3* out) const override { *out = velocity_; }
    const Matrix4& GetMatrix() const { return matrix_; }
    bool IsZoomBlending() const { return zoomBlend_ < 1.0f; }
    // The signed size of the last zoom step and the zoom blend's progress (0 to 1).
    int32_t GetZoomStep() const { return zoomStep_; }
    float GetZoomBlend() const { return zoomBlend_; }
    // Ends the position and zoom transitions at once ("SnapMapCamera").
    void Snap() { positionBlend_ = zoomBlend_ = 1.0f; }

private:
    void EndPlacement(const Vector3& target, Vector3* direction, Vector3* position) const;

    Matrix4 matrix_ = Matrix4::Identity();
    Matrix4 set_ = Matrix4::Identity();
    Vector3 velocity_{0, 0, 0};
    float positionBlend_ = 1.0f;
    Vector3 target_{0, 0, 0};
    Vector3 previousTarget_{0, 0, 0};
    int32_t zoomStep_ = 0;
    int32_t zoomLevel_ = 1;
    float zoomBlend_ = 1.0f;
    Vector3 startDirection_{0, 0, 1}, startPosition_{0, 0, 0};
    Vector3 endDirection_{0, 0, 1}, endPosition_{0, 0, 0};
    float distance_ = 0.0f;
};
