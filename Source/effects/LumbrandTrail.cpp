/*
 * Records the pose of a moving blade as timed samples in a ring and gives back a smooth curve
 * through them. A transform change takes a sample: Update drops old samples and AddSample joins
 * the new one to the last with tangents for the blade's base and its direction. Readers then use
 * CountPoints to choose a subdivision, the interpolation calls to evaluate it and GetBounds for
 * its extent. A segment belongs to its later sample, and a segmentLength of 0 there means a break
 * in the ribbon.
 */
#include "Source/effects/LumbrandTrail.h"

#include <cfloat>
#include <cmath>

#include "Source/core/MissionSession.h"
#include "base/VectorMath.h"

namespace {

// Compared with a squared distance, which saves a square root per sample.
constexpr float kJumpSquared = LumbrandTrail::kJump * LumbrandTrail::kJump;

// The segment the interpolation stands on: ring indices of its ends (both 0 after a reset).
struct SegmentCursor {
    int current = 0;
    int next = 0;
};
// Shared by all trails, and its indices mean nothing in another trail's ring. Call
// ResetSegmentCursor before reading a different trail.
SegmentCursor s_cursor;
LumbrandTrail::StepSource s_step = &GetSimDt;

float LengthOf(const Vector3& v) { return std::sqrt(Dot(v, v)); }

// The mean length of two tangents, shortened by the angle between them.
float ArcMeasure(const Vector3& a, const Vector3& b) {
    const float la = LengthOf(a), lb = LengthOf(b);
    float m = (la + lb) * 0.5f;
    if (la > 0.001f && lb > 0.001f) {
        // Clamped because rounding can push the cosine just past 1. Tangents of length 2 and 4 at
        // a right angle give 3 * 0.75 = 2.25; parallel ones keep the mean, opposite ones half of
        // it.
        const float c = std::fmin(std::fmax(Dot(a, b) / (la * lb), -1.0f), 1.0f);
        m *= 0.25f * c + 0.75f;
    }
    return m;
}

}  // namespace

// FLT_MAX marks that there is no earlier pose: the squared distance from it overflows to infinity,
// so the first sample counts as a jump.
LumbrandTrail::LumbrandTrail(OvEffectClass* cls, const LumbrandBlade& blade)
    : OvEffectObject(cls), blade_(blade), previousBase_(FLT_MAX, FLT_MAX, FLT_MAX),
      previousDirection_(FLT_MAX, FLT_MAX, FLT_MAX) {}

void LumbrandTrail::SetEmitting(bool on) {
    if (on) bits_ |= kEmitting;
    else bits_ &= static_cast<uint8_t>(~kEmitting);
}

// The source is shared by all trails; null brings back the simulation step.
void LumbrandTrail::SetStepSource(StepSource source) { s_step = source != nullptr ? source : &GetSimDt; }

void LumbrandTrail::OnTransformChanged() { TakeSample(s_step()); }

void LumbrandTrail::TakeSample(float dt) {
    // A step of 0 would give two samples the same time, leaving no span to divide by.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    const Vector3 base = Transform(blade_.base, GetWorldMatrix());
    Vector3 direction;
    TransformDirection(&direction, blade_.direction, GetWorldMatrix());
    if (!IsFinite(base) || !IsFinite(direction)) return;   // a bad frame leaves no sample
    const Vector3 jump = base - previousBase_;
    if (!IsFinite(previousBase_) || !IsFinite(jump) || Dot(jump, jump) > kJumpSquared) {
        // A jump: a new ribbon starts here instead of a streak from where the blade was.
        previousBase_ = base;
        previousDirection_ = direction;
        // Setting the count to 0 and oldest_ to the write position empties the ring without
        // touching the samples.
        count_ = 0;
        oldest_ = write_;
    }
    Update(dt, base, direction, previousBase_, previousDirection_, (bits_ & (kEmitting | kActive)) == (kEmitting | kActive));
    // Kept up to date even when nothing is emitted, so a ribbon that starts later can begin at the
    // pose of the step before.
    previousBase_ = base;
    previousDirection_ = direction;
}

