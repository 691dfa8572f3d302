// PAAnimation: a keyframed level animation, position keys and rotation keys
// taken from one key pool of 255 shared by every animation, found by the
// NameHash of its name (at most 32, filled by ReadAnimationChunk).
//
//   PAAnimation* a = PAAnimation::Find(HashName("lift_up"));   // null: none
//   float time = 0.0f;
//   Matrix4 m = base;
//   EvaluateAnimation(*a, dt, time, base, m);   // m: the object's matrix at the new time
//
// A kind's keys lie one after another in the pool (first index and count).
// Key values are position offsets along the base's axes, or rotation angles
// in radians about x, y and z. Main thread only; emptied by ClearAll
// (DestroyPAManager).
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct PAKey {
    enum Interpolation : uint32_t { kStep = 0, kLinear = 1, kSpline = 2 };
    float time = 0.0f;
    Vector3 value{0, 0, 0};
    uint32_t interpolation = kStep;
    Vector3 tangentA{0, 0, 0};
    Vector3 tangentB{0, 0, 0};
};

class PAAnimation {
public:
    static constexpr int kMaxKeys = 255;
    static constexpr int kMaxAnimations = 32;
    static constexpr float kRelativeStep = 1.0f / 60.0f;

    ~PAAnimation() = default;

    static PAAnimation* Find(uint32_t nameHash);
    // A new animation entered under `nameHash`; null when the name is there or the table is full.
    static PAAnimation* Add(uint32_t nameHash, float duration, bool looping, bool relative);
    // Appends a key of one kind to the pool; false (nothing kept) when the pool is full.
    bool AddKey(bool rotation, const PAKey& key);
    static int GetKeyCount();
    static void ClearAll();

    // The time reduced into the loop (looping) or clamped to [0, duration]; an
    // animation whose duration is not a positive finite number stays at 0.
    float Wrap(float t) const;
    // The interpolated value of one kind at `t`; false when it has no key pair there.
    bool Value(bool rotation, float t, Vector3& out) const;

    float GetDuration() const { return duration_; }
    bool IsLooping() const { return looping_ != 0; }
    bool IsRelative() const { return relative_ != 0; }
    int GetKeyCount(bool rotation) const { return rotation ? rotCount_ : posCount_; }

private:
    bool Pair(bool rotation, float t, const PAKey*& k0, const PAKey*& k1) const;

    uint8_t posFirst_ = 0, posCount_ = 0;
    uint8_t rotFirst_ = 0, rotCount_ = 0;
    uint8_t looping_ = 0;
    uint8_t relative_ = 0;
    float duration_ = 0.0f;
};

// Advances `time` by `dt` and sets `out` to the object's matrix there, from
// `base`. Absolute animations set `out` from `base` alone; relative ones move
// `out` (the object's current matrix) along its own axes in 1/60 s steps, at
// most one second of steps a call.
void EvaluateAnimation(const PAAnimation& animation, float dt, float& time, const Matrix4& base, Matrix4& out);
// While set (a network client's interpolated steps), a non-looping animation at or past its end is left as it
// is: a correction from the host does not play its end again.
void SetClientAnimationInterpolation(bool on);
bool GetClientAnimationInterpolation();
