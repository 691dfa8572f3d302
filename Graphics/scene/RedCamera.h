// RedCamera: the renderer's camera. It holds where the eye is (the world
// matrix: rows X right, Y up, Z, position; the eye looks along -Z) and how it
// projects, and answers the culling questions of every drawing part. Every
// setter recomputes view, projection, view x projection, the frustum bounds
// and the ground outline before it returns.
//
//   RedCamera camera;                              // near 2, far 600, 60 degrees, aspect 0.75
//   camera.SetMatrix(world);
//   camera.SetProjection(0.7f, 120.0f, fovX, 0.75f);
//   if (camera.ClassifySphere(centre, radius, -1.0f) != -1) ...   // -1 outside, 0 crossing, 1 inside
//
// The camera is the device side's view record (Graphics/PC/CameraView.h);
// SetCurrentCamera makes it the view the frame draws from. It is also a
// displayable of the portal visibility system (pvs::BaseCamera), which walks
// from the sectors its sphere lies in.
//
// A negative far override means the camera's own far distance. Main thread only.
#pragma once

#include <cmath>
#include <cstdint>

#include "Graphics/PC/CameraView.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/pvs/Displayable.h"
#include "platform/d3d9/D3DXMath.h"

class RedCamera : public pvs::BaseCamera, private CameraView {
public:
    // One edge of the ground outline: outside when nx * x + nz * z + d > 0.
    struct GroundEdge {
        float nx = 0.0f;
        float d = 0.0f;
        float nz = 0.0f;
    };
    static constexpr int kMaxGroundEdges = 5;

    RedCamera();
    RedCamera(const RedCamera& other) = default;
    RedCamera& operator=(const RedCamera& other) = default;
    ~RedCamera() override;

    void SetMatrix(const Matrix4& world);
    void SetProjection(float nearDistance, float farDistance, float fovX, float aspect);
    void SetFieldOfView(float fovX, float aspect);
    // Width and height of the near-plane window.
    void SetFrustum(float nearDistance, float farDistance, float width, float height);
    void SetNearFar(float nearDistance, float farDistance);
    void SetZoom(float zoom);

    // Near, far and the near-plane window (zoom included).
    void GetViewVolume(float* nearDistance, float* farDistance, float* width, float* height) const;
    // 2 atan(tanHalfX) in radians, zoom not included.
    float GetFieldOfView() const;
    // A view-space point to x right, y down in -1..1 and depth +1 near, -1 far.
    Vector3* ProjectPoint(Vector3* out, const Vector3& v) const;

    // Inline: effects test hundreds of spheres a frame.
    int ClassifySphere(const Vector3& centre, float radius, float farOverride) const;
    // The box in view space: rows 0 to 2 of `axes` its axes, `centre` its centre.
    int ClassifyBox(const Matrix4& axes, const Vector3& centre, const Vector3& halfExtents) const;
    // 1 when the world point lies in the frustum, else -1.
    int IsPointInFrustum(const Vector3& p, float farOverride) const;
    // World points: 1 all inside, 0 straddling, -1 outside (also for count <= 0).
    int ClassifyPoints(const Vector3* points, int count) const;
    // -1 when every frustum corner p has normal . p >= distance, else 0.
    int IsFrustumInFrontOfPlane(const Vector3& normal, float distance) const;
    // Only x and z are used; 1 with no ground edges.
    int ClassifyGroundBox(const Vector3& centre, const Vector3& halfExtents) const;

    // Centre the position, radius 4 (16 while zoomed in past 1.01).
    virtual void GetBoundingSphere(Vector3* centre, float* radius) const;
    void GetBoundingSphere(Vector4* out) const override;
    void OnDetach(void*) override {}
    void GetPosition(Vector3* out) const override { *out = world_.Row(3); }
    void GetViewMatrix(Matrix4* out) const override { *out = view_; }
    void GetWorldMatrix(Matrix4* out) const override { *out = world_; }

