/*
 * Holds one beam's settings and keeps the flare at its source in step with them. Setters that bear
 * on the flare also pass it the new size, colour, range or world position. An active beam runs its
 * flare whether long or short, but is active as an effect instance only while long. The length and
 * end-radius setters therefore compare old and new values and switch it over before storing, while
 * Activate and Deactivate choose from the stored values.
 */
#include "Source/effects/LightBeam.h"

#include <cmath>
#include <new>

#include "Source/effects/ManagedLightBeam.h"

namespace {

float Larger(float a, float b) { return a > b ? a : b; }

uint32_t WithAlpha(uint32_t argb, float alpha) {
    // Held to 0..255 before the cast, so an intensity above 1 can't spill out of the top byte; a
    // NaN fails the first test and gives 0.
    const float a = alpha > 0.0f ? (alpha < 255.0f ? alpha : 255.0f) : 0.0f;
    return (argb & 0x00FFFFFFu) | (static_cast<uint32_t>(a) << 24);
}

}  // namespace

LightBeam::LightBeam() : LightBeam(false) {}

LightBeam::LightBeam(bool listed) : OvEffectObject(this) {
    flare_.Embed();
    if (!listed) LeaveLiveList();
    flare_.SetSize(1.0f);
}

LightBeam::~LightBeam() { flare_.Deactivate(); }

uint32_t LightBeam::FlareColor() const {
    // Colour 0x80FFFFFF at intensity 0.5 gives 128 x 0.5 = 64, so 0x40FFFFFF.
    return WithAlpha(colour_, std::trunc(static_cast<float>(colour_ >> 24) * intensity_));
}

// Writes the fields directly, so no long or short switch runs and no hook is called; the active
// state isn't copied.
void LightBeam::CopySettings(const LightBeam& from) {
    flare_.SetSize(from.flare_.GetSize());
    flare_.SetColor(from.flare_.GetColor());
    flare_.SetRangeSquared(from.flare_.GetRangeSquared());
    origin_ = from.origin_;
    direction_ = from.direction_;
    colour_ = from.colour_;
    length_ = from.length_;
    sourceRadius_[0] = from.sourceRadius_[0];
    sourceRadius_[1] = from.sourceRadius_[1];
    endRadius_[0] = from.endRadius_[0];
    endRadius_[1] = from.endRadius_[1];
    tail_ = from.tail_;
    endFactor_ = from.endFactor_;
    rangeSquared_ = from.rangeSquared_;
    intensity_ = from.intensity_;
    brightness_ = from.brightness_;
    flareCone_ = 0.5f;
}

OvEffectObject* LightBeam::CreateInstance() {
    auto* copy = new (std::nothrow) ManagedLightBeam(true);
    if (copy == nullptr) return nullptr;
    // Settings go in before Activate, which reads the length and end radii to choose between long
    // and short.
    copy->CopySettings(*this);
    copy->Activate();
    return static_cast<OvEffectObject*>(copy);
}

void LightBeam::SetOrigin(const Vector3& p) {
    origin_ = p;
    flare_.SetPosition(Transform(p, GetWorldMatrix()));
}

void LightBeam::OnTransformChanged() { flare_.SetPosition(Transform(origin_, GetWorldMatrix())); }

void LightBeam::SetDirection(const Vector3& v) { direction_ = v; }

// Runs before the caller stores the new length or radii, so IsLong still answers true inside the
// hook.
void LightBeam::BecomeShort() {
    flare_.SetColor(FlareColor());
    flare_.SetSize((sourceRadius_[1] + sourceRadius_[0]) * 0.5f);
    OnBecameShort();
    OvEffectObject::Deactivate();
}

void LightBeam::BecomeLong() {
    OnBecameLong();
    OvEffectObject::Activate();
}

void LightBeam::SetLength(float v) {
    // Two positive end radii keep the beam long at any length. Without them, going from 10 to 0
    // calls BecomeShort, and from 0 to 10 BecomeLong.
    if (active_ && !(endRadius_[0] > 0.0f && endRadius_[1] > 0.0f)) {
        if (length_ > 0.0f && !(v > 0.0f)) BecomeShort();
        else if (!(length_ > 0.0f) && v > 0.0f) BecomeLong();
    }
    length_ = v > 0.0f ? v : 0.0f;
}

