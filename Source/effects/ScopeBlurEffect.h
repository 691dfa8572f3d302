// The scope blur of a view: the blur around a weapon scope, drawn while the
// view's scope strength (0..255) is not 0. The scope display writes it: 255
// when its scope opens, 0 when it closes.
//
//   ScopeBlurEffect::SetScopeStrength(0, 255);   // view 0's scope is up
//
// Main thread only.
#pragma once

#include <cstdint>

class ScopeBlurEffect {
public:
    static constexpr int kViews = 4;
    // Values above 255 are held to 255; views outside 0..3 are ignored.
    static void SetScopeStrength(int view, uint32_t strength);
    // 0 outside 0..3 and before any write.
    static uint32_t GetScopeStrength(int view);
};