    const Matrix4& GetWorldMatrix() const { return world_; }
    const Matrix4& GetViewMatrix() const { return view_; }
    const Matrix4& GetProjectionMatrix() const { return projection_; }
    const Matrix4& GetViewProjectionMatrix() const { return viewProjection_; }
    const Vector3& GetPosition() const { return world_.Row(3); }
    float GetNear() const { return near_; }
    float GetFar() const { return far_; }
    float GetZoom() const { return zoom_; }
    float GetTanHalfX() const { return tanHalfX_; }
    float GetTanHalfY() const { return tanHalfY_; }
    float GetScaleX() const { return scaleX_; }
    float GetScaleY() const { return scaleY_; }
    // The sphere test's side-plane factors: sqrt(scale * scale + 1).
    float GetSecX() const { return secX_; }
    float GetSecY() const { return secY_; }
    const Vector3& GetBoundsMin() const { return boundsMin_; }
    const Vector3& GetBoundsMax() const { return boundsMax_; }
    int GetGroundEdgeCount() const { return groundEdgeCount_; }
    const GroundEdge& GetGroundEdge(int i) const { return groundEdges_[i]; }
    // The view record the device side reads, kept in step by every setter.
    const CameraView& View() const { return *this; }

private:
    void UpdateProjection();
    void UpdateFrustum();
    void BuildProjectionMatrix();
    void BuildGroundOutline(const Vector3* points, int count);

    Matrix4 projection_;
    Matrix4 viewProjection_;
    float tanHalfX_ = 0.0f;
    float tanHalfY_ = 0.0f;
    float zoom_ = 1.0f;
    float secX_ = 1.0f;
    float secY_ = 1.0f;
    float cosX_ = 1.0f;
    float cosY_ = 1.0f;
    Vector3 boundsMin_;
    Vector3 boundsMax_;
    GroundEdge groundEdges_[kMaxGroundEdges];
    int32_t groundEdgeCount_ = 0;
    // What the frustum was last built from: a setter that changes none of it
    // leaves the matrices, bounds and outline as they are.
    struct FrustumInputs {
        Matrix4 world;
        float nearDistance, farDistance, scaleX, scaleY;
    };
    FrustumInputs frustumBuiltFrom_{};
    bool frustumBuilt_ = false;
};

inline int RedCamera::ClassifySphere(const Vector3& centre, float radius, float farOverride) const {
    const Vector3 d = centre - world_.Row(3);
    const float depth = -D3DXVec3Dot(&d, &world_.Row(2));
    const float x = D3DXVec3Dot(&d, &world_.Row(0));
    const float y = D3DXVec3Dot(&d, &world_.Row(1));
    const float r = radius;
    const float f = farOverride >= 0.0f ? farOverride : far_;
    int result = 1;
    if (near_ + r > depth) {
        if (near_ - r > depth) return -1;
        result = 0;
    } else if (depth > f - r) {
        if (depth > f + r) return -1;
        result = 0;
    }
    const float sx = std::fabs(x) - scaleX_ * depth;
    if (sx > secX_ * r) return -1;
    if (sx > -secX_ * r) result = 0;
    const float sy = std::fabs(y) - scaleY_ * depth;
    if (sy > secY_ * r) return -1;
    if (sy > -secY_ * r) result = 0;
    return result;
}

// The camera the frame draws from (null: none). SetCurrentCamera hands its
// view record to the device side (SetCurrentView, Graphics/PC/RenderTargets.h)
// and reloads the transforms; GetCurrentCamera is null once the device side
// has dropped that view.
void SetCurrentCamera(RedCamera* camera);
inline RedCamera* g_currentCamera = nullptr;   // SetCurrentCamera's, read inline
inline RedCamera* GetCurrentCamera() {
    // The device side may have dropped the view (a display-mode change, an unload).
    return g_currentCamera != nullptr && GetCurrentView() == &g_currentCamera->View() ? g_currentCamera : nullptr;
}
