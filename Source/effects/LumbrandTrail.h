// LumbrandTrail: the glowing ribbon a swinging energy blade leaves, an
// effect instance made by a blade's trail class (LumbrandTrailClass,
// Source/weapons/). Each time it is placed on the blade it records a timed
// sample of the blade's base and direction with curve tangents (eight in a
// ring, each kept 0.12 s); DrawLumbrandTrail turns them into one strip: a
// smooth band from base to tip with soft glow bands outside both edges,
// fading with age, and drawn in the blade's second colour over its newest
// 0.8 units while the blade swings.
//
//   LumbrandTrail* t = static_cast<LumbrandTrail*>(trailClass.CreateInstance());
//   t->SetEmitting(true); t->PlaceAtPoint(&bladeMatrix, false);   // samples at the tick's step
//   if (t->IsLive()) DrawLumbrandTrail(t, renderFlags);
//
// A blade that jumps more than 10 units starts a new ribbon; samples that are
// not finite are dropped. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffectObject.h"
#include "platform/d3d9/D3DXMath.h"

// What a trail is drawn from: the blade in the weapon's frame, its glow and its two colours (bytes blue,
// green, red, alpha).
struct LumbrandBlade {
    Vector3 base{0.0f, 0.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    float length = 0.0f;
    float width = 0.0f;
    uint8_t colourA[4] = {};
    uint8_t colourB[4] = {};
};

class LumbrandTrail : public OvEffectObject {
public:
    static constexpr int kSamples = 8;
    static constexpr float kMaxAge = 0.12f;
    static constexpr float kJump = 10.0f;
    // Subdivisions of one segment at most, so that a ribbon's strip stays within 16-bit vertex counts.
    static constexpr uint32_t kMaxSubdivisions = 256;

    enum Bits : uint8_t { kEmitting = 1, kEmitted = 2, kActive = 4 };

    struct Sample {
        float time = 0.0f;
        Vector3 base{0.0f, 0.0f, 0.0f};
        Vector3 baseTangent{0.0f, 0.0f, 0.0f};
        Vector3 direction{0.0f, 0.0f, 0.0f};
        Vector3 directionTangent{0.0f, 0.0f, 0.0f};
        float segmentLength = 0.0f;   // 0: no segment ends here
    };

    LumbrandTrail(OvEffectClass* cls, const LumbrandBlade& blade);
    bool Run(float) override { return true; }
    bool IsActive() const override { return (bits_ & kActive) != 0; }
    void Activate() override { bits_ |= kActive; }
    void Deactivate() override { bits_ &= static_cast<uint8_t>(~kActive); }
    // Placed on the blade: a sample at the tick's step.
    void OnTransformChanged() override;

    void SetEmitting(bool on);
    bool IsEmitting() const { return (bits_ & kEmitting) != 0; }
    // The trail still holds samples.
    bool IsLive() const { return count_ != 0; }
    uint32_t GetSampleCount() const { return count_; }

    // One sample of the blade at the world matrix, `dt` seconds after the last (nothing for dt <= 0).
    void TakeSample(float dt);
    // Where placements read their step: the tick's step (GetSimDt) unless a tool or test gives its own (null:
    // the tick's again).
    using StepSource = float (*)();
    static void SetStepSource(StepSource source);
    // The ring step of a sample (base and direction in world space).
    void Update(float dt, const Vector3& base, const Vector3& direction, const Vector3& previousBase,
                const Vector3& previousDirection, bool emit);
    // Interpolated along the samples through the shared segment cursor (reset it before a walk).
    Vector3 GetBaseAt(float t) const;
    Vector3 GetDirectionAt(float t) const;
    static void ResetSegmentCursor();
    // Points to draw (0 without samples); each segment's subdivisions into `counts` (kSamples entries,
    // index = step from the oldest) and the summed segment lengths into `totalLength`.
    uint32_t CountPoints(float timeStep, float lengthStep, uint32_t* counts, float* totalLength) const;
    // The box round the samples' bases, tips and tangents, grown by 1.5 blade lengths: min x, y, z, max x, y, z.
    void GetBounds(float bladeLength, float box[6]) const;

    const LumbrandBlade& GetBlade() const { return blade_; }
    uint8_t GetBits() const { return bits_; }
    float GetClock() const { return clock_; }
    // Sample `i` counted from the oldest (below the count).
    const Sample& GetSample(uint32_t i) const { return samples_[(oldest_ + i) % kSamples]; }

private:
    void AddSample(float t, const Vector3& p, const Vector3& v, bool continuing);
    Vector3 Interpolate(float t, bool direction) const;

    LumbrandBlade blade_;
    Vector3 previousBase_;
    Vector3 previousDirection_;
    uint8_t bits_ = kActive;
    uint8_t count_ = 0;
    uint8_t write_ = 0;
    uint8_t oldest_ = 0;
    float clock_ = 0.0f;
    Sample samples_[kSamples];
};

// One cross-section of a drawn ribbon: base and tip in the station's colour, the glow points outside them in
// its edge colour (bytes blue, green, red, alpha from the lowest).
struct LumbrandStation {
    Vector3 base, tip, outerBase, outerTip;
    uint32_t colour;
    uint32_t edge;
    float time;
    float length;   // accumulated along the ribbon
};

// Draws the trail's ribbon for the current view with the caller's render flags (nothing without samples or
// without the trail manager's shader).
void DrawLumbrandTrail(LumbrandTrail* trail, uint32_t renderFlags);
// The stations of the last ribbon drawn, oldest first (tools, tests).
uint32_t GetLastLumbrandStations(const LumbrandStation** stations);
