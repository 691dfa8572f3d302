/*
 * Stores keyframed animations in fixed tables and computes an object's matrix from them at a given
 * time. Add enters an animation and AddKey appends its keys to the shared pool; EvaluateAnimation
 * then advances the caller's time, and Value finds the surrounding keys through Pair and
 * interpolates between them. Absolute animations are rebuilt from the base matrix on each call,
 * while relative ones add small moves to the matrix passed in. The play time lives with the
 * caller, so several objects can share one animation.
 */
#include "Source/world/PAAnimation.h"

#include <cmath>

#include "base/CubicCurve.h"

namespace {

// With at most 255 keys, an index (0 to 254) and a count both fit the uint8_t fields of
// PAAnimation.
PAKey s_keys[PAAnimation::kMaxKeys];
int s_keyCount = 0;
PAAnimation s_animations[PAAnimation::kMaxAnimations];
// Runs parallel to s_animations: entry i names animation i, and entries from s_animationCount on
// are unused.
uint32_t s_names[PAAnimation::kMaxAnimations] = {};
int s_animationCount = 0;

bool UsableDuration(float d) { return std::isfinite(d) && d > 0.0f; }

Vector3 Axis(const Matrix4& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

void SetPosition(Matrix4& m, const Vector3& p) {
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
}

// Rx(a.x) * Ry(a.y) * Rz(a.z) * base.
Matrix4 Rotated(const Vector3& a, const Matrix4& base) {
    // D3DX matrices act on row vectors, so the factors apply from left to right: x, then y, then
    // z, then the base.
    Matrix4 rx, ry, rz;
    D3DXMatrixRotationX(&rx, a.x);
    D3DXMatrixRotationY(&ry, a.y);
    D3DXMatrixRotationZ(&rz, a.z);
    return rx * ry * rz * base;
}

// Sets `out`'s rotation rows to those of the rotation applied to `base`; out's position stays.
void RotateAxes(const Vector3& a, const Matrix4& base, Matrix4& out) {
    const Matrix4 r = Rotated(a, base);
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c) out.m[row][c] = r.m[row][c];
}

}  // namespace

PAAnimation* PAAnimation::Find(uint32_t nameHash) {
    if (nameHash == 0) return nullptr;
    for (int i = 0; i < s_animationCount; ++i)
        if (s_names[i] == nameHash) return &s_animations[i];
    return nullptr;
}

PAAnimation* PAAnimation::Add(uint32_t nameHash, float duration, bool looping, bool relative) {
    // Hash 0 is refused because Find treats it as no name.
    if (nameHash == 0 || s_animationCount >= kMaxAnimations || Find(nameHash) != nullptr) return nullptr;
    PAAnimation& a = s_animations[s_animationCount];
    s_names[s_animationCount++] = nameHash;
    a = PAAnimation();
    a.duration_ = duration;
    a.looping_ = looping ? 1 : 0;
    a.relative_ = relative ? 1 : 0;
    return &a;
}

bool PAAnimation::AddKey(bool rotation, const PAKey& key) {
    if (s_keyCount >= kMaxKeys) return false;
    uint8_t& first = rotation ? rotFirst_ : posFirst_;
    uint8_t& count = rotation ? rotCount_ : posCount_;
    // The first key of a kind fixes where its run starts, and later ones are only counted, so the
    // keys of one kind must be added without others in between. Three position keys from pool
    // index 10 and then two rotation keys give posFirst_ 10, posCount_ 3, rotFirst_ 13, rotCount_
    // 2.
    if (count == 0) first = static_cast<uint8_t>(s_keyCount);
    s_keys[s_keyCount++] = key;
    ++count;
    return true;
}

int PAAnimation::GetKeyCount() { return s_keyCount; }

void PAAnimation::ClearAll() {
    for (int i = 0; i < kMaxAnimations; ++i) {
        s_animations[i] = PAAnimation();
        s_names[i] = 0;
    }
    s_animationCount = 0;
    s_keyCount = 0;
}

float PAAnimation::Wrap(float t) const {
    // With a looping duration of 2, time 5 becomes 1, 4 stays at the end as 2, -0.5 becomes 1.5
    // and -2 becomes 0.
    if (!UsableDuration(duration_) || !std::isfinite(t)) return 0.0f;
    if (!looping_) return t < 0.0f ? 0.0f : (t > duration_ ? duration_ : t);
    if (t > duration_) {
        // Reduced while above the duration: an exact multiple stays at the duration.
        const float r = std::fmod(t, duration_);
        return r == 0.0f ? duration_ : r;
    }
    if (t < 0.0f) {
        const float r = std::fmod(t, duration_) + duration_;
        // An exact negative multiple, or a tiny negative time that rounds up to the duration,
        // lands on the start.
        return r >= duration_ ? 0.0f : r;
    }
    return t;
}