void LightBeam::SetFromTo(const Vector3& from, const Vector3& to) {
    SetOrigin(from);
    const Vector3 d = to - from;
    SetLength(std::sqrt(Dot(d, d)));
    // Uses the length just stored: a span of (0, 0, 4) gives 4 and (0, 0, 1). Coinciding points
    // get a fixed direction instead of a division by zero.
    SetDirection(length_ > 0.0f ? d * (1.0f / length_) : Vector3(0.0f, 0.0f, 1.0f));
}

void LightBeam::SetPoint(const Vector3& p) {
    OvEffectObject::SetPosition(p);
    SetLength(0.0f);
    SetDirection(Vector3(0.0f, 1.0f, 0.0f));
}

void LightBeam::SetSourceRadius(float w) {
    flare_.SetSize(w);
    sourceRadius_[0] = sourceRadius_[1] = w * 0.5f;
}

void LightBeam::SetSourceRadii(float a, float b) {
    sourceRadius_[0] = a * 0.5f;
    sourceRadius_[1] = b * 0.5f;
    flare_.SetSize(a * 0.5f + b * 0.5f);
}

void LightBeam::SetEndRadii(float a, float b) {
    const bool positive = a > 0.0f && b > 0.0f;
    if (active_ && !(length_ > 0.0f)) {
        const bool wasLong = endRadius_[0] > 0.0f && endRadius_[1] > 0.0f;
        if (wasLong && !positive) BecomeShort();
        else if (!wasLong && positive) BecomeLong();
    }
    endRadius_[0] = positive ? a * 0.5f : 0.0f;
    endRadius_[1] = positive ? b * 0.5f : 0.0f;
}

void LightBeam::SetEndRadius(float w) { SetEndRadii(w, w); }

void LightBeam::SetTail(float v) { tail_ = v; }

void LightBeam::ClearHiddenViews() { flare_.ClearHiddenViews(); }

void LightBeam::SetHiddenInView(int view, bool hidden) {
    // Negative views are refused first, since -1 & 31 would pick view 31; view 33 wraps to 1.
    if (view >= 0) flare_.SetHiddenInView(view & 31, hidden);
}

bool LightBeam::IsHiddenInView(int view) const { return view >= 0 && flare_.IsHiddenInView(view & 31); }

void LightBeam::SetColor(uint32_t argb) {
    colour_ = argb;
    flare_.SetColor(FlareColor());
}

void LightBeam::SetIntensity(float intensity) {
    intensity_ = intensity;
    flare_.SetColor(FlareColor());
}

void LightBeam::SetRangeSquared(float r2) {
    rangeSquared_ = r2;
    flare_.SetRangeSquared(r2);
}

void LightBeam::Activate() {
    if (active_) return;
    active_ = true;
    flare_.Activate();
    if (IsLong()) {
        OnBecameLong();
        OvEffectObject::Activate();
    } else {
        flare_.SetColor(FlareColor());
        flare_.SetSize((sourceRadius_[1] + sourceRadius_[0]) * 0.5f);
    }
}

void LightBeam::Deactivate() {
    if (!active_) return;
    active_ = false;
    flare_.Deactivate();
    // A short beam was never activated as an effect instance, so only its flare needs stopping.
    if (IsLong()) {
        OnBecameShort();
        OvEffectObject::Deactivate();
    }
}

Vector3 LightBeam::GetEndPoint(float* radius) const {
    const float L = length_;
    if (!(L > 0.0f)) {
        *radius = tail_ + endRadius_[0];
        return origin_;
    }
    // The sphere through the source rim and the tail's tip, or through both rims when that one misses the
    // far end (s2 and e2 the squares of the full source and end widths).
    const float T = tail_ + L;
    const float s = 2.0f * Larger(sourceRadius_[0], sourceRadius_[1]), e = 2.0f * Larger(endRadius_[0], endRadius_[1]);
    const float s2 = s * s, e2 = e * e;
    const float g = T * 0.5f - s2 / (8.0f * T);
    const float h = (e2 - s2) / (8.0f * L) + L * 0.5f;
    const float q = h * h + s2 * 0.25f;
    // With the default length 10, tail 1 and radii 1, T is 11, g about 5.45 and h 5. The squares
    // are about 30.8 and 26, so the tail's sphere wins with radius 5.55.
    if ((T - g) * (T - g) > q) {
        *radius = T - g;
        return origin_ + direction_ * g;
    }
    *radius = std::sqrt(q);
    return origin_ + direction_ * h;
}
