/*
 * Joins a light beam to the scene's bounding-sphere bookkeeping. Each geometry setter passes its
 * value to LightBeam and then refreshes the sphere, which does nothing while the beam is out of
 * the scene. Becoming long computes the sphere and enters the scene, and becoming short leaves it.
 */
#include "Source/effects/ManagedLightBeam.h"

#include "Source/effects/LightBeamEffect.h"

ManagedLightBeam::ManagedLightBeam() : ManagedLightBeam(false) {}

ManagedLightBeam::ManagedLightBeam(bool listed) : RedSceneObject(this), LightBeam(listed) {}

void ManagedLightBeam::RefreshBounds() {
    if (IsInScene()) ComputeBounds();
}

// GetEndPoint gives the sphere's centre in the beam's own space and its radius through the
// pointer; only the centre goes through the world matrix.
void ManagedLightBeam::ComputeBounds() {
    float radius = 0.0f;
    const Vector3 local = GetEndPoint(&radius);
    RedSceneObject::SetRadius(radius);
    SetCenter(Transform(local, GetWorldMatrix()));
}

void ManagedLightBeam::SetOrigin(const Vector3& p) {
    LightBeam::SetOrigin(p);
    RefreshBounds();
}

void ManagedLightBeam::SetDirection(const Vector3& v) {
    LightBeam::SetDirection(v);
    RefreshBounds();
}

void ManagedLightBeam::SetLength(float v) {
    LightBeam::SetLength(v);
    RefreshBounds();
}

void ManagedLightBeam::SetFromTo(const Vector3& from, const Vector3& to) {
    LightBeam::SetFromTo(from, to);
    RefreshBounds();
}

void ManagedLightBeam::SetPoint(const Vector3& p) {
    LightBeam::SetPoint(p);
    RefreshBounds();
}

void ManagedLightBeam::SetSourceRadii(float a, float b) {
    LightBeam::SetSourceRadii(a, b);
    RefreshBounds();
}

void ManagedLightBeam::SetSourceRadius(float w) {
    LightBeam::SetSourceRadius(w);
    RefreshBounds();
}

void ManagedLightBeam::SetEndRadii(float a, float b) {
    LightBeam::SetEndRadii(a, b);
    RefreshBounds();
}

void ManagedLightBeam::SetEndRadius(float w) {
    LightBeam::SetEndRadius(w);
    RefreshBounds();
}

void ManagedLightBeam::SetTail(float v) {
    LightBeam::SetTail(v);
    RefreshBounds();
}

void ManagedLightBeam::ClearHiddenViews() {
    LightBeam::ClearHiddenViews();
    hidden_ = 0;
}

void ManagedLightBeam::SetHiddenInView(int view, bool hidden) {
    LightBeam::SetHiddenInView(view, hidden);
    if (view < 0) return;
    // Views wrap at 32, so view 33 shares bit 1 with view 1. Negative views leave the word alone
    // and always read as not hidden.
    const uint32_t bit = 1u << (static_cast<uint32_t>(view) & 31u);
    hidden_ = hidden ? (hidden_ | bit) : (hidden_ & ~bit);
}

bool ManagedLightBeam::IsHiddenInView(int view) const {
    return view >= 0 && ((hidden_ >> (static_cast<uint32_t>(view) & 31u)) & 1u) != 0;
}

void ManagedLightBeam::OnBecameLong() {
    if (IsInScene()) return;
    // Called directly because RefreshBounds skips beams outside the scene: changes made until now
    // have left the sphere stale, and it must be right before the scene uses it.
    ComputeBounds();
    AddToScene();
}

void ManagedLightBeam::OnBecameShort() { RemoveFromScene(); }

void ManagedLightBeam::OnTransformChanged() {
    LightBeam::OnTransformChanged();
    RefreshBounds();
}

void ManagedLightBeam::Render(int, float, uint32_t passFlags) { DrawLightBeam(LightBeamEffect::Get(), this, passFlags); }
