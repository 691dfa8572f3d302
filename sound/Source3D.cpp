/*
 * Turns the placement of a source into what a voice needs: distance gain, Doppler ratio, speaker
 * gains, a score for ordering voices and a DirectSound 3D record. UpdateListener caches the
 * nearest listener with its vector and distance, and the gain and direction code reads that cache,
 * so it has to run after a move for them to be current. Without a listener each calculation falls
 * back to neutral values. The Doppler scale is shared by all sources.
 */
#include "sound/Source3D.h"

#include <algorithm>
#include <cmath>

#include "base/SinCosTable.h"
#include "base/VectorMath.h"
#include "sound/Engine.h"
#include "sound/Listener.h"
#include "sound/Source.h"
#include "sound/SourceI3DL2.h"
#include "sound/Space.h"
#include "sound/StreamNode.h"

namespace Snd {
namespace {

const Vector3 s_zero = {0.0f, 0.0f, 0.0f};
float s_dopplerScale = 1.0f;
constexpr float kPi = 3.14159265f;

}  // namespace

void SetDopplerScale(float scale) { s_dopplerScale = scale; }

// The search runs when a recompute was asked for or no listener is known, so it repeats on each
// call for as long as none is found.
void Source3D::UpdateListener() {
    if (!(placement_flags_ & kRecomputeListener) && listener_) return;
    const Vector3& at = source_position_ ? *source_position_ : s_zero;
    listener_ = FindNearestListener(at, &relative_, &distance_);
    placement_flags_ = static_cast<uint8_t>(placement_flags_ & ~kRecomputeListener);
}

float Source3D::DistanceGain() const {
    if (properties_ == nullptr) return 1.0f;
    const Properties& p = *properties_;
    const float a = distance_;
    const float l = listener_ ? listener_->rolloff_factor_ : 1.0f;
    const float k = p.rollOff;
    float g;
    // Inside the inner distance the gain falls toward 0 at the listener and meets 1 at the inner
    // edge. With inner 2, distance 1 and both roll-offs 1, d is 3 and the gain 1/3.
    if (a < p.innerDistance) {
        const float d = k * l * (p.innerDistance - a) + p.innerDistance;
        g = d > 0.0f ? a / d : 0.0f;
    } else if (a <= p.minDistance) {
        g = 1.0f;
    } else if (a >= p.muteDistance) {
        g = 0.0f;
    } else {
        const float d = k * l * (a - p.minDistance) + (p.maxDistance - p.minDistance);
        g = d > 0.0f ? (p.maxDistance - a) / d : 0.0f;
        if (g < 0.0f) g = 0.0f;
    }
    if ((p.flags & Properties::kDirectional) && listener_) {
        const Vector3 d = Direction();
        const Vector3& front = *listener_->front_;
        // f is 1 when d points exactly opposite front_ and shrinks, even below 0, as d turns
        // sideways or along front_; coneFloor bounds the loss.
        const float f = (1.0f - 2.0f * std::fabs(D3DXVec3Dot(&listener_->right_, &d))) * -D3DXVec3Dot(&front, &d);
        g *= f > p.coneFloor ? f : p.coneFloor;
    }
    return g;
}

// Mode 4 gets an exact unit vector. Other modes divide by ApproximateLength, so the result can be
// off unit length: a vector along an axis comes out about 1.11 long, and callers must clamp their
// dot products.
Vector3 Source3D::Direction() const {
    const Vector3& r = relative_;
    if (r.x == 0.0f && r.y == 0.0f && r.z == 0.0f)
        return listener_ ? *listener_->front_ : Vector3{0.0f, 0.0f, 1.0f};
    if (GetSpeakerMode() == 4) {
        Vector3 out;
        D3DXVec3Normalize(&out, &r);
        return out;
    }
    const float length = ApproximateLength(r);
    return length > 0.0f ? r * (1.0f / length) : r;
}

float Source3D::DopplerRatio() const {
    if (properties_ == nullptr || !(properties_->flags & Properties::kDoppler) || listener_ == nullptr) return 1.0f;
    const Vector3& p = source_position_ ? *source_position_ : s_zero;
    const Vector3& v = source_velocity_ ? *source_velocity_ : s_zero;
    const Vector3& q = *listener_->position_;
    const Vector3& w = *listener_->velocity_;
    const float now = ApproximateLength(p - q);
    // Steps both ends back by their velocities, so before minus now is the distance closed in one
    // step. Closing by 10 with both listener factors and the global scale at 1 gives 354/344, a
    // ratio of 1.03.
    const float before = ApproximateLength((p - v) - (q - w));
    if (before - now >= 172.0f) return 1.0f;
    const float c = 344.0f * listener_->distance_factor_;
    if (!(c > 0.0f)) return 1.0f;
    return (c - (now - before) * listener_->doppler_factor_) / c * s_dopplerScale;
}

void Source3D::SpeakerGains(float s, float v, float out[5]) {
    // Stored ahead of the early returns so that the caller gets it even for a silent source.
    out[4] = v;
    const int mode = GetSpeakerMode();
    const float g = DistanceGain();
    if (g == 0.0f) {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    const float big = g * s;
    // Mode 1 leaves out[2] and out[3] as the caller had them.
    if (mode == 1) {
        out[0] = out[1] = big;
        return;
    }
    const Vector3 d = Direction();
    const Vector3 front = listener_ ? *listener_->front_ : Vector3{0.0f, 0.0f, 1.0f};
    const Vector3 right = listener_ ? listener_->right_ : Vector3{1.0f, 0.0f, 0.0f};
    const float h = std::clamp(D3DXVec3Dot(&right, &d), -1.0f, 1.0f);
    const float left = std::clamp(0.5f - 0.5f * h, 0.0f, 1.0f);
    float r = 1.0f - left;
    const float b = std::clamp(0.5f - 0.5f * D3DXVec3Dot(&front, &d), 0.0f, 1.0f);
    // The angle runs over a full circle: 0 with d opposite front_, a quarter turn at the right, a
    // half turn along front_ and three quarters at the left.
    if (mode == 4) {
        const float f = std::fabs(r - 0.5f), e = std::fabs(b - 0.5f);
        const float norm = std::sqrt(f * f + e * e);
        float angle = norm > 0.0f ? std::asin(std::clamp(f / norm, -1.0f, 1.0f)) : 0.0f;
        if (r < 0.5f && b < 0.5f) angle += kPi;
        else if (r < 0.5f) angle = 2.0f * kPi - angle;
        else if (b < 0.5f) angle = kPi - angle;
        // The gains use half the angle, so a full turn flips the sign of both. When the angle
        // wraps, say from 6.2 to 0.1, the jump exceeds pi and the mirror bit toggles, which keeps
        // the outputs continuous.
        if (std::fabs(angle - pan_angle_) > kPi) placement_flags_ ^= kPanMirrored;
        pan_angle_ = angle;
        const float half = angle * 0.5f + kPi / 4.0f;
        const float sign = (placement_flags_ & kPanMirrored) ? -1.0f : 1.0f;
        // A quarter turn apart, the two sines act as cosine and sine, so the summed power stays at
        // big squared for every angle.
        out[0] = sign * FastSin(half + kPi / 2.0f) * big;
        out[1] = sign * FastSin(half) * big;
        out[2] = out[3] = 0.0f;
        return;
    }
    // Narrows the pan to 0.25 to 0.75, so neither side falls silent.
    if (mode == 2) r = r * 0.5f + 0.25f;
    if (mode == 2 || mode == 3 || mode == 5 || mode == 6 || mode == 7) {
        out[0] = (1.0f - r) * big;
        out[1] = r * big;
        out[2] = (1.0f - r) * big;
        out[3] = r * big;
    }
}

void Source3D::CopyFrom(const Source3D& o) {
    listener_ = o.listener_;
    relative_ = o.relative_;
    distance_ = o.distance_;
    source_position_ = o.source_position_;
    source_velocity_ = o.source_velocity_;
    // The mirror bit belongs with this object's own pan_angle_, which is not copied, so the
    // other's bit is left out. The recompute bit makes the next UpdateListener search again.
    placement_flags_ = static_cast<uint8_t>(placement_flags_ | (o.placement_flags_ & ~kPanMirrored) | kRecomputeListener);
    if (properties_ && o.properties_ && properties_ != o.properties_) {
        Properties& t = *properties_;
        const Properties& f = *o.properties_;
        t.CopyDistances(f);
        t.probeDistance = f.probeDistance;
        // Bits 0 to 6 come from the other block, while bit 7 and everything above the low byte
        // stay. Own flags 0x180 and other flags 0x40 give 0x1C0.
        const uint32_t low = (f.flags & 0xFFu & ~Properties::kDirectional) | (t.flags & Properties::kDirectional);
        t.flags = (t.flags & ~0xFFu) | low;
    }
}

// With gain 0.5, scale 1, weight 0.5 and priority 1 the score is 0.25 + 0.5 = 0.75. A null
// placement or occlusion leaves its factor out.
float AudibilityScore(const SourcePriority& priority, int playState, const Source2D3D& source,
                      const Source3D* placement, const SourceI3DL2* occlusion, float gainScale, bool force) {
    float c = source.gain_;
    if (source.IsPositional() && c > 0.0f && placement) c *= placement->DistanceGain();
    if (occlusion) c *= occlusion->DirectPathGain();
    if (!force && playState != SourceTransport::kPlay) return 0.0f;
    const float w = priority.weight;
    return (1.0f - w) * (c * gainScale) + w * priority.priority;
}

float PitchWithDoppler(const Source2D3D& source, const Source3D& placement) {
    return source.IsPositional() ? source.pitch_ * placement.DopplerRatio() : source.pitch_;
}

void HeadRelativeParameters(const Source3D& source, DS3DBUFFER& out) {
    out = DS3DBUFFER{};
    out.dwSize = sizeof(DS3DBUFFER);
    Vector3 position = {0.0f, 0.0f, 0.0f};
    if (const Listener* l = source.listener_) {
        const Vector3& f = *l->front_;
        const Vector3& t = *l->top_;
        Matrix4 m;
        D3DXMatrixIdentity(&m);
        m(0, 0) = l->right_.x; m(0, 1) = l->right_.y; m(0, 2) = l->right_.z;
        m(1, 0) = t.x; m(1, 1) = t.y; m(1, 2) = t.z;
        m(2, 0) = -f.x; m(2, 1) = -f.y; m(2, 2) = -f.z;
        const Matrix4 inverse = InvertRigidMatrix(m);
        const Vector3 at = (source.source_position_ ? *source.source_position_ : s_zero) - *l->position_;
        // The rows of m are the head's axes, so the inverse turns a world offset into head
        // coordinates. The listener's position is subtracted beforehand because TransformNormal
        // ignores translation.
        D3DXVec3TransformNormal(&position, &at, &inverse);
    }
    out.vPosition = {position.x, position.y, position.z};
    out.dwInsideConeAngle = 360;
    out.dwOutsideConeAngle = 360;
    out.vConeOrientation = {0.0f, 0.0f, 1.0f};
    const float distance = source.properties_ ? source.properties_->maxDistance : 100.0f;
    // Equal minimum and maximum distances leave DirectSound no span over which to fade the buffer
    // itself.
    out.flMinDistance = distance;
    out.flMaxDistance = distance;
    out.dwMode = DS3DMODE_HEADRELATIVE;
}

}  // namespace Snd