bool PAAnimation::Pair(bool rotation, float t, const PAKey*& k0, const PAKey*& k1) const {
    const int first = rotation ? rotFirst_ : posFirst_;
    const int count = rotation ? rotCount_ : posCount_;
    if (count == 0 || first + count > s_keyCount) return false;
    const PAKey* keys = s_keys + first;
    // Value does not wrap the time of a non-looping animation, so a time past the end holds the
    // last key here.
    if (!looping_ && t > duration_) {
        k0 = k1 = &keys[count - 1];
        return true;
    }
    for (int i = 0; i < count; ++i) {
        // Keys are expected in rising time. A time before the first key finds no pair; of two keys
        // at the same time the later one wins.
        if (!(t >= keys[i].time)) continue;
        if (i == count - 1) {
            k0 = &keys[i];
            // After its last key a loop blends toward the first one; otherwise the last key is
            // paired with itself and holds.
            k1 = looping_ ? &keys[0] : &keys[i];
            return true;
        }
        if (t < keys[i + 1].time) {
            k0 = &keys[i];
            k1 = &keys[i + 1];
            return true;
        }
    }
    return false;
}

bool PAAnimation::Value(bool rotation, float t, Vector3& out) const {
    if (looping_) t = Wrap(t);
    const PAKey *k0 = nullptr, *k1 = nullptr;
    if (!Pair(rotation, t, k0, k1)) return false;
    float segment = k1->time - k0->time;
    // A loop's last pair runs backward in time, so its length is what remains of the duration:
    // last key at 1.5 and duration 2 give 0.5. The fallback 1 keeps the division below from
    // dividing by zero.
    if (!(segment > 0.0f)) segment = k0->time < duration_ ? duration_ - k0->time : 1.0f;
    const float u = t - k0->time;
    switch (k0->interpolation) {
    case PAKey::kLinear:
        out = k0->value + (k1->value - k0->value) * (u / segment);
        break;
    case PAKey::kSpline:
        // The curve takes both tangents from the starting key, and u in seconds rather than as a
        // fraction.
        out = CubicCurve(k0->value, k1->value, k0->tangentA, k0->tangentB, segment).Position(u);
        break;
    default:
        out = k0->value;
        break;
    }
    return true;
}

namespace {
bool s_clientInterpolation = false;
}  // namespace

void SetClientAnimationInterpolation(bool on) { s_clientInterpolation = on; }
bool GetClientAnimationInterpolation() { return s_clientInterpolation; }

void EvaluateAnimation(const PAAnimation& a, float dt, float& time, const Matrix4& base, Matrix4& out) {
    if (!std::isfinite(dt)) dt = 0.0f;
    const float d = a.GetDuration();
    if (s_clientInterpolation && !a.IsLooping() && time >= d) return;
    const Vector3 basePosition = Axis(base, 3);
    Vector3 v;
    if (!a.IsRelative()) {
        time = a.Wrap(time + dt);
        // Starting from the base on each call keeps rounding errors from adding up, and an
        // animation without a usable key leaves the object at its base.
        out = base;
        if (a.Value(true, time, v)) {
            out = Rotated(v, base);
            SetPosition(out, basePosition);
        }
        if (a.Value(false, time, v))
            SetPosition(out, basePosition + Axis(base, 0) * v.x + Axis(base, 1) * v.y + Axis(base, 2) * v.z);
        return;
    }
    // At most one second of sub-steps a call.
    dt = dt > 1.0f ? 1.0f : (dt < -1.0f ? -1.0f : dt);
    time = a.Wrap(time);
    Vector3 prev{0, 0, 0};
    // Moves are differences from this value; without a position key pair it stays zero.
    a.Value(false, time, prev);
    const float end = time + dt;
    const float step = PAAnimation::kRelativeStep;
    for (int k = 0;; ++k) {
        const float e = time + static_cast<float>(k) * step;
        if (e <= d && d < e + step) {
            // The loop's seam: back to the base, measured from the value at the loop's start
            // (a constant track then moves nothing).
            SetPosition(out, basePosition);
            prev = Vector3(0, 0, 0);
            a.Value(false, 0.0f, prev);
        }
        // The last sub-step is cut at the end: dt 0.025 runs to 1/60 and then to 0.025. A negative
        // dt goes to the end in one step.
        float h = e + step < end ? e + step : end;
        if (a.IsLooping()) h = a.Wrap(h);
        // Rotation comes first because the move below runs along the axes just set. It is measured
        // from the base, whereas the position builds on the current one.
        if (a.Value(true, h, v)) RotateAxes(v, base, out);
        if (a.Value(false, h, v)) {
            const Vector3 move = v - prev;
            SetPosition(out, Axis(out, 3) + Axis(out, 0) * move.x + Axis(out, 1) * move.y + Axis(out, 2) * move.z);
            prev = v;
        }
        if (!(end > time + static_cast<float>(k + 1) * step)) break;
    }
    // Left unwrapped, so it can lie past the duration until the next call wraps it.
    time = end;
}
