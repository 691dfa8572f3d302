// SpaceDustEffect: the streaks of dust a fast vehicle's view flies through,
// switched per camera view by the vehicle its player rides.
//
//   SpaceDustEffect::EnableForView(0);    // view 0 moves fast along its vehicle's forward axis
//   SpaceDustEffect::DisableForView(0);   // the rider left, or looks through a sight
//
// Views outside 0..1 are ignored. Main thread only.
#pragma once

#include <cstdint>

class SpaceDustEffect {
public:
    static constexpr int32_t kMaxViews = 2;

    static void EnableForView(int32_t view);
    static void DisableForView(int32_t view);
    static bool IsEnabledForView(int32_t view);
};
