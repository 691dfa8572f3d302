// WaterEffect: the effect manager of the level's water ("Water"). Explosions,
// ordnance and soldiers ask it for splash effects on the surface, which ride
// the water's height while they play.
//
//   WaterEffect::MakeSplash(cls->SplashEffect, position);          // facing (0, 0, 1)
//   WaterEffect::MakeSplashAt(cls->FootSplashEffect, foot, up);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class WaterEffect {
public:
    static constexpr uint32_t kNameHash = HashName("Water");
    static constexpr int kMaxSplashes = 200;

    // A splash of the effect class (name hash) at the position, facing (0, 0, 1).
    static void MakeSplash(uint32_t effectClass, const Vector3& position);
    // A splash facing the direction.
    static void MakeSplashAt(uint32_t effectClass, const Vector3& position, const Vector3& direction);

    // What was asked, for tests.
    struct Requests {
        uint32_t count = 0;
        uint32_t lastClass = 0;
        Vector3 lastPosition{0.0f, 0.0f, 0.0f};
        Vector3 lastDirection{0.0f, 0.0f, 1.0f};
    };
    static const Requests& GetRequests();
    static void ResetRequests();
};