void LumbrandTrail::Update(float dt, const Vector3& base, const Vector3& direction, const Vector3& previousBase,
                           const Vector3& previousDirection, bool emit) {
    clock_ += dt;
    // One and a half steps tell a sample of the previous step from an older one: with dt 0.02 the
    // limit is 0.03, so an age of 0.02 continues the ribbon and 0.04 does not.
    const float keep = 1.5f * dt;
    if (count_ > 0) {
        uint32_t passed = 0;
        for (; passed < count_; ++passed) {
            Sample& s = samples_[(oldest_ + passed) % kSamples];
            if (s.time >= clock_ - kMaxAge) {
                // If samples 0 to 2 are too old and 3 still has a segment, passed goes from 3 back
                // to 2: sample 2 stays as the start of that segment.
                if (s.segmentLength > 0.0f && passed > 0) --passed;   // its segment keeps its start
                break;
            }
            s.segmentLength = 0.0f;
        }
        if (passed < count_) {
            count_ = static_cast<uint8_t>(count_ - passed);
        } else {
            const Sample& newest = samples_[(write_ + kSamples - 1) % kSamples];
            // With all samples too old, the newest survives only if it comes from the previous
            // step, so the next one can still join to it.
            count_ = newest.time >= clock_ - keep ? 1 : 0;
        }
        // Derived from the write position and the count, so the two cannot disagree; adding
        // kSamples first keeps the sum from going negative.
        oldest_ = static_cast<uint8_t>((write_ + kSamples - count_) % kSamples);
    }
    // One more sample is taken on the step after emission stops, which closes the ribbon at the
    // current pose.
    if (emit || (bits_ & kEmitted) != 0) {
        const Sample& newest = samples_[(write_ + kSamples - 1) % kSamples];
        // A new ribbon starts at the previous pose, one step back in time. Passing false keeps it
        // from being joined to an older ribbon still in the ring.
        if (count_ == 0 || newest.time < clock_ - keep) AddSample(clock_ - dt, previousBase, previousDirection, false);
        AddSample(clock_, base, direction, true);
    }
    if (emit) bits_ |= kEmitted;
    else bits_ &= static_cast<uint8_t>(~kEmitted);
}

void LumbrandTrail::AddSample(float t, const Vector3& p, const Vector3& v, bool continuing) {
    Sample& e = samples_[write_];
    e.time = t;
    e.base = p;
    e.direction = v;
    e.baseTangent = e.directionTangent = Vector3(0.0f, 0.0f, 0.0f);
    e.segmentLength = 0.0f;
    if (count_ > 0 && continuing) {
        Sample& l = samples_[(write_ + kSamples - 1) % kSamples];
        const float h = t - l.time;
        if (h > 0.0f) {
            const float c = Dot(v, l.direction);
            Vector3 tangentE, tangentL;
            if (c >= 0.999f) {
                // For nearly equal directions the plain difference is used, because the other
                // formula divides by 1 - c.
                tangentE = tangentL = (v - l.direction) * (1.0f / h);
            } else {
                const float r = std::sqrt(2.0f * c + 2.0f);
                // For unit directions these tangents stand at right angles to their own direction,
                // so the curve follows the turn and does not cut across it. At 90 degrees c is 0,
                // r about 1.414 and k about 1.657 / h.
                const float k = (2.0f - r) * 4.0f / (h * (1.0f - c) * r);
                tangentE = v * (c * k) - l.direction * k;
                tangentL = v * k - l.direction * (c * k);
            }
            const Vector3 q = (p - l.base) * (1.0f / h);
            Vector3 baseL = q, directionL = tangentL;
            if (count_ != 1 && l.segmentLength > 0.0f) {
                // Where a segment already ends at the last sample, its tangent is averaged with
                // the new slope. Both segments then share one tangent and meet without a kink.
                baseL = (l.baseTangent + q) * 0.5f;
                directionL = (l.directionTangent + tangentL) * 0.5f;
            }
            // Mirrors the start tangent about the mean slope, so the two average to it: a slope of
            // 10 and a start of 8 give an end of 12.
            const Vector3 baseE = q * 2.0f - baseL;
            // Measures the base and a point one unit along the blade and keeps the longer, since a
            // turning blade may sweep far while its base hardly moves.
            const float span = std::fmax(ArcMeasure(baseE, baseL),
                                         ArcMeasure(baseE + tangentE, baseL + directionL));
            // The floor keeps a blade at rest above 0, because 0 would read as a break.
            const float length = std::fmax(span * h, 0.001f);
            // Opposite directions (or a huge turn) give no usable curve: the sample starts afresh.
            if (IsFinite(baseL) && IsFinite(directionL) && IsFinite(baseE) && IsFinite(tangentE) && std::isfinite(length)) {
                l.baseTangent = baseL;
                l.directionTangent = directionL;
                e.baseTangent = baseE;
                e.directionTangent = tangentE;
                e.segmentLength = length;
            }
        }
    }
    write_ = static_cast<uint8_t>((write_ + 1) % kSamples);
    // On a full ring the write has just replaced the oldest sample, so the start moves on and the
    // count stays.
    if (count_ == kSamples) oldest_ = static_cast<uint8_t>((oldest_ + 1) % kSamples);
    else ++count_;
}

void LumbrandTrail::ResetSegmentCursor() { s_cursor = SegmentCursor(); }

