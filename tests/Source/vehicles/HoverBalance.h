// The height H at which a body on a hover ray rests over flat ground (hovers
// and robot units): the spring (h - H) k + f g, less the damping d of the
// speed the frame's gravity gave, makes up for that gravity g + (s - 1) f g
// (f: the ground factor at H, s: the ground gravity scale, dt: the frame).
//
//   EXPECT_NEAR(y, HoverBalanceHeight(1.0f, 5.0f, 2.0f, 1.0f, 9.8f, kDt), 0.02f);
#pragma once

#include <algorithm>

inline float HoverBalanceHeight(float h, float k, float d, float s, float g, float dt) {
    auto excess = [&](float H) {
        const float f = std::clamp(1.0f - (H - h) / (9.0f * h), 0.0f, 1.0f);
        const float gravity = g + (s - 1.0f) * f * g;
        return (h - H) * k + f * g + d * gravity * dt - gravity;
    };
    float lo = 0.0f, hi = 10.0f * h;
    for (int i = 0; i < 60; ++i) {
        const float mid = 0.5f * (lo + hi);
        (excess(mid) > 0.0f ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}
