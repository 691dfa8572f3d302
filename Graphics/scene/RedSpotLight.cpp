/*
 * Keeps a spot light's cone values, fixed-function record and projection matrix in step as the
 * setters change them, and tests spheres against the cone. The setters refresh the derived numbers
 * at once, but those that move or reshape the cone only mark the projection dirty, and
 * GetTransform rebuilds it on the next request. Writing range_ or the cosines directly would leave
 * slantRange_, the record and the matrix stale.
 */
#include "Graphics/scene/RedSpotLight.h"

#include <cmath>

#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDebug.h"
#include "base/VectorMath.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kVisibilityMargin = 10.0f;

// Length of the cone's edge from apex to range: range 30 with a half angle of 45 degrees gives 30
// / 0.707, about 42.4.
float SlantRange(float range, float cosOuter) { return cosOuter != 0.0f ? range / cosOuter : 0.0f; }

}  // namespace

RedSpotLight::RedSpotLight(const Vector4& colour, const Vector3& direction, const Vector3& position, float range,
                           float falloff)
    : RedLight(kLightSpot) {
    falloff_ = falloff;
    range_ = range;
    // A default axis must be in place first, because SetDirection keeps the previous one when it
    // rejects its argument.
    direction_ = Vector3(0, -1, 0);
    position_ = position;
    transform_ = Matrix4::Identity();
    twoSided_ = false;
    fixedFunction_ = D3DLIGHT9{};
    fixedFunction_.Type = D3DLIGHT_SPOT;
    fixedFunction_.Range = 1.0f;
    fixedFunction_.Falloff = 1.0f;
    fixedFunction_.Attenuation2 = 1.0f;
    SetPosition(position);
    SetRange(range);
    SetColor(colour);
    SetFalloff(falloff);
    SetDirection(direction);
    SetInnerCone(kPi / 4);
    SetOuterCone(kPi / 2);
    UpdateProjection();
}

void RedSpotLight::SetPosition(const Vector3& position) {
    position_ = position;
    // IsVisibleFrom reads just position and range, so their two setters are the ones that report a
    // change, and only while the light is listed.
    if (visibleLink_.IsListed()) MarkVisibleLightsChanged();
    fixedFunction_.Position = {position.x, position.y, position.z};
    projectionDirty_ = true;
}

void RedSpotLight::SetDirection(const Vector3& direction) {
    if (!NormalizeLightDirection(direction, &direction_)) return;
    fixedFunction_.Direction = {direction_.x, direction_.y, direction_.z};
    projectionDirty_ = true;
}

void RedSpotLight::SetRange(float range) {
    range_ = range;
    if (visibleLink_.IsListed()) MarkVisibleLightsChanged();
    inverseRange_ = LightInverseRange(range);
    inverseRangeSquared_ = LightInverseRangeSquared(range);
    slantRange_ = SlantRange(range, cosOuter_);
    // The record's colour is the colour at half this range.
    SetRangeScaledRecord(fixedFunction_, colour_, range);
    projectionDirty_ = true;
}

void RedSpotLight::SetColor(const Vector4& colour) {
    colour_ = colour;
    SetRangeScaledRecord(fixedFunction_, colour, range_);
}

void RedSpotLight::SetFalloff(float falloff) {
    falloff_ = falloff;
    fixedFunction_.Falloff = falloff;
}

void RedSpotLight::SetInnerCone(float angle) {
    cosInner_ = std::cos(angle * 0.5f);
    tanInner_ = std::tan(angle * 0.5f);
    projectionDirty_ = true;
}

void RedSpotLight::SetOuterCone(float angle) {
    cosOuter_ = std::cos(angle * 0.5f);
    tanOuter_ = std::tan(angle * 0.5f);
    fixedFunction_.Phi = angle;
    fixedFunction_.Theta = 0.0f;
    // The slant range depends on both range and outer angle, so SetRange and this setter each
    // recompute it.
    slantRange_ = SlantRange(range_, cosOuter_);
    projectionDirty_ = true;
}