// Evaluates a cubic Hermite curve for the base or the direction. The shared cursor moves forward
// through the ring, so rising times are cheap; an earlier time sends it back to the oldest sample.
Vector3 LumbrandTrail::Interpolate(float t, bool direction) const {
    if (count_ == 0) return Vector3(0.0f, 0.0f, 0.0f);
    const int newest = (write_ + kSamples - 1) % kSamples;
    SegmentCursor& cur = s_cursor;
    if ((cur.current == 0 && cur.next == 0) || t < samples_[cur.current].time) {
        cur.current = oldest_;
        cur.next = count_ > 1 ? (oldest_ + 1) % kSamples : oldest_;
    }
    while (cur.next != newest && t > samples_[cur.next].time) {
        cur.current = cur.next;
        cur.next = (cur.next + 1) % kSamples;
    }
    const Sample& a = samples_[cur.current];
    const Sample& b = samples_[cur.next];
    const Vector3& p0 = direction ? a.direction : a.base;
    const Vector3& p1 = direction ? b.direction : b.base;
    const Vector3& m0 = direction ? a.directionTangent : a.baseTangent;
    const Vector3& m1 = direction ? b.directionTangent : b.baseTangent;
    const float span = b.time - a.time;
    // A lone sample has both ends on the same entry, and its own value is returned.
    if (!(span > 0.0f)) return p1;
    const float d = t - a.time;
    const float c = d / span;
    const float u = (3.0f - 2.0f * c) * c * c;
    // The tangents are rates per second, so they are weighted by the elapsed time d and not by the
    // fraction c.
    return p0 * (1.0f - u) + p1 * u + m0 * ((1.0f - c) * (1.0f - c) * d) - m1 * ((1.0f - c) * c * d);
}

Vector3 LumbrandTrail::GetBaseAt(float t) const { return Interpolate(t, false); }
Vector3 LumbrandTrail::GetDirectionAt(float t) const { return Interpolate(t, true); }

// The result is one starting point plus the subdivisions of each later sample, and counts needs
// room for one entry per sample. With no samples, counts is left unwritten.
uint32_t LumbrandTrail::CountPoints(float timeStep, float lengthStep, uint32_t* counts, float* totalLength) const {
    *totalLength = 0.0f;
    if (count_ == 0) return 0;
    uint32_t points = 1;
    for (uint32_t i = 1; i < count_; ++i) {
        const Sample& prev = GetSample(i - 1);
        const Sample& s = GetSample(i);
        uint32_t n = 1;
        if (s.segmentLength > 0.0f) {
            const float duration = s.time - prev.time;
            // The ratio is capped before the cast. A duration of 0.05 with a step of 0.02 gives 2
            // + 1 = 3 parts; the finer of the time and length divisions wins.
            const uint32_t byTime = duration > timeStep ? static_cast<uint32_t>(std::fmin(duration / timeStep, 1e6f)) + 1 : 1;
            const uint32_t byLength =
                s.segmentLength > lengthStep ? static_cast<uint32_t>(std::fmin(s.segmentLength / lengthStep, 1e6f)) + 1 : 1;
            n = byTime > byLength ? byTime : byLength;
            if (n > kMaxSubdivisions) n = kMaxSubdivisions;
        }
        counts[i] = n;
        points += n;
        *totalLength += s.segmentLength;
    }
    counts[0] = 0;
    return points;
}

// Gathers both blade ends at each sample plus points along the tangents, then widens the box by
// 1.5 blade lengths. An empty trail gives a box around the origin.
void LumbrandTrail::GetBounds(float bladeLength, float box[6]) const {
    Vector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    auto add = [&](const Vector3& p) {
        lo = Vector3(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
        hi = Vector3(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
    };
    for (uint32_t i = 0; i < count_; ++i) {
        const Sample& s = GetSample(i);
        add(s.base);
        add(s.base + s.direction * bladeLength);
        if (i == 0 || !(s.segmentLength > 0.0f)) continue;
        const Sample& prev = GetSample(i - 1);
        // The control points of such a cubic lie a third of the span along its end tangents. Going
        // half the span encloses them, and with them the whole curve between the samples.
        const float half = (s.time - prev.time) * 0.5f;
        const Vector3 tipPrev = prev.baseTangent + prev.directionTangent * bladeLength;
        const Vector3 tipNow = s.baseTangent + s.directionTangent * bladeLength;
        add(prev.base + prev.baseTangent * half);
        add(s.base - s.baseTangent * half);
        add(prev.base + prev.direction * bladeLength + tipPrev * half);
        add(s.base + s.direction * bladeLength - tipNow * half);
    }
    if (count_ == 0) lo = hi = Vector3(0.0f, 0.0f, 0.0f);
    const float grow = 1.5f * bladeLength;
    box[0] = lo.x - grow;
    box[1] = lo.y - grow;
    box[2] = lo.z - grow;
    box[3] = hi.x + grow;
    box[4] = hi.y + grow;
    box[5] = hi.z + grow;
}
