/*
 * Turns a camera's placement and lens settings into matrices, bounds and a ground outline, and
 * tests shapes against them. Lens setters pass through UpdateProjection, which applies the zoom,
 * and on to UpdateFrustum; SetMatrix goes straight to the latter. The tests are const and read
 * only this derived state, so a new setter must end in one of the two update calls. Depth in the
 * tests is the negated view-space z, hence positive in front of the eye.
 */
#include "Graphics/scene/RedCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Graphics/PC/RenderTargets.h"
#include "base/VectorMath.h"

namespace {

// The projection's far plane; the camera's far only bounds culling.
constexpr float kProjectionFar = 10000.0f;

struct GroundPoint {
    float x, z;
};

// Positive when o, a, b turn counter-clockwise in (x, z): (0,0), (1,0), (0,1) gives 1. Near zero
// means the three lie in a line.
float Cross(const GroundPoint& o, const GroundPoint& a, const GroundPoint& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// tan(angle / 2), taken in double and rounded once. The C library's float tan
// is an ulp off for about one angle in a hundred while the compiler folds a
// constant angle exactly, so a camera given its angle as a constant (the
// default one) and one given the same angle at run time derived different
// matrices.
float TanHalf(float angle) { return static_cast<float>(std::tan(static_cast<double>(angle) * 0.5)); }

}  // namespace

RedCamera::RedCamera() { SetProjection(2.0f, 600.0f, 1.0471976f, 0.75f); }

// A camera going away is no longer the current one (GetCurrentCamera would read it).
RedCamera::~RedCamera() {
    if (g_currentCamera == this) SetCurrentCamera(nullptr);
}

// The pointer and the device view are set together, since GetCurrentCamera returns the camera only
// while the two agree.
void SetCurrentCamera(RedCamera* camera) {
    g_currentCamera = camera;
    SetCurrentView(camera != nullptr ? &camera->View() : nullptr);
}

void RedCamera::SetMatrix(const Matrix4& world) {
    world_ = world;
    // The view must be ready before UpdateFrustum multiplies it. Rows 0 to 2 of the world matrix
    // need to be perpendicular unit vectors, as the tests use them as axes through plain dot
    // products.
    InvertRigidMatrix(&view_, world_);
    UpdateFrustum();
}

void RedCamera::SetProjection(float nearDistance, float farDistance, float fovX, float aspect) {
    tanHalfX_ = TanHalf(fovX);
    // Aspect is height over width: 60 degrees and 0.75 give tangents of about 0.577 and 0.433.
    tanHalfY_ = tanHalfX_ * aspect;
    near_ = nearDistance;
    far_ = farDistance;
    UpdateProjection();
}

void RedCamera::SetFieldOfView(float fovX, float aspect) {
    tanHalfX_ = TanHalf(fovX);
    tanHalfY_ = tanHalfX_ * aspect;
    UpdateProjection();
}

void RedCamera::SetFrustum(float nearDistance, float farDistance, float width, float height) {
    near_ = nearDistance;
    far_ = farDistance;
    // Half the window over the near distance: width 4 at near 2 gives 1, a half angle of 45
    // degrees. Near must not be zero.
    tanHalfX_ = 0.5f / nearDistance * width;
    tanHalfY_ = 0.5f / nearDistance * height;
    UpdateProjection();
}

void RedCamera::SetNearFar(float nearDistance, float farDistance) {
    near_ = nearDistance;
    far_ = farDistance;
    UpdateProjection();
}

void RedCamera::SetZoom(float zoom) {
    // Zoom divides the tangents, so 2 halves the visible width at each depth; it must not be zero.
    zoom_ = zoom;
    UpdateProjection();
}

void RedCamera::GetViewVolume(float* nearDistance, float* farDistance, float* width, float* height) const {
    if (nearDistance) *nearDistance = near_;
    if (farDistance) *farDistance = far_;
    if (width) *width = 2.0f * near_ * scaleX_;
    if (height) *height = 2.0f * near_ * scaleY_;
}

float RedCamera::GetFieldOfView() const { return 2.0f * std::atan(tanHalfX_); }

Vector3* RedCamera::ProjectPoint(Vector3* out, const Vector3& v) const { return ProjectViewPoint(*this, out, v); }

void RedCamera::UpdateProjection() {
    scaleX_ = tanHalfX_ / zoom_;
    scaleY_ = tanHalfY_ / zoom_;
    // The factor between a distance measured across the view and one measured square to a side
    // plane: scale 0.75 gives sec 1.25 and cos 0.8.
    secX_ = std::sqrt(scaleX_ * scaleX_ + 1.0f);
    secY_ = std::sqrt(scaleY_ * scaleY_ + 1.0f);
    cosX_ = 1.0f / secX_;
    cosY_ = 1.0f / secY_;
    UpdateFrustum();
}

void RedCamera::BuildProjectionMatrix() {
    projection_ = Matrix4::Identity();
    projection_.m[0][0] = 1.0f / scaleX_;
    projection_.m[1][1] = 1.0f / scaleY_;
    projection_.m[2][2] = kProjectionFar / (kProjectionFar - near_);
    projection_.m[3][2] = -kProjectionFar * near_ / (kProjectionFar - near_);
    projection_.m[2][3] = 1.0f;
    projection_.m[3][3] = 0.0f;
}

void RedCamera::UpdateFrustum() {
    const FrustumInputs inputs{world_, near_, far_, scaleX_, scaleY_};
    static_assert(sizeof inputs == sizeof(Matrix4) + 4 * sizeof(float));
    // Bytes are compared, so the assert above rules out padding, whose stray contents could make
    // equal inputs differ. Any new value that shapes the frustum has to join FrustumInputs, or
    // changing it alone would leave stale results.
    if (frustumBuilt_ && std::memcmp(&inputs, &frustumBuiltFrom_, sizeof inputs) == 0) return;
    frustumBuiltFrom_ = inputs;
    frustumBuilt_ = true;
    BuildProjectionMatrix();
    viewProjection_ = view_ * projection_;

    const Vector3& x = world_.Row(0);
    const Vector3& z = world_.Row(2);
    const Vector3& position = world_.Row(3);
    Vector3 y;
    D3DXVec3Cross(&y, &z, &x);
    const Vector3 centre = position - z * far_;
    const Vector3 dx = x * (far_ * scaleX_);
    const Vector3 dy = y * (far_ * scaleY_);
    // The eye and the four far corners span the whole pyramid; the near plane is ignored, so
    // bounds and outline include the eye.
    const Vector3 points[5] = {position, centre + dx + dy, centre + dx - dy, centre - dx + dy, centre - dx - dy};

    boundsMin_ = boundsMax_ = position;
    for (int i = 1; i < 5; ++i) {
        Vector3Min(&boundsMin_, boundsMin_, points[i]);
        Vector3Max(&boundsMax_, boundsMax_, points[i]);
    }
    BuildGroundOutline(points, 5);
}

// The convex outline of the points seen from above, walked so that each
// edge's normal (-dz, dx) points out. Points that coincide or lie on an edge
// (within a tolerance of the outline's size) add no edge.
void RedCamera::BuildGroundOutline(const Vector3* points, int count) {
    // Cleared first, so each early return leaves an outline without edges.
    groundEdgeCount_ = 0;
    GroundPoint p[kMaxGroundEdges];
    count = std::clamp(count, 0, int(kMaxGroundEdges));
    float extent = 0.0f;
    for (int i = 0; i < count; ++i) {
        p[i] = GroundPoint{points[i].x, points[i].z};
        extent = std::max(extent, std::max(std::fabs(p[i].x - p[0].x), std::fabs(p[i].z - p[0].z)));
    }
    if (!(extent > 0.0f)) return;
    const float nearTolerance = extent * 1e-5f;
    // A cross product is an area, so its tolerance grows with the square of the size: extent 600
    // gives 0.006 for distances and 0.36 here.
    const float crossTolerance = extent * extent * 1e-6f;

    // The chain below relies on this order by x, then z; removing duplicates preserves it.
    std::sort(p, p + count, [](const GroundPoint& a, const GroundPoint& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    int unique = 0;
    for (int i = 0; i < count; ++i) {
        bool seen = false;
        for (int j = 0; j < unique && !seen; ++j)
            seen = std::fabs(p[i].x - p[j].x) <= nearTolerance && std::fabs(p[i].z - p[j].z) <= nearTolerance;
        if (!seen) p[unique++] = p[i];
    }
    if (unique < 2) return;

    // Monotone chain: counter-clockwise in (x, z).
    GroundPoint hull[2 * kMaxGroundEdges];
    int h = 0;
    for (int i = 0; i < unique; ++i) {
        while (h >= 2 && Cross(hull[h - 2], hull[h - 1], p[i]) <= crossTolerance) --h;
        hull[h++] = p[i];
    }
    // The way back starts one before the last point, which already ends the first half; `lower`
    // keeps that point from being popped.
    for (int i = unique - 2, lower = h + 1; i >= 0; --i) {
        while (h >= lower && Cross(hull[h - 2], hull[h - 1], p[i]) <= crossTolerance) --h;
        hull[h++] = p[i];
    }
    const int n = h - 1;   // the first point closes the chain
    // Points in one line still give n = 2: two edges over the same segment with opposite normals.
    if (n < 2) return;
    // Clockwise: the reverse of the chain.
    for (int e = 0; e < n && groundEdgeCount_ < kMaxGroundEdges; ++e) {
        // With n = 4 the edges run 0 to 3, 3 to 2, 2 to 1 and 1 to 0.
        const GroundPoint& a = hull[(n - e) % n];
        const GroundPoint& b = hull[(2 * n - e - 1) % n];
        const float ddx = b.x - a.x, ddz = b.z - a.z;
        const float k = 1.0f / std::sqrt(ddx * ddx + ddz * ddz);
        GroundEdge& edge = groundEdges_[groundEdgeCount_++];
        // Unit length makes the edge value a distance. Going from (0,0) to (0,1) on the unit
        // square gives the normal (-1, 0), away from the square.
        edge.nx = -ddz * k;
        edge.nz = ddx * k;
        edge.d = -(edge.nx * a.x + edge.nz * a.z);
    }
}

int RedCamera::ClassifyBox(const Matrix4& axes, const Vector3& centre, const Vector3& halfExtents) const {
    const float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    int result = 1;
    const float depthRadius =
        std::fabs(axes.m[0][2]) * h[0] + std::fabs(axes.m[1][2]) * h[1] + std::fabs(axes.m[2][2]) * h[2];
    const float depth = -centre.z;
    // The radius is the box's reach along the view axis. With far 100 and radius 10, depth 111 is
    // outside and depth 95 crosses.
    if (depth - far_ > depthRadius) return -1;
    if (depth - far_ > -depthRadius) result = 0;
    if (near_ - depth > depthRadius) return -1;
    if (near_ - depth > -depthRadius) result = 0;

    const float c[3] = {centre.x, centre.y, centre.z};
    const float scale[2] = {scaleX_, scaleY_};
    const float cosine[2] = {cosX_, cosY_};
    for (int k = 0; k < 2; ++k) {
        const float s = scale[k], cs = cosine[k];
        for (int side = 0; side < 2; ++side) {
            // side 0: right (top), 1: left (bottom).
            const float sign = side == 0 ? 1.0f : -1.0f;
            // Signed distance to the side plane, positive outside: scale 0.75, cosine 0.8, x 10
            // and z -10 give (10 - 7.5) * 0.8 = 2.
            const float distance = (sign * c[k] + s * c[2]) * cs;
            float radius = 0.0f;
            for (int i = 0; i < 3; ++i) radius += std::fabs((sign * axes.m[i][k] + s * axes.m[i][2]) * cs) * h[i];
            // Planes are tested one at a time, so a box outside near a corner but beyond no single
            // plane still counts as crossing.
            if (distance > radius) return -1;
            if (distance > -radius) result = 0;
        }
    }
    return result;
}

int RedCamera::IsPointInFrustum(const Vector3& p, float farOverride) const {
    const Vector3 d = p - world_.Row(3);
    const float depth = -D3DXVec3Dot(&d, &world_.Row(2));
    const float f = farOverride >= 0.0f ? farOverride : far_;
    // Points exactly on a limit count as inside.
    if (depth < near_ || depth > f) return -1;
    if (std::fabs(D3DXVec3Dot(&d, &world_.Row(0))) > scaleX_ * depth) return -1;
    if (std::fabs(D3DXVec3Dot(&d, &world_.Row(1))) > scaleY_ * depth) return -1;
    return 1;
}

int RedCamera::ClassifyPoints(const Vector3* points, int count) const {
    if (points == nullptr || count <= 0) return -1;
    bool anyInside = false, anyOutside = false;
    uint32_t codes = 0;
    for (int i = 0; i < count; ++i) {
        Vector3 v;
        D3DXVec3TransformCoord(&v, &points[i], &view_);
        const float depth = -v.z;
        uint32_t code = 0;
        if (depth >= near_) code |= 1;
        if (far_ >= depth) code |= 2;
        if (v.x <= depth * scaleX_) code |= 4;
        if (-v.x <= depth * scaleX_) code |= 8;
        if (v.y <= depth * scaleY_) code |= 16;
        if (-v.y <= depth * scaleY_) code |= 32;
        // Each bit stands for one plane that some point satisfies; 63 means all six.
        codes |= code;
        if (code == 63)
            anyInside = true;
        else
            anyOutside = true;
        if (anyInside && anyOutside) return 0;
    }
    if (anyInside) return 1;
    // No point is inside here. A bit missing from the union means every point fails that same
    // plane, so the set is outside; with all bits present, as for one point far left and one far
    // right, it may still cross.
    return codes != 63 ? -1 : 0;
}

int RedCamera::IsFrustumInFrontOfPlane(const Vector3& normal, float distance) const {
    const Vector3& position = world_.Row(3);
    const Vector3& z = world_.Row(2);
    const Vector3 nearCentre = position - z * near_;
    const Vector3 farCentre = position - z * far_;
    // The corners' sideways spread along the normal per unit of depth; scaled by near_ and far_ it
    // gives the lowest corner at each end. A level camera at height 10 with scaleY 0.5 and far 100
    // reaches down to -40 against an upward normal, so distance -50 yields -1 and -30 yields 0.
    const float e = std::fabs(D3DXVec3Dot(&normal, &world_.Row(0))) * scaleX_ +
                    std::fabs(D3DXVec3Dot(&normal, &world_.Row(1))) * scaleY_;
    const float atNear = D3DXVec3Dot(&normal, &nearCentre);
    const float atFar = D3DXVec3Dot(&normal, &farCentre);
    if (distance > atNear || distance > atFar) return 0;
    if (distance > atFar - far_ * e || distance > atNear - near_ * e) return 0;
    return -1;
}

int RedCamera::ClassifyGroundBox(const Vector3& centre, const Vector3& halfExtents) const {
    int result = 1;
    for (int i = 0; i < groundEdgeCount_; ++i) {
        const GroundEdge& e = groundEdges_[i];
        const float v = e.nx * centre.x + e.nz * centre.z + e.d;
        // The axis-aligned box's reach along the edge normal; v is the centre's distance beyond
        // the edge, since the normals point out.
        const float r = std::fabs(e.nx * halfExtents.x) + std::fabs(e.nz * halfExtents.z);
        if (v > r) return -1;
        if (v > -r) result = 0;
    }
    return result;
}

void RedCamera::GetBoundingSphere(Vector3* centre, float* radius) const {
    if (centre) *centre = world_.Row(3);
    // The Vector4 overload repeats this radius rule; change both together. Either output may be
    // null here.
    if (radius) *radius = zoom_ > 1.01f ? 16.0f : 4.0f;
}

void RedCamera::GetBoundingSphere(Vector4* out) const {
    const Vector3& p = world_.Row(3);
    *out = {p.x, p.y, p.z, zoom_ > 1.01f ? 16.0f : 4.0f};
}
