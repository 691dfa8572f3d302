/*
 * Keeps a light beam in the scene while it is active and has something to draw, with a bounding
 * sphere that follows its shape. Setters store their values, pass them on to the base beam where
 * needed and refresh the bounds; those that can make the beam drawable or empty update its
 * visibility first. Bounds are computed only for a beam in the scene or about to enter it.
 */
#include "Source/posts/ManagedLightBeam.h"

#include <cmath>

namespace {

float Larger(float a, float b) { return a > b ? a : b; }

}  // namespace

ManagedLightBeam::ManagedLightBeam() : RedSceneObject(this) {}

bool ManagedLightBeam::HasSomethingToDraw() const {
    return GetLength() > 0.0f || (endRadii_[0] > 0.0f && endRadii_[1] > 0.0f);
}

void ManagedLightBeam::UpdateShown() {
    const bool shown = IsActive() && HasSomethingToDraw();
    if (shown && !IsInScene()) OnShow();
    else if (!shown && IsInScene()) OnHide();
}

// Yields the middle of the beam, not its far end, and the radius of a sphere round the whole.
// Length 8, extra length 2 and a widest part of 1 give a point 5 along the direction and a radius
// of 6.
Vector3 ManagedLightBeam::GetEndPoint(float* radius) const {
    const float total = GetLength() + GetExtraLength();
    const float half = total * 0.5f;
    const float width = Larger(Larger(startHalf_[0], startHalf_[1]), Larger(endRadii_[0], endRadii_[1]));
    *radius = half + Larger(width, flareSize_);
    return position_ + direction_ * half;
}

void ManagedLightBeam::RefreshBounds() {
    if (IsInScene()) ComputeBounds();
}

void ManagedLightBeam::ComputeBounds() {
    float radius = 0.0f;
    const Vector3 local = GetEndPoint(&radius);
    const Vector3 centre = Transform(local, LightBeam::GetMatrix());
    // Qualified because this class's own SetRadius sets the beam's width, not the bounding sphere.
    RedSceneObject::SetRadius(radius);
    SetCenter(centre);
}

void ManagedLightBeam::SetPosition(const Vector3& position) {
    position_ = position;
    RefreshBounds();
}

void ManagedLightBeam::SetDirection(const Vector3& direction) {
    direction_ = direction;
    RefreshBounds();
}

void ManagedLightBeam::SetLength(float length) {
    LightBeam::SetLength(length);
    UpdateShown();
    RefreshBounds();
}

void ManagedLightBeam::SetFromTo(const Vector3& from, const Vector3& to) {
    const Vector3 d = to - from;
    const float length = std::sqrt(Dot(d, d));
    position_ = from;
    // Equal points would divide by zero, so the former direction is kept.
    if (length > 0.0f) direction_ = d * (1.0f / length);
    SetLength(length);
}

void ManagedLightBeam::SetPoint(const Vector3& point) {
    Matrix4 m = LightBeam::GetMatrix();
    m.Row(3) = point;
    m.m[3][3] = 1.0f;
    LightBeam::PlaceAtPoint(m, false);
    // Without length, the beam is drawn only if both end radii are positive.
    SetLength(0.0f);
    SetDirection(Vector3(0, 1, 0));
}

void ManagedLightBeam::SetRadii(float a, float b) {
    startHalf_[0] = a * 0.5f;
    startHalf_[1] = b * 0.5f;
    // The flare gets the mean of the two: 4 and 2 store halves of 2 and 1 and a flare size of 3.
    flareSize_ = a * 0.5f + b * 0.5f;
    LightBeam::SetRadius(Larger(startHalf_[0], startHalf_[1]));
    RefreshBounds();
}

void ManagedLightBeam::SetRadius(float r) {
    flareSize_ = r;
    startHalf_[0] = startHalf_[1] = r * 0.5f;
    LightBeam::SetRadius(r * 0.5f);
    RefreshBounds();
}

void ManagedLightBeam::SetEndRadii(float a, float b) {
    endRadii_[0] = a;
    endRadii_[1] = b;
    LightBeam::SetEndRadius(Larger(a, b));
    UpdateShown();
    RefreshBounds();
}

void ManagedLightBeam::SetEndRadius(float r) { SetEndRadii(r, r); }

void ManagedLightBeam::SetExtraLength(float length) {
    LightBeam::SetExtraLength(length);
    RefreshBounds();
}

void ManagedLightBeam::ClearFlags() {
    flags_ = 0;
    flareFlags_ = 0;
    for (int bit = 0; bit < 8; ++bit) LightBeam::SetFlag(bit, false);
}

void ManagedLightBeam::SetFlag(int n, bool on) {
    // The mask keeps the shift within 32 bits, so 33 addresses bit 1.
    const uint32_t bit = 1u << (static_cast<uint32_t>(n) & 31u);
    flags_ = on ? (flags_ | bit) : (flags_ & ~bit);
    flareFlags_ = on ? (flareFlags_ | bit) : (flareFlags_ & ~bit);
    LightBeam::SetFlag(static_cast<int>(static_cast<uint32_t>(n) & 31u), on);
}

bool ManagedLightBeam::TestFlag(int n) const { return (flags_ >> (static_cast<uint32_t>(n) & 31u)) & 1u; }

void ManagedLightBeam::SetFactors(float a, float b) {
    factorA_ = a;
    factorB_ = b;
    SetSecondAlpha(a);
}

void ManagedLightBeam::PlaceAtPoint(const Matrix4& matrix, bool follow) {
    LightBeam::PlaceAtPoint(matrix, follow);
    RefreshBounds();
}

void ManagedLightBeam::Activate() {
    LightBeam::Activate();
    UpdateShown();
}

void ManagedLightBeam::Deactivate() {
    LightBeam::Deactivate();
    UpdateShown();
}

void ManagedLightBeam::OnShow() {
    if (IsInScene()) return;
    // Computed directly, since RefreshBounds does nothing until the beam is in the scene.
    ComputeBounds();
    AddToScene();
}

void ManagedLightBeam::OnHide() { RemoveFromScene(); }

void ManagedLightBeam::Render(int, float, uint32_t passFlags) { DrawLightBeam(this, passFlags); }
