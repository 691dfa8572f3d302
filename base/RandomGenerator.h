// Linear congruential random numbers: x -> x x 1664525 + 1013904223, stepped
// twice per draw. With s1 and s2 the two new states (s2 is kept):
//   NextInt   = (s2 AND 0xFFFF0000) OR (s1 >> 16)
//   NextFloat = float in [0, 1) from the mantissa (((s2 AND 0xFFFF01FF) OR (s1 >> 16)) >> 9)
//
//   float r = RandomFloat();                 // the shared game generator
//   RandomGenerator g; g.Seed(RandomNext());  // an instance: state = seed XOR 0xC71C2830
//   float n = GetGaussianGenerator().Gaussian();   // normal deviate, mean 0, sigma 1
#pragma once

#include <bit>
#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class RandomGenerator {
public:
    static constexpr uint32_t kSeedMix = 0xC71C2830u;
    static constexpr uint32_t kMultiplier = 1664525u;
    static constexpr uint32_t kIncrement = 1013904223u;
    // The two steps folded into one.
    static constexpr uint32_t kMultiplier2 = 389569705u;
    static constexpr uint32_t kIncrement2 = 1196435762u;

    constexpr RandomGenerator() = default;
    constexpr explicit RandomGenerator(uint32_t state) : state_(state) {}

    static constexpr uint32_t Step(uint32_t x) { return x * kMultiplier + kIncrement; }
    static constexpr uint32_t IntFromSteps(uint32_t s1, uint32_t s2) {
        return (s2 & 0xFFFF0000u) | (s1 >> 16);
    }
    static constexpr float FloatFromSteps(uint32_t s1, uint32_t s2) {
        const uint32_t bits = ((((s2 & 0xFFFF01FFu) | (s1 >> 16)) >> 9) | 0x3F800000u);
        return std::bit_cast<float>(bits) - 1.0f;
    }

    void Seed(uint32_t seed) { state_ = seed ^ kSeedMix; }
    uint32_t GetState() const { return state_; }
    void SetState(uint32_t state) { state_ = state; }

    uint32_t NextInt() {
        const uint32_t s1 = Step(state_);
        const uint32_t s2 = Step(s1);
        state_ = s2;
        return IntFromSteps(s1, s2);
    }
    float NextFloat() {
        const uint32_t s1 = Step(state_);
        const uint32_t s2 = Step(s1);
        state_ = s2;
        return FloatFromSteps(s1, s2);
    }

    // Three steps: a vector whose components are each uniform in [-1, 1) (z drawn first, then y, then x).
    Vector3 NextSignedVector() {
        Vector3 v;
        v.z = NextFloat() * 2.0f - 1.0f;
        v.y = NextFloat() * 2.0f - 1.0f;
        v.x = NextFloat() * 2.0f - 1.0f;
        return v;
    }

    // Normal deviate by the polar method; every second call yields the value
    // cached by the one before (one cache shared by all instances).
    float Gaussian();
    // Forgets the cached second value.
    static void ClearGaussianCache();

private:
    uint32_t state_ = 0x2545F491u;
};

// The shared game generator (fixed start state) and its inline draws.
extern RandomGenerator g_GameRandom;
inline uint32_t RandomNext() { return g_GameRandom.NextInt(); }
inline float RandomFloat() { return g_GameRandom.NextFloat(); }
inline float RandomAround(float centre, float range) { return centre + (RandomFloat() - 0.5f) * range; }

// The Gaussian generator, seeded before main from one draw of the shared generator.
RandomGenerator& GetGaussianGenerator();