void RedSpotLight::UpdateProjection() {
    // The hint must not be nearly parallel to the axis, or the frame's side vectors would
    // collapse; a near-vertical light therefore uses X.
    const Vector3 hint = std::fabs(direction_.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    Matrix4 frame;
    MakeFrameFromForward(&frame, direction_, hint, position_);
    Matrix4 p = Matrix4::Identity();
    // Row 2 copies the depth along the axis into w and adds half of it to u and v. At depth 10
    // with tanOuter_ 1, x = 10 gives u = 5 + 5 and w = 10, so u / w = 1 at the cone's edge.
    const float scale = tanOuter_ != 0.0f ? 0.5f / tanOuter_ : 0.0f;
    p.m[0][0] = p.m[1][1] = scale;
    p.m[2][0] = 0.5f;
    p.m[2][1] = 0.5f;
    p.m[2][2] = 0.0f;
    p.m[2][3] = 1.0f;
    p.m[3][3] = 0.0f;
    transform_ = InvertRigidMatrix(frame) * p;
    projectionDirty_ = false;
}

const Matrix4& RedSpotLight::GetTransform() {
    if (projectionDirty_) UpdateProjection();
    return transform_;
}

bool RedSpotLight::IsVisibleFrom(const RedCamera& camera) const {
    return camera.ClassifySphere(position_, range_ + kVisibilityMargin, -1.0f) != -1;
}

bool RedSpotLight::AffectsSphere(const Vector3& c, float r) const {
    // A two-sided light is tested as a single cone, the one on the centre's side of the apex.
    Vector3 d = direction_;
    if (twoSided_ && Dot(c - position_, d) < 0.0f) d = d * -1.0f;
    const float k = cosOuter_;
    const float s = tanOuter_ * cosOuter_;   // the sine of the half angle
    if (!(s > 0.0f)) {
        // A cone of angle 0 is its axis: the sphere must meet the segment from the apex to the range.
        const float along = Dot(c - position_, d);
        const float t = along < 0.0f ? 0.0f : along > range_ ? range_ : along;
        const Vector3 nearest = position_ + d * t;
        const Vector3 off = c - nearest;
        return Dot(off, off) <= r * r;
    }
    // Moving the apex back by r / s pushes the cone's surface out by r, so the sphere test becomes
    // a point test. With a half angle of 30 degrees and r = 1 the apex moves back 2.
    const Vector3 u = position_ - d * (r / s);
    Vector3 dd = c - u;
    float e = Dot(d, dd);
    // The sign test comes first because squaring would also accept the opposite cone.
    if (e <= 0.0f || e * e < Dot(dd, dd) * k * k) return false;
    dd = c - position_;
    e = -Dot(d, dd);
    // Behind the apex, where the apex is the cone's nearest point, the widened cone is too
    // generous. In the example above, a centre 1.5 behind the apex passes the first test but fails
    // here, as 2.25 > 1.
    if (e > 0.0f && e * e >= Dot(dd, dd) * s * s) return Dot(dd, dd) <= r * r;
    return true;
}

void RedSpotLight::DebugDraw() {
    const uint32_t colour = LightDebugColor(colour_);
    for (int side = 0; side < (twoSided_ ? 2 : 1); ++side) {
        const Vector3 axis = side == 0 ? direction_ : direction_ * -1.0f;
        const Vector3 hint = std::fabs(axis.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // The cylinder's length runs along row 1: forward there, the others across it.
        Matrix4 f;
        MakeFrameFromForward(&f, axis, hint, position_);
        const Matrix4 m = Matrix4::FromRows(Vector4(f.Row(0), 0), Vector4(f.Row(2), 0), Vector4(f.Row(1), 0),
                                            Vector4(position_, 1));
        RedDebug::DrawCylinder(m, range_, 0.0f, range_ * tanOuter_, colour);
        RedDebug::DrawCylinder(m, range_, 0.0f, range_ * tanInner_, colour);
    }
}
